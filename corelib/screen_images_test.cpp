// The SCRSAVE family, GETLINE, GETSCREEN, PUTSCREEN, SCROLL, BKSCROLL,
// BLOCKMOVE, PRINTSCREEN and GETCRT on both displays and on pages other
// than 0: which bytes move where, what waits, and what stays untouched.
#include <string>
#include <vector>

#include "corelib/screen_test_support.h"
#include "platform/devices.h"

namespace qbkit::corelib {
namespace {

using testing::Display;
namespace bda = platform::bda;

class ScreenImagesTest : public testing::ScreenTest {
  protected:
    // A page of distinct cells: row, column and page all show in them.
    void paint_pattern(int page) {
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column)
                memory().write16(segment(), at(row, column, page),
                                 screen::cell_word(uint8_t('A' + (row + column) % 26),
                                                   uint8_t(row * 3 + column + page * 16)));
    }
    // A guarded 4000-byte image buffer: its offset.
    uint16_t image_buffer(uint8_t fill = 0) {
        return guarded(std::string(screen::page_bytes, char(fill)));
    }
    std::vector<uint8_t> buffer_bytes(uint16_t offset, uint16_t count) {
        std::vector<uint8_t> bytes(count);
        memory().read_bytes(fx.host().ds(), offset, bytes);
        return bytes;
    }
    // A routine of the SCRSAVE family; the page only for those that take one.
    void page_call(std::string_view routine, uint16_t buffer, bool takes_page, int page) {
        std::vector<uint16_t> words{int_var(int16_t(buffer))};
        if (takes_page) words.push_back(int_var(int16_t(page)));
        call(routine, words);
    }
};

INSTANTIATE_ON_BOTH_DISPLAYS(ScreenImagesTest);

// --- the SCRSAVE family

TEST_P(ScreenImagesTest, SaveThenRestoreBringsBackEveryCharacterAndColourOfPageZero) {
    paint_pattern(0);
    const auto before = page_bytes();
    const uint16_t buffer = image_buffer();
    call("SCRSAVE", {int_var(int16_t(buffer))});
    EXPECT_EQ(buffer_bytes(buffer, screen::page_bytes), before);
    paint(' ', grey);
    call("SCRREST", {int_var(int16_t(buffer))});
    EXPECT_EQ(page_bytes(), before);
    EXPECT_TRUE(guards_intact());
}

TEST_P(ScreenImagesTest, EachRoutineCopiesItsPageOnEitherSegmentAndWaitsOnColourOnly) {
    const struct {
        std::string_view save, restore;
        bool takes_page, waits_on_colour;
    } families[] = {
        {"SCRSAVE", "SCRREST", false, true},
        {"SCRSAVEP", "SCRRESTP", true, true},
        {"SCRSAVEPD", "SCRRESTPD", true, false},
    };
    for (const auto& f : families) {
        for (int page : {0, 1, 3}) {
            SCOPED_TRACE(::testing::Message() << f.save << " page " << page);
            const int used = f.takes_page ? page : 0;
            for (int p : {0, 1, 3}) paint_pattern(p);
            const auto shown = page_bytes(used);
            const uint16_t buffer = image_buffer();
            page_call(f.save, buffer, f.takes_page, page);
            EXPECT_EQ(buffer_bytes(buffer, screen::page_bytes), shown);
            const bool waits = f.waits_on_colour && !monochrome();
            const std::string block = video_address(at(1, 1, used)) + " [4000]";
            EXPECT_TRUE(
                trace_is(waits ? in_retraces(screen::page_cells, "read *") : "read " + block));

            paint(' ', grey, used);
            page_call(f.restore, buffer, f.takes_page, page);
            EXPECT_EQ(page_bytes(used), shown);
            EXPECT_TRUE(
                trace_is(waits ? in_retraces(screen::page_cells, "store *") : "store " + block));
            for (int other : {0, 1, 3}) {
                if (other == used) continue;
                EXPECT_EQ(text(1, 1, 1, other), "C") << other;
            }
            EXPECT_TRUE(guards_intact());
            release_scratch();
        }
    }
}

// --- GETLINE

TEST_P(ScreenImagesTest, GetlineGivesTheRowsTextWithoutItsTrailingPad) {
    const struct {
        int row;
        std::string characters;  // of the row's first cells; the rest hold `rest`
        char rest;
        std::string expect;  // written into a 90-character string of '*'
        int16_t count;
    } cases[] = {
        {3, "HELLO", ' ', "HELLO", 5},
        {3, "", ' ', "", 0},
        {3, " a b", ' ', " a b", 4},
        {24, "zero", '\0', "zero" + std::string(76, '\0'), 80},  // only row 25 drops zeros
        {25, "last  ", '\0', "last  ", 6},                       // spaces are text on row 25
        {25, "", ' ', std::string(80, ' '), 80},
        {1, std::string(80, 'x'), ' ', std::string(80, 'x'), 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row << " \"" << c.characters << '"');
        const uint16_t image = image_buffer(' ');
        for (int column = 1; column <= 80; ++column) {
            const size_t k = size_t(column - 1);
            const char ch = k < c.characters.size() ? c.characters[k] : c.rest;
            fx.host().poke(uint16_t(image + ((c.row - 1) * 80 + k) * 2), uint8_t(ch));
        }
        const uint16_t line = guarded_string(std::string(90, '*'));
        const uint16_t count = int_var(-5);
        call("GETLINE", {int_var(int16_t(image)), int_var(int16_t(c.row)), line, count});
        EXPECT_EQ(fx.int_at(count), c.count);
        EXPECT_EQ(fx.string_at(line), c.expect + std::string(90 - c.expect.size(), '*'));
        EXPECT_TRUE(guards_intact());
        release_scratch();
    }
}

TEST_P(ScreenImagesTest, GetlineFillsOnlyAsMuchOfAShortStringAsItHoldsAndCountsThat) {
    const uint16_t image = image_buffer(' ');
    for (int k = 0; k < 20; ++k) fx.host().poke(uint16_t(image + 2 * (80 + k)), uint8_t('a' + k));
    const uint16_t line = guarded_string("0123456789");
    const uint16_t count = int_var();
    call("GETLINE", {int_var(int16_t(image)), int_var(2), line, count});
    EXPECT_EQ(fx.string_at(line), "abcdefghij");
    EXPECT_EQ(fx.int_at(count), 10);
    EXPECT_TRUE(guards_intact());
}

TEST_P(ScreenImagesTest, GetlineOfARowOutsideTheImageWritesNothingAndCountsZero) {
    const uint16_t image = image_buffer('x');
    for (int16_t row : {0, 26, -1}) {
        SCOPED_TRACE(row);
        const uint16_t line = guarded_string(std::string(80, '-'));
        const uint16_t count = int_var(33);
        call("GETLINE", {int_var(int16_t(image)), int_var(row), line, count});
        EXPECT_EQ(fx.int_at(count), 0);
        EXPECT_EQ(fx.string_at(line), std::string(80, '-'));
    }
    EXPECT_TRUE(guards_intact());
}

// --- GETSCREEN, PUTSCREEN

class BlockTest : public ScreenImagesTest {
  protected:
    void block_call(std::string_view routine, uint16_t buffer, int top, int left, int bottom,
                    int right, int page, int no_wait) {
        // The buffer is passed by reference: its own address is the argument.
        call(routine,
             {buffer, int_var(int16_t(top)), int_var(int16_t(left)), int_var(int16_t(bottom)),
              int_var(int16_t(right)), int_var(int16_t(page)), int_var(int16_t(no_wait))});
    }
    uint16_t cell_of_buffer(uint16_t buffer, int index) {
        return memory().read16(fx.host().ds(), uint16_t(buffer + 2 * index));
    }
    uint16_t cell_of_screen(int row, int column, int page) {
        const uint16_t offset = at(row, column, page);
        return uint16_t(byte_at(offset) | byte_at(uint16_t(offset + 1)) << 8);
    }
};

INSTANTIATE_ON_BOTH_DISPLAYS(BlockTest);

TEST_P(BlockTest, GetscreenPacksTheRectangleRowAfterRowFromThePageOnEitherSegment) {
    for (int page : {0, 2}) {
        SCOPED_TRACE(page);
        paint_pattern(0);
        paint_pattern(2);
        const uint16_t buffer = guarded(std::string(12, '\xEE'));
        block_call("GETSCREEN", buffer, 2, 5, 3, 7, page, 0);
        int index = 0;
        for (int row : {2, 3})
            for (int column : {5, 6, 7})
                EXPECT_EQ(cell_of_buffer(buffer, index++), cell_of_screen(row, column, page))
                    << row << "," << column;
        EXPECT_TRUE(trace_is(monochrome()
                                 ? "read " + video_address(at(2, 5, page)) + " [6] ; read " +
                                       video_address(at(3, 5, page)) + " [6]"
                                 : in_retraces(6, "read *", true)));
        EXPECT_TRUE(guards_intact());
    }
}

TEST_P(BlockTest, PutscreenWritesTheBufferBackAndTouchesNothingElse) {
    paint_pattern(0);
    paint_pattern(1);
    const uint16_t buffer = guarded(std::string(4 * 3 * 2, '\0'));
    for (int i = 0; i < 12; ++i)
        fx.host().poke_int(uint16_t(buffer + 2 * i), int16_t(screen::cell_word('a' + i, 0x70)));
    const auto page0 = page_bytes(0);
    auto expected = page_bytes(1);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            const size_t k = size_t(((10 + r - 1) * 80 + (78 + c - 1)) * 2);
            expected[k] = uint8_t('a' + r * 3 + c);
            expected[k + 1] = 0x70;
        }
    block_call("PUTSCREEN", buffer, 10, 78, 13, 80, 1, 0);
    EXPECT_EQ(page_bytes(1), expected);
    EXPECT_EQ(page_bytes(0), page0);
    EXPECT_TRUE(trace_is(monochrome() ? "(store * [6])x4" : in_retraces(12, "store *", true)));
}

TEST_P(BlockTest, ANonZeroLastArgumentCopiesWithoutReadingTheStatusPort) {
    paint_pattern(0);
    const uint16_t buffer = guarded(std::string(2 * 2 * 2, '\0'));
    for (std::string_view routine : {"GETSCREEN", "PUTSCREEN"}) {
        for (int no_wait : {1, 0x7F01, 255}) {
            block_call(routine, buffer, 1, 1, 2, 2, 0, no_wait);
            EXPECT_TRUE(trace_is(routine == "GETSCREEN" ? "(read * [4])x2" : "(store * [4])x2"));
        }
    }
    block_call("GETSCREEN", buffer, 1, 1, 2, 2, 0, 0x0100);  // only the low byte counts
    EXPECT_TRUE(trace_is(monochrome() ? "(read * [4])x2" : in_retraces(4, "read *", true)));
}

TEST_P(BlockTest, AnEmptyOrInvertedRectangleCopiesNothing) {
    paint_pattern(0);
    const auto before = page_bytes();
    const uint16_t buffer = guarded(std::string(16, '\x55'));
    const struct {
        int top, left, bottom, right;
    } cases[] = {{5, 5, 4, 5}, {5, 5, 5, 4}, {9, 9, 1, 1}, {26, 1, 30, 80}, {1, 81, 25, 90}};
    for (std::string_view routine : {"GETSCREEN", "PUTSCREEN"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << routine << " " << c.top << "," << c.left << "-"
                                              << c.bottom << "," << c.right);
            block_call(routine, buffer, c.top, c.left, c.bottom, c.right, 0, 0);
            EXPECT_TRUE(trace.events().empty());
            EXPECT_EQ(page_bytes(), before);
            EXPECT_EQ(buffer_bytes(buffer, 16), std::vector<uint8_t>(16, 0x55));
        }
    }
    EXPECT_TRUE(guards_intact());
}

TEST_P(BlockTest, ARectanglePastThePageCopiesOnlyItsCellsOnThePageEachInItsOwnBufferPlace) {
    paint_pattern(0);
    paint_pattern(1);
    // rows 24-26 by columns 79-82: only rows 24-25, columns 79-80 are on the page
    const uint16_t buffer = guarded(std::string(3 * 4 * 2, '\0'));
    for (int i = 0; i < 12; ++i)
        fx.host().poke_int(uint16_t(buffer + 2 * i), int16_t(screen::cell_word('a' + i, 0x1F)));
    auto expected = page_bytes(0);
    const auto page1 = page_bytes(1);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            const size_t k = size_t(((24 + r - 1) * 80 + (79 + c - 1)) * 2);
            expected[k] = uint8_t('a' + r * 4 + c);
            expected[k + 1] = 0x1F;
        }
    block_call("PUTSCREEN", buffer, 24, 79, 26, 82, 0, 1);
    EXPECT_EQ(page_bytes(0), expected);
    EXPECT_EQ(page_bytes(1), page1);

    const uint16_t back = guarded(std::string(3 * 4 * 2, '\x66'));
    block_call("GETSCREEN", back, 24, 79, 26, 82, 0, 0);
    for (int i = 0; i < 12; ++i) {
        const bool on_page = i / 4 < 2 && i % 4 < 2;
        EXPECT_EQ(cell_of_buffer(back, i), on_page ? cell_of_buffer(buffer, i) : uint16_t(0x6666))
            << i;
    }
    EXPECT_TRUE(guards_intact());
}

// --- SCROLL, BKSCROLL

class ScrollTest : public ScreenImagesTest {
  protected:
    void scroll_call(std::string_view routine, int left, int top, int right, int bottom,
                     int lines) {
        call(routine, {int_var(int16_t(left)), int_var(int16_t(top)), int_var(int16_t(right)),
                       int_var(int16_t(bottom)), int_var(int16_t(lines))});
    }
    int active_page() { return memory().read8(bda::segment, bda::active_page); }
    void show_page(int page) {
        platform::Regs r;
        r.ax = uint16_t(0x0500 | page);
        fx.pc().interrupt(0x10, r);
    }
    // (row, column) of the cursor of `page`, from 1.
    std::pair<int, int> cursor(int page) {
        const uint16_t pos = memory().read16(bda::segment, uint16_t(bda::cursor_pos + 2 * page));
        return {(pos >> 8) + 1, (pos & 0xFF) + 1};
    }
};

INSTANTIATE_ON_BOTH_DISPLAYS(ScrollTest);

TEST_P(ScrollTest, TheNewLinesTakeTheColourOfTheTopLeftCellAndTheCursorStaysThere) {
    const int page = monochrome() ? 0 : 1;
    show_page(page);
    ASSERT_EQ(active_page(), page);
    const struct {
        std::string_view routine;
        int lines, blank_from, blank_to;  // rows blanked
        int moved_to, moved_from;         // a row that took another's text
    } cases[] = {
        {"SCROLL", 1, 5, 5, 1, 2}, {"SCROLL", 2, 4, 5, 1, 3},   {"BKSCROLL", 1, 1, 1, 2, 1},
        {"SCROLL", 0, 1, 5, 0, 0}, {"BKSCROLL", 0, 1, 5, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.routine << " by " << c.lines);
        paint_pattern(page);
        put(1, 1, "*", 0x4E, page);
        const auto before = page_bytes(page);
        // the first 10 cells of a row, and the rest of the rows
        const auto inside = [](const std::vector<uint8_t>& bytes, int row) {
            return std::vector<uint8_t>(bytes.begin() + (row - 1) * 160,
                                        bytes.begin() + (row - 1) * 160 + 20);
        };
        const auto outside = [](const std::vector<uint8_t>& bytes) {
            std::vector<uint8_t> rest;
            for (int row = 0; row < 25; ++row)
                rest.insert(rest.end(), bytes.begin() + row * 160 + (row < 5 ? 20 : 0),
                            bytes.begin() + (row + 1) * 160);
            return rest;
        };
        scroll_call(c.routine, 1, 1, 10, 5, c.lines);
        const auto after = page_bytes(page);
        for (int row = c.blank_from; row <= c.blank_to; ++row) {
            EXPECT_EQ(text(row, 1, 10, page), std::string(10, ' ')) << row;
            EXPECT_EQ(attribute(row, 10, page), 0x4E) << row;
        }
        if (c.moved_to) {
            EXPECT_EQ(inside(after, c.moved_to), inside(before, c.moved_from));
        }
        EXPECT_EQ(outside(after), outside(before));
        EXPECT_EQ(cursor(page), std::make_pair(1, 1));
    }
}

TEST_P(ScrollTest, TheCursorIsLeftAtTheRectanglesTopLeftCorner) {
    paint_pattern(0);
    scroll_call("SCROLL", 20, 10, 30, 12, 1);
    EXPECT_EQ(cursor(0), std::make_pair(10, 20));
    EXPECT_EQ(attribute(12, 25), 10 * 3 + 20);
}

// --- BLOCKMOVE

class BlockmoveTest : public ScreenImagesTest {
  protected:
    static constexpr uint16_t work = 0x3000;  // a segment of plain memory
    void blockmove(uint16_t from_segment, uint16_t from, uint16_t to_segment, uint16_t to,
                   uint16_t count, int16_t downward) {
        call("BLOCKMOVE",
             {int_var(int16_t(from_segment)), int_var(int16_t(from)), int_var(int16_t(to_segment)),
              int_var(int16_t(to)), int_var(int16_t(count)), int_var(downward)});
    }
    void poke(uint16_t segment, uint16_t offset, std::string_view bytes) {
        for (size_t i = 0; i < bytes.size(); ++i)
            memory().write8(segment, uint16_t(offset + i), uint8_t(bytes[i]));
    }
    std::string peek(uint16_t segment, uint16_t offset, size_t count) {
        std::string out;
        for (size_t i = 0; i < count; ++i)
            out += char(memory().read8(segment, uint16_t(offset + i)));
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(Displays, BlockmoveTest, ::testing::Values(Display::colour),
                         testing::display_name);

TEST_P(BlockmoveTest, CopiesByteByByteInTheDirectionAsked) {
    const struct {
        uint16_t from, to, count;
        int16_t downward;
        std::string expect;  // of the 12 bytes from offset 0x100, which start "abcdefgh...."
    } cases[] = {
        {0x100, 0x100, 0, 0, "abcdefgh...."},
        {0x100, 0x104, 0, 1, "abcdefgh...."},
        {0x100, 0x108, 4, 0, "abcdefghabcd"},
        {0x102, 0x10A, 3, -1, "abcdefghabc."},  // downward: the last bytes given
        {0x107, 0x10B, 8, 1, "abcdabcdefgh"},   // onto a higher overlapping block, intact
        {0x100, 0x102, 8, 0, "ababababab.."},   // upward onto itself: smeared, as asked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.from << " to " << c.to << " count "
                                          << c.count << (c.downward ? " downward" : ""));
        poke(work, 0x100, "abcdefgh....");
        blockmove(work, c.from, work, c.to, c.count, c.downward);
        EXPECT_EQ(peek(work, 0x100, 12), c.expect);
    }
}

TEST_P(BlockmoveTest, CopiesBetweenSegmentsAndIntoVideoMemory) {
    poke(work, 0x20, "Hi");
    blockmove(work, 0x20, platform::video::colour_segment, 0x0A, 2, 0);
    EXPECT_EQ(text(1, 6, 1), "H");
    EXPECT_EQ(memory().read8(segment(), 0x0B), 'i');
}

TEST_P(BlockmoveTest, OffsetsWrapInsideTheirSegmentsAndNeverPastOneMebibyte) {
    poke(work, 0xFFFE, "xy");
    poke(work, 0x0000, "z");
    blockmove(work, 0xFFFE, 0x4000, 0x0010, 3, 0);
    EXPECT_EQ(peek(0x4000, 0x10, 3), "xyz");
    poke(work, 0xFFFE, "..");
    poke(work, 0x0000, ".");
    blockmove(0x4000, 0x0012, work, 0x0000, 3, 1);  // downward across offset 0
    EXPECT_EQ(peek(work, 0xFFFE, 2), "xy");
    EXPECT_EQ(peek(work, 0x0000, 1), "z");
    // FFFF:0010 is linear 0 on the 8086; FFFF:FFFF wraps to FFFF:0000
    poke(0xFFFF, 0xFFFF, "e");
    blockmove(0xFFFF, 0xFFFF, 0xFFFF, 0x0010, 1, 0);
    EXPECT_EQ(memory().read8(0, 0), 'e');
    poke(work, 0x10, "pq");
    blockmove(work, 0x10, 0xFFFF, 0xFFFF, 2, 0);
    EXPECT_EQ(peek(0xFFFF, 0xFFFF, 1), "p");
    EXPECT_EQ(peek(0xFFFF, 0x0000, 1), "q");
}

// --- PRINTSCREEN, GETCRT

TEST_P(ScreenImagesTest, PrintscreenSendsTheScreensTextToThePrinter) {
    paint(' ', grey);
    put(1, 1, "top line", grey);
    put(3, 5, "third", grey);
    call("PRINTSCREEN", {});
    EXPECT_EQ(trace.count(TraceKind::interrupt, 0x05), 1u);
    const std::string& printed = fx.pc().printer().output();
    EXPECT_EQ(printed.substr(0, 21), "top line\r\n\r\n    third");
}

TEST_P(ScreenImagesTest, GetcrtTellsTheMonochromeModeFromTheColourOnes) {
    const uint16_t result = int_var(5);
    call("GETCRT", {result});
    EXPECT_EQ(fx.int_at(result), monochrome() ? 0 : -1);
    if (monochrome()) return;
    for (uint8_t mode : {2, 3, 1}) {
        platform::Regs r;
        r.ax = mode;
        fx.pc().interrupt(0x10, r);
        call("GETCRT", {result});
        EXPECT_EQ(fx.int_at(result), -1) << int(mode);
    }
}

}  // namespace
}  // namespace qbkit::corelib
