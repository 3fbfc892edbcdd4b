// The attribute byte's bits as the colour adapters read them, and colour
// numbers made into attributes.
#include "platform/attributes.h"

#include <gtest/gtest.h>

namespace qbkit::platform::attr {
namespace {

TEST(Attributes, BitsAreThoseOfTheTextModes) {
    EXPECT_EQ(foreground, 0x0F);
    EXPECT_EQ(intense, 0x08);
    EXPECT_EQ(background << background_shift, 0x70);
    EXPECT_EQ(blink, 0x80);
    EXPECT_EQ(mono_reverse, 0x70);
    EXPECT_EQ(mono_underline_foreground, 0x01);
}

struct Colours {
    int foreground, background;
    uint8_t attribute;
};
// clang-format off
const Colours colours[] = {
//    fg   bg   attribute
    {  7,   0,  0x07},  // the default grey on black
    { 15,   1,  0x1F},  // bright white on blue
    { 14,   4,  0x4E},  // yellow on red
    { 16,   0,  0x80},  // 16-31 blink
    { 31,   7,  0xFF},
    {  2,  12,  0x42},  // a background of 8-15 keeps its low three bits
    { 47,   0,  0x0F},  // bits above the fifth are ignored: 47 is 15, no blink
};
// clang-format on

TEST(Attributes, ColourNumbersMakeTheAttribute) {
    for (const Colours& c : colours)
        EXPECT_EQ(of_colours(c.foreground, c.background), c.attribute)
            << c.foreground << ", " << c.background;
}

}  // namespace
}  // namespace qbkit::platform::attr
