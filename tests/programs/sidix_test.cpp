// SIDIX end to end: converted copies byte for byte, the echo and its
// colours, the log, the batch file, the questions and the failures.
#include <gtest/gtest.h>

#include <string>

#include "tests/programs/run_program.h"

namespace qbkit::programs_test {
namespace {

// clang-format off
constexpr uint8_t echo_attribute      = 0x07;
constexpr uint8_t converted_attribute = 0x8F;  // 15 + 16: blinking bright white
constexpr uint8_t warning_attribute   = 0x0D;
constexpr uint8_t question_attribute  = 0x0E;
constexpr uint8_t status_attribute    = 0x0C;
// clang-format on
constexpr int status_row = 25;

// A routine with one frame: set-up after a tab, release, a line with a
// byte above 127 and trailing blanks that must come through unchanged.
const std::string routine = dos_text({
    "; one frame",
    "TEST\tPROC\tFAR",
    "\tPUSH\tBP",
    "\tMOV\tBP,SP",
    "\tMOV\tAX,[BP+6]\t; BP before the comma",
    "\tDB\t'caf\x82'   ",
    "\tPOP\tBP",
    "\tRET\t2",
    "TEST\tENDP",
});

const std::string converted_routine = dos_text({
    "; one frame",
    "TEST\tPROC\tFAR",
    "\tPUSH\tBP",
    "\tMOV\tBP,SP",
    "\tPUSH\tSI\t;SIDIX",
    "\tPUSH\tDI\t;SIDIX",
    "\tMOV\tAX,[BP+6]\t; BP before the comma",
    "\tDB\t'caf\x82'   ",
    "\tPOP\tDI\t;SIDIX",
    "\tPOP\tSI\t;SIDIX",
    "\tPOP\tBP",
    "\tRET\t2",
    "TEST\tENDP",
});

// Two set-ups and one release: reported and logged.
const std::string two_frames = dos_text({
    "\tMOV\tBP,SP",
    "\tmov bp, sp",
    "\tPOP\tBP",
});

void expect_before(const std::string& text, std::string_view first, std::string_view second) {
    const size_t a = text.find(first);
    const size_t b = text.find(second, a == std::string::npos ? 0 : a);
    EXPECT_NE(a, std::string::npos) << first;
    EXPECT_NE(b, std::string::npos) << second << " after " << first;
}

Screen screen_of(const Sandbox& box) {
    Screen screen = box.screen();
    EXPECT_EQ(screen.text.size(), 25u);
    EXPECT_EQ(screen.attributes.size(), 25u);
    screen.text.resize(25);
    screen.attributes.resize(25, std::string(160, '0'));
    return screen;
}

// A line as PRINT shows it: tabs move to the next multiple of 8 columns.
std::string shown(std::string_view line) {
    std::string text;
    for (const char c : line) {
        if (c != '\t') {
            text += c;
            continue;
        }
        do text += ' ';
        while (text.size() % 8 != 0);
    }
    return text;
}

TEST(Sidix, ConvertsATypedNameByteForByte) {
    Sandbox box;
    box.write("TEST.ASM", routine);
    const Outcome run = box.run("sidix", "", "test\nn");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(box.read("TEST.QBA"), converted_routine);
    EXPECT_EQ(box.read("TEST.ASM"), routine);
    EXPECT_FALSE(box.exists("EXCEPTN.CNT"));
    // The listing of *.ASM, the prompt, the echo, the question.
    expect_before(run.out, "TEST    .ASM", "Enter Name of ASM file to Process? test");
    expect_before(run.out, "Processing   1 of   1: test.ASM         ", "; one frame");
    expect_before(run.out, "PUSH  SI        ;SIDIX\nPUSH  DI        ;SIDIX\n", "RET");
    expect_before(run.out, shown("\tPOP\tBP\n"), "POP  SI       ;SIDIX\nPOP  DI       ;SIDIX\n");
    expect_before(run.out, shown("TEST\tENDP\n"), "Process another? No");
}

TEST(Sidix, AJumpToALabelledReleaseRunsThePops) {
    Sandbox box;
    box.write("JUMP.ASM", dos_text({
                              "\tMOV\tBP,SP",
                              "\tJCXZ\tOUT1",
                              "OUT1:   POP BP",
                              "\tRET",
                          }));
    ASSERT_EQ(box.run("sidix", "", "JUMP\nn").status, 0);
    EXPECT_EQ(box.read("JUMP.QBA"), dos_text({
                                        "\tMOV\tBP,SP",
                                        "\tPUSH\tSI\t;SIDIX",
                                        "\tPUSH\tDI\t;SIDIX",
                                        "\tJCXZ\tOUT1",
                                        "OUT1:\tPOP\tDI\t;SIDIX",
                                        "\tPOP\tSI\t;SIDIX",
                                        "        POP BP",
                                        "\tRET",
                                    }));
}

TEST(Sidix, EchoColoursOnTheScreen) {
    Sandbox box;
    box.write("TEST.ASM", routine);
    ASSERT_EQ(box.run("sidix", "", "TEST\nn").status, 0);
    const Screen screen = screen_of(box);
    struct Expected {
        std::string text;
        uint8_t attribute;
    };
    // The screen order of the pops differs from the file's.
    // clang-format off
    const Expected rows[] = {
        {"; one frame",                                   echo_attribute},
        {shown("TEST\tPROC\tFAR"),                        echo_attribute},
        {shown("\tPUSH\tBP"),                             echo_attribute},
        {shown("\tMOV\tBP,SP"),                           converted_attribute},
        {"PUSH  SI        ;SIDIX",                        converted_attribute},
        {"PUSH  DI        ;SIDIX",                        converted_attribute},
        {shown("\tMOV\tAX,[BP+6]\t; BP before the comma"), echo_attribute},
        {shown("\tDB\t'caf\u00e9'"),                      echo_attribute},  // 82h as UTF-8
        {shown("\tPOP\tBP"),                              converted_attribute},
        {"POP  SI       ;SIDIX",                          converted_attribute},
        {"POP  DI       ;SIDIX",                          converted_attribute},
        {shown("\tRET\t2"),                               echo_attribute},
        {shown("TEST\tENDP"),                             echo_attribute},
        {"Process another? No",                           question_attribute},
    };
    // clang-format on
    int previous = 0;
    for (const Expected& expected : rows) {
        const int row = screen.find_row(expected.text);
        ASSERT_EQ(row, previous == 0 ? row : previous + 1) << expected.text;
        ASSERT_GT(row, 0) << expected.text;
        const int column = static_cast<int>(expected.text.find_first_not_of(' ')) + 1;
        EXPECT_EQ(screen.attribute(row, column), expected.attribute) << expected.text;
        previous = row;
    }
    EXPECT_EQ(screen.row(status_row), "Processing   1 of   1: TEST.ASM");
    EXPECT_EQ(screen.attribute(status_row, 1), status_attribute);
    EXPECT_EQ(screen.attribute(status_row, 40), status_attribute);
}

TEST(Sidix, NamesAsTypedAndOutputBeforeTheFirstDot) {
    Sandbox box;
    box.write("TEST.X", routine);
    box.write("TWO.ASM", two_frames);
    // "Process another?" answered yes starts again with a new name.
    const Outcome run = box.run("sidix", "", "TEST.X\nytwo\nN");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(box.read("TEST.QBA"), converted_routine);
    EXPECT_TRUE(box.exists("TWO.QBA"));
    expect_before(run.out, "Process another? Yes", "Enter Name of ASM file to Process? two");
    expect_before(run.out, "Processing   1 of   1: two.ASM ", "Process another? No");
}

TEST(Sidix, MultipleSetsAreReportedAndLoggedWithTheRoundedTime) {
    Sandbox box;
    box.write("TWO.ASM", two_frames);
    box.write("EXCEPTN.CNT",
              dos_text({"OLD.QBA contains multiple Pop/Push error. 01-02-1991 03:04:05"}));
    // At 10:00:00 the tick count gives TIMER 35999.98: rounded, not cut.
    const Outcome run = box.run("sidix", "", "TWO\nn", "1991-03-07T10:00:00");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(box.read("TWO.QBA"), dos_text({
                                       "\tMOV\tBP,SP",
                                       "\tPUSH\tSI\t;SIDIX",
                                       "\tPUSH\tDI\t;SIDIX",
                                       "\tmov bp, sp",
                                       "\tPUSH\tSI\t;SIDIX",
                                       "\tPUSH\tDI\t;SIDIX",
                                       "\tPOP\tDI\t;SIDIX",
                                       "\tPOP\tSI\t;SIDIX",
                                       "\tPOP\tBP",
                                   }));
    EXPECT_EQ(box.read("EXCEPTN.CNT"),
              dos_text({"OLD.QBA contains multiple Pop/Push error. 01-02-1991 03:04:05",
                        "TWO.QBA contains multiple Pop/Push error. 03-07-1991 10:00:00"}));
    const Screen screen = screen_of(box);
    const int warning =
        screen.find_row("Multiple Pop/Push Sets -- Possible error -- Refer to EXCEPTN.CNT");
    ASSERT_GT(warning, 0);
    EXPECT_EQ(screen.attribute(warning, 1), warning_attribute);
}

TEST(Sidix, TwoPopSetsAloneAreReported) {
    Sandbox box;
    // One set-up; a POP BP and a POPF whose comment mentions bp.
    box.write("POPS.ASM", dos_text({"\tMOV\tBP,SP", "\tPOP\tBP", "\tpopf\t; bp"}));
    const Outcome run = box.run("sidix", "", "POPS\nn");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(box.read("POPS.QBA"),
              dos_text({"\tMOV\tBP,SP", "\tPUSH\tSI\t;SIDIX", "\tPUSH\tDI\t;SIDIX",
                        "\tPOP\tDI\t;SIDIX", "\tPOP\tSI\t;SIDIX", "\tPOP\tBP", "\tPOP\tDI\t;SIDIX",
                        "\tPOP\tSI\t;SIDIX", "\tpopf\t; bp"}));
    EXPECT_EQ(box.read("EXCEPTN.CNT"),
              dos_text({"POPS.QBA contains multiple Pop/Push error. 03-07-1991 10:00:00"}));
    expect_before(run.out, "Multiple Pop/Push Sets", "Process another? No");
}

TEST(Sidix, LogTimeFromTheHundredthsOfTheClock) {
    // clang-format off
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"1991-03-07T12:34:56.40", "03-07-1991 12:34:56"},
        {"1991-03-07T12:34:56.60", "03-07-1991 12:34:57"},
        {"1991-12-31T23:59:59.90", "12-31-1991 23:59:59"},  // not into the next day
    };
    // clang-format on
    for (const auto& [clock, stamp] : cases) {
        Sandbox box;
        box.write("TWO.ASM", two_frames);
        ASSERT_EQ(box.run("sidix", "", "TWO\nn", clock).status, 0) << clock;
        EXPECT_EQ(box.read("EXCEPTN.CNT"),
                  dos_text({"TWO.QBA contains multiple Pop/Push error. " + std::string(stamp)}));
    }
}

TEST(Sidix, OneSetOfEachIsNotReported) {
    Sandbox box;
    box.write("TEST.ASM", routine);
    const Outcome run = box.run("sidix", "", "TEST\nn");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("Multiple Pop/Push"), std::string::npos);
    EXPECT_FALSE(box.exists("EXCEPTN.CNT"));
}

TEST(Sidix, ListFileSkipsRejectedLinesAndWritesTheBatch) {
    Sandbox box;
    box.write("ONE.ASM", routine);
    box.write("TWO.ASM", two_frames);
    box.write("LIST.TXT", dos_text({"ONE  ", "", "2ND", "TWO.ASM"}));
    // Other keys are refused until Y; the name gets ".BAT".
    const Outcome run = box.run("sidix", "LIST.TXT", "xYALL\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(box.read("ONE.QBA"), converted_routine);
    EXPECT_TRUE(box.exists("TWO.QBA"));
    EXPECT_EQ(box.read("ALL.BAT"), dos_text({"MASM ONE.QBA;", "MASM TWO.QBA;"}));
    expect_before(run.out, "Processing   1 of   2: ONE.ASM          ",
                  "Processing   2 of   2: TWO.ASM          ");
    expect_before(run.out, "Create .BAT file to Assemble List of files? Yes",
                  "Enter name for .BAT file? ALL");
    EXPECT_EQ(screen_of(box).row(status_row), "Processing   2 of   2: TWO.ASM");
}

TEST(Sidix, ListAnsweredNoWritesNoBatch) {
    Sandbox box;
    box.write("ONE.ASM", routine);
    box.write("TWO.ASM", routine);
    box.write("LIST.TXT", dos_text({"ONE", "TWO"}));
    const Outcome run = box.run("sidix", "LIST.TXT", "n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(box.exists("TWO.QBA"));
    EXPECT_NE(run.out.find("Create .BAT file to Assemble List of files? No"), std::string::npos);
    EXPECT_EQ(run.out.find("Enter name for .BAT file"), std::string::npos);
}

TEST(Sidix, AtMostTwoHundredFiftyFiveNames) {
    Sandbox box;
    std::string list;
    for (int i = 1; i <= 300; ++i) {
        const std::string name = "F" + std::to_string(i);
        if (i <= 256) box.write(name + ".ASM", routine);
        list += name + "\r\n";
    }
    box.write("LIST.TXT", list);
    const Outcome run = box.run("sidix", "LIST.TXT", "yGO.CMD\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(box.exists("F255.QBA"));
    EXPECT_FALSE(box.exists("F256.QBA"));
    EXPECT_NE(run.out.find("Processing 255 of 255: F255.ASM"), std::string::npos);
    const std::string batch = box.read("GO.CMD");
    EXPECT_EQ(batch.substr(0, 15), "MASM F1.QBA;\r\nM");
    EXPECT_EQ(batch.substr(batch.size() - 16), "MASM F255.QBA;\r\n");
}

TEST(Sidix, NothingAcceptedStillTriesTheLastLine) {
    Sandbox box;
    box.write("LIST.TXT", dos_text({"1ST", "@X"}));
    const Outcome run = box.run("sidix", "LIST.TXT", "");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find("Processing   1 of   0: @X.ASM"), std::string::npos);
    EXPECT_NE((run.out + run.err).find("File not found"), std::string::npos);
}

TEST(Sidix, ARejectedLastLineThatOpensLeadsToAnEmptyBatch) {
    Sandbox box;
    box.write("2.ASM", routine);  // "2.ASM" sorts below "A": N ends at -1
    box.write("LIST.TXT", dos_text({"2.ASM"}));
    const Outcome run = box.run("sidix", "LIST.TXT", "yNONE\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(box.read("2.QBA"), converted_routine);
    EXPECT_NE(run.out.find("Processing   1 of   0: 2.ASM"), std::string::npos);
    EXPECT_TRUE(box.exists("NONE.BAT"));
    EXPECT_EQ(box.read("NONE.BAT"), "");
}

TEST(Sidix, ASourceThatIsItsOwnOutputIsLeftAlone) {
    Sandbox box;
    box.write("A.QBA", routine);
    box.write("b.qba", routine);  // the same name but for the case
    box.write("C.ASM", routine);
    // As DOS reads them, B.QBA is b.qba and A.QBAX is A.QBA.
    box.write("LIST.TXT", dos_text({"A.QBA", "B.QBA", "A.QBAX", "C"}));
    const Outcome run = box.run("sidix", "LIST.TXT", "YBUILD\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(box.read("A.QBA"), routine);
    EXPECT_EQ(box.read("b.qba"), routine);
    EXPECT_EQ(box.read("C.QBA"), converted_routine);
    EXPECT_NE(run.out.find("A.QBA not converted"), std::string::npos);
    EXPECT_NE(run.out.find("B.QBA not converted"), std::string::npos);
    EXPECT_NE(run.out.find("A.QBAX not converted"), std::string::npos);
    EXPECT_EQ(box.read("BUILD.BAT"), dos_text({"MASM C.QBA;"}));
}

// No copy and no batch file is written over a file the run reads or will
// read: the list, a source listed before or after, a copy to assemble.
TEST(Sidix, NothingTheRunReadsIsWrittenOver) {
    Sandbox box;
    const std::string list = dos_text({"X.ASM"});
    box.write("X.QBA", list);  // the list is the copy X.ASM would make
    box.write("X.ASM", routine);
    const Outcome own_list = box.run("sidix", "X.QBA", "n");
    ASSERT_EQ(own_list.status, 0) << own_list.err;
    EXPECT_EQ(box.read("X.QBA"), list);
    EXPECT_NE(own_list.out.find("X.ASM not converted: its output X.QBA is the list file"),
              std::string::npos)
        << own_list.out;

    box.write("B.ASM", routine);
    box.write("B.QBA", routine);  // listed after B.ASM, whose copy it would be
    box.write("C.ASM", routine);
    box.write("LIST.TXT", dos_text({"B.ASM", "B.QBA", "C.ASM"}));
    // The batch named first as the list, then as C's copy, then anew.
    const Outcome run = box.run("sidix", "LIST.TXT", "yLIST.TXT\nC.QBA\nGO\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(box.read("B.QBA"), routine);
    EXPECT_NE(run.out.find("B.ASM not converted: its output B.QBA is a listed source"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(box.read("C.QBA"), converted_routine);
    EXPECT_EQ(box.read("LIST.TXT"), dos_text({"B.ASM", "B.QBA", "C.ASM"}));
    EXPECT_NE(run.out.find("LIST.TXT not written: it is the list file"), std::string::npos);
    EXPECT_NE(run.out.find("C.QBA not written: it is a converted copy"), std::string::npos);
    EXPECT_EQ(box.read("GO.BAT"), dos_text({"MASM C.QBA;"}));
}

// The copy of a source in a folder goes beside it, whatever dots the
// folder's name holds.
TEST(Sidix, TheCopyGoesBesideItsSource) {
    Sandbox box;
    box.write("SUB.D/C.ASM", routine);
    box.write("SUB.QBA", "unrelated");
    box.write("LIST.TXT", dos_text({"SUB.D\\C.ASM", "SUB.D\\C.ASM"}));
    const Outcome run = box.run("sidix", "LIST.TXT", "yBUILD\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(box.read("SUB.D/C.QBA"), converted_routine);
    EXPECT_EQ(box.read("SUB.QBA"), "unrelated");
    EXPECT_EQ(box.read("BUILD.BAT"), dos_text({"MASM SUB.D\\C.QBA;", "MASM SUB.D\\C.QBA;"}));
}

TEST(Sidix, FailuresShowTheMessageAndKeepFinishedCopies) {
    struct Case {
        std::string_view list_line;
        std::string_view message;
    };
    const Case cases[] = {
        {"MISSING", "File not found"},
        {"EMPTY", "Input past end"},
        {"B?D", "Bad file name"},
    };
    for (const Case& c : cases) {
        Sandbox box;
        box.write("ONE.ASM", routine);
        box.write("EMPTY.ASM", "");
        box.write("LIST.TXT", dos_text({"ONE", c.list_line, "ONE"}));
        const Outcome run = box.run("sidix", "LIST.TXT", "y");
        EXPECT_NE(run.status, 0) << c.list_line;
        EXPECT_NE((run.out + run.err).find(c.message), std::string::npos)
            << c.list_line << ": " << run.out << run.err;
        EXPECT_EQ(box.read("ONE.QBA"), converted_routine) << c.list_line;
    }
}

// A name from the list is shown on standard error with its control codes as
// glyphs: an escape sequence in a list never reaches the terminal.
TEST(Sidix, ControlCodesOfAListedNameNeverReachStandardErrorRaw) {
    Sandbox box;
    box.write("LIST.TXT", dos_text({"A\x1B[2JB.ASM"}));
    const Outcome run = box.run("sidix", "LIST.TXT", "");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("cannot open A\u2190[2JB.ASM: Bad file name"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos);
}

TEST(Sidix, AMissingListFileIsReported) {
    Sandbox box;
    const Outcome run = box.run("sidix", "NOLIST.TXT", "");
    EXPECT_NE(run.status, 0);
    EXPECT_NE((run.out + run.err).find("File not found"), std::string::npos);
}

}  // namespace
}  // namespace qbkit::programs_test
