// The PNG dump decoded back by libpng, and the text dump of a graphics mode.
#include "frontend/screen_png.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/screen_dump.h"
#include "frontend/test_support.h"
#include "platform/graphics.h"
#include "platform/interrupts.h"
#include "platform/pc.h"
#include "platform/picture.h"
#include "platform/video_card.h"

namespace qbkit::frontend {
namespace {

namespace int10 = platform::int10;

void video_call(platform::Pc& pc, uint8_t ah, uint8_t al, uint16_t bx = 0, uint16_t dx = 0) {
    platform::Regs regs;
    regs.ax = uint16_t(ah << 8 | al);
    regs.bx = bx;
    regs.dx = dx;
    pc.interrupt(int10::vector, regs);
}

struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// libpng's own reader, so the file is checked by the library that made it.
Decoded decode(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    Decoded decoded{int(image.width), int(image.height),
                    std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) return {};
    return decoded;
}

class ScreenPng : public ::testing::Test {
  protected:
    void TearDown() override { std::filesystem::remove(path); }
    std::string path = testing::TempDir() + "qbkit_screen_" + std::to_string(getpid()) + ".PNG";
    platform::Pc pc;
};

void expect_same_picture(const platform::Pc& pc, const Decoded& decoded) {
    const platform::Picture picture = platform::render_visual_page(pc);
    ASSERT_EQ(decoded.width, picture.width);
    ASSERT_EQ(decoded.height, picture.height);
    size_t differing = 0;
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        const uint32_t rgb = picture.pixels[i];
        differing += decoded.rgb[i * 3] != uint8_t(rgb >> 16) ||
                     decoded.rgb[i * 3 + 1] != uint8_t(rgb >> 8) ||
                     decoded.rgb[i * 3 + 2] != uint8_t(rgb);
    }
    EXPECT_EQ(differing, 0u);
}

TEST_F(ScreenPng, Mode13PictureInTheDacsColours) {
    video_call(pc, int10::set_mode, 0x13);
    for (int x = 0; x < 160; ++x) platform::write_pixel(pc, 0, x, 10, 4);
    platform::write_pixel(pc, 0, 319, 199, 200);
    pc.out(platform::vport::dac_write_index, 200);
    for (uint8_t c : {uint8_t(10), uint8_t(20), uint8_t(30)}) pc.out(platform::vport::dac_data, c);
    ASSERT_TRUE(write_screen_dump(pc, path));
    const Decoded decoded = decode(path);
    ASSERT_EQ(decoded.width, 320);
    ASSERT_EQ(decoded.height, 200);
    const size_t last = (199 * 320 + 319) * 3;
    EXPECT_EQ(decoded.rgb[last], 10 << 2);  // 6-bit DAC values widened to 8 bits
    EXPECT_EQ(decoded.rgb[last + 1], 20 << 2 | 20 >> 4);
    EXPECT_EQ(decoded.rgb[(10 * 320 + 5) * 3], 0xAA);  // colour 4: red
    expect_same_picture(pc, decoded);
}

TEST_F(ScreenPng, TextModeAt640By400) {
    test_support::put_cells(pc.memory(), 0xB800, 0, "PNG", 0x4F);
    ASSERT_TRUE(write_screen_dump(pc, path));
    const Decoded decoded = decode(path);
    EXPECT_EQ(decoded.width, 640);
    EXPECT_EQ(decoded.height, 400);
    expect_same_picture(pc, decoded);
}

TEST_F(ScreenPng, AFileThatCannotBeWrittenIsReported) {
    EXPECT_FALSE(write_screen_dump(pc, "/nonexistent-folder/screen.png"));
}

TEST(ScreenPngName, OnlyANameEndingInPngAsksForOne) {
    EXPECT_TRUE(names_png("out.png"));
    EXPECT_TRUE(names_png("OUT.Png"));
    EXPECT_FALSE(names_png("png"));
    EXPECT_FALSE(names_png("out.png.txt"));
    EXPECT_FALSE(names_png("screen"));
}

TEST(GraphicsTextDump, CharactersFoundByShapeWithTheirColours) {
    platform::Pc pc;
    video_call(pc, int10::set_mode, 0x12);
    video_call(pc, int10::set_cursor_position, 0, 0, uint16_t(1 << 8 | 3));
    for (char c : std::string("Hi!")) video_call(pc, int10::teletype, uint8_t(c), 0x0E);
    platform::write_pixel(pc, 0, 0, 0, 5);  // a dot that is no character
    const auto lines = test_support::lines_of(screen_dump(pc));
    ASSERT_EQ(lines.size(), 60u);  // 30 rows of text, 30 of colours
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "   Hi!");
    EXPECT_EQ(lines[30 + 1].substr(0, 12), "0000000E0E0E");
}

}  // namespace
}  // namespace qbkit::frontend
