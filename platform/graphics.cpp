// The graphics modes: the table of modes, pixels in each layout, colours.
#include "platform/graphics.h"

#include <algorithm>
#include <array>

#include "platform/bda.h"
#include "platform/font.h"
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

// Where pixel (x, y) of `page` lies: the byte offset in the mode's segment
// (in each plane, when planar) and the pixel's bits in that byte.
struct PixelAt {
    uint16_t offset = 0;
    int shift = 0;  // of the pixel's lowest bit
    uint8_t mask = 0;
};

[[gnu::always_inline]] inline PixelAt locate(const GraphicsMode& mode, int page, int x, int y) {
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

bool inside(const GraphicsMode& mode, int page, int x, int y) {
    return unsigned(x) < unsigned(mode.width) && unsigned(y) < unsigned(mode.height) &&
           unsigned(page) < unsigned(mode.pages);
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
    // Every pixel asks: a table by mode number instead of a search.
    static constexpr auto index_of = [] {
        std::array<int8_t, 256> index{};
        index.fill(-1);
        for (size_t i = 0; i < std::size(modes); ++i) index[modes[i].bios_mode] = int8_t(i);
        return index;
    }();
    const int index = index_of[bios_mode];
    return index < 0 ? nullptr : &modes[index];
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

namespace {

// The pixels of `at.mask` set to `colour` (already within the mode's
// colours), or with `xor_colour` XORed with it.
[[gnu::always_inline]] inline void put_pixels(Pc& pc, const GraphicsMode& mode, const PixelAt& at,
                                              uint8_t colour, bool xor_colour) {
    if (mode.layout == planar) {
        if (xor_colour) return pc.video_card().xor_planar(at.offset, at.mask, colour);
        return pc.video_card().put_planar(at.offset, at.mask, colour);
    }
    Memory& memory = pc.memory();
    if (mode.layout == linear_bytes && !xor_colour)
        return memory.write8(mode.segment, at.offset, colour);
    const uint8_t old = memory.read8(mode.segment, at.offset);
    const auto bits = uint8_t(colour << at.shift & at.mask);
    memory.write8(mode.segment, at.offset,
                  xor_colour ? uint8_t(old ^ bits) : uint8_t((old & ~at.mask) | bits));
}

void put_pixel(Pc& pc, int page, int x, int y, uint8_t colour, bool xor_colour) {
    const GraphicsMode* mode = graphics_mode(pc);
    if (!mode || !inside(*mode, page, x, y)) return;
    put_pixels(pc, *mode, locate(*mode, page, x, y), uint8_t(colour & (mode->colors - 1)),
               xor_colour);
}

// The bytes one character cell takes of a pixel row (of each plane).
int cell_bytes(const GraphicsMode& mode) {
    return mode.layout == planar ? 1 : mode.bits_per_pixel;
}

// Pixel row `y` of the character columns [left, right]: `count` bytes at
// `offset`.
struct RowSpan {
    uint16_t offset = 0;
    uint16_t count = 0;
};
RowSpan row_span(const GraphicsMode& mode, int page, int y, int left, int right) {
    return {locate(mode, page, left * 8, y).offset,
            uint16_t((right - left + 1) * cell_bytes(mode))};
}

void copy_row(Pc& pc, const GraphicsMode& mode, RowSpan to, RowSpan from) {
    if (mode.layout == planar) return pc.video_card().copy_planar(to.offset, from.offset, to.count);
    pc.memory().copy_bytes(mode.segment, to.offset, mode.segment, from.offset, to.count);
}

void fill_row(Pc& pc, const GraphicsMode& mode, RowSpan span, uint8_t colour) {
    if (mode.layout == planar) return pc.video_card().fill_planar(span.offset, span.count, colour);
    uint8_t byte = colour;  // every pixel of the byte in the colour
    for (int bits = mode.bits_per_pixel; bits < 8; bits *= 2) byte = uint8_t(byte | byte << bits);
    pc.memory().fill(mode.segment, span.offset, span.count, byte);
}

}  // namespace

void write_pixel(Pc& pc, int page, int x, int y, uint8_t colour) {
    put_pixel(pc, page, x, y, colour, false);
}

void xor_pixel(Pc& pc, int page, int x, int y, uint8_t colour) {
    put_pixel(pc, page, x, y, colour, true);
}

void draw_character(Pc& pc, int page, int column, int row, uint8_t character, uint8_t colour,
                    bool xor_colour) {
    const GraphicsMode* mode = graphics_mode(pc);
    if (!mode || column < 0 || row < 0 || column >= mode->text_columns || row >= mode->text_rows ||
        page < 0 || page >= graphics_pages(pc))
        return;
    colour = uint8_t(colour & (mode->colors - 1));
    const auto shape = glyph_rows(mode->char_height, character);
    const int x0 = column * 8, y0 = row * mode->char_height;
    for (int line = 0; line < mode->char_height; ++line) {
        const uint8_t bits = shape[line];
        if (mode->layout == planar) {
            const PixelAt at = locate(*mode, page, x0, y0 + line);
            put_pixels(pc, *mode, {at.offset, 0, bits}, colour, xor_colour);
            if (!xor_colour) put_pixels(pc, *mode, {at.offset, 0, uint8_t(~bits)}, 0, false);
            continue;
        }
        for (int x = 0; x < 8; ++x) {
            const bool set = bits & 0x80 >> x;
            if (xor_colour && !set) continue;
            put_pixels(pc, *mode, locate(*mode, page, x0 + x, y0 + line), set ? colour : 0,
                       xor_colour);
        }
    }
}

int read_character(const Pc& pc, int page, int column, int row) {
    const GraphicsMode* mode = graphics_mode(pc);
    if (!mode || column < 0 || row < 0 || column >= mode->text_columns || row >= mode->text_rows)
        return -1;
    std::array<uint8_t, 16> seen{};
    for (int line = 0; line < mode->char_height; ++line)
        for (int x = 0; x < 8; ++x)
            if (read_pixel(pc, page, column * 8 + x, row * mode->char_height + line) > 0)
                seen[line] |= uint8_t(0x80 >> x);
    for (int character = 0; character < 256; ++character) {
        const auto shape = glyph_rows(mode->char_height, uint8_t(character));
        if (std::equal(shape.begin(), shape.end(), seen.begin())) return character;
    }
    return -1;
}

void scroll_characters(Pc& pc, int page, bool up, int lines, uint8_t colour, int top, int left,
                       int bottom, int right) {
    const GraphicsMode* mode = graphics_mode(pc);
    if (!mode || page < 0 || page >= graphics_pages(pc)) return;
    bottom = std::min(bottom, mode->text_rows - 1);
    right = std::min(right, mode->text_columns - 1);
    if (top < 0 || left < 0 || top > bottom || left > right) return;
    colour = uint8_t(colour & (mode->colors - 1));
    const int height = bottom - top + 1;
    if (lines <= 0 || lines > height) lines = height;
    if (lines < height) pc.memory().count_scroll();
    const int h = mode->char_height;
    for (int i = 0; i < height; ++i) {
        const int row = up ? top + i : bottom - i;
        const int source = up ? row + lines : row - lines;
        const bool keep = up ? source <= bottom : source >= top;
        for (int line = 0; line < h; ++line) {
            const RowSpan to = row_span(*mode, page, row * h + line, left, right);
            if (keep)
                copy_row(pc, *mode, to, row_span(*mode, page, source * h + line, left, right));
            else
                fill_row(pc, *mode, to, colour);
        }
    }
}

int read_pixel(const Pc& pc, int page, int x, int y) {
    const GraphicsMode* mode = graphics_mode(pc);
    if (!mode || !inside(*mode, page, x, y)) return -1;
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
