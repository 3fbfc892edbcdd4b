// The graphics modes: the table of modes, pixels in each layout, colours.
#include "platform/graphics.h"

#include <algorithm>

#include "platform/bda.h"
#include "platform/palettes.h"
#include "platform/pc.h"
#include "platform/video_card.h"

namespace qbkit::platform {

namespace {

constexpr uint16_t cga = video::colour_segment;
constexpr uint16_t ega = 0xA000;
constexpr auto cga_banks = PixelLayout::cga_banks;
constexpr auto planar = PixelLayout::planar;
constexpr auto linear_bytes = PixelLayout::linear;

// clang-format off
constexpr GraphicsMode modes[] = {
//   mode  width height colors pages cols rows char layout     segment page    bits row
    {0x04, 320,  200,   4,     1,    40,  25,  8,   cga_banks, cga,    0x4000, 2,   80},
    {0x05, 320,  200,   4,     1,    40,  25,  8,   cga_banks, cga,    0x4000, 2,   80},
    {0x06, 640,  200,   2,     1,    80,  25,  8,   cga_banks, cga,    0x4000, 1,   80},
    {0x0D, 320,  200,   16,    8,    40,  25,  8,   planar,    ega,    0x2000, 4,   40},
    {0x0E, 640,  200,   16,    4,    80,  25,  8,   planar,    ega,    0x4000, 4,   80},
    {0x10, 640,  350,   16,    2,    80,  25,  14,  planar,    ega,    0x8000, 4,   80},
    {0x11, 640,  480,   2,     1,    80,  30,  16,  planar,    ega,    0xA000, 1,   80},
    {0x12, 640,  480,   16,    1,    80,  30,  16,  planar,    ega,    0xA000, 4,   80},
    {0x13, 320,  200,   256,   1,    40,  25,  8,   linear_bytes, ega, 0xFA00, 8,   320},
};
// clang-format on

constexpr uint8_t first_vga_only = 0x11;   // 11h, 12h and 13h need a VGA
constexpr uint8_t first_ega_class = 0x0D;  // 0Dh-10h need an EGA or VGA
constexpr int cga_bank_bytes = 0x2000;     // odd rows start 8 KB in

// Where pixel (x, y) of `page` lies: the byte offset in the mode's segment
// (in each plane, when planar) and the pixel's bits in that byte.
struct PixelAt {
    uint16_t offset = 0;
    int shift = 0;  // of the pixel's lowest bit
    uint8_t mask = 0;
};

PixelAt locate(const GraphicsMode& mode, int page, int x, int y) {
    const uint32_t page_start = uint32_t(page) * mode.page_bytes;
    switch (mode.layout) {
        case cga_banks: {
            const int per_byte = 8 / mode.bits_per_pixel;
            const uint32_t offset =
                (y & 1) * cga_bank_bytes + (y >> 1) * mode.row_bytes + x / per_byte;
            const int shift = (per_byte - 1 - x % per_byte) * mode.bits_per_pixel;
            return {uint16_t(offset), shift, uint8_t(((1 << mode.bits_per_pixel) - 1) << shift)};
        }
        case planar:
            return {uint16_t(page_start + uint32_t(y) * mode.row_bytes + x / 8), 7 - x % 8,
                    uint8_t(0x80 >> (x % 8))};
        case PixelLayout::linear:
            break;
    }
    return {uint16_t(page_start + uint32_t(y) * mode.row_bytes + x), 0, 0xFF};
}

bool inside(const Pc& pc, const GraphicsMode& mode, int page, int x, int y) {
    return x >= 0 && y >= 0 && x < mode.width && y < mode.height && page >= 0 &&
           page < graphics_pages(pc);
}

const VideoCard& card(const Pc& pc) {
    return pc.video_card();
}

// A colour of the CGA's sixteen by its colour select register, in modes 4-6.
int cga_colour_index(const GraphicsMode* mode, uint8_t select, uint8_t colour) {
    constexpr uint8_t intensity = palreg::intense_background;
    if (!mode) return colour & 0x0F;  // text: the attribute's colour
    if (mode->bios_mode == 0x06) return colour & 1 ? select & palreg::border_colour : 0;
    colour &= 3;
    if (colour == 0) return select & palreg::border_colour;
    return cga_palette_colour(mode->bios_mode, select & palreg::graphics_palette,
                              select & intensity, colour);
}

}  // namespace

const GraphicsMode* find_graphics_mode(uint8_t bios_mode) {
    for (const auto& mode : modes)
        if (mode.bios_mode == bios_mode) return &mode;
    return nullptr;
}

const GraphicsMode* graphics_mode(const Pc& pc) {
    return find_graphics_mode(BiosDataView(pc.memory()).video_mode());
}

bool adapter_has_mode(Adapter adapter, uint8_t bios_mode) {
    if (!find_graphics_mode(bios_mode)) return false;
    switch (adapter) {
        case Adapter::mda:
            return false;
        case Adapter::cga:
            return bios_mode < first_ega_class;
        case Adapter::ega:
            return bios_mode < first_vga_only;
        case Adapter::vga:
            return true;
    }
    return false;
}

int graphics_pages(const Pc& pc) {
    const GraphicsMode* mode = graphics_mode(pc);
    return mode ? mode->pages : 0;
}

int visual_page(const Pc& pc) {
    return BiosDataView(pc.memory()).active_page();
}

void write_pixel(Pc& pc, int page, int x, int y, uint8_t colour) {
    const GraphicsMode* mode = graphics_mode(pc);
    if (!mode || !inside(pc, *mode, page, x, y)) return;
    colour = uint8_t(colour & (mode->colors - 1));
    const PixelAt at = locate(*mode, page, x, y);
    if (mode->layout == planar) return pc.video_card().put_planar(at.offset, at.mask, colour);
    Memory& memory = pc.memory();
    if (mode->layout == linear_bytes) return memory.write8(mode->segment, at.offset, colour);
    const uint8_t old = memory.read8(mode->segment, at.offset);
    memory.write8(mode->segment, at.offset, uint8_t((old & ~at.mask) | colour << at.shift));
}

void xor_pixel(Pc& pc, int page, int x, int y, uint8_t colour) {
    const GraphicsMode* mode = graphics_mode(pc);
    if (!mode || !inside(pc, *mode, page, x, y)) return;
    colour = uint8_t(colour & (mode->colors - 1));
    const PixelAt at = locate(*mode, page, x, y);
    if (mode->layout == planar) return pc.video_card().xor_planar(at.offset, at.mask, colour);
    Memory& memory = pc.memory();
    const uint8_t old = memory.read8(mode->segment, at.offset);
    memory.write8(mode->segment, at.offset, uint8_t(old ^ colour << at.shift));
}

int read_pixel(const Pc& pc, int page, int x, int y) {
    const GraphicsMode* mode = graphics_mode(pc);
    if (!mode || !inside(pc, *mode, page, x, y)) return -1;
    const PixelAt at = locate(*mode, page, x, y);
    if (mode->layout == planar)
        return card(pc).planar_pixel(at.offset, at.mask) & (mode->colors - 1);
    return (pc.memory().read8(mode->segment, at.offset) & at.mask) >> at.shift;
}

uint32_t palette_rgb(const Pc& pc, uint8_t colour) {
    const GraphicsMode* mode = graphics_mode(pc);
    const VideoCard& video = card(pc);
    switch (pc.config().adapter) {
        case Adapter::mda:
        case Adapter::cga:
            return rgb_of(cga_colours[cga_colour_index(mode, video.cga_colour_select(), colour)]);
        case Adapter::ega: {
            const uint8_t value =
                video.attribute(colour & 0x0F & video.attribute(attreg::plane_enable));
            const bool two_hundred_lines = mode && mode->height == 200;
            return rgb_of(two_hundred_lines ? cga_colours[cga_index_of_attribute(value)]
                                            : ega_colour(value));
        }
        case Adapter::vga:
            break;
    }
    if (mode && mode->layout == linear_bytes) return rgb_of(video.dac(colour & video.dac_mask()));
    return rgb_of(video.dac(vga_dac_index(video, colour) & video.dac_mask()));
}

uint64_t picture_changes(const Pc& pc) {
    return pc.memory().video_stores() + card(pc).changes();
}

}  // namespace qbkit::platform
