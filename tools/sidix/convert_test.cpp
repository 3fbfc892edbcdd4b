#include "tools/sidix/convert.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace qbkit::sidix {
namespace {

struct ClassifyCase {
    std::string_view line;
    LineKind kind;
};

TEST(SidixClassify, FirstOccurrencesDecide) {
    // clang-format off
    const ClassifyCase cases[] = {
        {"\tMOV\tBP,SP",               LineKind::frame_setup},
        {"  mov bp, sp",               LineKind::frame_setup},
        {" Mov Bp,Sp ; frame",         LineKind::frame_setup},
        {"MOV BP,SP",                  LineKind::ordinary},       // MOV in column 1
        {"\tMOV\tSP,BP",               LineKind::ordinary},       // BP after the comma
        {"\tMOV\tBP,[SP]",             LineKind::frame_setup},
        {"\tMOV\tAX,BP",               LineKind::ordinary},       // comma before BP
        {"\tMOV\tBP,AX",               LineKind::ordinary},       // no SP
        {"\tMOV\tBP,AX ; SP later",    LineKind::frame_setup},    // a comment counts as code
        {"\tPOP\tBP",                  LineKind::frame_release},
        {"\tpop bp",                   LineKind::frame_release},
        {"\tPOPF\t; restores BP too",  LineKind::frame_release},  // POP inside POPF
        {"POP BP",                     LineKind::ordinary},       // POP in column 1
        {"\tPUSH\tBP",                 LineKind::ordinary},
        {"\tBP POP",                   LineKind::ordinary},       // BP before POP
        {"\tPOP\tAX",                  LineKind::ordinary},
        {"",                           LineKind::ordinary},
        {"; MOV BP,SP in a comment",   LineKind::frame_setup},
        {"\tMOV\tBP,SP\t; POP BP",     LineKind::frame_setup},    // set-up is tested first
    };
    // clang-format on
    for (const ClassifyCase& c : cases) {
        EXPECT_EQ(classify(c.line), c.kind) << '"' << c.line << '"';
    }
}

// The classification done literally: the whole line upper-cased, the
// first occurrence of each word found in it and the positions compared.
LineKind classify_literally(std::string_view line) {
    std::string upper(line);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    const auto at = [&](std::string_view word) {
        const size_t found = upper.find(word);
        return found == std::string::npos ? 0 : static_cast<int>(found) + 1;
    };
    const int bp = at("BP");
    const int mov = at("MOV");
    const int comma = at(",");
    const int sp = at("SP");
    const int pop = at("POP");
    if (mov > 1 && mov < bp && bp < comma && comma < sp) return LineKind::frame_setup;
    if (pop > 1 && pop < bp) return LineKind::frame_release;
    return LineKind::ordinary;
}

TEST(SidixClassify, AgreesWithTheLiteralClassification) {
    const std::string_view pieces[] = {"mov", "MOV", "Mo",  "v",  "bp", "B", "p", ",",
                                       "sp",  "S",   "pop", "Po", "\t", " ", "x", "\xE1"};
    for (const std::string_view a : pieces) {
        for (const std::string_view b : pieces) {
            for (const std::string_view c : pieces) {
                for (const std::string_view d : pieces) {
                    std::string line(a);
                    ((line += b) += c) += d;
                    EXPECT_EQ(classify(line), classify_literally(line)) << '"' << line << '"';
                }
            }
        }
    }
}

TEST(SidixClassify, PositionsAreOneBasedAndZeroWhenAbsent) {
    EXPECT_EQ(find_upper("\tmov\tbp,sp", "MOV"), 2);
    EXPECT_EQ(find_upper("\tmov\tbp,sp", "SP"), 9);
    EXPECT_EQ(find_upper("BP", "BP"), 1);
    EXPECT_EQ(find_upper("B", "BP"), 0);
    EXPECT_EQ(find_upper("\xE1p bp", "BP"), 4);  // only a-z are folded
}

struct ReleaseCase {
    std::string_view line;
    std::string_view first_pop;
    std::string_view line_written;
};

TEST(SidixRelease, ALeadingLabelMovesToTheFirstPop) {
    // clang-format off
    const ReleaseCase cases[] = {
        {"OUT1:   POP BP",          "OUT1:\tPOP\tDI\t;SIDIX",   "        POP BP"},
        {"OUT1:\tPOP\tBP",          "OUT1:\tPOP\tDI\t;SIDIX",   "     \tPOP\tBP"},
        {"out1: pop bp ; done",     "out1:\tPOP\tDI\t;SIDIX",   "      pop bp ; done"},
        {"\tDONE:\tPOP\tBP",        "\tDONE:\tPOP\tDI\t;SIDIX", "\t     \tPOP\tBP"},
        {"@@:\tPOP\tBP",            "@@:\tPOP\tDI\t;SIDIX",     "   \tPOP\tBP"},
        {"EXIT::\tPOP\tBP",         "EXIT::\tPOP\tDI\t;SIDIX",  "      \tPOP\tBP"},
        {".L_1$?:POP BP",           ".L_1$?:\tPOP\tDI\t;SIDIX", "       POP BP"},
        {"A:POPF ; BP",             "A:\tPOP\tDI\t;SIDIX",      "  POPF ; BP"},
    };
    // clang-format on
    for (const ReleaseCase& c : cases) {
        ASSERT_EQ(classify(c.line), LineKind::frame_release) << '"' << c.line << '"';
        const ReleaseLines lines = release_lines(c.line);
        EXPECT_EQ(lines.first_pop, c.first_pop) << '"' << c.line << '"';
        EXPECT_EQ(lines.second_pop, pop_set.file[1]) << '"' << c.line << '"';
        EXPECT_EQ(lines.line, c.line_written) << '"' << c.line << '"';
    }
}

TEST(SidixRelease, LinesWithoutALabelAreWrittenAsBefore) {
    const std::string_view lines[] = {
        "\tPOP\tBP",
        "  pop bp",
        "\tPOP\tBP\t; OUT1: is above",  // a colon after the first word
        "1ST:\tPOP\tBP",                // a name cannot start with a digit
        "OUT1 :\tPOP\tBP",              // nor be parted from its colon
        "; OUT1: POP BP",               // a comment
        "\tPOP\tES:[BP]",
        "X.Y:\tPOP\tBP",        // a dot only starts a name
        "\xE9T\xE9:\tPOP\tBP",  // letters are a-z only
    };
    for (const std::string_view line : lines) {
        ASSERT_EQ(classify(line), LineKind::frame_release) << '"' << line << '"';
        const ReleaseLines written = release_lines(line);
        EXPECT_EQ(written.first_pop, pop_set.file[0]) << '"' << line << '"';
        EXPECT_EQ(written.second_pop, pop_set.file[1]) << '"' << line << '"';
        EXPECT_EQ(written.line, line);
    }
}

TEST(SidixNames, CaseOfLettersOnlyIsIgnored) {
    EXPECT_TRUE(equal_ignoring_case("test.qba", "TEST.QBA"));
    EXPECT_TRUE(equal_ignoring_case("", ""));
    EXPECT_FALSE(equal_ignoring_case("TEST.QBA", "TEST.QB"));
    EXPECT_FALSE(equal_ignoring_case("A[", "a{"));  // [ and { differ by the case bit only
}

TEST(SidixNames, SourceBatchAndOutputNames) {
    EXPECT_EQ(complete_source_name("test"), "test.ASM");
    EXPECT_EQ(complete_source_name("ONE   "), "ONE.ASM");
    EXPECT_EQ(complete_source_name("TEST.X"), "TEST.X");
    EXPECT_EQ(complete_source_name("A.B "), "A.B ");
    EXPECT_EQ(complete_source_name(""), ".ASM");
    EXPECT_EQ(complete_batch_name("ALL"), "ALL.BAT");
    EXPECT_EQ(complete_batch_name("ALL "), "ALL .BAT");
    EXPECT_EQ(complete_batch_name("GO.CMD"), "GO.CMD");
    EXPECT_EQ(output_name("TEST.ASM"), "TEST.QBA");
    EXPECT_EQ(output_name("A.B.ASM"), "A.QBA");
    EXPECT_EQ(output_name("test.X"), "test.QBA");
    EXPECT_EQ(output_name("SUB.D\\C.ASM"), "SUB.D\\C.QBA");  // beside its source
    EXPECT_EQ(output_name("D:..\\A.B.ASM"), "D:..\\A.QBA");
    EXPECT_EQ(batch_line("TEST.ASM"), "MASM TEST.QBA;");
}

TEST(SidixNames, AcceptedFromACapitalAOnwardsByteWise) {
    for (std::string_view name :
         {"A", "ONE.ASM", "one.ASM", "[X.ASM", "_X.ASM", "`X.ASM", "\x80"}) {
        EXPECT_TRUE(accepted(name)) << name;
    }
    for (std::string_view name : {"", " ONE.ASM", "2ND.ASM", "@X.ASM", ".ASM"}) {
        EXPECT_FALSE(accepted(name)) << name;
    }
}

TEST(SidixTexts, StatusLineHasAFixedWidthNameField) {
    EXPECT_EQ(status_line(0, 0, "TEST.ASM"), "Processing   0 of   0: TEST.ASM         ");
    EXPECT_EQ(status_line(2, 254, "ABCDEFGHIJKLMNOPQRSTU.ASM"),
              "Processing   2 of 254: ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(status_line(0, -1, "X.ASM"), "Processing   0 of  -1: X.ASM            ");
    EXPECT_EQ(status_line(1, 1, "").size(), 40u);
}

TEST(SidixTexts, TimeRoundsHalfSecondsUpWithCarry) {
    // clang-format off
    const std::pair<double, std::string_view> cases[] = {
        {0.0,                "00:00:00"},
        {35999.98,           "10:00:00"},  // carried through minutes into the hour
        {35999.49,           "09:59:59"},
        {35999.50,           "10:00:00"},
        {45296.5,            "12:34:57"},
        {45296.49,           "12:34:56"},
        {3599.5,             "01:00:00"},
        {86399.49,           "23:59:59"},
        {86399.7,            "23:59:59"},  // never rounds into the next day
    };
    // clang-format on
    for (const auto& [seconds, text] : cases) EXPECT_EQ(rounded_time(seconds), text) << seconds;
}

TEST(SidixTexts, LogLine) {
    EXPECT_EQ(log_line("TEST.QBA", "03-07-1991", "10:00:00"),
              "TEST.QBA contains multiple Pop/Push error. 03-07-1991 10:00:00");
}

}  // namespace
}  // namespace qbkit::sidix
