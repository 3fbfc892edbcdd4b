// The PC's character shapes in code page 437, 8 pixels wide: the 8x8 font
// of the 200-line modes, 8x14 of the 350-line modes and 8x16 of the
// 480-line modes and of text modes drawn as pictures.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace qbkit::platform {

// One byte a row, the leftmost pixel in bit 7; a glyph's rows follow one
// another, glyph 0 first (font_data.cpp, written by scripts/make-fonts).
extern const std::array<uint8_t, 256 * 8> font_8x8_rows;
extern const std::array<uint8_t, 256 * 14> font_8x14_rows;
extern const std::array<uint8_t, 256 * 16> font_8x16_rows;

// The rows of `character` in the font of `height` lines (8, 14 or 16; any
// other height gets the 8x16 font's rows).
inline std::span<const uint8_t> glyph_rows(int height, uint8_t character) {
    switch (height) {
        case 8:
            return std::span(font_8x8_rows).subspan(character * 8, 8);
        case 14:
            return std::span(font_8x14_rows).subspan(character * 14, 14);
        default:
            return std::span(font_8x16_rows).subspan(character * 16, 16);
    }
}

}  // namespace qbkit::platform
