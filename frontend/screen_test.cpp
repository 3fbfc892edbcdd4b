#include "frontend/screen.h"

#include <gtest/gtest.h>

#include "frontend/test_support.h"
#include "platform/bda.h"
#include "platform/pc.h"

namespace qbkit::frontend {
namespace {

namespace bda = platform::bda;

struct ShapeCase {
    const char* what;
    bool monochrome;
    uint16_t shape;  // start line << 8 | end line
    bool visible, block;
};

// clang-format off
const ShapeCase shape_cases[] = {
    {"colour underline",         false, 0x0607, true,  false},
    {"colour block",             false, 0x0007, true,  true},
    {"colour lower half",        false, 0x0407, true,  false},
    {"colour upper half",        false, 0x0003, true,  true},
    {"bit 5: no cursor",         false, 0x2607, false, false},
    {"start below end: none",    false, 0x0706, false, false},
    {"mono underline",           true,  0x0B0C, true,  false},
    {"mono block",               true,  0x000D, true,  true},
    {"mono lines 6-7 are upper", true,  0x0607, true,  true},
};
// clang-format on

TEST(ScreenView, CursorShapes) {
    for (const auto& c : shape_cases) {
        platform::Pc pc(c.monochrome ? test_support::monochrome_config() : platform::PcConfig{});
        pc.memory().write16(bda::segment, bda::cursor_shape, c.shape);
        const CursorState cursor = ScreenView(pc).cursor();
        EXPECT_EQ(cursor.visible, c.visible) << c.what;
        if (c.visible) {
            EXPECT_EQ(cursor.block, c.block) << c.what;
        }
    }
}

// The cursor a poll works out from the BIOS data words is the view's cursor.
TEST(ScreenView, CursorFromItsWordsIsTheViewsCursor) {
    for (const auto& c : shape_cases) {
        platform::Pc pc(c.monochrome ? test_support::monochrome_config() : platform::PcConfig{});
        auto& memory = pc.memory();
        memory.write16(bda::segment, bda::cursor_shape, c.shape);
        for (const uint16_t columns : {40, 80}) {
            memory.write16(bda::segment, bda::screen_columns, columns);
            for (const uint16_t position : {0x0000, 0x1827, 0x184F, 0x1900}) {
                memory.write16(bda::segment, bda::cursor_pos, position);
                EXPECT_EQ(ScreenView::cursor_of(ScreenView::cursor_words(pc), c.monochrome),
                          ScreenView(pc).cursor())
                    << c.what << ", " << columns << " columns, position " << position;
            }
        }
    }
}

TEST(ScreenView, CursorAndCellsOfTheActivePage) {
    platform::Pc pc;
    auto& memory = pc.memory();
    memory.write8(bda::segment, bda::active_page, 2);
    memory.write16(bda::segment, bda::page_offset, 0x2000);
    memory.write16(bda::segment, uint16_t(bda::cursor_pos + 4), 0x0A05);  // row 10, column 5
    memory.write16(bda::segment, bda::cursor_shape, 0x0607);
    memory.write8(0xB800, 0x2000 + 2 * 81, 'q');
    memory.write8(0xB800, 0x2000 + 2 * 81 + 1, 0x1F);
    const ScreenView screen(pc);
    EXPECT_EQ(screen.cursor().row, 10);
    EXPECT_EQ(screen.cursor().column, 5);
    EXPECT_EQ(screen.cell(1, 1), (Cell{'q', 0x1F}));

    memory.write16(bda::segment, uint16_t(bda::cursor_pos + 4), 0x1900);  // row 25: off screen
    EXPECT_FALSE(ScreenView(pc).cursor().visible);
}

// The adapter decides where the screen is: a colour PC whose equipment word
// is changed to say monochrome still shows B800h, where PRINT writes.
TEST(ScreenView, SegmentOfTheAdapterNotOfTheEquipmentWord) {
    platform::Pc colour;
    colour.memory().write16(bda::segment, bda::equipment,
                            uint16_t(colour.memory().read16(bda::segment, bda::equipment) |
                                     platform::equip::video_mono));
    test_support::put_cells(colour.memory(), 0xB800, 0, "c", 0x07);
    test_support::put_cells(colour.memory(), 0xB000, 0, "m", 0x07);
    EXPECT_EQ(ScreenView(colour).cell(0, 0).character, 'c');
    EXPECT_FALSE(ScreenView(colour).monochrome());

    platform::Pc mono(test_support::monochrome_config());
    test_support::put_cells(mono.memory(), 0xB800, 0, "c", 0x07);
    test_support::put_cells(mono.memory(), 0xB000, 0, "m", 0x07);
    EXPECT_EQ(ScreenView(mono).cell(0, 0).character, 'm');
    EXPECT_TRUE(ScreenView(mono).monochrome());
}

}  // namespace
}  // namespace qbkit::frontend
