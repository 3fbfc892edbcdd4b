// The visual page as a picture, in each layout and in text modes.
#include "platform/picture.h"

#include <gtest/gtest.h>

#include "platform/bda.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/interrupts.h"
#include "platform/pc.h"
#include "platform/video_card.h"

namespace qbkit::platform {
namespace {

void set_mode(Pc& pc, uint8_t mode) {
    Regs regs;
    regs.ax = uint16_t(int10::set_mode << 8 | mode);
    pc.interrupt(int10::vector, regs);
    ASSERT_EQ(BiosDataView(pc.memory()).video_mode(), mode);
}

TEST(Picture, EachGraphicsLayoutPixelForPixel) {
    struct Case {
        Adapter adapter;
        uint8_t mode;
        int x, y;
        uint8_t colour;
    };
    // clang-format off
    const Case cases[] = {
    //   adapter       mode  x    y    colour
        {Adapter::cga, 0x04, 319, 199, 2},
        {Adapter::cga, 0x06, 13,  7,   1},
        {Adapter::ega, 0x0D, 100, 50,  12},
        {Adapter::ega, 0x10, 639, 349, 9},
        {Adapter::vga, 0x12, 1,   479, 14},
        {Adapter::vga, 0x11, 638, 2,   1},
        {Adapter::vga, 0x13, 160, 100, 99},
    };
    // clang-format on
    for (const auto& c : cases) {
        PcConfig config;
        config.adapter = c.adapter;
        Pc pc(config);
        set_mode(pc, c.mode);
        write_pixel(pc, 0, c.x, c.y, c.colour);
        const Picture picture = render_visual_page(pc);
        const GraphicsMode& mode = *graphics_mode(pc);
        ASSERT_EQ(picture.width, mode.width);
        ASSERT_EQ(picture.height, mode.height);
        EXPECT_EQ(picture.at(c.x, c.y), palette_rgb(pc, c.colour)) << int(c.mode);
        EXPECT_NE(palette_rgb(pc, c.colour), palette_rgb(pc, 0)) << int(c.mode);
        const int other_x = c.x == 0 ? 1 : c.x - 1;
        EXPECT_EQ(picture.at(other_x, c.y), palette_rgb(pc, 0)) << int(c.mode);
    }
}

// Every pixel of a busy page against the pixel read back one at a time.
TEST(Picture, EveryPixelIsThePaletteColourOfItsValue) {
    for (const uint8_t bios_mode : {uint8_t(0x04), uint8_t(0x0E), uint8_t(0x12), uint8_t(0x13)}) {
        Pc pc;
        set_mode(pc, bios_mode);
        const GraphicsMode& mode = *graphics_mode(pc);
        uint32_t noise = 12345;
        for (int y = 0; y < mode.height; ++y)
            for (int x = 0; x < mode.width; ++x) {
                noise = noise * 1103515245 + 12345;
                write_pixel(pc, 0, x, y, uint8_t(noise >> 16));
            }
        const Picture picture = render_visual_page(pc);
        int differing = 0;
        for (int y = 0; y < mode.height; ++y)
            for (int x = 0; x < mode.width; ++x)
                differing += picture.at(x, y) != palette_rgb(pc, uint8_t(read_pixel(pc, 0, x, y)));
        EXPECT_EQ(differing, 0) << int(bios_mode);
    }
}

TEST(Picture, PaletteChangesTheColoursNotThePixels) {
    Pc pc;
    set_mode(pc, 0x13);
    write_pixel(pc, 0, 0, 0, 7);
    pc.out(vport::dac_write_index, 7);
    for (uint8_t component : {uint8_t(0), uint8_t(0), uint8_t(63)})
        pc.out(vport::dac_data, component);
    EXPECT_EQ(render_visual_page(pc).at(0, 0), 0x0000FFu);
}

TEST(Picture, TheVisualPageIsShown) {
    Pc pc;
    set_mode(pc, 0x0D);
    write_pixel(pc, 2, 5, 5, 4);
    EXPECT_EQ(render_visual_page(pc).at(5, 5), palette_rgb(pc, 0));
    Regs regs;
    regs.ax = uint16_t(int10::select_page << 8 | 2);
    pc.interrupt(int10::vector, regs);
    EXPECT_EQ(render_visual_page(pc).at(5, 5), 0xAA0000u);
}

// 25 rows in the 8x16 font, 43 and 50 in the 8x8 font they are shown in;
// the cell on the last row is where the picture ends.
TEST(Picture, TextIsDrawnInTheFontOfItsRows) {
    struct Case {
        int columns;
        uint8_t scan_lines;  // AL of INT 10h 12h / BL=30h
        bool font_8x8;       // INT 10h 1112h after the mode set
        int rows, height, font_height;
    };
    // clang-format off
    const Case cases[] = {
    //   columns  lines  8x8    rows  height  font
        {80,      2,     false, 25,   400,    16},
        {40,      2,     false, 25,   400,    16},
        {80,      1,     true,  43,   344,    8},
        {80,      2,     true,  50,   400,    8},
        {40,      2,     true,  50,   400,    8},
    };
    // clang-format on
    for (const auto& c : cases) {
        PcConfig config;
        config.columns = uint16_t(c.columns);
        Pc pc(config);
        Regs regs;
        regs.ax = uint16_t(0x1200 | c.scan_lines);
        regs.bx = 0x0030;
        pc.interrupt(int10::vector, regs);
        set_mode(pc, c.columns == 40 ? 0x01 : 0x03);
        if (c.font_8x8) {
            regs = {};
            regs.ax = 0x1112;
            pc.interrupt(int10::vector, regs);
        }
        const int row = c.rows - 1, column = 3;
        const auto offset = uint16_t((row * c.columns + column) * 2);
        pc.memory().write8(pc.video_segment(), offset, 'A');
        pc.memory().write8(pc.video_segment(), uint16_t(offset + 1), 0x1E);  // yellow on blue
        const Picture picture = render_visual_page(pc);
        ASSERT_EQ(picture.width, 640);
        ASSERT_EQ(picture.height, c.height) << c.rows;
        const int scale = 640 / 8 / c.columns;
        const auto shape = glyph_rows(c.font_height, 'A');
        for (int line = 0; line < c.font_height; ++line)
            for (int x = 0; x < 8; ++x) {
                const bool ink = shape[line] & 0x80 >> x;
                EXPECT_EQ(picture.at((column * 8 + x) * scale, row * c.font_height + line),
                          ink ? 0xFFFF55u : 0x0000AAu)
                    << c.columns << "x" << c.rows << " " << line << " " << x;
            }
        EXPECT_EQ(picture.at(0, 0), 0u);  // a blank cell of attribute 07h: black paper
    }
}

}  // namespace
}  // namespace qbkit::platform
