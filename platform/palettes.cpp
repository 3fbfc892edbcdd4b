// The colours of the adapters and the palettes the BIOS loads.
#include "platform/palettes.h"

#include "platform/bda.h"
#include "platform/graphics.h"

namespace qbkit::platform {

// clang-format off
const std::array<DacEntry, 16> cga_colours{{
//   red   green blue
    {0x00, 0x00, 0x00},  // 0 black
    {0x00, 0x00, 0x2A},  // 1 blue
    {0x00, 0x2A, 0x00},  // 2 green
    {0x00, 0x2A, 0x2A},  // 3 cyan
    {0x2A, 0x00, 0x00},  // 4 red
    {0x2A, 0x00, 0x2A},  // 5 magenta
    {0x2A, 0x15, 0x00},  // 6 brown
    {0x2A, 0x2A, 0x2A},  // 7 light grey
    {0x15, 0x15, 0x15},  // 8 dark grey
    {0x15, 0x15, 0x3F},  // 9 light blue
    {0x15, 0x3F, 0x15},  // 10 light green
    {0x15, 0x3F, 0x3F},  // 11 light cyan
    {0x3F, 0x15, 0x15},  // 12 light red
    {0x3F, 0x15, 0x3F},  // 13 light magenta
    {0x3F, 0x3F, 0x15},  // 14 yellow
    {0x3F, 0x3F, 0x3F},  // 15 white
}};
// clang-format on

namespace {

// clang-format off
// Colours 1-3 of modes 4 and 5, low intensity.
constexpr std::array<std::array<uint8_t, 3>, 3> cga_palettes{{
    {2, 4, 6},  // palette 0: green, red, brown
    {3, 5, 7},  // palette 1: cyan, magenta, white
    {3, 4, 7},  // mode 5: cyan, red, white
}};
// The palette registers of the EGA's 350-line modes and of every VGA mode
// but 13h: the sixteen CGA colours in the 64-colour code (6 is brown).
constexpr std::array<uint8_t, 16> ega_palette{
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
// Of the 200-line modes: bit 4 is the intensity.
constexpr std::array<uint8_t, 16> cga_attribute_palette{
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
// The VGA's 256-colour DAC after a mode 13h set: 16 CGA colours, 16 greys,
// then 24 hues at three saturations for each of three intensities, then black.
constexpr std::array<uint8_t, 16> grey_ramp{
    0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
// The five levels of a hue ramp: (intensity, saturation) from full to pale.
constexpr std::array<std::array<std::array<uint8_t, 5>, 3>, 3> hue_levels{{
    {{{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}}},
    {{{0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28}}},
    {{{0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}}},
}};
// clang-format on
constexpr int hues = 24;
constexpr int colour_cube_first = 32;
constexpr uint8_t mode_control_p54s =
    0x80;  // attribute mode control: DAC bits 5-4 from colour select

// Hue `hue` of 24 from blue through magenta, red, yellow, green and cyan,
// as levels 0-4 of red, green and blue.
std::array<int, 3> hue_step(int hue) {
    const int side = hue / 4, step = hue % 4;  // six sides of four steps
    const int up = step, down = 4 - step;
    switch (side) {
        case 0:  // blue, red rising
            return {up, 0, 4};
        case 1:  // magenta, blue falling
            return {4, 0, down};
        case 2:  // red, green rising
            return {4, up, 0};
        case 3:  // yellow, red falling
            return {down, 4, 0};
        case 4:  // green, blue rising
            return {0, 4, up};
        default:  // cyan, green falling
            return {0, down, 4};
    }
}

DacEntry default_256(int index) {
    if (index < 16) return cga_colours[index];
    if (index < colour_cube_first) {
        const uint8_t grey = grey_ramp[index - 16];
        return {grey, grey, grey};
    }
    const int cube = index - colour_cube_first;
    if (cube >= 9 * hues) return {};
    const auto& levels = hue_levels[cube / (3 * hues)][cube / hues % 3];
    const auto [r, g, b] = hue_step(cube % hues);
    return {levels[r], levels[g], levels[b]};
}

void load_attributes(VideoCard& card, const std::array<uint8_t, 16>& palette) {
    for (int i = 0; i < attreg::palette_count; ++i) card.set_attribute(i, palette[i]);
}

}  // namespace

int cga_palette_colour(uint8_t bios_mode, bool palette1, bool intense, uint8_t colour) {
    const auto& palette = cga_palettes[bios_mode == 0x05 ? 2 : palette1 ? 1 : 0];
    return palette[(colour - 1) % 3] + (intense ? 8 : 0);
}

uint8_t vga_dac_index(const VideoCard& card, uint8_t colour) {
    const uint8_t value = card.attribute(colour & 0x0F & card.attribute(attreg::plane_enable));
    const uint8_t select = card.attribute(attreg::colour_select);
    const uint8_t low = card.attribute(attreg::mode_control) & mode_control_p54s
                            ? uint8_t((value & 0x0F) | (select & 0x03) << 4)
                            : value;
    return uint8_t(low | (select & 0x0C) << 4);
}

// One of the CGA's sixteen as a palette register value of a 200-line mode.
uint8_t attribute_of_cga_index(int index) {
    return uint8_t((index & 7) | (index & 8 ? 0x10 : 0));
}

void load_cga_palette(VideoCard& card, uint8_t bios_mode, uint8_t select) {
    // In mode 6 the register's colour is the foreground's, as on the CGA.
    if (bios_mode == 0x06)
        return card.set_attribute(1, attribute_of_cga_index(select & palreg::border_colour));
    card.set_attribute(0, attribute_of_cga_index(select & palreg::border_colour));
    for (uint8_t colour = 1; colour < 4; ++colour)
        card.set_attribute(colour, attribute_of_cga_index(cga_palette_colour(
                                       bios_mode, select & palreg::graphics_palette,
                                       select & palreg::intense_background, colour)));
}

void load_mode_colours(VideoCard& card, const GraphicsMode* mode, uint8_t cga_select) {
    card.reset_registers();
    card.set_attribute(attreg::mode_control, 0);
    card.set_attribute(attreg::colour_select, 0);
    const bool two_hundred = mode && mode->height == 200;
    if (mode && mode->colors == 256) {
        for (int i = 0; i < attreg::palette_count; ++i) card.set_attribute(i, uint8_t(i));
        for (int i = 0; i < 256; ++i) card.set_dac(i, default_256(i));
        return;
    }
    load_attributes(card, two_hundred ? cga_attribute_palette : ega_palette);
    if (mode && mode->colors == 2) {  // modes 6 and 11h: black and white
        for (int i = 1; i < attreg::palette_count; ++i)
            card.set_attribute(i, two_hundred ? 0x17 : 0x3F);
    }
    for (int i = 0; i < 64; ++i)
        card.set_dac(i, two_hundred ? cga_colours[cga_index_of_attribute(uint8_t(i))]
                                    : ega_colour(uint8_t(i)));
    if (mode && mode->layout == PixelLayout::cga_banks && mode->colors == 4)
        load_cga_palette(card, mode->bios_mode, cga_select);
}

}  // namespace qbkit::platform
