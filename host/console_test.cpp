// The console statements on video memory, the BIOS cursor and INT 16h.
#include "host/console.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "host/console_test_support.h"
#include "host/numbers.h"
#include "platform/bda.h"
#include "platform/trace_matcher.h"

namespace qbkit::host {
namespace {

using testing::ConsoleTest;
using testing::error_code;
namespace bda = platform::bda;

TEST_F(ConsoleTest, PrintWritesAtTheCursorInTheColoursAndMovesTheBiosCursor) {
    console().locate(3, 5);
    console().color(14, 1);
    console().print("Hi");
    EXPECT_EQ(video(3, 5), 'H');
    EXPECT_EQ(video(3, 6), 'i');
    EXPECT_EQ(video(3, 5, true), 0x1E);
    EXPECT_EQ(bios_cursor(), (std::pair{3, 7}));
    EXPECT_EQ(console().csrlin(), 3);
    EXPECT_EQ(console().pos(), 7);
    console().color(31, 4);  // bright white, blinking, on red
    console().print("!");
    EXPECT_EQ(video(3, 7, true), 0xCF);
    console().color(16, std::nullopt);
    EXPECT_EQ(console().attribute(), 0xC0);
    console().color(12, 12);  // a background of 8-15 shows as its low three bits
    EXPECT_EQ(console().attribute(), 0x4C);
}

TEST_F(ConsoleTest, ColourAndLocateArgumentsAreChecked) {
    const int illegal = basic_error::illegal_function_call;
    EXPECT_EQ(error_code([&] { console().color(32, 0); }), illegal);
    EXPECT_EQ(error_code([&] { console().color(7, 16); }), illegal);
    EXPECT_EQ(error_code([&] { console().color(-1, std::nullopt); }), illegal);
    EXPECT_EQ(error_code([&] { console().color(15, 1, 16); }), illegal);
    EXPECT_EQ(error_code([&] { console().color({}, {}, -1); }), illegal);
    EXPECT_EQ(error_code([&] { console().locate(26, 1); }), illegal);
    EXPECT_EQ(error_code([&] { console().locate(1, 81); }), illegal);
    EXPECT_EQ(error_code([&] { console().locate(0, std::nullopt); }), illegal);
    EXPECT_EQ(error_code([&] { console().locate({}, {}, 2); }), illegal);
    EXPECT_EQ(error_code([&] { console().locate({}, {}, {}, 32); }), illegal);
    EXPECT_EQ(error_code([&] { console().view_print(5, 4); }), illegal);
    EXPECT_EQ(error_code([&] { console().screen(1, 0); }), illegal);
    EXPECT_EQ(console().attribute(), 0x07);
}

TEST_F(ConsoleTest, TheBorderIsSetThroughTheVideoBios) {
    platform::Trace trace;
    pc.set_trace(&trace);
    console().color({}, {}, 4);
    EXPECT_TRUE(platform::testing::trace_matches(trace, "int 10 ax=0B00 ; out 3D9 =04"));
    EXPECT_EQ(console().attribute(), 0x07);
    trace.clear();
    console().color(14, 1);  // the border stays as it is
    EXPECT_TRUE(platform::testing::trace_matches(trace, ""));
    EXPECT_EQ(pc.memory().read8(bda::segment, bda::crt_palette), 0x04);
}

TEST_F(ConsoleTest, ZonesAreFourteenColumnsWide) {
    console().print("a");
    console().next_zone();
    console().print("b");
    console().next_zone();
    console().next_zone();
    console().print("c");
    EXPECT_EQ(row_text(1), "a             b                           c");
    console().locate(2, 72);
    console().next_zone();  // no zone starts after column 71: next line
    EXPECT_EQ(bios_cursor(), (std::pair{3, 1}));
    console().tab_to(10);
    console().print("t");
    console().tab_to(5);  // behind the cursor: on the next line
    console().print("u");
    EXPECT_EQ(row_text(3), "         t");
    EXPECT_EQ(row_text(4), "    u");
}

TEST_F(ConsoleTest, LongTextWrapsWhenTheNextCharacterComes) {
    console().print(std::string(80, 'x'));
    EXPECT_EQ(bios_cursor(), (std::pair{1, 80}));  // waits in the last column
    console().print("y");
    EXPECT_EQ(row_text(2), "y");
    console().print(std::string(85, 'z'));
    EXPECT_EQ(row_text(2), "y" + std::string(79, 'z'));
    EXPECT_EQ(row_text(3), "zzzzzz");
}

TEST_F(ConsoleTest, AFullLineEndedByPrintLeavesAnEmptyRow) {
    console().print(std::string(80, 'x'));
    console().new_line();
    console().print("y");
    EXPECT_EQ(row_text(2), "");
    EXPECT_EQ(row_text(3), "y");
    EXPECT_EQ(frontend.console, std::string(80, 'x') + "\ny");
    console().locate(5, 75);
    console().print("123456");
    console().next_zone();  // the wrap comes first: the zone is on the next row
    EXPECT_EQ(bios_cursor(), (std::pair{6, 15}));
}

TEST_F(ConsoleTest, NumbersAreNotSplitAcrossRows) {
    console().locate(1, 76);
    console().print_number(print_form(integer_text(12345)));  // 7 characters, 5 left
    EXPECT_EQ(row_text(1), "");
    EXPECT_EQ(row_text(2), " 12345");
    console().locate(3, 78);
    console().print_number(print_form(integer_text(5)));  // fits exactly
    EXPECT_EQ(row_text(3), std::string(78, ' ') + "5");
    EXPECT_EQ(console().csrlin(), 3);
    console().locate(4, 78);
    console().print("abcde");  // text is split
    EXPECT_EQ(row_text(5), "de");
}

TEST_F(ConsoleTest, BottomRightCornerDoesNotScroll) {
    console().locate(1, 1);
    console().print("top");
    console().locate(25, 80);
    console().print("*");
    EXPECT_EQ(row_text(1), "top");
    EXPECT_EQ(video(25, 80), '*');
}

TEST_F(ConsoleTest, ScrollingMovesOnlyTheViewPrintRows) {
    console().view_print(1, 24);
    fill_rows(1, 24);
    console().locate(25, 1);
    console().color(12, 0);
    console().print("status");
    console().color(7, 0);
    console().locate(24, 1);
    console().new_line();  // ends a line on row 24: rows 1-24 move up
    EXPECT_EQ(row_text(1), "row 2");
    EXPECT_EQ(row_text(23), "row 24");
    EXPECT_EQ(row_text(24), "");
    EXPECT_EQ(row_text(25), "status");
    EXPECT_EQ(video(25, 1, true), 12);
    EXPECT_EQ(bios_cursor(), (std::pair{24, 1}));
    console().print(std::string(80, '-'));
    console().new_line();  // a full last row, then the line end: two rows up
    EXPECT_EQ(row_text(22), std::string(80, '-'));
    EXPECT_EQ(row_text(23), "");
    EXPECT_EQ(row_text(25), "status");
}

TEST_F(ConsoleTest, EveryPrintIsShownAlsoWhenTheCursorEndsWhereItStood) {
    console().view_print(1, 24);
    console().locate(24, 1);
    console().print("a line\n");  // scrolls: the cursor stays at row 24, column 1
    const int presents = frontend.presents;
    console().print("another\n");
    EXPECT_EQ(frontend.presents, presents + 1);
    EXPECT_EQ(bios_cursor(), (std::pair{24, 1}));
    EXPECT_EQ(row_text(22), "a line");
    EXPECT_EQ(row_text(23), "another");
    console().locate(24, 1);  // a LOCATE to where the cursor stands is shown too
    EXPECT_EQ(frontend.presents, presents + 2);
}

TEST_F(ConsoleTest, LineEndBelowTheViewStaysOnTheLastRow) {
    console().view_print(1, 24);
    fill_rows(1, 2);
    console().locate(25, 1);
    console().print("name");
    console().new_line();
    EXPECT_EQ(bios_cursor(), (std::pair{25, 1}));
    EXPECT_EQ(row_text(1), "row 1");
    EXPECT_EQ(row_text(25), "name");
}

TEST_F(ConsoleTest, OnePrintLeavesWhatItsCharactersPrintedOneByOneLeave) {
    // PRINT stores a row's stretch of cells at once; one character at a
    // time goes through every wrap, tab stop and scroll singly.
    const std::string long_run(150, 'x');
    constexpr char low_codes[] =
        "0123456\x0B"
        "89abcdef\x0C\x01ghijklm\x00\x0Eopq\x80\xFFrstu\x1Bvwxyz\x08!";
    const std::string cases[] = {
        long_run + "\tend",
        "a\tb\tc\td\te\tf\tg\th\ti\tj\tk",
        "one\ntwo\rthree\nfour\a five" + long_run,  // no CR LF: one line end, not two
        std::string(79, '-') + "\t|" + std::string(80, '=') + "\n" + long_run,
        std::string(8 * 80, '#') + "\nlast",
        // Codes below CR that show their glyphs, and high ones, inside and
        // across the eight-byte words the scan for control codes looks at.
        std::string(low_codes, sizeof low_codes - 1),
        "a\tbb\tccc\rdddd\neeeee\afffffff\tgggggggg\rhhhhhhhhh\n",
    };
    const auto run = [&](const std::string& text, bool whole) {
        console().view_print(3, 6);
        console().cls();
        console().locate(4, 75);
        frontend.console.clear();
        if (whole) {
            console().print(text);
        } else {
            for (const char c : text) console().print(std::string(1, c));
        }
        std::string screen;
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column)
                screen += {char(video(row, column)), char(video(row, column, true))};
        }
        return std::tuple{screen, bios_cursor(), frontend.console};
    };
    for (const auto& text : cases) {
        console().color(3, 1);
        EXPECT_EQ(run(text, true), run(text, false)) << text;
    }
}

// PRINT stores the rows that fit where they start as blocks; a BEL in
// front sends the whole PRINT the general way, a piece at a time, which
// must leave the same screen, cursor, scrolls and console text.
TEST_F(ConsoleTest, RowsStoredWholeLeaveWhatTheGeneralWayLeaves) {
    struct Case {
        int row, column;  // where the PRINT starts, from 1
        std::string text;
    };
    const std::string high = "\xB0\xB1\xB2\xDB box \xC9\xCD\xBB";
    const Case cases[] = {
        {3, 1, "one line\n"},
        {6, 1, "at the bottom of the view: it scrolls\n"},
        {6, 10, "\tPUSH\tBP\n\tMOV\tBP,SP\n\tPOP\tBP\n"},  // three rows, tabs, two scrolls
        {4, 1, std::string(79, 'a') + "\n"},               // up to the column before the last
        {4, 1, std::string(80, 'b') + "\n"},               // into the last column: an empty row
        {4, 70, "\tcd\tef\n"},                             // a tab to the last column
        {5, 3, "no line end"},
        {5, 3, "\n\n\nempty rows\n"},
        {9, 1, "below the view\nstays on its row\n"},
        {25, 78, "xy\n"},  // the last row of the screen, below the view
        {3, 1, high + "\n" + high},
        {4, 1, "fits\n" + std::string(90, 'c') + "\nafter the long row\n"},
        {4, 1,
         "\ttabbed\n" + std::string(85, 'd') + "\tafter it\a\n"},  // expanded, then the general way
        {3, 1, "a\rb\r\nc\n"},
    };
    const auto run = [&](const Case& c, bool general) {
        console().view_print(3, 6);
        console().cls();
        console().locate(c.row, c.column);
        frontend.console.clear();
        const uint64_t scrolls = pc.memory().scrolls();
        console().print(general ? "\a" + c.text : c.text);
        std::string screen;
        for (int row = 1; row <= 25; ++row) {
            for (int column = 1; column <= 80; ++column)
                screen += {char(video(row, column)), char(video(row, column, true))};
        }
        return std::tuple{screen, bios_cursor(), pc.memory().scrolls() - scrolls, frontend.console};
    };
    for (const auto& c : cases) {
        console().color(14, 1);
        EXPECT_EQ(run(c, false), run(c, true)) << c.text;
    }
}

TEST_F(ConsoleTest, ClsClearsTheViewOnly) {
    fill_rows(1, 25);
    console().view_print(3, 10);
    EXPECT_EQ(bios_cursor(), (std::pair{3, 1}));
    console().color(7, 1);
    console().cls();
    EXPECT_EQ(row_text(2), "row 2");
    EXPECT_EQ(row_text(3), "");
    EXPECT_EQ(video(3, 1, true), 0x17);
    EXPECT_EQ(row_text(10), "");
    EXPECT_EQ(row_text(11), "row 11");
    EXPECT_EQ(bios_cursor(), (std::pair{3, 1}));
    console().view_print_all();
    EXPECT_EQ(console().view_top(), 1);
    EXPECT_EQ(console().view_bottom(), 25);
}

TEST_F(ConsoleTest, ControlCharactersInPrint) {
    console().print("a\tb\x07");
    EXPECT_EQ(row_text(1), "a       b");
    EXPECT_EQ(frontend.bells, 1);
    console().print("c\r\nd\re");
    EXPECT_EQ(row_text(1), "a       bc");
    EXPECT_EQ(row_text(2), "d");
    EXPECT_EQ(row_text(3), "e");
    console().print("\x01\x1B");
    EXPECT_EQ(video(3, 2), 0x01);
    EXPECT_EQ(video(3, 3), 0x1B);
}

TEST_F(ConsoleTest, ConsoleTextFollowsWhatIsPrinted) {
    console().print(print_form(integer_text(5)));
    console().next_zone();
    console().print("x");
    console().new_line();
    console().locate(10, 1);
    console().print("status");
    console().locate(2, 1);  // another row: the unfinished line ends
    console().print("next");
    console().new_line();
    EXPECT_EQ(frontend.console, " 5            x\nstatus\nnext\n");
}

TEST_F(ConsoleTest, TextWrittenBackOverTheStreamLineStartsANewLine) {
    console().locate(5, 10);
    console().print("abc");
    console().locate(5, 13);  // where the text ends: the line goes on
    console().print("d");
    console().locate(5, 20);  // further on: side by side, the blanks between kept
    console().print("e");
    console().locate(5, 11);  // back over "bcd": a line of its own
    console().print("XY");
    console().locate(5, 11);
    console().locate(5, 13);  // moves without text in between end nothing
    console().print("Z");
    EXPECT_EQ(row_text(5), "         aXYZ      e");
    EXPECT_EQ(frontend.console, "abcd      e\nXYZ");
}

// Text that went out through DOS console output (a library routine's, say)
// is one line with the console's own: the console ends it before another
// row, and starts no empty line after a line DOS ended.
TEST_F(ConsoleTest, ConsoleTextThroughDosSharesTheLine) {
    const auto dos_out = [&](std::string_view text) {
        for (const char c : text) {
            platform::Regs r;
            r.set_ah(0x06);
            r.set_dl(uint8_t(c));
            pc.interrupt(0x21, r);
        }
    };
    console().locate(3, 1);
    dos_out("from DOS");
    console().locate(5, 1);
    console().print("PRINT");
    dos_out(" and DOS\r\n");
    console().locate(7, 1);
    console().print("end");
    console().new_line();
    EXPECT_EQ(frontend.console, "from DOS\nPRINT and DOS\nend\n");
}

TEST_F(ConsoleTest, LocateSetsCursorShapeAndVisibility) {
    console().locate({}, {}, 1, 0, 7);
    EXPECT_EQ(pc.memory().read16(bda::segment, bda::cursor_shape), 0x0007);
    console().locate({}, {}, 0);
    EXPECT_EQ(pc.memory().read16(bda::segment, bda::cursor_shape), 0x2007);  // bit 5 hides
    console().locate({}, {}, {}, 12);  // the stop line defaults to the start line
    EXPECT_EQ(pc.memory().read16(bda::segment, bda::cursor_shape), 0x2C0C);
    console().locate({}, {}, 1);
    EXPECT_EQ(pc.memory().read16(bda::segment, bda::cursor_shape), 0x0C0C);
}

// As a BIOS is asked for 43 and 50 rows: the VGA's scan lines, the mode,
// then the 8x8 font; 25 rows again take the 400 lines and the mode alone.
TEST_F(ConsoleTest, WidthAsksTheVideoBiosForTheRows) {
    // clang-format off
    const struct { int columns, rows; const char* calls; } cases[] = {
        {80, 43, "int 10 ax=1201 ; int 10 ax=0F00 ; int 10 ax=0003 ; int 10 ax=1112"},
        {80, 50, "int 10 ax=1202 ; int 10 ax=0F00 ; int 10 ax=0003 ; int 10 ax=1112"},
        {40, 50, "int 10 ax=1202 ; int 10 ax=0F00 ; int 10 ax=0001 ; int 10 ax=1112"},
        {80, 25, "int 10 ax=1202 ; int 10 ax=0F00 ; int 10 ax=0003"},
    };
    // clang-format on
    for (const auto& c : cases) {
        platform::Trace trace;
        pc.set_trace(&trace);
        console().width(c.columns, c.rows);
        pc.set_trace(nullptr);
        EXPECT_TRUE(platform::testing::trace_matches(trace, c.calls)) << c.columns << "x" << c.rows;
        EXPECT_EQ(console().rows(), c.rows);
        EXPECT_EQ(console().columns(), c.columns);
        EXPECT_EQ(console().view_bottom(), c.rows);
    }
}

// KEY ON's line moves to the bottom row of the new mode, above which the
// view of PRINT then ends.
TEST_F(ConsoleTest, TheKeyLineFollowsWidthToTheNewBottomRow) {
    console().set_function_key_text(1, "LIST");
    console().show_key_line(true);
    console().width(80, 43);
    EXPECT_EQ(console().view_bottom(), 42);
    EXPECT_EQ(console().screen(43, 1), '1');
    EXPECT_EQ(console().screen(43, 2), 'L');
    console().width(80, 25);
    EXPECT_EQ(console().view_bottom(), 24);
    EXPECT_EQ(console().screen(25, 2), 'L');
    console().show_key_line(false);
    EXPECT_EQ(console().view_bottom(), 25);
}

// PRINT goes to the active page and moves its cursor; the visual page,
// which the BIOS shows, keeps its text and its cursor.
TEST_F(ConsoleTest, TheActivePageIsWrittenWhileTheVisualPageShows) {
    console().print("zero");
    console().screen_mode(0, 2, 0);
    console().locate(3, 1);
    console().print("two");
    const platform::BiosDataView data(pc.memory());
    EXPECT_EQ(data.active_page(), 0);
    EXPECT_EQ(data.cursor_position(0), 4);  // row 1, after "zero"
    EXPECT_EQ(data.cursor_position(2), 2 << 8 | 3);
    EXPECT_EQ(pc.memory().read8(0xB800, 2 * 0x1000 + 2 * 160), 't');
    EXPECT_EQ(console().screen(3, 1), 't');
    EXPECT_EQ(console().csrlin(), 3);
    console().screen_mode(0, {}, 2);  // shown now; PRINT still goes to page 2
    EXPECT_EQ(data.active_page(), 2);
    EXPECT_EQ(console().screen(1, 1), ' ');
    console().screen_mode(0, 0, {});  // a new active page is shown too
    EXPECT_EQ(data.active_page(), 0);
    EXPECT_EQ(console().screen(1, 1), 'z');
    EXPECT_EQ(error_code([&] { console().screen_mode(0, 8, {}); }),
              basic_error::illegal_function_call);
    EXPECT_EQ(error_code([&] { console().screen_mode(0, {}, -1); }),
              basic_error::illegal_function_call);
}

TEST_F(ConsoleTest, ScreenReadsCharacterAndAttribute) {
    console().color(10, 2);
    console().locate(5, 40);
    console().print("Q");
    EXPECT_EQ(console().screen(5, 40), 'Q');
    EXPECT_EQ(console().screen(5, 40, true), 0x2A);
}

}  // namespace
}  // namespace qbkit::host

namespace qbkit::host {
namespace {

void forty_columns(platform::PcConfig& config) {
    config.columns = 40;
}
void monochrome(platform::PcConfig& config) {
    config.adapter = platform::Adapter::mda;
}

class FortyColumnConsole : public testing::RuntimeFixture {
  protected:
    FortyColumnConsole() : RuntimeFixture(forty_columns) {}
};

TEST_F(FortyColumnConsole, WrapsAndZonesFollowTheWidth) {
    EXPECT_EQ(console().columns(), 40);
    console().print(std::string(41, 'w'));
    EXPECT_EQ(row_text(2), "w");
    console().locate(3, 30);
    console().next_zone();  // no zone after column 29 on 40 columns
    EXPECT_EQ(console().csrlin(), 4);
}

class MonochromeConsole : public testing::RuntimeFixture {
  protected:
    MonochromeConsole() : RuntimeFixture(monochrome) {}
};

TEST_F(MonochromeConsole, PrintsIntoTheMonochromeSegment) {
    console().color(1, 0);  // underlined on a monochrome screen
    console().print("M");
    EXPECT_EQ(pc.memory().read8(0xB000, 0), 'M');
    EXPECT_EQ(pc.memory().read8(0xB000, 1), 0x01);
    EXPECT_EQ(console().screen(1, 1), 'M');
}

}  // namespace
}  // namespace qbkit::host
