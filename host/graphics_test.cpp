// SCREEN, COLOR, PALETTE, PCOPY, CLS and text in the graphics modes, on the
// PC's adapter: what the statements leave in video memory and the palette.
#include "host/graphics.h"

#include "host/runtime_test_support.h"
#include "platform/graphics.h"

namespace qbkit::host {
namespace {

using testing::error_code;
constexpr int illegal = basic_error::illegal_function_call;

class GraphicsTest : public testing::RuntimeFixture {
  public:
    using RuntimeFixture::RuntimeFixture;
    Graphics& graphics() { return runtime.graphics(); }
    uint8_t vram(uint16_t offset) { return pc.memory().read8(0xA000, offset); }
    uint8_t mode_byte() { return pc.memory().read8(0x40, 0x49); }
};

TEST_F(GraphicsTest, GraphicsStatementsInTextModeAreIllegalFunctionCalls) {
    EXPECT_FALSE(graphics().in_graphics());
    EXPECT_EQ(error_code([&] { graphics().drawing(); }), illegal);
    EXPECT_EQ(error_code([&] { graphics().screen(3, {}, {}); }), illegal);
    EXPECT_EQ(error_code([&] { graphics().screen(14, {}, {}); }), illegal);
}

TEST_F(GraphicsTest, Screen13DrawsIntoTheLinearBytesAtA000) {
    graphics().screen(13, {}, {});
    EXPECT_EQ(mode_byte(), 0x13);
    EXPECT_EQ(graphics().screen_number(), 13);
    Drawing& d = graphics().drawing();
    d.pset({319, 199}, 44);
    EXPECT_EQ(vram(199 * 320 + 319), 44);
    pc.memory().write8(0xA000, 5 * 320 + 7, 99);  // a POKE seen by POINT
    EXPECT_EQ(d.point({7, 5}), 99);
    EXPECT_EQ(d.point({320, 0}), -1);
}

TEST_F(GraphicsTest, Screen12WritesThroughThePlanes) {
    graphics().screen(12, {}, {});
    EXPECT_EQ(mode_byte(), 0x12);
    graphics().drawing().pset({0, 0}, 5);  // planes 0 and 2
    EXPECT_EQ(platform::read_pixel(pc, 0, 0, 0), 5);
    EXPECT_EQ(graphics().drawing().point({639, 479}), 0);
    EXPECT_EQ(graphics().drawing().point({640, 479}), -1);
}

class CgaGraphicsTest : public GraphicsTest {
  public:
    CgaGraphicsTest()
        : GraphicsTest([](platform::PcConfig& c) { c.adapter = platform::Adapter::cga; }) {}
};

TEST_F(CgaGraphicsTest, ModesTheAdapterLacksAreIllegalAndLeaveTextMode) {
    for (const int mode : {7, 8, 9, 10, 11, 12, 13}) {
        EXPECT_EQ(error_code([&] { graphics().screen(mode, {}, {}); }), illegal) << mode;
        EXPECT_EQ(mode_byte(), 3) << mode;
    }
    graphics().screen(1, {}, {});
    EXPECT_EQ(mode_byte(), 4);
    EXPECT_EQ(error_code([&] { graphics().palette(1, 2); }), illegal);
}

class EgaGraphicsTest : public GraphicsTest {
  public:
    EgaGraphicsTest()
        : GraphicsTest([](platform::PcConfig& c) { c.adapter = platform::Adapter::ega; }) {}
};

TEST_F(EgaGraphicsTest, Screen13IsIllegalOnAnEga) {
    EXPECT_EQ(error_code([&] { graphics().screen(13, {}, {}); }), illegal);
    graphics().screen(9, {}, {});
    EXPECT_EQ(mode_byte(), 0x10);
}

TEST_F(GraphicsTest, ScreenZeroReturnsToTextWithItsColours) {
    graphics().screen(12, {}, {});
    graphics().screen(0, {}, {});
    EXPECT_EQ(mode_byte(), 3);
    EXPECT_FALSE(graphics().in_graphics());
    EXPECT_EQ(console().foreground(), 7);
    EXPECT_EQ(console().rows(), 25);
}

TEST_F(GraphicsTest, PagesDrawOnTheActiveAndShowTheVisual) {
    graphics().screen(7, 1, 0);
    graphics().drawing().pset({3, 4}, 9);
    EXPECT_EQ(platform::read_pixel(pc, 1, 3, 4), 9);
    EXPECT_EQ(platform::read_pixel(pc, 0, 3, 4), 0);
    EXPECT_EQ(platform::visual_page(pc), 0);
    graphics().pcopy(1, 0);
    EXPECT_EQ(platform::read_pixel(pc, 0, 3, 4), 9);
    graphics().screen(7, 2, 1);
    EXPECT_EQ(platform::visual_page(pc), 1);
    EXPECT_EQ(error_code([&] { graphics().screen(7, 8, {}); }), illegal);
    EXPECT_EQ(error_code([&] { graphics().pcopy(0, 8); }), illegal);
}

TEST_F(GraphicsTest, ColorMeansWhatEachModeMakesOfIt) {
    graphics().screen(13, {}, {});
    graphics().color(40, {}, {});
    graphics().drawing().pset({1, 1}, std::nullopt);
    EXPECT_EQ(graphics().drawing().point({1, 1}), 40);
    EXPECT_EQ(error_code([&] { graphics().color(1, 2, {}); }), illegal);
    EXPECT_EQ(error_code([&] { graphics().color(256, {}, {}); }), illegal);
    graphics().screen(2, {}, {});
    EXPECT_EQ(error_code([&] { graphics().color(1, {}, {}); }), illegal);
    graphics().screen(9, {}, {});
    graphics().color(3, 1, {});  // background: attribute 0 shows colour 1 (blue)
    EXPECT_EQ(platform::palette_rgb(pc, 0), platform::palette_rgb(pc, 1));
    // SCREEN 1: attribute 1 is cyan in palette 1, green in palette 0.
    const auto red = [&](uint8_t c) { return platform::palette_rgb(pc, c) >> 16; };
    const auto green = [&](uint8_t c) { return platform::palette_rgb(pc, c) >> 8 & 0xFF; };
    const auto blue = [&](uint8_t c) { return platform::palette_rgb(pc, c) & 0xFF; };
    graphics().screen(1, {}, {});
    EXPECT_TRUE(red(1) < green(1) && green(1) == blue(1));
    graphics().color(1, 0, {});  // blue background, the green-red-brown palette
    EXPECT_TRUE(red(1) < green(1) && blue(1) < green(1));
    EXPECT_TRUE(red(0) == 0 && green(0) == 0 && blue(0) > 0);
    graphics().color({}, 1, {});
    EXPECT_TRUE(red(1) < green(1) && green(1) == blue(1));
}

TEST_F(GraphicsTest, PaletteSetsTheDacInVgaModesAndPaletteAloneRestores) {
    graphics().screen(13, {}, {});
    const uint32_t before = platform::palette_rgb(pc, 1);
    graphics().palette(1, 63);  // bright red
    EXPECT_EQ(platform::palette_rgb(pc, 1) >> 16, 0xFFu);
    EXPECT_EQ(platform::palette_rgb(pc, 1) & 0xFFFF, 0u);
    graphics().palette(2, 63 << 16);  // bright blue
    EXPECT_EQ(platform::palette_rgb(pc, 2) & 0xFF, 0xFFu);
    EXPECT_EQ(error_code([&] { graphics().palette(1, 64); }), illegal);
    graphics().drawing().pset({0, 0}, 7);
    graphics().palette_reset();
    EXPECT_EQ(platform::palette_rgb(pc, 1), before);
    EXPECT_EQ(graphics().drawing().point({0, 0}), 7);  // the picture stays
}

TEST_F(GraphicsTest, PaletteUsingTakesAColourForEachAttributeAndMinusOneKeeps) {
    graphics().screen(12, {}, {});
    std::vector<int32_t> colours(16, -1);
    const uint32_t kept = platform::palette_rgb(pc, 4);
    colours[3] = 63 << 8;  // green
    graphics().palette_using(colours);
    EXPECT_EQ(platform::palette_rgb(pc, 3), 0x00FF00u);
    EXPECT_EQ(platform::palette_rgb(pc, 4), kept);
    colours.pop_back();
    EXPECT_EQ(error_code([&] { graphics().palette_using(colours); }), illegal);
}

TEST_F(GraphicsTest, ClsClearsTheScreenTheGraphicsViewOrTheTextView) {
    graphics().screen(13, {}, {});
    Drawing& d = graphics().drawing();
    d.line({0, 0}, {319, 199}, 3, Drawing::LineShape::filled_box, std::nullopt);
    d.view(10, 10, 20, 20, true, std::nullopt, std::nullopt);
    graphics().cls({});  // the view alone
    EXPECT_EQ(d.point({15, 15}), 0);
    d.view_all();
    EXPECT_EQ(d.point({5, 5}), 3);
    graphics().cls(0);
    EXPECT_EQ(d.point({5, 5}), 0);
    EXPECT_EQ(error_code([&] { graphics().cls(3); }), illegal);
}

TEST_F(GraphicsTest, PrintDrawsGlyphsInTheGraphicsForeground) {
    graphics().screen(13, {}, {});
    graphics().color(14, {}, {});
    console().print("A");
    int lit = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) lit += graphics().drawing().point({double(x), double(y)}) == 14;
    EXPECT_GT(lit, 8);
    EXPECT_EQ(console().pos(), 2);
    EXPECT_EQ(console().rows(), 25);
    EXPECT_EQ(console().screen(1, 1), 'A');  // found again by its shape
    EXPECT_EQ(console().screen(1, 2), ' ');
    EXPECT_EQ(console().pos(), 2);
}

TEST_F(GraphicsTest, TextScrollsAsPixelsInScreen12) {
    graphics().screen(12, {}, {});
    EXPECT_EQ(console().rows(), 30);
    console().locate(30, 1);
    console().print("X");
    const auto lit_rows = [&](int first_y) {
        int lit = 0;
        for (int y = first_y; y < first_y + 16; ++y)
            for (int x = 0; x < 8; ++x) lit += platform::read_pixel(pc, 0, x, y) != 0;
        return lit;
    };
    EXPECT_GT(lit_rows(29 * 16), 0);
    console().new_line();
    EXPECT_EQ(lit_rows(29 * 16), 0);
    EXPECT_GT(lit_rows(28 * 16), 0);
}

}  // namespace
}  // namespace qbkit::host
