// NESTVIEW end to end: the start screen, the colour of every listed line,
// where errors are shown and what the three answers to "Continue" do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/programs/run_program.h"

namespace qbkit::programs_test {
namespace {

constexpr int status_row = 25;
constexpr int first_row = 2;
constexpr uint8_t status_attribute = 0x0F;
constexpr int hint_column = 25;
constexpr std::string_view hint = "    PRESS ANY KEY TO PAUSE DISPLAY";  // its trailing blanks go

struct Row {
    std::string text;
    uint8_t attribute;  // of the first non-blank character
};

// The rows from row 2 on, as many as `expected` holds.
void expect_listing(const Screen& screen, const std::vector<Row>& expected) {
    ASSERT_EQ(screen.text.size(), 25u);
    ASSERT_EQ(screen.attributes.size(), 25u);
    for (size_t i = 0; i < expected.size(); ++i) {
        const int row = first_row + static_cast<int>(i);
        EXPECT_EQ(screen.row(row), expected[i].text) << "row " << row;
        const size_t first = expected[i].text.find_first_not_of(' ');
        const int column = first == std::string::npos ? 1 : static_cast<int>(first) + 1;
        EXPECT_EQ(screen.attribute(row, column), expected[i].attribute) << "row " << row;
    }
    EXPECT_EQ(screen.row(first_row + static_cast<int>(expected.size())), "");
}

std::string status_line(std::string_view name) {
    std::string line(name);
    line.resize(hint_column - 1, ' ');
    return line + std::string(hint);
}

TEST(Nestview, StartScreenAndBlockColours) {
    Sandbox box;
    box.write("BLOCK.BAS", dos_text({"x = 1", "IF x THEN", "", "  y = 2", "END IF", "z = 3"}));
    const Outcome run = box.run("nestview", "block", "");
    ASSERT_EQ(run.status, 0) << run.err;
    const Screen screen = box.screen();
    expect_listing(screen, {{"x = 1", 0x02},
                            {"IF x THEN", 0x03},
                            {"  y = 2", 0x03},
                            {"END IF", 0x03},
                            {"z = 3", 0x02}});
    EXPECT_EQ(screen.row(1), "");  // the listing starts on row 2
    EXPECT_EQ(screen.row(status_row), status_line("BLOCK.BAS"));
    EXPECT_EQ(screen.attribute(status_row, 1), status_attribute);
    EXPECT_EQ(screen.attribute(status_row, hint_column + 4), status_attribute);
}

TEST(Nestview, AsksForTheNameWhenTheTailIsEmpty) {
    Sandbox box;
    box.write("PROG.BAS", dos_text({"PRINT 1"}));
    const Outcome run = box.run("nestview", "", "prog\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("file name? prog"), std::string::npos) << run.out;
    EXPECT_EQ(box.screen().row(status_row), status_line("prog.BAS"));
}

TEST(Nestview, CleanedLinesInTheColoursOfTheirLevels) {
    Sandbox box;
    box.write("NEST.BAS", dos_text({
                              "if a then ' outer",
                              "\tIF b AND _",
                              "\t c Then",
                              "\t\tIF d THEN e = 1",
                              "\t end if",
                              "  x = 2 ' note",
                              "End If",
                          }));
    ASSERT_EQ(box.run("nestview", "NEST.BAS", "").status, 0);
    expect_listing(box.screen(), {
                                     {"IF a THEN", 0x03},
                                     {"        IF b AND _", 0x04},  // in the new block's colour
                                     {"         c THEN", 0x04},
                                     {"                IF d THEN e = 1", 0x04},
                                     {"         END IF", 0x04},
                                     {"  x = 2", 0x03},
                                     {"END IF", 0x03},
                                 });
}

// A body line in the column of its IF.
const std::string misplaced =
    dos_text({"IF a THEN", "  IF b THEN", "  c", "  END IF", "END IF", "d"});

TEST(Nestview, ErrorShownUnderTheOffendingLine) {
    Sandbox box;
    // Empty lines and a continued IF before the error: the scripted "n"
    // answers the question, it does not pause the listing.
    box.write("BAD.BAS", dos_text({"x", "", "", "IF a AND _", "", "   b THEN", "   c", "END IF"}));
    const Outcome run = box.run("nestview", "BAD.BAS", "n\r");
    ASSERT_EQ(run.status, 0) << run.err;
    expect_listing(box.screen(), {{"x", 0x02},
                                  {"IF a AND _", 0x03},
                                  {"   b THEN", 0x03},
                                  {"   c", 0x03},
                                  {"   Error found. Continue? n", 0x03}});
    EXPECT_NE(run.out.find("   c       \n   Error found. Continue? n\n"), std::string::npos)
        << run.out;
}

TEST(Nestview, TheThreeAnswersToContinue) {
    struct Case {
        std::string_view answers;
        std::vector<Row> tail;  // the rows after the first report
    };
    const Case cases[] = {
        // One key answers. Anything else goes on with the nesting unchanged.
        {"g", {{"  END IF", 0x04}, {"END IF", 0x03}, {"d", 0x02}}},
        {"\n", {{"  END IF", 0x04}, {"END IF", 0x03}, {"d", 0x02}}},
        // "1" starts again outside every block; Enter answers the next two.
        {"1\n\n",
         {{"  END IF", 0x04},
          {"  Error found. Continue?", 0x04},
          {"END IF", 0x04},
          {"Error found. Continue?", 0x04},
          {"d", 0x02}}},
        // "N" stops.
        {"N", {}},
    };
    for (const Case& c : cases) {
        Sandbox box;
        box.write("BAD.BAS", misplaced);
        const Outcome run = box.run("nestview", "BAD.BAS", c.answers);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string answer(c.answers.substr(0, c.answers.front() == '\n' ? 0 : 1));
        std::vector<Row> rows{{"IF a THEN", 0x03},
                              {"  IF b THEN", 0x04},
                              {"  c", 0x04},
                              {"  Error found. Continue? " + answer, 0x04}};
        if (answer.empty()) rows.back().text.pop_back();
        rows.insert(rows.end(), c.tail.begin(), c.tail.end());
        SCOPED_TRACE(answer);
        expect_listing(box.screen(), rows);
    }
}

TEST(Nestview, IfWithoutThenIsReportedOnce) {
    Sandbox box;
    box.write("GOTO.BAS", dos_text({"x", "\tIF a GOTO 100", "y"}));
    ASSERT_EQ(box.run("nestview", "GOTO.BAS", "\n").status, 0);
    expect_listing(box.screen(), {{"x", 0x02},
                                  {"        IF a GOTO 100", 0x02},
                                  {"        Error found. Continue?", 0x02},
                                  {"y", 0x02}});
}

TEST(Nestview, EndOfFileWithOpenBlocksEndsQuietly) {
    Sandbox box;
    box.write("OPEN.BAS", dos_text({"IF a THEN", " IF b THEN", "  c"}));
    const Outcome run = box.run("nestview", "OPEN.BAS", "");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("Error found"), std::string::npos);
}

TEST(Nestview, AFileThatCannotBeOpenedIsReported) {
    Sandbox box;
    const Outcome run = box.run("nestview", "NONE", "");
    EXPECT_NE(run.status, 0);
    EXPECT_NE((run.out + run.err).find("File not found"), std::string::npos) << run.out << run.err;
}

TEST(NestviewCheck, OneLinePerBreakAndTheStatusOfTheWorstFile) {
    Sandbox box;
    box.write("GOOD.BAS", dos_text({"IF a THEN", "  b", "END IF"}));
    box.write("BAD.BAS", misplaced);
    box.write("ELSE.BAS", "IF a THEN\n  b\nELSE\n  c\nEND IF\n");  // Unix line ends
    box.write("DIR/X.BAS", "x\n");
    struct Case {
        std::string_view tail;
        int status;
        std::string_view out;
        std::string_view err;
    };
    // clang-format off
    const Case cases[] = {
        {"--check GOOD.BAS",                   0, "", ""},
        {"--check BAD.BAS",                    1, "BAD.BAS:3: line starts in column 3, not right of its IF in column 3\n", ""},
        {"--check GOOD.BAS ELSE.BAS",          1, "ELSE.BAS:3: line starts in column 1, not right of its IF in column 1\n", ""},
        {"--check --modern ELSE.BAS",          0, "", ""},
        {"--check NONE.BAS GOOD.BAS BAD.BAS",  2, "BAD.BAS:3: line starts in column 3, not right of its IF in column 3\n",
                                                  "nestview: cannot read NONE.BAS: No such file or directory\n"},
        {"--check DIR",                        2, "", "nestview: cannot read DIR: it is a folder\n"},
        {"--check",                            2, "", "nestview: --check needs a file\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Outcome run = box.run("nestview", c.tail, "");
        EXPECT_EQ(run.status, c.status) << c.tail;
        EXPECT_EQ(run.out, c.out) << c.tail;
        EXPECT_TRUE(run.err.starts_with(c.err)) << c.tail << ": " << run.err;
    }
}

TEST(Nestview, TheModernRuleListsAnElseInItsIfsColumnWithoutAQuestion) {
    Sandbox box;
    box.write("ELSE.BAS", dos_text({"IF a THEN", "  b", "ELSE", "  c", "END IF"}));
    const Outcome run = box.run("nestview", "--modern ELSE.BAS", "");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("Error found"), std::string::npos) << run.out;
    expect_listing(
        box.screen(),
        {{"IF a THEN", 0x03}, {"  b", 0x03}, {"ELSE", 0x03}, {"  c", 0x03}, {"END IF", 0x03}});
}

}  // namespace
}  // namespace qbkit::programs_test
