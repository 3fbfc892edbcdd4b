// The command lines of qbrun, sidix and nestview: help and version, the file
// argument as a host path, and a file or program that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/programs/run_program.h"

namespace qbkit::programs_test {
namespace {

constexpr std::string_view programs[] = {"qbrun", "sidix", "nestview"};
constexpr std::string_view variables[] = {"QBKIT_SCREEN", "QBKIT_CLOCK", "QBKIT_WAV", "QBKIT_PC"};

TEST(CommandLine, HelpGoesToStandardOutputWithTheVariables) {
    for (const std::string_view program : programs) {
        for (const std::string_view option : {"--help", "-h"}) {
            Sandbox box;
            const Outcome run = box.run(program, option, "");
            EXPECT_EQ(run.status, 0) << program << ' ' << option;
            EXPECT_EQ(run.err, "") << program << ' ' << option;
            EXPECT_TRUE(run.out.starts_with("usage: " + std::string(program)))
                << program << ' ' << option << ": " << run.out;
            for (const std::string_view variable : variables) {
                EXPECT_NE(run.out.find(variable), std::string::npos) << program << ": " << variable;
            }
        }
    }
}

TEST(CommandLine, VersionIsTheBuildsVersion) {
    for (const std::string_view program : programs) {
        Sandbox box;
        const Outcome run = box.run(program, "--version", "");
        EXPECT_EQ(run.status, 0) << program;
        EXPECT_EQ(run.out, std::string(program) + " (qbkit) " QBKIT_VERSION "\n");
    }
}

// A source with one line to list, and the first row of its listing.
const std::string listed = dos_text({"PRINT 1"});
constexpr std::string_view first_listed_row = "PRINT 1";

TEST(CommandLine, NestviewTakesAHostPath) {
    Sandbox box;
    box.write("src/PROG.BAS", listed);
    box.write("src/LongFileName.bas", listed);
    box.write("src/deep/lower.bas", listed);
    const std::string absolute = (box.drive() / "src" / "PROG.BAS").string();
    struct Case {
        std::string tail;
        std::string_view shown_name;  // row 25: the name the program was given
    };
    const Case cases[] = {
        {"src/PROG.BAS", "PROG.BAS"},
        {"src/prog", "PROG.BAS"},  // DOS finds it whatever the case
        {"./src/../src/PROG", "PROG.BAS"},
        {"src/LongFileName.bas", "LONGFI~1.BAS"},
        {"src/LongFileName", "LONGFI~1.BAS"},  // .BAS added as nestview does
        {"src/deep/lower.bas", "LOWER.BAS"},
        {"'" + absolute + "'", "PROG.BAS"},
    };
    for (const Case& c : cases) {
        const Outcome run = box.run("nestview", c.tail, "");
        ASSERT_EQ(run.status, 0) << c.tail << ": " << run.err;
        const Screen screen = box.screen();
        EXPECT_EQ(screen.row(2), first_listed_row) << c.tail;
        EXPECT_TRUE(screen.row(25).starts_with(c.shown_name)) << c.tail << ": " << screen.row(25);
    }
}

TEST(CommandLine, SidixWorksInTheListsFolder) {
    Sandbox box;
    box.write("work/LIST.TXT", dos_text({"ONE"}));
    box.write("work/ONE.ASM", dos_text({"\tMOV\tBP,SP", "\tPOP\tBP"}));
    const Outcome run = box.run("sidix", "work/LIST.TXT", "n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(box.read("work/ONE.QBA"),
              dos_text({"\tMOV\tBP,SP", "\tPUSH\tSI\t;SIDIX", "\tPUSH\tDI\t;SIDIX",
                        "\tPOP\tDI\t;SIDIX", "\tPOP\tSI\t;SIDIX", "\tPOP\tBP"}));
    EXPECT_FALSE(box.exists("ONE.QBA"));
}

TEST(CommandLine, AFileThatCannotBeOpenedIsNamed) {
    struct Case {
        std::string_view program;
        std::string_view tail;
        int status;
        std::string_view message;  // on standard error
    };
    // clang-format off
    const Case cases[] = {
        {"nestview", "src/NONE",        1, "cannot open src/NONE.BAS: File not found\n"},
        {"nestview", "NONE",            1, "cannot open NONE.BAS: File not found\n"},
        {"nestview", "nosuch/X.BAS",    2, "nestview: cannot open nosuch/X.BAS: no folder nosuch\n"},
        {"nestview", "src",             2, "nestview: cannot open src: it is a folder\n"},
        {"sidix",    "src/NOLIST.TXT",  1, "cannot open src/NOLIST.TXT: File not found\n"},
        {"sidix",    "src/LIST.TXT",    1, "cannot open src/MISSING.ASM: File not found\n"},
        {"sidix",    "src/",            2, "sidix: cannot open src/: it is a folder\n"},
        {"qbrun",    "''",              2, "qbrun: the program's name is empty\n"},
        {"qbrun",    "src",             2, "qbrun: cannot read src: it is a folder\n"},
        {"qbrun",    "src/NONE.BAS",    2, "qbrun: cannot read src/NONE.BAS: No such file or directory\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Sandbox box;
        box.write("src/LIST.TXT", dos_text({"MISSING"}));
        const Outcome run = box.run(c.program, c.tail, "");
        EXPECT_EQ(run.status, c.status) << c.program << ' ' << c.tail;
        EXPECT_EQ(run.err, c.message) << c.program << ' ' << c.tail;
    }
}

TEST(CommandLine, AnUnknownOptionIsRefusedWithTheUsage) {
    for (const std::string_view program : programs) {
        Sandbox box;
        const Outcome run = box.run(program, "--bogus", "");
        EXPECT_EQ(run.status, 2) << program;
        EXPECT_TRUE(run.err.starts_with(std::string(program) + ": unknown option --bogus\nusage: "))
            << program << ": " << run.err;
        EXPECT_EQ(run.out, "") << program;
    }
}

// The habits of a QuickBASIC user at qbrun's command line: the program named
// without .BAS, library names in any case, -- before a program whose name
// starts with a dash, and a name two named libraries export taken from the
// first named, with a note.
TEST(CommandLine, QbrunTakesTheNamesAQuickBasicUserTypes) {
    struct Case {
        std::string_view tail;
        std::string_view out, err;
    };
    // clang-format off
    const Case cases[] = {
        {"HELLO",                 "hello\n",   ""},
        {"-l CoreLib HELLO.BAS",  "hello\n",   ""},
        {"-- -DASH",              "dash\n",    ""},
        {"-l daylib -l corelib DAYS", "day 7305 \n",
         "qbrun: note: DATE2INT is daylib's, the library named first with -l (corelib has one too)\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        Sandbox box;
        box.write("HELLO.BAS", dos_text({"PRINT \"hello\""}));
        box.write("-DASH.BAS", dos_text({"PRINT \"dash\""}));
        box.write("DAYS.BAS",
                  dos_text({"CALL DATE2INT(\"01/01/2000\", d%, w%)", "PRINT \"day\"; d%"}));
        const Outcome run = box.run("qbrun", c.tail, "");
        EXPECT_EQ(run.status, 0) << c.tail << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.tail;
        EXPECT_EQ(run.err, c.err) << c.tail;
    }
}

// A TAB in the source line a message shows is blanks to the next tab stop,
// with the caret under the column the message names.
TEST(CommandLine, ASourceLineShownInAMessageHasItsTabsAsBlanks) {
    Sandbox box;
    box.write("TABS.BAS", dos_text({"\tPRINT 1 +"}));
    const Outcome run = box.run("qbrun", "TABS.BAS", "");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("\n            PRINT 1 +\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\t'), std::string::npos) << run.err;
}

}  // namespace
}  // namespace qbkit::programs_test
