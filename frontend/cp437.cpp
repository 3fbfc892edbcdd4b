// The code page 437 table and UTF-8 conversion.
#include "frontend/cp437.h"

#include <algorithm>
#include <array>

#include "platform/text.h"

namespace qbkit::frontend {

namespace {

// clang-format off
// Glyphs of 00h-1Fh (the symbols the PC shows for control bytes), 20h-7Eh
// (ASCII), 7Fh (house) and 80h-FFh; one row per 16 bytes.
constexpr std::array<char32_t, 256> glyphs{
//  x0      x1      x2      x3      x4      x5      x6      x7      x8      x9      xA      xB      xC      xD      xE      xF
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 1x
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 2x
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 3x
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 4x
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 5x
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 6x
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 7x
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 8x
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 9x
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // Ax
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // Bx
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // Cx
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // Dx
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // Ex
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // Fx
};
// clang-format on

// (glyph, byte) sorted by glyph, for the way back.
struct Reverse {
    std::array<std::pair<char32_t, uint8_t>, 256> entries{};
    Reverse() {
        for (int byte = 0; byte < 256; ++byte) entries[byte] = {glyphs[byte], uint8_t(byte)};
        std::sort(entries.begin(), entries.end());
    }
};

const Reverse& reverse() {
    static const Reverse table;
    return table;
}

constexpr char32_t blank = U' ';

// One code point in UTF-8: up to four bytes.
struct Utf8 {
    std::array<char, 4> bytes{};
    uint8_t size = 0;
};

constexpr Utf8 encode(char32_t code_point) {
    Utf8 e;
    const auto put = [&e](unsigned value) { e.bytes[e.size++] = char(value); };
    if (code_point < 0x80) {
        put(code_point);
    } else if (code_point < 0x800) {
        put(0xC0 | code_point >> 6);
        put(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        put(0xE0 | code_point >> 12);
        put(0x80 | (code_point >> 6 & 0x3F));
        put(0x80 | (code_point & 0x3F));
    } else {
        put(0xF0 | code_point >> 18);
        put(0x80 | (code_point >> 12 & 0x3F));
        put(0x80 | (code_point >> 6 & 0x3F));
        put(0x80 | (code_point & 0x3F));
    }
    return e;
}

// The UTF-8 of every byte's glyph on the screen (00h as a blank).
constexpr std::array<Utf8, 256> screen_utf8 = [] {
    std::array<Utf8, 256> table{};
    for (int byte = 0; byte < 256; ++byte) table[byte] = encode(byte == 0 ? blank : glyphs[byte]);
    return table;
}();

// Printable ASCII is its own UTF-8; so is a kept line end.
bool is_own_utf8(char c, bool keep_line_ends) {
    return (c >= ' ' && c <= '~') || (keep_line_ends && c == '\n');
}

// Whether all eight bytes of `word` are printable ASCII (20h-7Eh): none
// below 20h, none with bit 7, none equal to 7Fh.
constexpr bool all_printable(uint64_t word) {
    using platform::any_byte_below, platform::byte_ones;
    return (word & platform::byte_high_bits) == 0 && !any_byte_below(word, ' ') &&
           !any_byte_below(word ^ (byte_ones * 0x7F), 1);
}

// Where the first byte from `i` on that is not its own UTF-8 stands:
// eight bytes at a time through the printable text, byte by byte through
// the word that holds another, and past a kept line end on to the next
// words.
size_t end_of_own_utf8(std::string_view text, size_t i, bool keep_line_ends) {
    for (;;) {
        while (i + sizeof(uint64_t) <= text.size() && all_printable(platform::byte_word(text, i)))
            i += sizeof(uint64_t);
        while (i < text.size() && is_own_utf8(text[i], false)) ++i;
        if (i == text.size() || !is_own_utf8(text[i], keep_line_ends)) return i;
        ++i;  // a kept line end
    }
}

// Copies runs that need no conversion whole and looks up the rest.
void append_text(std::string& out, std::string_view cp437, bool keep_line_ends) {
    size_t i = 0;
    while (i < cp437.size()) {
        const size_t run_start = i;
        i = end_of_own_utf8(cp437, i, keep_line_ends);
        out.append(cp437.data() + run_start, i - run_start);
        if (i == cp437.size()) break;
        const Utf8& glyph = screen_utf8[uint8_t(cp437[i++])];
        out.append(glyph.bytes.data(), glyph.size);
    }
}

std::string to_utf8(std::string_view cp437, bool keep_line_ends) {
    std::string out;
    out.reserve(cp437.size());
    append_text(out, cp437, keep_line_ends);
    return out;
}

}  // namespace

char32_t cp437_glyph(uint8_t byte) {
    return glyphs[byte];
}

std::optional<uint8_t> cp437_from_unicode(char32_t code_point) {
    const auto& entries = reverse().entries;
    const auto it = std::lower_bound(entries.begin(), entries.end(),
                                     std::pair<char32_t, uint8_t>{code_point, 0});
    if (it == entries.end() || it->first != code_point) return std::nullopt;
    return it->second;
}

void append_utf8(std::string& out, char32_t code_point) {
    const Utf8 e = encode(code_point);
    out.append(e.bytes.data(), e.size);
}

std::string cp437_to_utf8(std::string_view cp437) {
    return to_utf8(cp437, false);
}

std::string console_to_utf8(std::string_view cp437) {
    return to_utf8(cp437, true);
}

void append_console_utf8(std::string& out, std::string_view cp437) {
    append_text(out, cp437, true);
}

std::string without_raw_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = uint8_t(c);
        if ((byte < platform::ascii::blank && c != '\n') || byte == platform::ascii::del)
            append_utf8(out, cp437_glyph(byte));
        else
            out += c;
    }
    return out;
}

}  // namespace qbkit::frontend
