// The text-mode attribute byte: bits 0-3 the foreground colour (bit 3 its
// intensity), bits 4-6 the background, bit 7 blink; how colour numbers make
// one; and the bits the monochrome adapter looks at.
#pragma once

#include <cstdint>

namespace qbkit::platform::attr {

// clang-format off
inline constexpr uint8_t foreground       = 0x0F;
inline constexpr uint8_t intense          = 0x08;  // of the foreground
inline constexpr uint8_t background_shift = 4;
inline constexpr uint8_t background       = 0x07;  // after the shift
inline constexpr uint8_t blink            = 0x80;
// A foreground colour number of 16-31 stands for 0-15 blinking.
inline constexpr int     blinking_foreground = 0x10;

// The monochrome adapter: the bits that choose the look, and its looks.
inline constexpr uint8_t mono_shape       = 0x77;
inline constexpr uint8_t mono_invisible   = 0x00;
inline constexpr uint8_t mono_reverse     = 0x70;
inline constexpr uint8_t mono_underline_foreground = 0x01;
// clang-format on

// The attribute of colour numbers: the background's low three bits, the
// foreground's low four, and blink when the foreground is 16-31. Higher
// bits of either are ignored.
constexpr uint8_t of_colours(int foreground_colour, int background_colour) {
    return uint8_t((background_colour & background) << background_shift |
                   (foreground_colour & foreground) |
                   ((foreground_colour & blinking_foreground) ? blink : 0));
}

}  // namespace qbkit::platform::attr
