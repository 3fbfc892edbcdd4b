#include "tools/nestview/lister.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qbkit::nestview {
namespace {

// --- clean-up

struct CleanCase {
    std::string_view raw;
    std::string_view text;
    int start;
};

TEST(NestviewClean, LinesAsTheListingShowsThem) {
    // clang-format off
    const CleanCase cases[] = {
        {"IF x THEN",                 "IF x THEN",                   1},
        {"\tIF x THEN",               "        IF x THEN",           9},  // a tab is 8 blanks
        {"  \tx",                     "          x",                 11}, // not a tab stop
        {"a\tb",                      "a        b",                  1},
        {"  x = 1  ' set x",          "  x = 1",                     3},
        {"IF a THEN ' comment",       "IF a THEN",                   1},
        {"'whole line",               "'whole line",                 1},  // quote in column 1
        {" 'whole line",              " 'whole line",                2},  // quote in column 2
        {"   'comment",               " ",                           4},
        {"x$ = \"it's\"",             "x$ = \"it",                   1},  // quotes in strings too
        {"x",                         "x       ",                    1},  // short: 7 blanks
        {"      ",                    "             ",               6},  // all blank: P = L
        {"ab 'c",                     "ab       ",                   1},  // L measured before the cut
        {"THEN",                      "THEN       ",                 1},
        {"if a then",                 "IF a THEN",                   1},
        {"If a Then",                 "IF a THEN",                   1},
        {"end if",                    "END IF       ",               1},
        {"End If",                    "END IF       ",               1},
        {"tHEN eNd iF",               "tHEN eNd iF",                 1},  // other spellings stay
        {"then then",                 "THEN then",                   1},  // first occurrences only
        {"x = lifted AND friend",     "x = lIFted AND friEND",       1},  // also inside words
        {"if x then y = 1: end if",   "IF x THEN y = 1: END if",     1},
        {"If a then Then",            "IF a THEN THEN",              1},
    };
    // clang-format on
    for (const CleanCase& c : cases) {
        const CleanLine line = clean_line(c.raw);
        EXPECT_EQ(line.text, c.text) << '"' << c.raw << '"';
        EXPECT_EQ(line.start, c.start) << '"' << c.raw << '"';
    }
}

// The clean-up done literally step by step, to check the one-pass version
// against on many combinations of awkward pieces.
CleanLine clean_step_by_step(std::string text) {
    for (size_t tab; (tab = text.find('\t')) != std::string::npos;) {
        text.replace(tab, 1, std::string(tab_blanks, ' '));
    }
    const size_t length = text.size();
    size_t start = 1;
    while (start < length && text[start - 1] == ' ') ++start;
    const size_t quote = text.find('\'');
    if (quote != std::string::npos && quote > 1) {
        size_t keep = quote;
        while (keep > 1 && text[keep - 1] == ' ') --keep;
        text.resize(keep);
    }
    if (length < short_length) text += std::string(short_length, ' ');
    using Fold = std::pair<std::string_view, std::string_view>;
    for (const auto& [from, to] : {Fold{"then", "THEN"}, Fold{"Then", "THEN"}, Fold{"end", "END"},
                                   Fold{"End", "END"}, Fold{"if", "IF"}, Fold{"If", "IF"}}) {
        const size_t at = text.find(from);
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return {text, static_cast<int>(start)};
}

TEST(NestviewClean, AgreesWithTheStepByStepCleanUp) {
    const std::string_view pieces[] = {"then", "thend", "Then", "end", "End", "if", "If", "'",
                                       "\t",   " ",     "x",    "n",   "d",   "f",  "iff"};
    constexpr size_t count = std::size(pieces);
    for (size_t a = 0; a < count; ++a) {
        for (size_t b = 0; b < count; ++b) {
            for (size_t c = 0; c < count; ++c) {
                const std::string raw =
                    std::string(pieces[a]) + std::string(pieces[b]) + std::string(pieces[c]);
                const CleanLine expected = clean_step_by_step(raw);
                const CleanLine line = clean_line(raw);
                EXPECT_EQ(line.text, expected.text) << '"' << raw << '"';
                EXPECT_EQ(line.start, expected.start) << '"' << raw << '"';
            }
        }
    }
}

TEST(NestviewColours, WrapBetweenGreenAndWhite) {
    EXPECT_EQ(next_colour(2), 3);
    EXPECT_EQ(next_colour(14), 15);
    EXPECT_EQ(next_colour(15), 2);
    EXPECT_EQ(previous_colour(3), 2);
    EXPECT_EQ(previous_colour(2), 15);
    for (int colour = outer_colour; colour <= last_colour; ++colour) {
        EXPECT_EQ(previous_colour(next_colour(colour)), colour);
    }
}

// --- the walk, on a scripted file

// A line of the script that stands for the user pausing the listing: the
// pause leaves colour 15 in force.
constexpr std::string_view pause_mark = "<pause>";
constexpr int pause_colour = 15;
constexpr int start_colour = 15;  // the colour of the start screen

// Records what the lister shows as "colour|text" (trailing blanks removed)
// and every error report as "error@P", answered from a script.
class ScriptIo final : public ListingIo {
  public:
    ScriptIo(std::vector<std::string> lines, std::vector<std::string> answers)
        : lines_(std::move(lines)), answers_(std::move(answers)) {}

    bool next_line_unless_at_end(std::string& raw) override { return !at_end() && next_line(raw); }
    bool next_line(std::string& raw) override {
        while (next_line_ < lines_.size()) {
            const std::string& line = lines_[next_line_++];
            if (line == pause_mark) {
                colour_ = pause_colour;
                ++pauses;
                continue;
            }
            raw = line;
            return true;
        }
        return false;
    }
    void set_colour(int colour) override { colour_ = colour; }
    void print_line(std::string_view text) override {
        const size_t end = text.find_last_not_of(' ');
        shown.push_back(std::to_string(colour_) + "|" +
                        std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1)));
    }
    std::string ask_continue(int start, std::string_view problem) override {
        shown.push_back("error@" + std::to_string(start));
        problems.emplace_back(problem);
        if (next_answer_ == answers_.size()) {
            ADD_FAILURE() << "an unexpected question";
            return "n";
        }
        return answers_[next_answer_++];
    }

    std::vector<std::string> shown;
    std::vector<std::string> problems;  // what each report says breaks the nesting
    int pauses = 0;

  private:
    // At the end when only pauses are left: they are keys, not lines.
    bool at_end() const {
        for (size_t i = next_line_; i < lines_.size(); ++i) {
            if (lines_[i] != pause_mark) return false;
        }
        return true;
    }

    std::vector<std::string> lines_;
    std::vector<std::string> answers_;
    size_t next_line_ = 0;
    size_t next_answer_ = 0;
    int colour_ = start_colour;
};

using Lines = std::vector<std::string>;

Lines listing(Lines lines, Lines answers = {}, Rule rule = Rule::classic) {
    ScriptIo io(std::move(lines), std::move(answers));
    Lister lister(io, rule);
    lister.run();
    return io.shown;
}

// What the reports of a listing say, every question answered by going on.
Lines problems(Lines lines, Rule rule = Rule::classic) {
    ScriptIo io(std::move(lines), Lines(lines.size(), ""));
    Lister lister(io, rule);
    lister.run();
    return io.problems;
}

TEST(NestviewLister, BlockInItsOwnColour) {
    EXPECT_EQ(listing({"x = 1", "IF x THEN", "  y = 2", "  z = 3", "END IF", "w = 4"}),
              (Lines{"2|x = 1", "3|IF x THEN", "3|  y = 2", "3|  z = 3", "3|END IF", "2|w = 4"}));
}

TEST(NestviewLister, OneLineIfOpensNoBlock) {
    EXPECT_EQ(
        listing({"IF a THEN b = 1", "c = 2", "IF a THEN ' a block after all", " d = 3", "END IF"}),
        (Lines{"2|IF a THEN b = 1", "2|c = 2", "3|IF a THEN", "3| d = 3", "3|END IF"}));
}

TEST(NestviewLister, FoldedKeywordsOpenAndClose) {
    EXPECT_EQ(listing({"if a then", "  If b Then", "    x", "  end if", "End If"}),
              (Lines{"3|IF a THEN", "4|  IF b THEN", "4|    x", "4|  END IF", "3|END IF"}));
}

TEST(NestviewLister, ErrorsStandUnderTheOffendingLine) {
    // Each case: a block whose last line is wrong, reported at its column.
    const std::pair<std::string, int> cases[] = {
        {" END IF", 2},  // one column too far right
        {"ELSE", 1},     // not indented deeper than its IF
        {"x = 1", 1},    // a body line in the IF's column
        {"ENDIF", 1},    // one word is no END IF
        {"END  IF", 1},  // nor are two blanks
    };
    for (const auto& [line, start] : cases) {
        EXPECT_EQ(listing({"IF a THEN", line}, {"n"}),
                  (Lines{"3|IF a THEN", "3|" + line, "error@" + std::to_string(start)}))
            << line;
    }
    EXPECT_EQ(listing({"  IF a THEN", " END IF"}, {"n"}),
              (Lines{"3|  IF a THEN", "3| END IF", "error@2"}));
}

TEST(NestviewLister, EachReportSaysWhatBreaksTheNesting) {
    EXPECT_EQ(problems({"IF a THEN", "  x", " END IF", "END IF", "END IF"}),
              (Lines{"END IF in column 2, its IF in column 1", "END IF without an IF"}));
    EXPECT_EQ(
        problems({"  IF a THEN", "  x", "   IF b GOTO 9"}),
        (Lines{"line starts in column 3, not right of its IF in column 3", "IF without THEN"}));
}

TEST(NestviewLister, TheModernRuleLetsElseAndCaseStandInTheBlocksColumn) {
    const Lines file{"IF a THEN", "  x", "ELSEIF b THEN", "  y", "Else", "  z", "END IF"};
    EXPECT_EQ(listing(file, {}, Rule::modern), (Lines{"3|IF a THEN", "3|  x", "3|ELSEIF b THEN",
                                                      "3|  y", "3|Else", "3|  z", "3|END IF"}));
    EXPECT_EQ(problems(file), (Lines{"line starts in column 1, not right of its IF in column 1",
                                     "line starts in column 1, not right of its IF in column 1"}));
    // Only those words, and only as whole words, and never outside a block.
    EXPECT_EQ(problems({"IF a THEN", "ELSEWHERE = 1", "CASE 1", "END IF", "ELSE"}, Rule::modern),
              (Lines{"line starts in column 1, not right of its IF in column 1"}));
}

TEST(NestviewLister, EndIfOutsideEveryBlockIsAnError) {
    EXPECT_EQ(listing({"END IF", "x"}, {""}), (Lines{"15|END IF", "error@1", "2|x"}));
}

TEST(NestviewLister, TheThreeAnswers) {
    const Lines file{"IF a THEN", "  IF b THEN", "  c", "  END IF", "END IF", "d"};
    // Going on keeps the nesting: "  END IF" closes the inner block.
    EXPECT_EQ(listing(file, {"y"}), (Lines{"3|IF a THEN", "4|  IF b THEN", "4|  c", "error@3",
                                           "4|  END IF", "3|END IF", "2|d"}));
    EXPECT_EQ(listing(file, {""}), listing(file, {"y"}));
    // "1" starts again outside every block, in colour 2.
    // The colour in force stays until a line is listed in the new colour.
    EXPECT_EQ(listing(file, {"1", "", ""}),
              (Lines{"3|IF a THEN", "4|  IF b THEN", "4|  c", "error@3", "4|  END IF", "error@3",
                     "4|END IF", "error@1", "2|d"}));
    // "n" and "N" stop the listing.
    for (const std::string stop : {"n", "N"}) {
        EXPECT_EQ(listing(file, {stop}),
                  (Lines{"3|IF a THEN", "4|  IF b THEN", "4|  c", "error@3"}));
    }
}

TEST(NestviewLister, IfWithoutThenIsAnErrorShownOnce) {
    // The line is not listed again after the report and opens no block.
    EXPECT_EQ(listing({"IF a THEN", " IF x GOTO 100", " y", "END IF"}, {""}),
              (Lines{"3|IF a THEN", "3| IF x GOTO 100", "error@2", "3| y", "3|END IF"}));
}

TEST(NestviewLister, ContinuedIfTakesTheColourOfItsBlock) {
    EXPECT_EQ(listing({"x", "IF a AND _", "   b AND _", "   c THEN", "    d", "   END IF", "e"}),
              (Lines{"2|x", "3|IF a AND _", "3|   b AND _", "3|   c THEN", "3|    d", "3|   END IF",
                     "2|e"}));
    // The block's END IF belongs in the column of the completing line.
    EXPECT_EQ(listing({"IF a AND _", "   b THEN", "    d", "END IF"}, {"n"}),
              (Lines{"3|IF a AND _", "3|   b THEN", "3|    d", "3|END IF", "error@1"}));
}

TEST(NestviewLister, ContinuedOneLineIfKeepsTheColourInForce) {
    EXPECT_EQ(listing({"x", "IF a AND _", "b THEN c = 1", "d"}),
              (Lines{"2|x", "2|IF a AND _", "2|b THEN c = 1", "2|d"}));
    // A bare THEN gets its 7 blanks and so is a one-line IF.
    EXPECT_EQ(listing({"x", "IF aaa _", "THEN", " d"}),
              (Lines{"2|x", "2|IF aaa _", "2|THEN", "2| d"}));
    // Right after a pause the kept lines come out in its colour 15.
    EXPECT_EQ(listing({"x", "IF a AND _", std::string(pause_mark), "b THEN c = 1"}),
              (Lines{"2|x", "15|IF a AND _", "2|b THEN c = 1"}));
}

TEST(NestviewLister, ContinuedIfWithoutThenIsAnError) {
    EXPECT_EQ(listing({"x", "IF a AND _", "  b GOTO 10", "c"}, {""}),
              (Lines{"2|x", "2|IF a AND _", "2|  b GOTO 10", "error@3", "2|c"}));
}

TEST(NestviewLister, ShortContinuedLineLosesItsUnderscoreToThePadding) {
    EXPECT_EQ(listing({"x", "IF a _", "THEN"}, {""}),
              (Lines{"2|x", "2|IF a _", "error@1", "2|THEN"}));
}

TEST(NestviewLister, EndOfFileEndsQuietly) {
    EXPECT_EQ(listing({"IF a THEN", "  b"}), (Lines{"3|IF a THEN", "3|  b"}));
    // A continued IF cut off by the end of the file is not shown.
    EXPECT_EQ(listing({"x", "IF a AND _"}), (Lines{"2|x"}));
}

TEST(NestviewLister, AKeyAtTheEndPausesOnlyWhenAReadIsUnderWay) {
    // The main loop tests the end before it reads: a key at the end is not taken.
    ScriptIo after_last({"x", std::string(pause_mark)}, {});
    Lister(after_last).run();
    EXPECT_EQ(after_last.shown, (Lines{"2|x"}));
    EXPECT_EQ(after_last.pauses, 0);
    // A continued IF reads on, and its read pauses before it finds the end.
    ScriptIo continued({"x", "IF a AND _", std::string(pause_mark)}, {});
    Lister(continued).run();
    EXPECT_EQ(continued.shown, (Lines{"2|x"}));
    EXPECT_EQ(continued.pauses, 1);
}

// An IF nested `depth` deep, each level one column further right.
Lines nested_ifs(int depth) {
    Lines lines;
    for (int level = 0; level < depth; ++level)
        lines.push_back(std::string(level, ' ') + "IF a THEN");
    return lines;
}

TEST(NestviewLister, ColoursWrapAfterThirteenLevels) {
    const Lines shown = listing(nested_ifs(14));
    for (int level = 1; level <= 13; ++level) {
        EXPECT_EQ(shown[level - 1].substr(0, shown[level - 1].find('|')),
                  std::to_string(level + 2));
    }
    EXPECT_EQ(shown[13].substr(0, 2), "2|");
}

TEST(NestviewLister, AHundredAndFirstOpenBlockIsReportedNotStored) {
    Lines file = nested_ifs(Lister::max_open_blocks + 1);
    file.push_back(std::string(Lister::max_open_blocks + 1, ' ') + "x");
    ScriptIo io(file, {""});
    Lister lister(io);
    lister.run();
    EXPECT_EQ(lister.level(), Lister::max_open_blocks);
    ASSERT_EQ(io.shown.size(), file.size() + 1);
    EXPECT_EQ(io.shown[Lister::max_open_blocks + 1], "error@101");
    EXPECT_EQ(io.shown.back().substr(0, io.shown.back().find('|')),
              std::to_string(lister.colour()));
}

TEST(NestviewLister, AHundredAndFirstContinuationLineIsAnError) {
    Lines file{"x", "IF a AND b _"};
    file.resize(Lister::max_continued_lines + 2, "a AND b _");
    file.push_back("THEN");
    const Lines shown = listing(file, {""});
    ASSERT_EQ(shown.size(), file.size() + 1);
    // The hundred kept lines, then the line that found no slot with its report.
    EXPECT_EQ(shown[Lister::max_continued_lines], "2|a AND b _");
    EXPECT_EQ(shown[Lister::max_continued_lines + 1], "2|a AND b _");
    EXPECT_EQ(shown[Lister::max_continued_lines + 2], "error@1");
    EXPECT_EQ(shown.back(), "2|THEN");
}

}  // namespace
}  // namespace qbkit::nestview
