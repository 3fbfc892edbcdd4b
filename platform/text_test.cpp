// The eight-bytes-at-a-time test against a look at each byte.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace qbkit::platform {
namespace {

TEST(TextControlCodes, AreThoseOfAscii) {
    EXPECT_EQ(ascii::bel, 0x07);
    EXPECT_EQ(ascii::backspace, 0x08);
    EXPECT_EQ(ascii::tab, 0x09);
    EXPECT_EQ(ascii::lf, 0x0A);
    EXPECT_EQ(ascii::cr, 0x0D);
    EXPECT_EQ(ascii::ctrl_z, 0x1A);
    EXPECT_EQ(ascii::esc, 0x1B);
    EXPECT_EQ(ascii::blank, 0x20);
    EXPECT_EQ(ascii::del, 0x7F);
}

TEST(TextUpperCase, IsThatOfTheLettersAToZAlone) {
    EXPECT_EQ(ascii_upper("dir *.bas"), "DIR *.BAS");
    EXPECT_EQ(ascii_upper(std::string_view("\x82t\xe9")), "\x82T\xe9");  // no locale's letters
    EXPECT_TRUE(same_upper("Form.Dat", "FORM.DAT"));
    EXPECT_FALSE(same_upper("FORM.DAT", "FORM.DA"));
}

bool any_byte_below_one_by_one(uint64_t word, uint8_t n) {
    for (int i = 0; i < 8; ++i)
        if (uint8_t(word >> (8 * i)) < n) return true;
    return false;
}

// Words whose bytes lie around the bound and at the ends of the byte
// range, one odd byte in every position, and random words besides.
TEST(TextEightBytes, AnyByteBelowAgreesWithALookAtEachByte) {
    const uint8_t bounds[] = {1, 14, 32, 0x7F, 0x80};
    std::mt19937_64 random(1991);
    for (const uint8_t n : bounds) {
        const std::array<uint8_t, 7> fillers = {uint8_t(n - 1), n,   uint8_t(n + 1), 0x00, 0x7F,
                                                0x80,           0xFF};
        for (const uint8_t filler : fillers) {
            for (const uint8_t odd : fillers) {
                for (int position = 0; position < 8; ++position) {
                    const uint64_t word = (byte_ones * filler & ~(uint64_t{0xFF} << 8 * position)) |
                                          uint64_t{odd} << 8 * position;
                    EXPECT_EQ(any_byte_below(word, n), any_byte_below_one_by_one(word, n))
                        << std::hex << word << " below " << int(n);
                }
            }
        }
        for (int i = 0; i < 2000; ++i) {
            const uint64_t word = random();
            ASSERT_EQ(any_byte_below(word, n), any_byte_below_one_by_one(word, n))
                << std::hex << word << " below " << int(n);
        }
    }
}

}  // namespace
}  // namespace qbkit::platform
