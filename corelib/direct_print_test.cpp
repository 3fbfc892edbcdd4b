// XQPRINT, XQPRINTD, INSCHR, DELCHR, RECOLOR and CALCATTR on both displays:
// where the cells go, what they hold, and which waits the trace shows.
#include <string>

#include "corelib/screen_test_support.h"
#include "platform/trace_matcher.h"

namespace qbkit::corelib {
namespace {

using testing::Display;
namespace bda = platform::bda;

// The calls of the routines, on whichever PC the tests pick.
class DirectPrintCalls : public testing::ScreenFixture {
  protected:
    using ScreenFixture::ScreenFixture;

    void xqprint(std::string_view routine, std::string_view text, int row, int column,
                 int attribute, int page) {
        call(routine, {string_var(text), int_var(int16_t(row)), int_var(int16_t(column)),
                       int_var(int16_t(attribute)), int_var(int16_t(page))});
    }
    void row_call(std::string_view routine, int row, int column) {
        call(routine, {int_var(int16_t(row)), int_var(int16_t(column))});
    }
    void recolor(int wanted, int replacement) {
        call("RECOLOR", {int_var(int16_t(wanted)), int_var(int16_t(replacement))});
    }
    // The transcript of `count` cells stored by XQPRINT or XQPRINTD: each in
    // a retrace of its own where the routine waits.
    std::string stores(std::string_view routine, int count) {
        if (routine == "XQPRINT" && !monochrome()) return in_retraces(count, "store *");
        return "(store *)x" + std::to_string(count);
    }
};

class DirectPrintTest : public DirectPrintCalls, public ::testing::WithParamInterface<Display> {
  protected:
    DirectPrintTest() : DirectPrintCalls(GetParam()) {}
};

INSTANTIATE_ON_BOTH_DISPLAYS(DirectPrintTest);

// --- XQPRINT, XQPRINTD

TEST_P(DirectPrintTest, WritesWholeCellsOnThePageOnColourAndOnPageZeroOnMonochrome) {
    const struct {
        std::string_view routine;
        bool waits_on_colour;
    } routines[] = {{"XQPRINT", true}, {"XQPRINTD", false}};
    for (const auto& r : routines) {
        SCOPED_TRACE(r.routine);
        paint(' ', grey, 0);
        if (!monochrome()) paint(' ', grey, 1);
        xqprint(r.routine, "AB", 1, 1, 0x1E, 1);
        const int page = monochrome() ? 0 : 1;
        const std::string cells = "store " + video_address(at(1, 1, page)) + " =1E41 ; store " +
                                  video_address(at(1, 2, page)) + " =1E42";
        if (r.waits_on_colour && !monochrome()) {
            EXPECT_TRUE(
                trace_is("cli ; retrace 3DA ; store B800:1000 =1E41 ; sti ; "
                         "cli ; retrace 3DA ; store B800:1002 =1E42 ; sti"));
        } else {
            EXPECT_TRUE(trace_is(cells));
        }
        EXPECT_EQ(text(1, 1, 3, page), "AB ");
        EXPECT_EQ(attribute(1, 2, page), 0x1E);
        if (!monochrome()) {
            EXPECT_EQ(text(1, 1, 2, 0), "  ");
        }
    }
}

TEST_P(DirectPrintTest, TextPastTheLastColumnGoesOnInTheNextRowAndTheCursorStays) {
    paint(' ', grey);
    const uint16_t cursor = memory().read16(bda::segment, bda::cursor_pos);
    xqprint("XQPRINT", "ABCD", 1, 79, 0x4F, 0);
    EXPECT_EQ(text(1, 79, 2), "AB");
    EXPECT_EQ(text(2, 1, 3), "CD ");
    EXPECT_EQ(attribute(2, 2), 0x4F);
    EXPECT_EQ(attribute(2, 3), grey);
    EXPECT_EQ(memory().read16(bda::segment, bda::cursor_pos), cursor);
}

TEST_P(DirectPrintTest, OnlyTheCellsOnThePageAreWrittenOrWaitedFor) {
    const int page = monochrome() ? 0 : 1;
    for (std::string_view routine : {"XQPRINT", "XQPRINTD"}) {
        for (const auto& c : platform::testing::off_page_runs) {
            SCOPED_TRACE(::testing::Message() << routine << " at " << c.row << "," << c.column);
            paint('.', grey, page);
            guard_off_page(page);
            const auto before = page_bytes(page);
            xqprint(routine, c.text, c.row, c.column, 0x1E, page);
            EXPECT_TRUE(off_page_untouched(page));
            if (c.written.empty()) {
                EXPECT_EQ(page_bytes(page), before);
                EXPECT_TRUE(trace.events().empty());
                continue;
            }
            EXPECT_TRUE(trace_is(stores(routine, int(c.written.size()))));
            EXPECT_EQ(text(c.first_row, c.first_column, int(c.written.size()), page), c.written);
            EXPECT_EQ(attribute(c.first_row, c.first_column, page), 0x1E);
        }
    }
}

TEST_P(DirectPrintTest, OnFortyColumnsThePageEndsAfterTwentyFiveOfThoseRows) {
    memory().write16(bda::segment, bda::screen_columns, 40);
    constexpr uint16_t forty_column_page_bytes = 40 * 25 * 2;
    guard_off_page(0, forty_column_page_bytes);
    xqprint("XQPRINTD", "ABCD", 25, 39, grey, 0);
    EXPECT_TRUE(off_page_untouched(0, forty_column_page_bytes));
    EXPECT_EQ(memory().read8(segment(), 2 * (24 * 40 + 38)), 'A');
    EXPECT_EQ(memory().read8(segment(), 2 * (24 * 40 + 39)), 'B');
}

TEST_P(DirectPrintTest, TheRowLengthComesFromTheBiosDataArea) {
    memory().write16(bda::segment, bda::screen_columns, 40);
    xqprint("XQPRINTD", "xy", 2, 40, grey, 0);
    EXPECT_EQ(memory().read8(segment(), 2 * (40 + 39)), 'x');
    EXPECT_EQ(memory().read8(segment(), 2 * 80), 'y');
}

TEST_P(DirectPrintTest, AnEmptyTextWritesNothingAndDoesNotWait) {
    paint(' ', grey);
    const auto before = page_bytes();
    const uint64_t stores = memory().video_stores();
    xqprint("XQPRINT", "", 1, 1, 0x70, 0);
    EXPECT_EQ(memory().video_stores(), stores);
    EXPECT_EQ(page_bytes(), before);
    EXPECT_TRUE(trace.events().empty());
}

TEST_P(DirectPrintTest, OnlyTheLowByteOfTheAttributeCounts) {
    xqprint("XQPRINTD", "a", 1, 1, 0x731E, 0);
    EXPECT_EQ(attribute(1, 1), 0x1E);
}

// XQPRINT and XQPRINTD on a colour page the adapter has, and on one it
// has not: four 4096-byte pages in a CGA's memory, eight in an EGA's or a
// VGA's.
struct AdapterPage {
    platform::Adapter adapter;
    int page;
    bool on_adapter;
};

platform::PcConfig pc_with(platform::Adapter adapter) {
    platform::PcConfig config;
    config.adapter = adapter;
    return config;
}

class AdapterPageTest : public DirectPrintCalls, public ::testing::WithParamInterface<AdapterPage> {
  protected:
    AdapterPageTest() : DirectPrintCalls(pc_with(GetParam().adapter)) {}
};

INSTANTIATE_TEST_SUITE_P(Pages, AdapterPageTest,
                         ::testing::Values(AdapterPage{platform::Adapter::cga, 3, true},
                                           AdapterPage{platform::Adapter::cga, 4, false},
                                           AdapterPage{platform::Adapter::ega, 7, true},
                                           AdapterPage{platform::Adapter::vga, 7, true},
                                           AdapterPage{platform::Adapter::vga, 8, false},
                                           AdapterPage{platform::Adapter::vga, 16, false},
                                           AdapterPage{platform::Adapter::vga, -1, false}));

TEST_P(AdapterPageTest, WritesOnlyOnAPageTheAdapterHas) {
    const AdapterPage& c = GetParam();
    // Off the adapter, the whole segment is off the page.
    const auto page_start = uint16_t(c.on_adapter ? at(1, 1, c.page) : 0);
    const uint16_t bytes = c.on_adapter ? screen::page_bytes : 0;
    for (std::string_view routine : {"XQPRINT", "XQPRINTD"}) {
        SCOPED_TRACE(routine);
        platform::testing::guard_off_page(memory(), segment(), page_start, bytes);
        xqprint(routine, "AB", 25, 80, 0x1E, c.page);
        EXPECT_TRUE(platform::testing::off_page_untouched(memory(), segment(), page_start, bytes));
        if (c.on_adapter) {
            EXPECT_TRUE(trace_is(stores(routine, 1)));
            EXPECT_EQ(text(25, 80, 1, c.page), "A");
        } else {
            EXPECT_TRUE(trace.events().empty());
        }
    }
}

// --- DELCHR, INSCHR

// A row of distinct cells: character 'a' + k in attribute 0x10 + k.
class RowEditTest : public DirectPrintTest {
  protected:
    void fill_row(int row) {
        for (int c = 1; c <= 80; ++c) put(row, c, std::string(1, char('0' + c % 64)), 0x10 + c);
    }
    std::string row_text(int row) { return text(row, 1, 80); }
};

INSTANTIATE_ON_BOTH_DISPLAYS(RowEditTest);

TEST_P(RowEditTest, DelchrMovesTheRestOfTheRowLeftWithItsColoursAndBlanksTheLastCharacter) {
    paint(' ', grey);
    put(3, 1, "ABC", 0x1E);
    put(3, 2, "B", 0x2F);
    row_call("DELCHR", 3, 1);
    EXPECT_EQ(text(3, 1, 3), "BC ");
    EXPECT_EQ(attribute(3, 1), 0x2F);
    EXPECT_EQ(attribute(3, 2), 0x1E);
    EXPECT_EQ(text(3, 80, 1), " ");
    EXPECT_TRUE(trace_is(in_retraces(79, "read * ; store *") + in_retraces(1, "store * ' '")));
}

TEST_P(RowEditTest, EachCellMovesInARetraceOfItsOwnOnBothDisplays) {
    const struct {
        std::string_view routine;
        int column;
    } cases[] = {
        {"DELCHR", 1}, {"DELCHR", 78}, {"DELCHR", 80},
        {"INSCHR", 1}, {"INSCHR", 79}, {"INSCHR", 80},
    };
    const auto move = [&](int to, int from) {
        return "cli ; retrace " + port() + " ; read " + video_address(at(5, from)) + " ; store " +
               video_address(at(5, to)) + " ; sti\n";
    };
    const auto blank = [&](int column) {
        return "cli ; retrace " + port() + " ; store " + video_address(at(5, column)) +
               " ' ' ; sti";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.routine << " at column " << c.column);
        fill_row(5);
        std::string expect = row_text(5);
        std::string transcript;
        if (c.routine == "DELCHR") {
            expect = expect.substr(0, c.column - 1) + expect.substr(c.column) + " ";
            for (int k = c.column; k < 80; ++k) transcript += move(k, k + 1);
            transcript += blank(80);
        } else {
            expect =
                expect.substr(0, c.column - 1) + " " + expect.substr(c.column - 1, 80 - c.column);
            for (int k = 80; k > c.column; --k) transcript += move(k, k - 1);
            transcript += blank(c.column);
        }
        row_call(c.routine, 5, c.column);
        EXPECT_TRUE(trace_is(transcript));
        EXPECT_EQ(row_text(5), expect);
    }
}

TEST_P(RowEditTest, InschrMovesTheCellsRightWithTheirColoursAndKeepsTheColumnsAttribute) {
    fill_row(2);
    row_call("INSCHR", 2, 10);
    EXPECT_EQ(text(2, 10, 1), " ");
    EXPECT_EQ(attribute(2, 10), 0x10 + 10);
    EXPECT_EQ(attribute(2, 11), 0x10 + 10);
    EXPECT_EQ(attribute(2, 80), 0x10 + 79);
    EXPECT_EQ(text(2, 9, 1), std::string(1, char('0' + 9)));
}

TEST_P(RowEditTest, TheLastColumnOnlyLosesItsCharacter) {
    for (std::string_view routine : {"DELCHR", "INSCHR"}) {
        SCOPED_TRACE(routine);
        fill_row(4);
        const std::string before = row_text(4);
        row_call(routine, 4, 80);
        EXPECT_EQ(row_text(4), before.substr(0, 79) + " ");
        EXPECT_EQ(attribute(4, 80), 0x10 + 80);
    }
}

TEST_P(RowEditTest, APositionOffTheScreenLeavesItAlone) {
    fill_row(6);
    fill_row(7);
    fill_row(25);
    guard_off_page();
    const auto before = page_bytes();
    const struct {
        int row, column;
    } positions[] = {{6, 0}, {6, -3}, {6, 81}, {6, 200}, {0, 5}, {26, 1}, {26, 80}, {-1, 40}};
    for (std::string_view routine : {"DELCHR", "INSCHR"}) {
        for (const auto& p : positions) {
            SCOPED_TRACE(::testing::Message() << routine << " at " << p.row << "," << p.column);
            row_call(routine, p.row, p.column);
            EXPECT_EQ(page_bytes(), before);
            EXPECT_TRUE(off_page_untouched());
            EXPECT_TRUE(trace.events().empty());
        }
    }
}

TEST_P(RowEditTest, TheRowLengthComesFromTheBiosDataArea) {
    memory().write16(bda::segment, bda::screen_columns, 40);
    put(1, 1, std::string(40, 'a') + "b", grey);  // 'b' is row 2, column 1
    row_call("INSCHR", 1, 39);
    EXPECT_EQ(text(1, 39, 3), " ab");
    EXPECT_TRUE(trace_is(in_retraces(1, "read * ; store *") + in_retraces(1, "store * ' '")));
    row_call("INSCHR", 1, 41);  // beyond a 40-column row
    EXPECT_TRUE(trace.events().empty());
}

// --- RECOLOR

TEST_P(DirectPrintTest, RecolorSwapsOneAttributeOverPageZeroAndKeepsTheCharacters) {
    paint('x', grey);
    put(1, 1, "ab", 0x1E);
    put(25, 80, "z", 0x1E);
    put(12, 40, "q", 0x1F);
    if (!monochrome()) paint('p', 0x1E, 1);
    recolor(0x1E, 0x4F);
    EXPECT_EQ(text(1, 1, 2), "ab");
    EXPECT_EQ(attribute(1, 1), 0x4F);
    EXPECT_EQ(attribute(1, 2), 0x4F);
    EXPECT_EQ(attribute(25, 80), 0x4F);
    EXPECT_EQ(attribute(12, 40), 0x1F);
    EXPECT_EQ(attribute(1, 3), grey);
    if (!monochrome()) {
        EXPECT_EQ(attribute(1, 1, 1), 0x1E);  // page 1 untouched
    }
}

TEST_P(DirectPrintTest, RecolorReadsEveryCellInARetraceAndWaitsAgainBeforeAStore) {
    const std::string wait = "retrace " + port();
    const auto matching = [&](uint16_t attribute_at, std::string_view replacement) {
        return "cli ; " + wait + " ; read " + video_address(attribute_at) + " =1E ; " + wait +
               " ; store " + video_address(attribute_at) + " =" + std::string(replacement) +
               " ; sti\n";
    };
    const std::string other = "cli ; " + wait + " ; read * ; sti\n";
    for (std::string_view replacement : {"4F", "1E"}) {  // equal attributes still wait twice
        SCOPED_TRACE(replacement);
        paint(' ', grey);
        put(1, 1, "a", 0x1E);
        put(1, 3, "c", 0x1E);
        recolor(0x1E, std::stoi(std::string(replacement), nullptr, 16));
        EXPECT_TRUE(trace_is(matching(1, replacement) + other + matching(5, replacement) + "(" +
                             other + ")x1997"));
        EXPECT_EQ(attribute(1, 3), std::stoi(std::string(replacement), nullptr, 16));
        EXPECT_EQ(text(1, 1, 3), "a c");
    }
}

TEST_P(DirectPrintTest, RecolorTakesTheLowBytesOfItsArguments) {
    paint(' ', 0x1E);
    recolor(0x551E, 0x334F);
    EXPECT_EQ(attribute(9, 9), 0x4F);
}

// --- CALCATTR

TEST(Calcattr, FormsTheAttributeFromTheLowBitsOfBothColours) {
    const struct {
        int16_t foreground, background, attribute;
    } cases[] = {
        {20, 1, 0x94},                                // blink, blue background, red foreground
        {15, 9, 0x1F},                                // background 9 acts as 1
        {14, 1, 0x1E}, {30, 1, 0x9E}, {33, 0, 0x01},  // foreground 33 acts as 1
        {0, 0, 0x00},  {31, 7, 0xFF}, {16, 0, 0x80}, {-1, -1, 0xFF},
    };
    host::testing::CallFixture fx({&library()});
    for (const auto& c : cases) {
        const uint16_t out = fx.int_var(-1);
        fx.call("CALCATTR", {fx.int_var(c.foreground), fx.int_var(c.background), out});
        EXPECT_EQ(fx.int_at(out), c.attribute) << c.foreground << ", " << c.background;
    }
}

}  // namespace
}  // namespace qbkit::corelib
