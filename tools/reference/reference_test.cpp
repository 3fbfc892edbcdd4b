// The include files and reference pages against the routine tables the host
// checks CALLs by, and the committed docs/ pages against what qbref makes.
#include "tools/reference/reference.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "corelib/corelib.h"
#include "daylib/daylib.h"
#include "errlib/errlib.h"
#include "formlib/formlib.h"

namespace qbkit::reference {
namespace {

const host::Library& table_of(const host::LibraryReference& reference) {
    for (const host::Library* library :
         {&corelib::library(), &formlib::library(), &errlib::library(), &daylib::library()})
        if (library->name == reference.name) return *library;
    throw std::logic_error("no table for " + std::string(reference.name));
}

// The DECLARE SUB lines of an include file read on their own: name -> shape.
std::map<std::string, host::Signature> declared(const std::string& include) {
    std::map<std::string, host::Signature> routines;
    std::istringstream lines(include);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string start = "DECLARE SUB ";
        if (!line.starts_with(start)) continue;
        const size_t open = line.find(" (", start.size());
        EXPECT_NE(open, std::string::npos) << line;
        EXPECT_TRUE(line.ends_with(")")) << line;
        const std::string list = line.substr(open + 2, line.size() - open - 3);
        host::Signature s;
        std::istringstream names(list);
        std::string name;
        while (std::getline(names, name, ',')) {
            if (name.ends_with("()")) s.whole_arrays |= 1u << s.arguments;
            ++s.arguments;
        }
        EXPECT_TRUE(routines.emplace(line.substr(start.size(), open - start.size()), s).second)
            << "declared twice: " << line;
    }
    return routines;
}

class EachLibrary : public testing::TestWithParam<const host::LibraryReference*> {};

TEST_P(EachLibrary, ItsIncludeFileDeclaresEveryRoutineWithTheShapeTheHostChecks) {
    const host::Library& table = table_of(*GetParam());
    std::map<std::string, host::Signature> routines = declared(include_file(*GetParam()));
    for (const host::Routine& r : table.routines) {
        const auto it = routines.find(std::string(r.name));
        ASSERT_NE(it, routines.end()) << r.name << " is not declared";
        EXPECT_EQ(it->second, r.signature()) << r.name;
        routines.erase(it);
    }
    for (const auto& [name, shape] : routines) ADD_FAILURE() << name << " is not in the table";
}

TEST_P(EachLibrary, ItsPageHasAnEntryForEveryRoutine) {
    const std::string page = library_page(*GetParam());
    for (const host::Routine& r : table_of(*GetParam()).routines) {
        EXPECT_NE(page.find("\n### " + std::string(r.name) + "\n"), std::string::npos) << r.name;
        EXPECT_NE(page.find("\nCALL " + std::string(r.name)), std::string::npos) << r.name;
    }
}

TEST_P(EachLibrary, EveryArgumentIsDescribed) {
    for (const host::Family& family : GetParam()->families) {
        EXPECT_FALSE(family.example.empty()) << family.title;
        for (const host::RoutineReference& r : family.routines) {
            EXPECT_FALSE(r.summary.empty()) << r.name;
            EXPECT_FALSE(r.results.empty()) << r.name;
            EXPECT_NO_THROW(host::parse_parameters(r.parameters)) << r.name;
        }
    }
}

TEST_P(EachLibrary, TheCommittedPageIsTheOneQbrefMakes) {
    const char* source = std::getenv("QBKIT_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path path =
        std::filesystem::path(source) / "docs" / page_name(*GetParam());
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path << " is missing: run qbref --docs docs";
    std::ostringstream committed;
    committed << in.rdbuf();
    EXPECT_EQ(committed.str(), library_page(*GetParam()))
        << path << " differs from the reference texts: run qbref --docs docs";
}

// A program that names its variables as the include file does must not
// find one to be a routine: QuickBASIC refuses a SUB's name as a variable.
TEST_P(EachLibrary, NoArgumentIsNamedAsOneOfItsRoutines) {
    const host::Library& table = table_of(*GetParam());
    for (const host::Family& family : GetParam()->families)
        for (const host::RoutineReference& r : family.routines)
            for (const host::Parameter& p : host::parse_parameters(r.parameters)) {
                std::string base = p.name.substr(0, p.name.find_first_of("%$"));
                for (char& c : base) c = char(std::toupper(static_cast<unsigned char>(c)));
                for (const host::Routine& other : table.routines)
                    EXPECT_NE(base, other.name) << r.name << "'s " << p.name;
            }
}

INSTANTIATE_TEST_SUITE_P(Libraries, EachLibrary, testing::ValuesIn(libraries()),
                         [](const auto& test) { return std::string(test.param->name); });

TEST(Parameters, AreReadWithTheirKindsDirectionsAndNotes) {
    const std::vector<host::Parameter> p = host::parse_parameters(
        "text$ in/out: sized first; buffer% in offset; values%() in; words$() out; n% out byte");
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[0].name, "text$");
    EXPECT_EQ(p[0].kind, host::Kind::string);
    EXPECT_EQ(p[0].direction, host::Direction::in_out);
    EXPECT_EQ(p[0].note, "sized first");
    EXPECT_EQ(p[1].kind, host::Kind::offset);
    EXPECT_EQ(p[2].kind, host::Kind::integer_array);
    EXPECT_EQ(p[3].kind, host::Kind::string_array);
    EXPECT_EQ(p[4].kind, host::Kind::byte);
    EXPECT_EQ(p[4].direction, host::Direction::out);
    EXPECT_EQ(host::signature_of("text$ in; values%() in; n% out; labels$() in"),
              (host::Signature{4, 0b1010}));
    EXPECT_EQ(host::signature_of(""), (host::Signature{0, 0}));
}

TEST(Parameters, AMistakeInAListIsNamed) {
    for (const char* list : {"text in", "text$ sideways", "n% in sideways", "s$ in offset",
                             "n% in offset twice", "% in"})
        EXPECT_THROW(host::parse_parameters(list), std::invalid_argument) << list;
}

}  // namespace
}  // namespace qbkit::reference
