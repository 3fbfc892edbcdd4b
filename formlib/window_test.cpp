#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formlib/test_support.h"
#include "platform/bda.h"
#include "platform/trace.h"

namespace qbkit::formlib {
namespace {

// WDW's arguments, with the edge case of the window routine as defaults.
struct Window {
    int16_t top = 5, left = 10, bottom = 7, right = 19;
    int16_t sound = 0, mode = 0, style = 1, attribute = 31;
    std::string title = "Menu";
};

class WindowTest : public testing::FormlibTest {
  protected:
    explicit WindowTest(void (*adjust)(platform::PcConfig&) = nullptr) : FormlibTest(adjust) {}

    // WDW; the caller's sound variable afterwards.
    int16_t wdw(const Window& w) {
        const uint16_t sound_var = int_var(w.sound);
        call("WDW",
             {int_var(w.top), int_var(w.left), int_var(w.bottom), int_var(w.right), sound_var,
              int_var(w.mode), int_var(w.style), int_var(w.attribute), string_var(w.title)});
        return int_at(sound_var);
    }
    std::string row_chars(int row, int from, int to) { return chars(row, from, to - from + 1); }
    static std::string run(uint8_t c, int n) { return std::string(size_t(n), char(c)); }
    size_t chirp_tones() { return sound().tones().size(); }
};

class QuietWindowTest : public WindowTest {
  protected:
    QuietWindowTest()
        : WindowTest([](platform::PcConfig& c) { c.environment.push_back("GWDW=/Q"); }) {}
};

class OtherGwdwTest : public WindowTest {
  protected:
    OtherGwdwTest()
        : WindowTest([](platform::PcConfig& c) { c.environment.push_back("GWDW=/q"); }) {}
};

TEST_F(WindowTest, DrawsTheBorderInsideAndTitleAtOnce) {
    fill_screen('.', 0x07);
    wdw({});
    EXPECT_EQ(row_chars(4, 9, 20), char(201) + run(205, 1) + "[Menu]" + run(205, 3) + char(187));
    for (int row = 5; row <= 7; ++row)
        EXPECT_EQ(row_chars(row, 9, 20), char(186) + std::string(10, ' ') + char(186)) << row;
    EXPECT_EQ(row_chars(8, 9, 20), char(200) + run(205, 10) + char(188));
    for (int row = 4; row <= 8; ++row)
        for (int column = 9; column <= 20; ++column) ASSERT_EQ(attr_at(row, column), 31);
    // Nothing around it.
    EXPECT_EQ(char_at(3, 9), '.');
    EXPECT_EQ(char_at(4, 8), '.');
    EXPECT_EQ(char_at(4, 21), '.');
    EXPECT_EQ(char_at(9, 20), '.');
}

TEST_F(WindowTest, DoesNotMoveTheCursor) {
    console().locate(20, 33);
    wdw({});
    EXPECT_EQ(console().csrlin(), 20);
    EXPECT_EQ(console().pos(), 33);
}

TEST_F(WindowTest, EachStyleHasItsCharacters) {
    // style: top left, across, top right, side, bottom left, bottom right
    const struct {
        int16_t style;
        uint8_t tl, across, tr, side, bl, br;
    } cases[] = {
        {1, 201, 205, 187, 186, 200, 188}, {2, 213, 205, 184, 179, 212, 190},
        {3, 218, 196, 191, 179, 192, 217}, {4, 214, 196, 183, 186, 211, 189},
        {0, 201, 205, 187, 186, 200, 188},  // outside 1-4: the double lines
        {7, 201, 205, 187, 186, 200, 188},
    };
    for (const auto& c : cases) {
        Window w;
        w.style = c.style;
        w.title = "";
        wdw(w);
        EXPECT_EQ(row_chars(4, 9, 20), char(c.tl) + run(c.across, 10) + char(c.tr)) << c.style;
        EXPECT_EQ(row_chars(6, 9, 20), char(c.side) + std::string(10, ' ') + char(c.side))
            << c.style;
        EXPECT_EQ(row_chars(8, 9, 20), char(c.bl) + run(c.across, 10) + char(c.br)) << c.style;
    }
}

TEST_F(WindowTest, ATitleIsShownOnlyWhenItFitsTheTopLine) {
    // Inside 10 columns: the top line is 12, so a title of up to 7 fits.
    const struct {
        std::string title;
        std::string top;  // between the corners
    } cases[] = {
        {"", run(205, 10)},
        {"A", run(205, 3) + "[A]" + run(205, 4)},              // (12 - 1 - 2) / 2 = 4.5: up to 5
        {"Seven77", "[Seven77]" + std::string(1, char(205))},  // (12 - 7 - 2) / 2 = 1.5: 2
        {"Eight888", run(205, 10)},
    };
    for (const auto& c : cases) {
        Window w;
        w.title = c.title;
        wdw(w);
        EXPECT_EQ(row_chars(4, 10, 19), c.top) << '"' << c.title << '"';
        EXPECT_EQ(char_at(4, 9), 201);
        EXPECT_EQ(char_at(4, 20), 187);
    }
}

// The rectangles an exploding window draws, in order: the top left corner
// of every frame, read off the stores into video memory.
std::vector<std::pair<int, int>> top_left_corners(const platform::Trace& trace) {
    std::vector<std::pair<int, int>> corners;
    const uint32_t page = uint32_t(platform::video::colour_segment) << 4;
    for (const auto& e : trace.events()) {
        if (e.kind != platform::TraceKind::video_store || e.value != 201) continue;
        const uint32_t cell = (e.address - page) / 2;
        corners.emplace_back(int(cell / 80) + 1, int(cell % 80) + 1);
    }
    return corners;
}

TEST_F(WindowTest, AnExplodingWindowGrowsFromItsCentre) {
    platform::Trace trace;
    pc.set_trace(&trace, platform::Pc::VideoTrace::on);
    Window w;
    w.bottom = 14;
    w.mode = 1;
    w.title = "";
    wdw(w);
    pc.set_trace(nullptr);
    // Frames of columns 11-18 and rows 8-11, then 10-19 and 7-12, ... 10-19 and 5-14:
    // the border one row above and one column left of each.
    EXPECT_EQ(top_left_corners(trace),
              (std::vector<std::pair<int, int>>{{7, 10}, {6, 9}, {5, 9}, {4, 9}}));
    EXPECT_EQ(row_chars(4, 9, 20), char(201) + run(205, 10) + char(187));
    EXPECT_EQ(row_chars(15, 9, 20), char(200) + run(205, 10) + char(188));
}

TEST_F(WindowTest, AnExplodingWindowShowsItsTitleFromTheFirstFrameWideEnough) {
    // Frames 8, 14 and 20 columns wide: a nine-letter title needs 11.
    platform::Trace trace;
    pc.set_trace(&trace, platform::Pc::VideoTrace::on);
    Window w;
    w.top = 10, w.bottom = 10, w.left = 10, w.right = 29;
    w.mode = 1;
    w.title = "Nine-char";
    wdw(w);
    pc.set_trace(nullptr);
    size_t frames_with_title = 0;
    for (const auto& e : trace.events())
        if (e.kind == platform::TraceKind::video_store && e.value == '[') ++frames_with_title;
    EXPECT_EQ(frames_with_title, 2u);
    EXPECT_EQ(top_left_corners(trace).size(), 3u);
    // (22 - 9 - 2) / 2 = 5.5: the bracket in position 6.
    EXPECT_EQ(row_chars(9, 9, 30),
              char(201) + run(205, 4) + "[Nine-char]" + run(205, 5) + char(187));
}

TEST_F(WindowTest, AWindowThatIsItsOwnCentreIsDrawnOnce) {
    platform::Trace trace;
    pc.set_trace(&trace, platform::Pc::VideoTrace::on);
    Window w;
    w.top = w.bottom = 6;
    w.left = w.right = 30;
    w.mode = 1;
    w.title = "";
    wdw(w);
    pc.set_trace(nullptr);
    EXPECT_EQ(top_left_corners(trace), (std::vector<std::pair<int, int>>{{5, 29}}));
}

TEST_F(WindowTest, AnInvertedRectangleIsDrawnOnceInsteadOfExplodingForEver) {
    const struct {
        int16_t top, left, bottom, right;
    } cases[] = {{10, 10, 5, 20}, {5, 30, 10, 20}, {12, 40, 3, 4}};
    for (const auto& [top, left, bottom, right] : cases) {
        Window w;
        w.top = top, w.left = left, w.bottom = bottom, w.right = right;
        w.mode = 1;
        platform::Trace trace;
        pc.set_trace(&trace, platform::Pc::VideoTrace::on);
        wdw(w);
        pc.set_trace(nullptr);
        EXPECT_EQ(top_left_corners(trace).size(), 1u) << top << ',' << left;
    }
}

TEST_F(WindowTest, AFrameOnTheScreensEdgeIsCutAtThePage) {
    const struct {
        int16_t top, left, bottom, right;
        int row, column;  // a cell of the frame that is drawn
        uint8_t character;
    } cases[] = {
        {1, 10, 3, 19, 1, 9, 186},      // the top line would stand on row 0
        {23, 10, 25, 19, 22, 9, 201},   // the bottom line on row 26
        {22, 70, 25, 80, 25, 69, 186},  // the right side of row 25 past the page's last cell
        {10, 75, 12, 85, 11, 6, 186},   // past the last column a line goes on in the next row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.top << "," << c.left << " to " << c.bottom << "," << c.right);
        fill_screen('.', 0x07);
        guard_off_page();
        Window w;
        w.top = c.top, w.left = c.left, w.bottom = c.bottom, w.right = c.right;
        wdw(w);
        EXPECT_TRUE(off_page_untouched());
        EXPECT_EQ(char_at(c.row, c.column), c.character);
        EXPECT_EQ(attr_at(c.row, c.column), 31);
    }
}

TEST_F(WindowTest, AModeOtherThanZeroOrOneDrawsAtOnce) {
    Window w;
    w.mode = 5;
    wdw(w);
    EXPECT_EQ(char_at(4, 9), 201);
    EXPECT_EQ(char_at(8, 20), 188);
}

TEST_F(WindowTest, TheSoundSwitchPlaysTheRisingChirpBeforeDrawing) {
    Window w;
    w.sound = 1;
    EXPECT_EQ(wdw(w), 1);
    ASSERT_EQ(chirp_tones(), 10u);
    EXPECT_EQ(sound().tones().front().frequency_hz, 1500);
    EXPECT_EQ(sound().tones().back().frequency_hz, 3975);
}

TEST_F(WindowTest, AnotherSoundSwitchIsSilent) {
    for (const int16_t s : {0, 2, -1}) {
        Window w;
        w.sound = s;
        EXPECT_EQ(wdw(w), s);
    }
    EXPECT_EQ(chirp_tones(), 0u);
}

TEST_F(QuietWindowTest, GwdwSetToSlashQSilencesTheChirpAndZeroesTheSwitch) {
    Window w;
    w.sound = 1;
    EXPECT_EQ(wdw(w), 0);
    EXPECT_EQ(chirp_tones(), 0u);
    w.sound = 2;
    EXPECT_EQ(wdw(w), 0);
}

TEST_F(OtherGwdwTest, GwdwWithAnotherValueLeavesTheChirp) {
    Window w;
    w.sound = 1;
    EXPECT_EQ(wdw(w), 1);
    EXPECT_EQ(chirp_tones(), 10u);
}

TEST_F(WindowTest, TheAttributeIsTheArgumentsLowByte) {
    Window w;
    w.attribute = 0x0170;
    wdw(w);
    EXPECT_EQ(attr_at(4, 9), 0x70);
    EXPECT_EQ(attr_at(6, 15), 0x70);
}

}  // namespace
}  // namespace qbkit::formlib
