#include "frontend/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>

namespace qbkit::frontend {
namespace {

// The C library's own CP437 converter, an independent source for 80h-FFh
// (it reads 00h-7Fh as ASCII control characters, not as the screen's glyphs).
std::string iconv_utf8(uint8_t byte) {
    iconv_t cd = iconv_open("UTF-8", "CP437");
    EXPECT_NE(cd, iconv_t(-1));
    char in[1] = {char(byte)};
    char out[8] = {};
    char* in_ptr = in;
    char* out_ptr = out;
    size_t in_left = 1, out_left = sizeof out;
    iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    iconv_close(cd);
    return std::string(out, sizeof out - out_left);
}

TEST(Cp437, UpperHalfAgreesWithTheCLibrary) {
    for (int byte = 0x80; byte < 0x100; ++byte) {
        std::string mine;
        append_utf8(mine, cp437_glyph(uint8_t(byte)));
        EXPECT_EQ(mine, iconv_utf8(uint8_t(byte))) << "byte " << byte;
    }
}

TEST(Cp437, AllGlyphsDistinctAndRoundTrip) {
    std::set<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t glyph = cp437_glyph(uint8_t(byte));
        EXPECT_TRUE(seen.insert(glyph).second) << "byte " << byte;
        EXPECT_EQ(cp437_from_unicode(glyph), uint8_t(byte));
    }
}

TEST(Cp437, SymbolsOfTheControlBytes) {
    struct Case {
        uint8_t byte;
        char32_t glyph;
    };
    const Case cases[] = {{0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x0D, U'♪'},
                          {0x10, U'►'}, {0x1F, U'▼'}, {0x7F, U'⌂'}, {0xFF, U'\u00A0'}};
    for (const auto& c : cases) EXPECT_EQ(cp437_glyph(c.byte), c.glyph) << int(c.byte);
}

TEST(Cp437, NoByteForCharactersOutsideTheCodePage) {
    EXPECT_EQ(cp437_from_unicode(U'€'), std::nullopt);
    EXPECT_EQ(cp437_from_unicode(U'ш'), std::nullopt);
}

TEST(Cp437, ScreenAndConsoleText) {
    EXPECT_EQ(cp437_to_utf8(std::string("\xC9\xCD\xBB\0x\n", 6)), "╔═╗ x◙");
    EXPECT_EQ(console_to_utf8("\x01 ok\n\xB0"), "☺ ok\n░");
}

// Text is converted several bytes at a time where it is plain ASCII: every
// byte, at every place of a longer text, must come out as it does alone.
TEST(Cp437, EveryByteAnywhereInALongerTextConvertsAsItsGlyph) {
    const std::string plain = "The quick brown fox jumps";
    for (int byte = 0; byte < 256; ++byte) {
        std::string alone;
        if (byte == '\n') {
            alone = "\n";
        } else {
            append_utf8(alone, byte == 0 ? U' ' : cp437_glyph(uint8_t(byte)));
        }
        for (size_t at = 0; at <= plain.size(); ++at) {
            std::string text = plain;
            text.insert(at, 1, char(byte));
            const std::string expected = plain.substr(0, at) + alone + plain.substr(at);
            EXPECT_EQ(console_to_utf8(text), expected) << "byte " << byte << " at " << at;
            std::string appended = "kept";
            append_console_utf8(appended, text);
            EXPECT_EQ(appended, "kept" + expected);
        }
    }
}

TEST(Cp437, MessagesShowControlCodesAsGlyphsAndKeepTheirUtf8) {
    EXPECT_EQ(without_raw_controls("a\x1B[2J\tb\n\x7F"), "a\u2190[2J\u25CBb\n\u2302");
    EXPECT_EQ(without_raw_controls("caf\u00E9 \u2190"), "caf\u00E9 \u2190");
}

}  // namespace
}  // namespace qbkit::frontend
