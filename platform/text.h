// Text helpers of the PC: the control codes, upper case as DOS makes
// it, and the test of eight bytes at a time that PRINT's scan for control
// codes and the frontend's UTF-8 conversion share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qbkit::platform {

// --- control codes

namespace ascii {
inline constexpr uint8_t bel = 7, backspace = 8, tab = 9, lf = 10, cr = 13, ctrl_z = 0x1A, esc = 27,
                         blank = ' ', del = 0x7F;
}  // namespace ascii

// --- upper case

// As DOS and the run time make it: the letters a-z only, so that no locale
// of the host takes part (COMMAND$, environment and routine names).
constexpr char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

inline std::string ascii_upper(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](char c) { return ascii_upper(c); });
    return out;
}

// Whether two texts are the same once both are upper-cased so.
inline bool same_upper(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b,
                              [](char x, char y) { return ascii_upper(x) == ascii_upper(y); });
}

// --- eight bytes at a time

inline constexpr uint64_t byte_ones = 0x0101010101010101;
inline constexpr uint64_t byte_high_bits = 0x8080808080808080;

// Eight bytes of `text` from `at` as one word (at + 8 <= text.size()).
inline uint64_t byte_word(std::string_view text, size_t at) {
    uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    return word;
}

// Whether any byte of `word` is below `n`, for n up to 128.
constexpr bool any_byte_below(uint64_t word, uint8_t n) {
    return ((word - byte_ones * n) & ~word & byte_high_bits) != 0;
}

}  // namespace qbkit::platform
