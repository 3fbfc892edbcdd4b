// The adapters' colours: the CGA's sixteen, the EGA's 64, the VGA's default
// DAC, and the palettes the BIOS loads with each mode. Private to platform/.
#pragma once

#include <array>
#include <cstdint>

#include "platform/video_card.h"

namespace qbkit::platform {

struct GraphicsMode;

// The CGA's sixteen colours as DAC entries (6 bits a component); colour 6
// is brown, as the CGA monitor shows it.
extern const std::array<DacEntry, 16> cga_colours;

// 0xRRGGBB of a DAC entry.
constexpr uint32_t rgb_of(DacEntry entry) {
    auto eight = [](uint8_t six) { return uint32_t(six << 2 | six >> 4); };
    return eight(entry.red) << 16 | eight(entry.green) << 8 | eight(entry.blue);
}

// An EGA colour value (bits 0-2 blue, green, red at 2/3; bits 3-5 the same
// at 1/3) as a DAC entry.
constexpr DacEntry ega_colour(uint8_t value) {
    auto level = [&](int high, int low) {
        return uint8_t((value >> high & 1) * 0x2A + (value >> low & 1) * 0x15);
    };
    return {level(2, 5), level(1, 4), level(0, 3)};
}

// On a 200-line screen the EGA drives a CGA monitor: bits 0-2 are the
// colour and bit 4 its intensity.
constexpr int cga_index_of_attribute(uint8_t value) {
    return (value & 7) | (value & 0x10 ? 8 : 0);
}

// Colour 1-3 of modes 4 and 5 as one of the CGA's sixteen: palette 0 green,
// red, brown; palette 1 cyan, magenta, white; mode 5 (colour burst off)
// cyan, red, white; `intense` adds 8.
int cga_palette_colour(uint8_t bios_mode, bool palette1, bool intense, uint8_t colour);

// The DAC entry a 16-colour pixel value reaches on the VGA: through its
// palette register, then the colour select register.
uint8_t vga_dac_index(const VideoCard& card, uint8_t colour);

// The attribute controller and the DAC as the BIOS sets them for `mode`
// (nullptr: a text mode); in modes 4 and 5 with the palette that the
// colour select value `cga_select` names.
void load_mode_colours(VideoCard& card, const GraphicsMode* mode, uint8_t cga_select);
// Palette registers 0-3 of modes 4 and 5 (register 1 of mode 6) from a
// colour select value, as the EGA and VGA BIOS emulate the CGA's register.
void load_cga_palette(VideoCard& card, uint8_t bios_mode, uint8_t select);

}  // namespace qbkit::platform
