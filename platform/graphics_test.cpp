// The graphics modes: sizes per adapter, pixels in each memory layout, the
// graphics controller, the palette registers and the DAC.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/bda.h"
#include "platform/font.h"
#include "platform/interrupts.h"
#include "platform/pc.h"
#include "platform/video_card.h"

namespace qbkit::platform {
namespace {

PcConfig with_adapter(Adapter adapter) {
    PcConfig config;
    config.adapter = adapter;
    return config;
}

// INT 10h AH=00h; true when the BIOS took the mode.
bool set_mode(Pc& pc, uint8_t mode) {
    Regs regs;
    regs.set_ah(int10::set_mode);
    regs.set_al(mode);
    pc.interrupt(int10::vector, regs);
    return BiosDataView(pc.memory()).video_mode() == mode;
}

struct ModeCase {
    uint8_t mode;
    int width, height, colors, pages_on_vga;
    bool cga, ega, vga;  // the adapters that have it
};
// clang-format off
constexpr ModeCase mode_cases[] = {
//   mode  width height colors pages  cga    ega    vga
    {0x04, 320,  200,   4,     1,     true,  true,  true},
    {0x05, 320,  200,   4,     1,     true,  true,  true},
    {0x06, 640,  200,   2,     1,     true,  true,  true},
    {0x0D, 320,  200,   16,    8,     false, true,  true},
    {0x0E, 640,  200,   16,    4,     false, true,  true},
    {0x10, 640,  350,   16,    2,     false, true,  true},
    {0x11, 640,  480,   2,     1,     false, false, true},
    {0x12, 640,  480,   16,    1,     false, false, true},
    {0x13, 320,  200,   256,   1,     false, false, true},
};
// clang-format on

TEST(GraphicsModes, EachModeOnlyOnTheAdaptersThatHaveIt) {
    const std::pair<Adapter, bool ModeCase::*> adapters[] = {{Adapter::mda, nullptr},
                                                             {Adapter::cga, &ModeCase::cga},
                                                             {Adapter::ega, &ModeCase::ega},
                                                             {Adapter::vga, &ModeCase::vga}};
    for (const auto& c : mode_cases) {
        for (const auto& [adapter, has] : adapters) {
            Pc pc(with_adapter(adapter));
            const bool expected = has && c.*has;
            EXPECT_EQ(set_mode(pc, c.mode), expected) << int(c.mode) << " " << int(adapter);
            EXPECT_EQ(graphics_mode(pc) != nullptr, expected) << int(c.mode);
        }
    }
}

TEST(GraphicsModes, LastPixelIsWrittenAndOnePastItIsOutside) {
    for (const auto& c : mode_cases) {
        Pc pc;
        ASSERT_TRUE(set_mode(pc, c.mode));
        const GraphicsMode& mode = *graphics_mode(pc);
        EXPECT_EQ(mode.width, c.width);
        EXPECT_EQ(mode.height, c.height);
        EXPECT_EQ(mode.colors, c.colors);
        EXPECT_EQ(graphics_pages(pc), c.pages_on_vga);
        const auto top = uint8_t(c.colors - 1);
        const int last_page = c.pages_on_vga - 1;
        write_pixel(pc, last_page, c.width - 1, c.height - 1, top);
        EXPECT_EQ(read_pixel(pc, last_page, c.width - 1, c.height - 1), top) << int(c.mode);
        EXPECT_EQ(read_pixel(pc, last_page, c.width - 2, c.height - 1), 0) << int(c.mode);
        EXPECT_EQ(read_pixel(pc, last_page, c.width, c.height - 1), -1) << int(c.mode);
        EXPECT_EQ(read_pixel(pc, last_page, c.width - 1, c.height), -1) << int(c.mode);
        EXPECT_EQ(read_pixel(pc, c.pages_on_vga, 0, 0), -1) << int(c.mode);
        EXPECT_EQ(read_pixel(pc, 0, -1, 0), -1) << int(c.mode);
    }
}

TEST(GraphicsModes, TextModeHasNoPixels) {
    Pc pc;
    EXPECT_EQ(graphics_mode(pc), nullptr);
    write_pixel(pc, 0, 0, 0, 1);
    EXPECT_EQ(read_pixel(pc, 0, 0, 0), -1);
}

TEST(GraphicsModes, CgaRowsAlternateBetweenTheBanks) {
    Pc pc(with_adapter(Adapter::cga));
    ASSERT_TRUE(set_mode(pc, 0x04));
    write_pixel(pc, 0, 0, 0, 3);  // row 0: first bank, top two bits
    write_pixel(pc, 0, 5, 1, 2);  // row 1: second bank, byte 1, pixel 1
    const Memory& memory = pc.memory();
    EXPECT_EQ(memory.read8(0xB800, 0x0000), 0xC0);
    EXPECT_EQ(memory.read8(0xB800, 0x2001), 0x20);
    Pc mono(with_adapter(Adapter::cga));
    ASSERT_TRUE(set_mode(mono, 0x06));
    write_pixel(mono, 0, 9, 3, 1);  // row 3: second bank, row 1 of it, byte 1, bit 6
    EXPECT_EQ(mono.memory().read8(0xB800, 0x2000 + 80 + 1), 0x40);
}

TEST(GraphicsModes, Mode13PokeIsReadAsAPixel) {
    Pc pc;
    ASSERT_TRUE(set_mode(pc, 0x13));
    pc.memory().write8(0xA000, 320 * 10 + 7, 0x9C);
    EXPECT_EQ(read_pixel(pc, 0, 7, 10), 0x9C);
    write_pixel(pc, 0, 319, 199, 0x42);
    EXPECT_EQ(pc.memory().read8(0xA000, 63999), 0x42);
}

class Planar : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(set_mode(pc, 0x12)); }
    void sequencer(uint8_t index, uint8_t value) {
        pc.out(vport::sequencer_index, index);
        pc.out(vport::sequencer_data, value);
    }
    void graphics(uint8_t index, uint8_t value) {
        pc.out(vport::graphics_index, index);
        pc.out(vport::graphics_data, value);
    }
    Pc pc;
};

TEST_F(Planar, StoresThroughTheMapMaskReachOnlyItsPlanes) {
    sequencer(seqreg::map_mask, 0x05);  // planes 0 and 2
    pc.memory().write8(0xA000, 80 * 3 + 1, 0x81);
    EXPECT_EQ(read_pixel(pc, 0, 8, 3), 5);
    EXPECT_EQ(read_pixel(pc, 0, 15, 3), 5);
    EXPECT_EQ(read_pixel(pc, 0, 9, 3), 0);
    sequencer(seqreg::map_mask, 0x08);
    pc.memory().write8(0xA000, 80 * 3 + 1, 0x80);
    EXPECT_EQ(read_pixel(pc, 0, 8, 3), 13);
}

TEST_F(Planar, ReadMapPicksThePlaneAReadReturns) {
    write_pixel(pc, 0, 0, 0, 0x0A);  // planes 1 and 3
    const uint8_t expected[] = {0x00, 0x80, 0x00, 0x80};
    for (uint8_t plane = 0; plane < 4; ++plane) {
        graphics(gcreg::read_map, plane);
        EXPECT_EQ(pc.memory().read8(0xA000, 0), expected[plane]) << int(plane);
    }
}

TEST_F(Planar, SetResetAndBitMaskDrawOnePixelWhateverTheCpuWrites) {
    write_pixel(pc, 0, 1, 0, 0x03);
    graphics(gcreg::set_reset, 0x0C);
    graphics(gcreg::enable_set_reset, 0x0F);
    graphics(gcreg::bit_mask, 0x80);
    pc.memory().read8(0xA000, 0);  // load the latches
    pc.memory().write8(0xA000, 0, 0x00);
    EXPECT_EQ(read_pixel(pc, 0, 0, 0), 0x0C);
    EXPECT_EQ(read_pixel(pc, 0, 1, 0), 0x03);  // kept from the latches
}

TEST_F(Planar, WriteModeTwoTakesTheColourFromTheCpu) {
    graphics(gcreg::mode, 0x02);
    graphics(gcreg::bit_mask, 0x0F);
    pc.memory().read8(0xA000, 5);
    pc.memory().write8(0xA000, 5, 0x09);
    for (int x = 40; x < 48; ++x) EXPECT_EQ(read_pixel(pc, 0, x, 0), x < 44 ? 0 : 9) << x;
}

TEST_F(Planar, WriteModeOneCopiesTheLatches) {
    for (int x = 0; x < 8; ++x) write_pixel(pc, 0, x, 0, uint8_t(x + 1));
    graphics(gcreg::mode, 0x01);
    pc.memory().copy_bytes(0xA000, 80 * 5, 0xA000, 0, 1);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(read_pixel(pc, 0, x, 5), x + 1) << x;
}

TEST_F(Planar, XorFunctionWithTheLatchesInvertsTwiceBack) {
    write_pixel(pc, 0, 3, 2, 0x06);
    graphics(gcreg::data_rotate, 0x18);  // XOR
    graphics(gcreg::set_reset, 0x0F);
    graphics(gcreg::enable_set_reset, 0x0F);
    graphics(gcreg::bit_mask, 0x10);  // pixel 3
    for (uint8_t expected : {uint8_t(0x09), uint8_t(0x06)}) {
        pc.memory().read8(0xA000, 80 * 2);
        pc.memory().write8(0xA000, 80 * 2, 0xFF);
        EXPECT_EQ(read_pixel(pc, 0, 3, 2), expected);
    }
}

TEST_F(Planar, ColourCompareFindsThePixelsOfAColour) {
    write_pixel(pc, 0, 0, 0, 7);
    write_pixel(pc, 0, 6, 0, 7);
    write_pixel(pc, 0, 7, 0, 5);
    graphics(gcreg::mode, 0x08);
    graphics(gcreg::colour_compare, 7);
    EXPECT_EQ(pc.memory().read8(0xA000, 0), 0x82);
}

TEST_F(Planar, PixelXorThroughTheBios) {
    Regs regs;
    regs.ax = uint16_t(int10::write_pixel << 8 | 0x05);
    regs.cx = 100;
    regs.dx = 200;
    pc.interrupt(int10::vector, regs);
    regs.ax = uint16_t(int10::write_pixel << 8 | 0x80 | 0x0F);
    pc.interrupt(int10::vector, regs);
    regs.ax = uint16_t(int10::read_pixel << 8);
    pc.interrupt(int10::vector, regs);
    EXPECT_EQ(regs.al(), 0x0A);
}

TEST_F(Planar, PagesOfMode10AreApart) {
    ASSERT_TRUE(set_mode(pc, 0x10));
    write_pixel(pc, 1, 0, 0, 9);
    EXPECT_EQ(read_pixel(pc, 0, 0, 0), 0);
    EXPECT_EQ(read_pixel(pc, 1, 0, 0), 9);
    graphics(gcreg::read_map, 0);
    EXPECT_EQ(pc.memory().read8(0xA000, 0x8000), 0x80);
}

TEST(Palette, DacWritesThroughThePortsAreTheColours) {
    Pc pc;
    ASSERT_TRUE(set_mode(pc, 0x13));
    pc.out(vport::dac_write_index, 200);
    for (uint8_t component : {uint8_t(63), uint8_t(32), uint8_t(0)})
        pc.out(vport::dac_data, component);
    write_pixel(pc, 0, 0, 0, 200);
    EXPECT_EQ(palette_rgb(pc, uint8_t(read_pixel(pc, 0, 0, 0))), 0xFF8200u);
    pc.out(vport::dac_read_index, 200);
    EXPECT_EQ(pc.in(vport::dac_data), 63);
    EXPECT_EQ(pc.in(vport::dac_data), 32);
    EXPECT_EQ(pc.in(vport::dac_data), 0);
}

TEST(Palette, DefaultColoursOfEachMode) {
    struct Case {
        Adapter adapter;
        uint8_t mode;
        uint8_t colour;
        uint32_t rgb;
    };
    // clang-format off
    const Case cases[] = {
    //   adapter       mode  colour  rgb
        {Adapter::vga, 0x03, 6,      0xAA5500},  // brown
        {Adapter::vga, 0x12, 14,     0xFFFF55},
        {Adapter::vga, 0x0D, 9,      0x5555FF},
        {Adapter::vga, 0x13, 40,     0xFF0000},  // the first red of the colour cube
        {Adapter::vga, 0x13, 20,     0x383838},  // a grey of the ramp
        {Adapter::vga, 0x04, 3,      0xFFFFFF},  // palette 1, intense
        {Adapter::vga, 0x06, 1,      0xFFFFFF},
        {Adapter::vga, 0x11, 1,      0xFFFFFF},
        {Adapter::ega, 0x10, 6,      0xAA5500},
        {Adapter::ega, 0x0E, 12,     0xFF5555},
        {Adapter::cga, 0x04, 1,      0x55FFFF},
        {Adapter::cga, 0x05, 2,      0xFF5555},
        {Adapter::cga, 0x06, 1,      0xFFFFFF},
    };
    // clang-format on
    for (const auto& c : cases) {
        Pc pc(with_adapter(c.adapter));
        ASSERT_TRUE(set_mode(pc, c.mode));
        EXPECT_EQ(palette_rgb(pc, c.colour), c.rgb) << int(c.mode) << " " << int(c.colour);
    }
}

TEST(Palette, CgaPaletteZeroThroughTheBios) {
    for (Adapter adapter : {Adapter::cga, Adapter::vga}) {
        Pc pc(with_adapter(adapter));
        ASSERT_TRUE(set_mode(pc, 0x04));
        Regs regs;
        regs.set_ah(int10::set_colour_palette);
        regs.set_bh(1);
        regs.set_bl(0);
        pc.interrupt(int10::vector, regs);
        EXPECT_EQ(palette_rgb(pc, 2), 0xFF5555u) << int(adapter);  // light red
        regs.set_bh(0);
        regs.set_bl(0x01);  // background blue, intensity off
        pc.interrupt(int10::vector, regs);
        EXPECT_EQ(palette_rgb(pc, 0), 0x0000AAu) << int(adapter);
        EXPECT_EQ(palette_rgb(pc, 3), 0xAA5500u) << int(adapter);  // brown
    }
}

TEST(Palette, Mode6ColourSelectIsTheForeground) {
    for (Adapter adapter : {Adapter::cga, Adapter::ega, Adapter::vga}) {
        Pc pc(with_adapter(adapter));
        ASSERT_TRUE(set_mode(pc, 0x06));
        Regs regs;
        regs.set_ah(int10::set_colour_palette);
        regs.set_bh(0);
        regs.set_bl(0x04);  // red
        pc.interrupt(int10::vector, regs);
        EXPECT_EQ(palette_rgb(pc, 1), 0xAA0000u) << int(adapter);
        EXPECT_EQ(palette_rgb(pc, 0), 0x000000u) << int(adapter);
    }
}

TEST(Palette, AttributeRegistersThroughPortAndBios) {
    Pc pc;
    ASSERT_TRUE(set_mode(pc, 0x12));
    pc.in(0x3DA);  // the flip-flop to index
    pc.out(vport::attribute, 0x01);
    pc.out(vport::attribute, 0x04);  // colour 1 shows DAC entry 4: red
    pc.out(vport::attribute, attreg::palette_source);
    EXPECT_EQ(palette_rgb(pc, 1), 0xAA0000u);
    Regs regs;
    regs.ax = uint16_t(int10::palette << 8 | int10::pal::set_dac);
    regs.bx = 4;
    regs.set_dh(0);
    regs.set_ch(63);
    regs.set_cl(0);
    pc.interrupt(int10::vector, regs);
    EXPECT_EQ(palette_rgb(pc, 1), 0x00FF00u);
    regs.ax = uint16_t(int10::palette << 8 | int10::pal::set_register);
    regs.set_bl(1);
    regs.set_bh(0x3F);
    pc.interrupt(int10::vector, regs);
    EXPECT_EQ(palette_rgb(pc, 1), 0xFFFFFFu);
}

TEST(Palette, BackToTextModeTheTextColoursReturn) {
    Pc pc;
    ASSERT_TRUE(set_mode(pc, 0x13));
    pc.out(vport::dac_write_index, 1);
    for (int i = 0; i < 3; ++i) pc.out(vport::dac_data, 63);
    ASSERT_TRUE(set_mode(pc, 0x03));
    EXPECT_EQ(palette_rgb(pc, 1), 0x0000AAu);
    pc.memory().write8(0xA000, 0, 0x55);  // plain memory again
    EXPECT_EQ(pc.memory().read8(0xA000, 0), 0x55);
}

TEST(GraphicsModes, ChangesCountPlanesPaletteAndPages) {
    Pc pc;
    ASSERT_TRUE(set_mode(pc, 0x0D));
    uint64_t before = picture_changes(pc);
    EXPECT_EQ(picture_changes(pc), before);
    write_pixel(pc, 0, 1, 1, 3);
    EXPECT_GT(picture_changes(pc), before);
    before = picture_changes(pc);
    pc.out(vport::dac_write_index, 0);
    for (int i = 0; i < 3; ++i) pc.out(vport::dac_data, 10);
    EXPECT_GT(picture_changes(pc), before);
    before = picture_changes(pc);
    Regs regs;
    regs.ax = uint16_t(int10::select_page << 8 | 3);
    pc.interrupt(int10::vector, regs);
    EXPECT_EQ(visual_page(pc), 3);
    EXPECT_GT(picture_changes(pc), before);
}

Regs video_call(Pc& pc, uint8_t ah, uint8_t al, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs regs;
    regs.ax = uint16_t(ah << 8 | al);
    regs.bx = bx;
    regs.cx = cx;
    regs.dx = dx;
    pc.interrupt(int10::vector, regs);
    return regs;
}

// The pixel rows of the cell at (column, row) that are not all 0, as a
// bit pattern per row.
std::vector<uint8_t> cell_rows(const Pc& pc, int column, int row, int height) {
    std::vector<uint8_t> rows;
    for (int line = 0; line < height; ++line) {
        uint8_t bits = 0;
        for (int x = 0; x < 8; ++x)
            if (read_pixel(pc, 0, column * 8 + x, row * height + line) > 0) bits |= 0x80 >> x;
        rows.push_back(bits);
    }
    return rows;
}

TEST(GraphicsText, TeletypeDrawsInTheModesFontAndReadsBack) {
    struct Case {
        uint8_t mode;
        int char_height, rows;
    };
    for (const Case c : {Case{0x04, 8, 25}, Case{0x0D, 8, 25}, Case{0x10, 14, 25},
                         Case{0x12, 16, 30}, Case{0x13, 8, 25}}) {
        Pc pc;
        ASSERT_TRUE(set_mode(pc, c.mode));
        EXPECT_EQ(graphics_mode(pc)->char_height, c.char_height);
        video_call(pc, int10::set_cursor_position, 0, 0, 0, uint16_t(1 << 8 | 2));
        video_call(pc, int10::teletype, 'A', 0x03);
        const auto shape = glyph_rows(c.char_height, 'A');
        EXPECT_EQ(cell_rows(pc, 2, 1, c.char_height),
                  std::vector<uint8_t>(shape.begin(), shape.end()))
            << int(c.mode);
        EXPECT_EQ(read_pixel(pc, 0, 16 + 1, c.char_height + 6), 3) << int(c.mode);
        video_call(pc, int10::set_cursor_position, 0, 0, 0, uint16_t(1 << 8 | 2));
        EXPECT_EQ(video_call(pc, int10::read_cell, 0).al(), 'A') << int(c.mode);
        EXPECT_EQ(BiosDataView(pc.memory()).rows_minus_one(), c.rows - 1);
    }
}

TEST(GraphicsText, TeletypeAtTheBottomScrollsThePicture) {
    Pc pc;
    ASSERT_TRUE(set_mode(pc, 0x12));
    write_pixel(pc, 0, 5, 16 + 3, 9);  // in character row 1
    video_call(pc, int10::set_cursor_position, 0, 0, 0, uint16_t(29 << 8));
    video_call(pc, int10::teletype, '\n', 0);
    EXPECT_EQ(read_pixel(pc, 0, 5, 3), 9);
    EXPECT_EQ(read_pixel(pc, 0, 5, 16 + 3), 0);
}

TEST(GraphicsText, XorBitDrawsTwiceBack) {
    Pc pc;
    ASSERT_TRUE(set_mode(pc, 0x0E));
    write_pixel(pc, 0, 0, 0, 6);
    for (int times = 0; times < 2; ++times)
        video_call(pc, int10::write_cell, 0xDB, 0x80 | 0x0F, 1);  // a full block
    EXPECT_EQ(read_pixel(pc, 0, 0, 0), 6);
    EXPECT_EQ(read_pixel(pc, 0, 7, 7), 0);
}

TEST(GraphicsText, ScrollFillsWithTheColourAndMovesRows) {
    Pc pc;
    ASSERT_TRUE(set_mode(pc, 0x13));
    write_pixel(pc, 0, 10, 8 * 3, 77);
    video_call(pc, int10::scroll_up, 2, uint16_t(5 << 8), 0, uint16_t(24 << 8 | 39));
    EXPECT_EQ(read_pixel(pc, 0, 10, 8), 77);
    EXPECT_EQ(read_pixel(pc, 0, 10, 8 * 3), 0);
    EXPECT_EQ(read_pixel(pc, 0, 0, 199), 5);
    EXPECT_EQ(read_pixel(pc, 0, 0, 8 * 23 - 1), 0);
}

// The shape of `character` read from segment:offset in the PC's memory.
std::vector<uint8_t> font_in_memory(const Pc& pc, uint16_t segment, uint16_t offset,
                                    uint8_t character, int height) {
    std::vector<uint8_t> rows;
    for (int line = 0; line < height; ++line)
        rows.push_back(pc.memory().read8(segment, uint16_t(offset + character * height + line)));
    return rows;
}

std::vector<uint8_t> glyph(int height, uint8_t character) {
    const auto shape = glyph_rows(height, character);
    return {shape.begin(), shape.end()};
}

TEST(RomFonts, EveryPcHasTheLowerHalfOf8x8AtF000FA6E) {
    for (Adapter adapter : {Adapter::mda, Adapter::cga, Adapter::vga})
        EXPECT_EQ(font_in_memory(Pc(with_adapter(adapter)), 0xF000, 0xFA6E, 'Q', 8), glyph(8, 'Q'));
}

TEST(RomFonts, FontInformationPointsAtEachFont) {
    struct Case {
        uint8_t which;  // BH
        int height;
        uint8_t first;  // the character at the pointer
    };
    Pc pc;
    ASSERT_TRUE(set_mode(pc, 0x10));
    for (const Case c :
         {Case{1, 14, 0}, Case{2, 14, 0}, Case{3, 8, 0}, Case{4, 8, 0x80}, Case{6, 16, 0}}) {
        const Regs regs = video_call(pc, int10::character_generator, int10::font_information,
                                     uint16_t(c.which << 8));
        EXPECT_EQ(regs.cx, 14) << "the current mode's character height";
        EXPECT_EQ(regs.dl(), 24);
        EXPECT_EQ(font_in_memory(pc, regs.es, regs.bp, 'g', c.height),
                  glyph(c.height, uint8_t(c.first + 'g')))
            << int(c.which);
    }
    // INT 1Fh: the upper half of the 8x8 font.
    const uint16_t offset = pc.memory().read16(0, 0x1F * 4),
                   segment = pc.memory().read16(0, 0x1F * 4 + 2);
    EXPECT_EQ(font_in_memory(pc, segment, offset, 0x41, 8), glyph(8, 0xC1));
    // INT 43h follows the mode: the 8x16 font in mode 12h.
    ASSERT_TRUE(set_mode(pc, 0x12));
    const Regs regs = video_call(pc, int10::character_generator, int10::font_information, 0x0100);
    EXPECT_EQ(font_in_memory(pc, regs.es, regs.bp, 'g', 16), glyph(16, 'g'));
    EXPECT_EQ(regs.cx, 16);
}

}  // namespace
}  // namespace qbkit::platform
