// What a library tells its users about each routine: the arguments as a
// DECLARE lists them, with how each is used, and a few sentences on what the
// routine does and returns. The routine tables take each routine's argument
// shape from here, so the include files and the reference pages that are
// made from these texts always match what the host checks.
//
// A parameter list is written as items separated by ";", each
//     name  direction  [kind]  [: note]
// where the name carries its BASIC type suffix (`%` INTEGER, `$` STRING) and
// ends in "()" for a whole array, the direction is `in`, `out` or `in/out`,
// and the kind, when given, says more of an INTEGER: `offset` (its value is
// an offset in the data segment, from VARPTR or SADD), `byte` (only its low
// byte is used), `buffer` (the first element of an INTEGER array, passed as
// that element) or `segment` (a paragraph address).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/library.h"

namespace qbkit::host {

struct RoutineReference {
    std::string_view name;        // as CALL names it
    std::string_view parameters;  // the list described above
    std::string_view summary;     // what the routine does, in two or three sentences
    std::string_view results;     // what it returns, and how it reports failure
};

// Routines that belong together, with a short BASIC program that uses them.
struct Family {
    std::string_view title;
    std::string_view example;  // BASIC source lines
    std::span<const RoutineReference> routines;
};

struct LibraryReference {
    std::string_view name;          // "corelib"
    std::string_view include_file;  // "CORELIB.BI"
    std::string_view summary;
    std::span<const Family> families;
};

enum class Direction { in, out, in_out };
enum class Kind { integer, byte, offset, buffer, segment, string, integer_array, string_array };

struct Parameter {
    std::string name;  // with its suffix, and "()" for a whole array
    Kind kind = Kind::integer;
    Direction direction = Direction::in;
    std::string note;
};

// The parameters of a list, or a std::invalid_argument naming what is wrong.
std::vector<Parameter> parse_parameters(std::string_view list);

// --- the shape of a list, at compile time

namespace reference_detail {

constexpr std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Calls `each(item)` for every item of a list.
template <typename F>
constexpr void for_each_item(std::string_view list, F each) {
    list = trim(list);
    while (!list.empty()) {
        const size_t end = list.find(';');
        each(trim(list.substr(0, end)));
        list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
    }
}

constexpr bool names_an_array(std::string_view item) {
    const std::string_view name = item.substr(0, item.find(' '));
    return name.ends_with("()");
}

}  // namespace reference_detail

constexpr Signature signature_of(std::string_view list) {
    Signature s;
    reference_detail::for_each_item(list, [&](std::string_view item) {
        if (reference_detail::names_an_array(item)) s.whole_arrays |= 1u << s.arguments;
        ++s.arguments;
    });
    return s;
}

// The rows of a library's routine table, each routine's shape taken from
// the library's reference: `row("QPRINT", QPRINT)`. A name the reference
// lacks stops the build.
struct RoutineRows {
    const LibraryReference& library;

    consteval Routine operator()(std::string_view name, RoutineEntry entry) const {
        for (const Family& family : library.families)
            for (const RoutineReference& r : family.routines)
                if (r.name == name) {
                    const Signature s = signature_of(r.parameters);
                    return {r.name, s.arguments, entry, s.whole_arrays};
                }
        throw "a routine without its reference entry";
    }
};

}  // namespace qbkit::host
