// The include files and reference pages, written from the libraries'
// reference texts.
#include "tools/reference/reference.h"

#include <array>

#include "corelib/reference.h"
#include "daylib/reference.h"
#include "errlib/reference.h"
#include "formlib/reference.h"

namespace qbkit::reference {

namespace {

using host::Direction;
using host::Kind;
using host::Parameter;

constexpr std::array<const host::LibraryReference*, 4> all{
    &corelib::reference::library, &formlib::reference::library, &errlib::reference::library,
    &daylib::reference::library};

std::string_view kind_text(Kind kind) {
    switch (kind) {
        case Kind::integer:
            return "INTEGER";
        case Kind::byte:
            return "INTEGER, low byte used";
        case Kind::offset:
            return "INTEGER: an offset in the data segment (VARPTR, SADD)";
        case Kind::buffer:
            return "INTEGER: the first element of an INTEGER array, as `a%(0)`";
        case Kind::segment:
            return "INTEGER: a segment";
        case Kind::string:
            return "STRING";
        case Kind::integer_array:
            return "INTEGER array, whole, as `a%()`";
        case Kind::string_array:
            return "STRING array, whole, as `a$()`";
    }
    return "";
}

std::string_view direction_text(Direction direction) {
    switch (direction) {
        case Direction::in:
            return "in";
        case Direction::out:
            return "out";
        case Direction::in_out:
            return "in/out";
    }
    return "";
}

// "(a$, b%)" as DECLARE and CALL list the names; "()" for none.
std::string name_list(const std::vector<Parameter>& parameters) {
    std::string list = "(";
    for (const Parameter& p : parameters) {
        if (list.size() > 1) list += ", ";
        list += p.name;
    }
    return list + ")";
}

std::string call_form(const host::RoutineReference& routine) {
    const std::vector<Parameter> parameters = host::parse_parameters(routine.parameters);
    std::string call = "CALL " + std::string(routine.name);
    if (!parameters.empty()) call += name_list(parameters);
    return call;
}

std::string argument_table(const std::vector<Parameter>& parameters) {
    if (parameters.empty()) return "No arguments.\n";
    std::string table = "| argument | type | use | what it holds |\n|---|---|---|---|\n";
    for (const Parameter& p : parameters)
        table += "| `" + p.name + "` | " + std::string(kind_text(p.kind)) + " | " +
                 std::string(direction_text(p.direction)) + " | " + p.note + " |\n";
    return table;
}

std::string routine_section(const host::RoutineReference& routine) {
    const std::vector<Parameter> parameters = host::parse_parameters(routine.parameters);
    return "### " + std::string(routine.name) + "\n\n```basic\n" + call_form(routine) +
           "\n```\n\n" + argument_table(parameters) + "\n" + std::string(routine.summary) +
           "\n\n**Results.** " + std::string(routine.results) + "\n\n";
}

// A heading's anchor as Markdown viewers make it: lower case, blanks as
// hyphens, other punctuation dropped.
std::string anchor(std::string_view heading) {
    std::string a;
    for (const char c : heading) {
        if (c >= 'A' && c <= 'Z')
            a += char(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')
            a += c;
        else if (c == ' ')
            a += '-';
    }
    return a;
}

std::string contents(const host::LibraryReference& library) {
    std::string list;
    for (const host::Family& family : library.families) {
        list += "- [" + std::string(family.title) + "](#" + anchor(family.title) + "):";
        for (const host::RoutineReference& r : family.routines)
            list += " [" + std::string(r.name) + "](#" + anchor(r.name) + ")";
        list += "\n";
    }
    return list;
}

}  // namespace

std::span<const host::LibraryReference* const> libraries() {
    return all;
}

std::string page_name(const host::LibraryReference& library) {
    return std::string(library.name) + ".md";
}

std::string include_file(const host::LibraryReference& library) {
    std::string text = "' " + std::string(library.include_file) +
                       ": a DECLARE for every routine of " + std::string(library.name) +
                       ", for '$INCLUDE.\n";
    text += "' With it a routine is called without CALL: NAME arg1, arg2.\n";
    for (const host::Family& family : library.families) {
        text += "\n' " + std::string(family.title) + "\n";
        for (const host::RoutineReference& r : family.routines)
            text += "DECLARE SUB " + std::string(r.name) + " " +
                    name_list(host::parse_parameters(r.parameters)) + "\n";
    }
    return text;
}

std::vector<Example> examples(const host::LibraryReference& library) {
    constexpr size_t prefix_letters = 4;
    std::string prefix;
    for (const char c : library.name.substr(0, prefix_letters)) prefix += char(c - 'a' + 'A');
    std::vector<Example> programs;
    for (const host::Family& family : library.families) {
        const size_t n = programs.size() + 1;
        programs.push_back({prefix + (n < 10 ? "0" : "") + std::to_string(n) + ".BAS",
                            "' " + std::string(family.title) + "\n'$INCLUDE: '" +
                                std::string(library.include_file) + "'\n" +
                                std::string(family.example)});
    }
    return programs;
}

std::string library_page(const host::LibraryReference& library) {
    std::string page = "# " + std::string(library.name) + "\n\n";
    page +=
        "<!-- Made by qbref from the routines' reference texts; edit those, not this page. -->\n\n";
    page += std::string(library.summary) + "\n\n";
    page +=
        "Every routine follows the [call rules](calls.md). A program that starts with\n"
        "`'$INCLUDE: '" +
        std::string(library.include_file) +
        "'` has every routine declared and may leave out the `CALL`\n"
        "and the parentheses: `NAME arg1, arg2`.\n\n";
    page += contents(library);
    for (const host::Family& family : library.families) {
        page += "\n## " + std::string(family.title) + "\n\n```basic\n" +
                std::string(family.example) + "```\n\n";
        for (const host::RoutineReference& r : family.routines) page += routine_section(r);
    }
    while (page.ends_with("\n\n")) page.pop_back();
    return page;
}

}  // namespace qbkit::reference
