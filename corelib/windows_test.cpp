// MAKEWINDOW on both displays: frames, titles, shadows, colours, pages, the
// passes of an explosion, and windows that do not fit the screen.
#include <string>
#include <vector>

#include "corelib/screen_test_support.h"

namespace qbkit::corelib {
namespace {

namespace bda = platform::bda;

constexpr uint8_t yellow_on_blue = 0x1E;

struct WindowArgs {
    int left = 10, top = 5, right = 19, bottom = 7;
    std::string title{};
    int style = 2, options = 0, foreground = 14, background = 1, page = 0;
};

class WindowsTest : public testing::ScreenTest {
  protected:
    void makewindow(const WindowArgs& w) {
        call("MAKEWINDOW",
             {int_var(int16_t(w.left)), int_var(int16_t(w.top)), int_var(int16_t(w.right)),
              int_var(int16_t(w.bottom)), string_var(w.title), int_var(int16_t(w.style)),
              int_var(int16_t(w.options)), int_var(int16_t(w.foreground)),
              int_var(int16_t(w.background)), int_var(int16_t(w.page))});
    }
    // The characters of (row, column) to (row, last), and whether they all
    // have `colour`.
    std::string chars(int row, int column, int last, int page = 0) {
        return text(row, column, last - column + 1, page);
    }
    bool all_in(uint8_t colour, int row, int column, int last, int page = 0) {
        for (int c = column; c <= last; ++c)
            if (attribute(row, c, page) != colour) return false;
        return true;
    }
    // The page with the rectangle (top, left)-(bottom, right) put back to
    // `before`: whatever a window changed outside it shows.
    std::vector<uint8_t> outside(const std::vector<uint8_t>& now,
                                 const std::vector<uint8_t>& before, int top, int left, int bottom,
                                 int right) {
        std::vector<uint8_t> rest = now;
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column)
                for (int b = 0; b < 2; ++b) {
                    const size_t k = size_t(((row - 1) * 80 + column - 1) * 2 + b);
                    rest[k] = before[k];
                }
        return rest;
    }
};

INSTANTIATE_ON_BOTH_DISPLAYS(WindowsTest);

std::string repeat(int n, char c) {
    return std::string(size_t(n), c);
}

TEST_P(WindowsTest, DrawsTheFrameOneCellOutsideTheInteriorAndTouchesNothingElse) {
    paint('.', grey);
    const auto before = page_bytes();
    makewindow({});
    EXPECT_EQ(chars(4, 9, 20), "\xC9" + repeat(10, '\xCD') + "\xBB");
    for (int row = 5; row <= 7; ++row)
        EXPECT_EQ(chars(row, 9, 20), "\xBA" + repeat(10, ' ') + "\xBA");
    EXPECT_EQ(chars(8, 9, 20), "\xC8" + repeat(10, '\xCD') + "\xBC");
    for (int row = 4; row <= 8; ++row) EXPECT_TRUE(all_in(yellow_on_blue, row, 9, 20)) << row;
    EXPECT_EQ(outside(page_bytes(), before, 4, 9, 8, 20), before);
}

TEST_P(WindowsTest, EachStyleHasItsFrameCharacters) {
    const struct {
        int style;
        std::string
            corners_and_edges;  // top-left, edge, top-right, side, bottom-left, bottom-right
    } cases[] = {
        {0, "      "},
        {1, "\xDA\xC4\xBF\xB3\xC0\xD9"},
        {2, "\xC9\xCD\xBB\xBA\xC8\xBC"},
        {3, "\xD6\xC4\xB7\xBA\xD3\xBD"},
        {4, "\xD5\xCD\xB8\xB3\xD4\xBE"},
        {7, "\xD5\xCD\xB8\xB3\xD4\xBE"},
        {255, "\xD5\xCD\xB8\xB3\xD4\xBE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        paint('.', grey);
        makewindow({.left = 3, .top = 3, .right = 5, .bottom = 3, .style = c.style});
        const std::string& s = c.corners_and_edges;
        EXPECT_EQ(chars(2, 2, 6), s.substr(0, 1) + repeat(3, s[1]) + s.substr(2, 1));
        EXPECT_EQ(chars(3, 2, 6), s.substr(3, 1) + "   " + s.substr(3, 1));
        EXPECT_EQ(chars(4, 2, 6), s.substr(4, 1) + repeat(3, s[1]) + s.substr(5, 1));
        EXPECT_TRUE(all_in(yellow_on_blue, 2, 2, 6));
    }
}

TEST_P(WindowsTest, ATitleStandsRightAfterTheTopLeftCornerWhenItFits) {
    const struct {
        std::string title;
        std::string top_line;  // of columns 9-20
    } cases[] = {
        {"ABC", "\xC9[ABC]" + repeat(5, '\xCD') + "\xBB"},
        {"1234567", "\xC9[1234567]\xCD\xBB"},                // 7 + 2 < 10
        {"12345678", "\xC9" + repeat(10, '\xCD') + "\xBB"},  // 8 + 2 is not less than 10
        {"", "\xC9" + repeat(10, '\xCD') + "\xBB"},
        // only the low byte of the length counts: 258 characters act as 2
        {"xy" + repeat(256, 'z'), "\xC9[xy]" + repeat(6, '\xCD') + "\xBB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.substr(0, 10));
        paint('.', grey);
        makewindow({.title = c.title});
        EXPECT_EQ(chars(4, 9, 20), c.top_line);
        EXPECT_EQ(chars(5, 9, 20), "\xBA" + repeat(10, ' ') + "\xBA");
    }
}

TEST_P(WindowsTest, TheShadowFallsTwoColumnsLeftAndOneRowBelowInTheForegroundOnBlack) {
    paint('.', grey);
    const auto before = page_bytes();
    makewindow({.options = 2});
    for (int row = 5; row <= 8; ++row) {
        EXPECT_EQ(chars(row, 7, 8), "  ") << row;
        EXPECT_TRUE(all_in(0x0E, row, 7, 8)) << row;
    }
    EXPECT_EQ(chars(9, 7, 18), repeat(12, ' '));
    EXPECT_TRUE(all_in(0x0E, 9, 7, 18));
    EXPECT_EQ(chars(4, 7, 8), "..");  // none beside the top border
    EXPECT_TRUE(all_in(grey, 4, 7, 8));
    EXPECT_EQ(chars(4, 9, 20), "\xC9" + repeat(10, '\xCD') + "\xBB");
    auto rest = outside(page_bytes(), before, 4, 9, 8, 20);
    rest = outside(rest, before, 5, 7, 9, 8);
    EXPECT_EQ(outside(rest, before, 9, 7, 9, 18), before);
}

TEST_P(WindowsTest, TheColoursFollowTheAttributeRule) {
    const struct {
        int foreground, background;
        uint8_t window, shadow;
    } cases[] = {
        {14, 1, 0x1E, 0x0E},
        {30, 1, 0x9E, 0x0E},
        {15, 9, 0x1F, 0x0F},
        {7, 0, 0x07, 0x07},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.foreground << " on " << c.background);
        makewindow({.options = 2, .foreground = c.foreground, .background = c.background});
        EXPECT_EQ(attribute(6, 12), c.window);
        EXPECT_EQ(attribute(4, 9), c.window);
        EXPECT_EQ(attribute(9, 10), c.shadow);
    }
}

TEST_P(WindowsTest, ThePageCountsOnColourOnlyAndEachCellWaitsThere) {
    paint('.', grey, 0);
    if (!monochrome()) paint('.', grey, 1);
    makewindow({.page = 1});
    const int page = monochrome() ? 0 : 1;
    EXPECT_EQ(chars(4, 9, 20, page), "\xC9" + repeat(10, '\xCD') + "\xBB");
    if (monochrome()) {
        EXPECT_TRUE(trace_is("store B000:01F0 =1EC9 ; (store *)x59"));
    } else {
        EXPECT_TRUE(trace_is("cli ; retrace 3DA ; store B800:11F0 =1EC9 ; sti\n" +
                             in_retraces(12 * 5 - 1, "store *")));
        EXPECT_EQ(chars(4, 9, 20, 0), repeat(12, '.'));
    }
}

TEST_P(WindowsTest, AnExplosionDrawsGrowingPassesAndEndsAsThePlainWindow) {
    // Interior 40 wide and 10 high: the sides need 7 steps of 3 from the
    // centre, the top and bottom 4 steps of 1, so 7 passes of these sizes.
    const WindowArgs exploding{.left = 20, .top = 6, .right = 59, .bottom = 15, .options = 1};
    const int pass_widths[] = {8, 14, 20, 26, 32, 38, 40};
    const int pass_heights[] = {4, 6, 8, 10, 10, 10, 10};
    int cells = 0;
    for (int pass = 0; pass < 7; ++pass)
        cells += (pass_widths[pass] + 2) * (pass_heights[pass] + 2);
    paint('.', grey);
    makewindow(exploding);
    EXPECT_TRUE(trace_is(monochrome() ? "(store *)x" + std::to_string(cells)
                                      : in_retraces(cells, "store *")));
    // one top-left corner a pass
    size_t corners = 0;
    for (const auto& e : trace.events())
        corners += e.kind == TraceKind::video_store && e.value == 0x1EC9;
    EXPECT_EQ(corners, 7u);
    const auto exploded = page_bytes();
    paint('.', grey);
    WindowArgs plain = exploding;
    plain.options = 0;
    makewindow(plain);
    EXPECT_EQ(page_bytes(), exploded);
}

TEST_P(WindowsTest, AnExplodedWindowOfAnyShapeEndsAsThePlainOne) {
    const WindowArgs shapes[] = {
        {.left = 10, .top = 5, .right = 10, .bottom = 5},   // a single cell: one pass
        {.left = 10, .top = 5, .right = 11, .bottom = 6},   // the core itself
        {.left = 5, .top = 3, .right = 75, .bottom = 4},    // wide and low
        {.left = 30, .top = 2, .right = 33, .bottom = 22},  // narrow and tall
        {.left = 6, .top = 4, .right = 60, .bottom = 20, .title = "Shadowed"},
    };
    for (const WindowArgs& shape : shapes) {
        for (int shadow : {0, 2}) {
            SCOPED_TRACE(::testing::Message()
                         << shape.left << "," << shape.top << "-" << shape.right << ","
                         << shape.bottom << " options " << shadow + 1);
            WindowArgs w = shape;
            paint('.', grey);
            w.options = shadow;
            makewindow(w);
            const auto plain = page_bytes();
            paint('.', grey);
            w.options = shadow + 1;
            makewindow(w);
            EXPECT_EQ(page_bytes(), plain);
        }
    }
}

TEST_P(WindowsTest, OfAWindowPastTheScreensEdgesOnlyTheCellsOnTheScreenAreDrawn) {
    const struct {
        WindowArgs w;
        int top, left, bottom, right;  // the screen cells it may change
    } cases[] = {
        {{.left = 1, .top = 1, .right = 10, .bottom = 3}, 1, 1, 4, 11},
        {{.left = 72, .top = 20, .right = 80, .bottom = 25, .options = 2}, 19, 69, 25, 80},
        {{.left = 3, .top = 22, .right = 40, .bottom = 24, .options = 3}, 21, 1, 25, 41},
        {{.left = 200, .top = 200, .right = 210, .bottom = 210}, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w.left << "," << c.w.top);
        paint('.', grey, 0);
        if (!monochrome()) paint('.', grey, 1);
        const auto before = page_bytes(0);
        const auto page1 = page_bytes(1);
        makewindow(c.w);
        EXPECT_EQ(outside(page_bytes(0), before, c.top, c.left, c.bottom, c.right), before);
        EXPECT_EQ(page_bytes(1), page1);
    }
    paint('.', grey);
    makewindow({.left = 1, .top = 1, .right = 10, .bottom = 3});
    // the top line and the left side lie off the screen
    EXPECT_EQ(chars(1, 1, 12), repeat(10, ' ') + "\xBA.");
    EXPECT_EQ(chars(4, 1, 12), repeat(10, '\xCD') + "\xBC.");
}

TEST_P(WindowsTest, AnEmptyInvertedOrTooWideInteriorDrawsNothing) {
    paint('.', grey);
    const auto before = page_bytes();
    const WindowArgs cases[] = {
        {.left = 10, .top = 5, .right = 9, .bottom = 7},
        {.left = 10, .top = 5, .right = 19, .bottom = 4},
        {.left = 2, .top = 5, .right = 80, .bottom = 7},  // 79 wide: no line image holds it
        {.left = 30, .top = 5, .right = 10, .bottom = 7, .options = 3},
    };
    for (const WindowArgs& w : cases) {
        makewindow(w);
        EXPECT_EQ(page_bytes(), before);
        EXPECT_TRUE(trace.events().empty());
    }
    makewindow({.left = 2, .top = 5, .right = 79, .bottom = 7});  // 78 wide: the widest
    EXPECT_EQ(chars(4, 1, 80), "\xC9" + repeat(78, '\xCD') + "\xBB");
}

TEST_P(WindowsTest, TheRowLengthIsTheLowByteOfTheBiosColumnCount) {
    memory().write16(bda::segment, bda::screen_columns, 0x0128);  // low byte 40
    makewindow({.left = 2, .top = 2, .right = 3, .bottom = 2, .style = 1});
    EXPECT_EQ(memory().read8(segment(), 0), 0xDA);       // row 1, column 1
    EXPECT_EQ(memory().read8(segment(), 2 * 3), 0xBF);   // row 1, column 4
    EXPECT_EQ(memory().read8(segment(), 2 * 40), 0xB3);  // row 2 of a 40-column screen
    EXPECT_EQ(memory().read8(segment(), 2 * (40 + 3)), 0xB3);
    EXPECT_EQ(memory().read8(segment(), 2 * (2 * 40)), 0xC0);  // row 3
}

TEST_P(WindowsTest, TheCursorDoesNotMove) {
    const uint16_t cursor = memory().read16(bda::segment, bda::cursor_pos);
    makewindow({.options = 3});
    EXPECT_EQ(memory().read16(bda::segment, bda::cursor_pos), cursor);
    EXPECT_EQ(trace.count(TraceKind::interrupt), 0u);
}

}  // namespace
}  // namespace qbkit::corelib
