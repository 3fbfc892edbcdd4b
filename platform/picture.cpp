// Rendering the visual page: pixels decoded row by row in the mode's
// layout, each through a table of the palette's colours.
#include "platform/picture.h"

#include <array>

#include "platform/bda.h"
#include "platform/direct_video.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/pc.h"
#include "platform/video_card.h"

namespace qbkit::platform {

namespace {

using Colours = std::array<uint32_t, 256>;

// A plane's byte spread out: pixel i (bit 7 - i) as bit 0 of byte i.
constexpr auto spread_bits = [] {
    std::array<uint64_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        for (int pixel = 0; pixel < 8; ++pixel)
            if (byte & 0x80 >> pixel) table[byte] |= uint64_t{1} << (8 * pixel);
    return table;
}();

Colours colour_table(const Pc& pc, int count) {
    Colours colours{};
    for (int value = 0; value < count; ++value) colours[value] = palette_rgb(pc, uint8_t(value));
    return colours;
}

void render_graphics(const Pc& pc, const GraphicsMode& mode, Picture& picture) {
    const Colours colours = colour_table(pc, mode.colors);
    const int page = visual_page(pc);
    uint32_t* out = picture.pixels.data();
    if (mode.layout == PixelLayout::planar) {
        const VideoCard& card = pc.video_card();
        const auto mask = uint8_t(mode.colors - 1);
        for (int y = 0; y < mode.height; ++y) {
            const uint32_t row = uint32_t(page) * mode.page_bytes + uint32_t(y) * mode.row_bytes;
            for (int byte = 0; byte < mode.row_bytes; ++byte) {
                // The eight pixels' values side by side, a byte each.
                uint64_t values = 0;
                for (int p = 0; p < plane_count; ++p)
                    values |= spread_bits[card.plane_byte(p, row + byte)] << p;
                for (int pixel = 0; pixel < 8; ++pixel)
                    *out++ = colours[(values >> (8 * pixel) & 0xFF) & mask];
            }
        }
        return;
    }
    // Modes 4-6 and 13h keep their pixels in the array.
    const uint8_t* memory = pc.memory().linear_data() + linear(mode.segment, 0);
    const int per_byte = 8 / mode.bits_per_pixel;
    const auto value_mask = uint8_t((1 << mode.bits_per_pixel) - 1);
    for (int y = 0; y < mode.height; ++y) {
        const uint8_t* row = memory + (mode.layout == PixelLayout::cga_banks
                                           ? (y & 1) * cga_bank_bytes + (y >> 1) * mode.row_bytes
                                           : y * mode.row_bytes);
        for (int x = 0; x < mode.width; ++x) {
            const int shift = (per_byte - 1 - x % per_byte) * mode.bits_per_pixel;
            *out++ = colours[row[x / per_byte] >> shift & value_mask];
        }
    }
}

void render_text(const Pc& pc, int rows, Picture& picture) {
    const int text_char_height = text_picture_font_height(rows);
    const Colours colours = colour_table(pc, 16);
    const BiosDataView data(pc.memory());
    const int columns = data.screen_columns() == 40 ? 40 : 80;
    const int cell_width = text_picture_width / columns;  // 8, or 16 for 40 columns
    const bool blink = pc.config().adapter == Adapter::cga || pc.config().adapter == Adapter::mda ||
                       pc.video_card().attribute(attreg::mode_control) & attreg::mode_blink;
    const Memory& memory = pc.memory();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const auto offset = uint16_t(data.page_offset() + (row * columns + column) * 2);
            const uint8_t character = memory.read8(pc.video_segment(), offset);
            const uint8_t attribute = memory.read8(pc.video_segment(), uint16_t(offset + 1));
            const uint32_t ink = colours[attribute & 0x0F];
            const uint32_t paper = colours[blink ? attribute >> 4 & 7 : attribute >> 4];
            const auto shape = glyph_rows(text_char_height, character);
            for (int line = 0; line < text_char_height; ++line) {
                uint32_t* out =
                    &picture.pixels[size_t(row * text_char_height + line) * text_picture_width +
                                    column * cell_width];
                for (int x = 0; x < cell_width; ++x)
                    *out++ = shape[line] & 0x80 >> (x * 8 / cell_width) ? ink : paper;
            }
        }
    }
}

}  // namespace

void render_visual_page(const Pc& pc, Picture& picture) {
    const GraphicsMode* mode = graphics_mode(pc);
    const int rows = direct_video::screen_rows(pc);
    picture.width = mode ? mode->width : text_picture_width;
    picture.height = mode ? mode->height : rows * text_picture_font_height(rows);
    picture.pixels.resize(size_t(picture.width) * picture.height);
    if (mode)
        render_graphics(pc, *mode, picture);
    else
        render_text(pc, rows, picture);
}

Picture render_visual_page(const Pc& pc) {
    Picture picture;
    render_visual_page(pc, picture);
    return picture;
}

}  // namespace qbkit::platform
