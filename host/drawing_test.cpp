// The drawing statements on an in-memory canvas: pixels read back after
// each statement, in the modes' own sizes and layouts.
#include "host/drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <utility>

#include "host/errors.h"

namespace qbkit::host {
namespace {

constexpr int test_pages = 2;

// Pages of one byte a pixel.
class MemoryCanvas : public Canvas {
  public:
    explicit MemoryCanvas(const ScreenMode& m)
        : width_(m.width),
          height_(m.height),
          pixels_(size_t(test_pages) * size_t(m.width) * size_t(m.height)) {}
    uint8_t pixel(int page, int x, int y) const override { return pixels_[at(page, x, y)]; }
    void set_pixel(int page, int x, int y, uint8_t colour) override {
        pixels_[at(page, x, y)] = colour;
    }
    // The pixels set to anything but 0 on page 0.
    std::set<std::pair<int, int>> lit() const {
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (pixel(0, x, y) != 0) s.insert({x, y});
        return s;
    }

  private:
    size_t at(int page, int x, int y) const {
        EXPECT_TRUE(x >= 0 && x < width_ && y >= 0 && y < height_) << x << "," << y;
        return (size_t(page) * size_t(height_) + size_t(y)) * size_t(width_) + size_t(x);
    }
    int width_, height_;
    std::vector<uint8_t> pixels_;
};

class DrawingTest : public ::testing::Test {
  protected:
    explicit DrawingTest(int screen = 13)
        : mode(*screen_mode(screen)), canvas(mode), d(canvas, mode) {}
    int px(int x, int y) const { return canvas.pixel(0, x, y); }
    static int error_of(const std::function<void()>& f) {
        try {
            f();
        } catch (const BasicError& e) {
            return e.code;
        }
        return 0;
    }
    const ScreenMode& mode;
    MemoryCanvas canvas;
    Drawing d;
};

// --- each mode's size

class ModeSizeTest : public ::testing::TestWithParam<int> {};

TEST_P(ModeSizeTest, LastPixelIsDrawnAndOnePastItIsOffTheScreen) {
    const ScreenMode& m = *screen_mode(GetParam());
    MemoryCanvas canvas(m);
    Drawing d(canvas, m);
    const double right = m.width - 1, bottom = m.height - 1;
    d.pset({right, bottom}, m.colours - 1);
    EXPECT_EQ(d.point({right, bottom}), m.colours - 1);
    EXPECT_EQ(canvas.pixel(0, m.width - 1, m.height - 1), m.colours - 1);
    EXPECT_EQ(d.point({right + 1, bottom}), -1);
    EXPECT_EQ(d.point({right, bottom + 1}), -1);
    EXPECT_EQ(d.point({-1, 0}), -1);
    d.pset({right + 1, bottom + 1}, 1);  // clipped, not written
    EXPECT_EQ(canvas.lit().size(), 1u);
}

std::string screen_name(const ::testing::TestParamInfo<int>& mode) {
    return "Screen" + std::to_string(mode.param);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeSizeTest, ::testing::Values(1, 2, 7, 8, 9, 10, 11, 12, 13),
                         screen_name);

TEST(ScreenModes, DefaultAspectMakesRoundCirclesOnAFourByThreeScreen) {
    EXPECT_DOUBLE_EQ(screen_mode(12)->aspect(), 1.0);
    EXPECT_DOUBLE_EQ(screen_mode(13)->aspect(), 4.0 / 3.0 * 200 / 320);
    EXPECT_DOUBLE_EQ(screen_mode(9)->aspect(), 4.0 / 3.0 * 350 / 640);
    EXPECT_EQ(screen_mode(0), nullptr);
    EXPECT_EQ(screen_mode(3), nullptr);
}

// --- points and lines

TEST_F(DrawingTest, PsetTakesTheForegroundAndPresetTheBackground) {
    d.set_foreground(9);
    d.pset({5, 6}, std::nullopt);
    EXPECT_EQ(px(5, 6), 9);
    d.preset({5, 6}, std::nullopt);
    EXPECT_EQ(px(5, 6), 0);
    d.pset({1, 1}, 300);  // beyond the mode's colours: its low bits
    EXPECT_EQ(px(1, 1), 300 & 255);
    EXPECT_EQ(error_of([&] { d.pset({1, 1}, -1); }), basic_error::illegal_function_call);
    EXPECT_EQ(error_of([&] { d.pset({40000, 1}, 1); }), basic_error::overflow);
}

TEST_F(DrawingTest, StepCountsFromTheLastPoint) {
    d.pset({10, 20}, 1);
    d.pset(d.step({3, -4}), 2);
    EXPECT_EQ(px(13, 16), 2);
    EXPECT_EQ(d.last_point(0), 13);
    EXPECT_EQ(d.last_point(1), 16);
}

struct LineCase {
    int x1, y1, x2, y2;
    size_t pixels;  // a line has one pixel a step along its longer side
};

class LineTest : public DrawingTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineTest, BothEndsAreDrawnAndNothingBeyond) {
    const LineCase& c = GetParam();
    d.line({double(c.x1), double(c.y1)}, {double(c.x2), double(c.y2)}, 4, Drawing::LineShape::line,
           std::nullopt);
    EXPECT_EQ(px(c.x1, c.y1), 4);
    EXPECT_EQ(px(c.x2, c.y2), 4);
    const auto lit = canvas.lit();
    EXPECT_EQ(lit.size(), c.pixels);
    for (const auto& [x, y] : lit) {
        EXPECT_GE(x, std::min(c.x1, c.x2));
        EXPECT_LE(x, std::max(c.x1, c.x2));
        EXPECT_GE(y, std::min(c.y1, c.y2));
        EXPECT_LE(y, std::max(c.y1, c.y2));
    }
    EXPECT_EQ(d.last_point(0), c.x2);
    EXPECT_EQ(d.last_point(1), c.y2);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, LineTest, ::testing::Values(
    //       x1   y1   x2   y2  pixels
    LineCase{10,  10,  50,  10, 41},
    LineCase{50,  10,  10,  10, 41},
    LineCase{20,   5,  20,  95, 91},
    LineCase{ 0,   0, 319, 199, 320},
    LineCase{300, 10,  30, 150, 271},
    LineCase{ 7,   7,   7,   7,  1}));
// clang-format on

TEST_F(DrawingTest, LineIsClippedAtTheScreenEdge) {
    d.line({-100, 100}, {400, 100}, 1, Drawing::LineShape::line, std::nullopt);
    EXPECT_EQ(canvas.lit().size(), size_t(mode.width));
}

TEST_F(DrawingTest, BoxDrawsTheFourSidesAndFilledBoxTheInsideToo) {
    d.line({10, 10}, {20, 15}, 3, Drawing::LineShape::box, std::nullopt);
    EXPECT_EQ(canvas.lit().size(), size_t(2 * 11 + 2 * 4));
    for (const auto& [x, y] : std::set<std::pair<int, int>>{{10, 10}, {20, 10}, {10, 15}, {20, 15}})
        EXPECT_EQ(px(x, y), 3);
    EXPECT_EQ(px(15, 12), 0);
    d.line({30, 30}, {20, 25}, 5, Drawing::LineShape::filled_box, std::nullopt);
    EXPECT_EQ(px(20, 25), 5);
    EXPECT_EQ(px(25, 27), 5);
    EXPECT_EQ(px(30, 30), 5);
    EXPECT_EQ(px(31, 30), 0);
}

TEST_F(DrawingTest, StyleMaskDrawsItsSetBitsFromTheTopOneInTurn) {
    d.line({0, 0}, {31, 0}, 1, Drawing::LineShape::line, 0xF0F0);
    for (int x = 0; x < 32; ++x) EXPECT_EQ(px(x, 0), (x / 4) % 2 == 0 ? 1 : 0) << x;
    d.line({0, 5}, {15, 5}, 1, Drawing::LineShape::line, -32768);  // &H8000: the first pixel
    EXPECT_EQ(px(0, 5), 1);
    EXPECT_EQ(px(1, 5), 0);
}

// --- CIRCLE

struct CircleCase {
    int screen;
    double radius;
    std::optional<double> aspect;
};

class CircleTest : public ::testing::TestWithParam<CircleCase> {};

TEST_P(CircleTest, PassesThroughItsFourAxisPoints) {
    const CircleCase& c = GetParam();
    const ScreenMode& m = *screen_mode(c.screen);
    MemoryCanvas canvas(m);
    Drawing d(canvas, m);
    const int cx = m.width / 2, cy = m.height / 2;
    d.circle({double(cx), double(cy)}, c.radius, 1, std::nullopt, std::nullopt, c.aspect);
    const double a = c.aspect.value_or(m.aspect());
    const int rx = int(std::nearbyint(a > 1 ? c.radius / a : c.radius));
    const int ry = int(std::nearbyint(a > 1 ? c.radius : c.radius * a));
    EXPECT_EQ(d.point({double(cx + rx), double(cy)}), 1);
    EXPECT_EQ(d.point({double(cx - rx), double(cy)}), 1);
    EXPECT_EQ(d.point({double(cx), double(cy + ry)}), 1);
    EXPECT_EQ(d.point({double(cx), double(cy - ry)}), 1);
    EXPECT_EQ(d.point({double(cx + rx + 1), double(cy)}), 0);
    EXPECT_EQ(d.point({double(cx), double(cy - ry - 1)}), 0);
    EXPECT_EQ(d.point({double(cx), double(cy)}), 0);
    // Closed: every lit pixel touches two others.
    const auto lit = canvas.lit();
    for (const auto& [x, y] : lit) {
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                neighbours += (dx || dy) && lit.count({x + dx, y + dy});
        EXPECT_GE(neighbours, 2) << x << "," << y;
    }
    EXPECT_EQ(d.last_point(0), cx);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Circles, CircleTest, ::testing::Values(
    //         screen radius aspect
    CircleCase{13,    50,    std::nullopt},
    CircleCase{12,    100,   std::nullopt},
    CircleCase{9,     80,    std::nullopt},
    CircleCase{1,     60,    std::nullopt},
    CircleCase{2,     90,    std::nullopt},
    CircleCase{13,    40,    2.0},
    CircleCase{13,    40,    0.25}));
// clang-format on

TEST_F(DrawingTest, ArcDrawsOnlyBetweenItsAnglesAndNegativeAnglesDrawRadii) {
    constexpr double pi = std::numbers::pi;
    d.circle({100, 100}, 40, 2, 0.0, pi / 2, 1.0);
    EXPECT_EQ(px(140, 100), 2);  // angle 0: right
    EXPECT_EQ(px(100, 60), 2);   // pi / 2: up
    EXPECT_EQ(px(60, 100), 0);
    EXPECT_EQ(px(100, 140), 0);
    EXPECT_EQ(px(120, 100), 0);  // no radius
    canvas = MemoryCanvas(mode);
    d.circle({100, 100}, 40, 2, -pi, -(pi * 3 / 2), 1.0);
    EXPECT_EQ(px(60, 100), 2);
    EXPECT_EQ(px(80, 100), 2);   // the radius to pi
    EXPECT_EQ(px(100, 120), 2);  // the radius to 3 pi / 2
    EXPECT_EQ(px(140, 100), 0);
    EXPECT_EQ(error_of([&] {
                  d.circle({1, 1}, 5, 1, 7.0, std::nullopt, std::nullopt);
              }),
              basic_error::illegal_function_call);
}

// --- PAINT

TEST_F(DrawingTest, PaintStopsAtItsBorder) {
    d.line({10, 10}, {30, 20}, 4, Drawing::LineShape::box, std::nullopt);
    d.pset({50, 50}, 7);
    d.paint({15, 15}, PaintFill{2, {}}, 4, std::nullopt);
    EXPECT_EQ(px(11, 11), 2);
    EXPECT_EQ(px(29, 19), 2);
    EXPECT_EQ(px(10, 10), 4);
    EXPECT_EQ(px(9, 15), 0);
    EXPECT_EQ(px(31, 15), 0);
    EXPECT_EQ(px(50, 50), 7);
    EXPECT_EQ(canvas.lit().size(), size_t(21 * 11 + 1));
}

TEST_F(DrawingTest, PaintWithoutBorderStopsAtItsOwnColourAndFillsAcrossOtherColours) {
    d.circle({100, 100}, 30, 5, std::nullopt, std::nullopt, 1.0);
    d.pset({100, 100}, 9);  // inside: another colour is painted over
    d.paint({100, 110}, PaintFill{5, {}}, std::nullopt, std::nullopt);
    EXPECT_EQ(px(100, 100), 5);
    EXPECT_EQ(px(100, 129), 5);
    EXPECT_EQ(px(100, 135), 0);
    EXPECT_EQ(px(0, 0), 0);
}

TEST_F(DrawingTest, PaintOnItsBorderOrOutsideTheViewPaintsNothing) {
    d.pset({5, 5}, 3);
    d.paint({5, 5}, PaintFill{3, {}}, std::nullopt, std::nullopt);
    EXPECT_EQ(canvas.lit().size(), 1u);
    d.paint({500, 5}, PaintFill{3, {}}, std::nullopt, std::nullopt);
    EXPECT_EQ(canvas.lit().size(), 1u);
}

TEST(PaintTile, TileRowsHoldEachPlanesByteAndRepeat) {
    const ScreenMode& m = *screen_mode(12);
    MemoryCanvas canvas(m);
    Drawing d(canvas, m);
    d.line({0, 0}, {17, 3}, 15, Drawing::LineShape::box, std::nullopt);
    // One row: plane 0 &HF0, plane 1 &H0F, planes 2 and 3 none.
    d.paint({5, 1}, PaintFill{{}, std::string("\xF0\x0F\x00\x00", 4)}, 15, std::nullopt);
    EXPECT_EQ(canvas.pixel(0, 1, 1), 1);
    EXPECT_EQ(canvas.pixel(0, 4, 1), 2);
    EXPECT_EQ(canvas.pixel(0, 8, 2), 1);   // the pattern repeats across
    EXPECT_EQ(canvas.pixel(0, 12, 2), 2);  // and down
    EXPECT_EQ(canvas.pixel(0, 0, 0), 15);
    EXPECT_THROW(d.paint({5, 1}, PaintFill{{}, std::string()}, 15, std::nullopt), BasicError);
}

// --- VIEW, WINDOW and PMAP

struct MappingCase {
    bool screen;    // WINDOW SCREEN
    double wx, wy;  // a world point
    double px, py;  // its pixel inside the view
};

class MappingTest : public DrawingTest, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(MappingTest, WindowMapsOntoTheViewAndPmapBothWays) {
    const MappingCase& c = GetParam();
    d.view(100, 50, 199, 149, false, std::nullopt, std::nullopt);  // 100 x 100 pixels
    d.window(-1, -1, 1, 1, c.screen);
    EXPECT_DOUBLE_EQ(d.pmap(c.wx, 0), c.px);
    EXPECT_DOUBLE_EQ(d.pmap(c.wy, 1), c.py);
    EXPECT_NEAR(d.pmap(c.px, 2), c.wx, 0.011);
    EXPECT_NEAR(d.pmap(c.py, 3), c.wy, 0.011);
    d.pset({c.wx, c.wy}, 6);
    EXPECT_EQ(px(100 + int(c.px), 50 + int(c.py)), 6);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Mappings, MappingTest, ::testing::Values(
    //          screen  wx    wy    px  py
    MappingCase{false,  -1,   -1,    0, 99},
    MappingCase{false,   1,    1,   99,  0},
    MappingCase{false,   0,    0,   50, 50},
    MappingCase{true,   -1,   -1,    0,  0},
    MappingCase{true,    1,    1,   99, 99},
    MappingCase{true,    0.5, -0.5, 74, 25}));
// clang-format on

TEST_F(DrawingTest, ViewClipsAndCountsFromItsCornerUnlessScreen) {
    d.view(10, 10, 19, 19, false, 1, 2);
    EXPECT_EQ(px(10, 10), 1);  // filled
    EXPECT_EQ(px(9, 9), 2);    // the border around it
    EXPECT_EQ(px(20, 20), 2);
    d.pset({0, 0}, 5);
    EXPECT_EQ(px(10, 10), 5);
    d.pset({10, 0}, 5);  // beyond the view: clipped
    EXPECT_EQ(px(20, 10), 2);
    EXPECT_EQ(d.point({10, 0}), -1);
    d.view(10, 10, 19, 19, true, std::nullopt, std::nullopt);
    d.pset({12, 12}, 7);
    EXPECT_EQ(px(12, 12), 7);
    d.pset({5, 5}, 7);
    EXPECT_EQ(px(5, 5), 0);
    EXPECT_EQ(error_of([&] { d.view(0, 0, 320, 10, false, std::nullopt, std::nullopt); }),
              basic_error::illegal_function_call);
    d.view_all();
    d.pset({5, 5}, 7);
    EXPECT_EQ(px(5, 5), 7);
}

TEST_F(DrawingTest, LastPointIsTheViewsCentreAfterViewAndWindow) {
    d.view(0, 0, 99, 49, false, std::nullopt, std::nullopt);
    EXPECT_EQ(d.last_point(0), 49);
    EXPECT_EQ(d.last_point(1), 24);
    d.window(0, 0, 10, 10, false);
    EXPECT_NEAR(d.last_point(2), 49.0 / 99 * 10, 1e-9);  // pixel 49 of 0-99
}

// --- DRAW

TEST_F(DrawingTest, DrawMovesDrawAndBAndNMoveWithout) {
    d.pset({100, 100}, 1);
    d.draw("C3 R10 D10 BL5 NU5 L5", {});
    for (int x = 100; x <= 110; ++x) EXPECT_EQ(px(x, 100), 3) << x;
    for (int y = 100; y <= 110; ++y) EXPECT_EQ(px(110, y), 3) << y;
    EXPECT_EQ(px(107, 110), 0);  // BL5: moved without drawing
    EXPECT_EQ(px(105, 105), 3);  // NU5 drawn up, and back
    EXPECT_EQ(px(100, 110), 3);
    EXPECT_EQ(d.last_point(0), 100);
    EXPECT_EQ(d.last_point(1), 110);
}

TEST_F(DrawingTest, DrawDiagonalsScaleAndTurns) {
    d.draw("BM50,50 E10", {});
    EXPECT_EQ(px(60, 40), 15);
    d.draw("BM50,50 S8 R5", {});  // S8: two pixels a step
    EXPECT_EQ(px(60, 50), 15);
    EXPECT_EQ(px(61, 50), 0);
    d.draw("S4 BM100,100 A1 R10", {});  // turned a quarter anticlockwise: up
    EXPECT_EQ(px(100, 90), 15);
    d.draw("A0 TA180 BM150,100 R10", {});  // turned half: left
    EXPECT_EQ(px(140, 100), 15);
    d.draw("TA0 BM200,100 M+5,-5", {});
    EXPECT_EQ(px(205, 95), 15);
    EXPECT_EQ(error_of([&] { d.draw("Q", {}); }), basic_error::illegal_function_call);
    EXPECT_EQ(error_of([&] { d.draw("A4", {}); }), basic_error::illegal_function_call);
}

TEST_F(DrawingTest, DrawTakesNumbersAndStringsThroughVarptr) {
    const DrawVariables variables{
        [](uint8_t type, uint16_t address) { return type == 2 && address == 0x1234 ? 20.0 : 0.0; },
        [](uint16_t address) { return address == 0x0102 ? std::string("R3") : std::string(); }};
    d.draw("BM10,10 D=\x02\x34\x12;", variables);
    EXPECT_EQ(px(10, 30), 15);
    EXPECT_EQ(px(10, 31), 0);
    d.draw(std::string("X\x03\x02\x01", 4), variables);
    EXPECT_EQ(px(13, 30), 15);
}

TEST_F(DrawingTest, DrawPaints) {
    d.draw("BM10,10 C4 R10 D10 L10 U10 BF2 P2,4", {});
    EXPECT_EQ(px(15, 15), 2);
    EXPECT_EQ(px(25, 15), 0);
}

// --- GET and PUT

struct GetCase {
    int screen;
    int colour;
    std::vector<uint8_t> bytes;  // of a 3 x 2 area: one pixel in `colour` at its top left
};

class GetTest : public ::testing::TestWithParam<GetCase> {};

TEST_P(GetTest, ArrayHoldsWidthInBitsHeightThenPlanesRowByRow) {
    const GetCase& c = GetParam();
    const ScreenMode& m = *screen_mode(c.screen);
    MemoryCanvas canvas(m);
    Drawing d(canvas, m);
    d.pset({10, 20}, c.colour);
    EXPECT_EQ(d.get({10, 20}, {12, 21}), c.bytes);
    EXPECT_EQ(d.get_bytes(3, 2), c.bytes.size());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Layouts, GetTest, ::testing::Values(
    //      screen colour header (bits, height)  rows
    GetCase{13,    200,   {24, 0, 2, 0,           200, 0, 0,  0, 0, 0}},
    GetCase{1,     2,     {6, 0, 2, 0,            0x80,       0}},
    GetCase{2,     1,     {3, 0, 2, 0,            0x80,       0}},
    GetCase{12,    5,     {3, 0, 2, 0,            0x80, 0, 0x80, 0,  0, 0, 0, 0}},
    GetCase{9,     10,    {3, 0, 2, 0,            0, 0x80, 0, 0x80,  0, 0, 0, 0}}));
// clang-format on

TEST_F(DrawingTest, GetOutsideTheScreenIsIllegal) {
    EXPECT_EQ(error_of([&] { d.get({310, 0}, {320, 5}); }), basic_error::illegal_function_call);
}

struct PutCase {
    PutAction action;
    int screen_before, image, after;
};

class PutTest : public DrawingTest, public ::testing::WithParamInterface<PutCase> {};

TEST_P(PutTest, CombinesThePictureWithTheScreen) {
    const PutCase& c = GetParam();
    d.pset({0, 0}, c.image);
    const std::vector<uint8_t> picture = d.get({0, 0}, {0, 0});
    d.pset({50, 60}, c.screen_before);
    d.put({50, 60}, picture, c.action);
    EXPECT_EQ(px(50, 60), c.after);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Actions, PutTest, ::testing::Values(
    //      action            screen image after
    PutCase{PutAction::pset,   0x0F,  0x35,  0x35},
    PutCase{PutAction::preset, 0x0F,  0x35,  0xCA},
    PutCase{PutAction::and_,   0x0F,  0x35,  0x05},
    PutCase{PutAction::or_,    0x0F,  0x35,  0x3F},
    PutCase{PutAction::xor_,   0x0F,  0x35,  0x3A}));
// clang-format on

TEST(PutXor, TwiceRestoresTheScreenInEveryLayout) {
    for (const int screen : {1, 2, 9, 12, 13}) {
        const ScreenMode& m = *screen_mode(screen);
        MemoryCanvas canvas(m);
        Drawing d(canvas, m);
        d.circle({20, 20}, 10, m.colours - 1, std::nullopt, std::nullopt, std::nullopt);
        d.line({0, 0}, {15, 15}, 1, Drawing::LineShape::filled_box, std::nullopt);
        const std::vector<uint8_t> picture = d.get({0, 0}, {40, 40});
        d.line({50, 50}, {90, 90}, 2 % m.colours, Drawing::LineShape::box, std::nullopt);
        const std::vector<uint8_t> before = d.get({50, 50}, {90, 90});
        d.put({50, 50}, picture, PutAction::xor_);
        EXPECT_NE(d.get({50, 50}, {90, 90}), before) << screen;
        d.put({50, 50}, picture, PutAction::xor_);
        EXPECT_EQ(d.get({50, 50}, {90, 90}), before) << screen;
        d.put({50, 50}, picture, PutAction::pset);
        EXPECT_EQ(d.get({50, 50}, {90, 90}), picture) << screen;
    }
}

TEST_F(DrawingTest, PutPastTheEdgeOrFromTooSmallAnArrayIsIllegal) {
    d.pset({0, 0}, 1);
    const std::vector<uint8_t> picture = d.get({0, 0}, {9, 9});
    EXPECT_EQ(error_of([&] {
                  d.put({315, 0}, picture, PutAction::pset);
              }),
              basic_error::illegal_function_call);
    const std::span<const uint8_t> short_by_one(picture.data(), picture.size() - 1);
    EXPECT_EQ(error_of([&] {
                  d.put({0, 0}, short_by_one, PutAction::pset);
              }),
              basic_error::illegal_function_call);
}

}  // namespace
}  // namespace qbkit::host
