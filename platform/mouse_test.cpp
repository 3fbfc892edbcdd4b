// The mouse driver, INT 33h functions 0-8.
#include "platform/mouse.h"

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "platform/test_frontend.h"

namespace qbkit::platform {
namespace {

class MouseDriver : public testing::Test {
  protected:
    Regs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        Regs regs;
        regs.ax = ax;
        regs.bx = bx;
        regs.cx = cx;
        regs.dx = dx;
        pc.interrupt(0x33, regs);
        return regs;
    }
    Pc pc;
    Mouse& mouse = pc.mouse();
};

TEST_F(MouseDriver, ResetReportsTheDriverAndCentresThePointer) {
    mouse.move_to(10, 10);
    const Regs regs = call(0);
    EXPECT_EQ(regs.ax, 0xFFFF);
    EXPECT_EQ(regs.bx, 2);
    const Regs where = call(3);
    EXPECT_EQ(where.cx, 320);
    EXPECT_EQ(where.dx, 100);
    EXPECT_FALSE(mouse.pointer_visible());
}

// Graphics modes by their pixel rows, text modes by 8 units a text row
// (43 and 50 rows after the 8x8 font is loaded).
TEST_F(MouseDriver, TheVirtualScreenHasTheRowsOfTheMode) {
    struct Case {
        uint8_t mode;
        uint16_t font;  // AX of an INT 10h after the mode set, 0: none
        uint16_t last_row;
    };
    // clang-format off
    const Case cases[] = {
        {0x13, 0,      199}, {0x10, 0,      349}, {0x12, 0, 479}, {0x03, 0, 199},
        {0x03, 0x1112, 399},  // 400 lines: 50 rows
    };
    // clang-format on
    for (const Case c : cases) {
        Regs regs;
        regs.ax = c.mode;  // INT 10h 00h
        pc.interrupt(0x10, regs);
        if (c.font) {
            regs = {};
            regs.ax = c.font;
            pc.interrupt(0x10, regs);
        }
        call(0);
        EXPECT_EQ(call(3).dx, (c.last_row + 1) / 2) << int(c.mode);
        call(4, 0, 639, 1000);  // set position past the bottom
        EXPECT_EQ(call(3).dx, c.last_row) << int(c.mode);
        EXPECT_EQ(call(3).cx, 639) << int(c.mode);
    }
}

// The functions that report the pointer and the buttons let the frontend
// read what the user did first, as a keyboard poll does; the others do not.
TEST_F(MouseDriver, ReportsLookAtTheFrontendFirst) {
    TestFrontend frontend(pc);
    for (const uint16_t function : {0, 1, 2, 4, 7, 8}) call(function);
    EXPECT_TRUE(frontend.waits.empty());
    for (const uint16_t function : {3, 5, 6}) call(function);
    EXPECT_EQ(frontend.waits, std::vector<InputWait>(3, InputWait::mouse_poll));
}

TEST(MouseConfig, ThreeButtonsAndNone) {
    PcConfig config;
    config.mouse_buttons = 3;
    Pc three(config);
    Regs regs;
    three.interrupt(0x33, regs);
    EXPECT_EQ(regs.bx, 3);
    config.mouse_buttons = 0;
    Pc none(config);
    EXPECT_FALSE(none.mouse().installed());
    regs = {};
    none.mouse().service(regs);
    EXPECT_EQ(regs.ax, 0);
}

TEST_F(MouseDriver, ShowAndHideKeepACounter) {
    call(0);
    call(2);  // hidden twice now
    call(1);
    EXPECT_FALSE(mouse.pointer_visible());
    call(1);
    EXPECT_TRUE(mouse.pointer_visible());
    call(1);  // the counter stops at 0
    call(2);
    EXPECT_FALSE(mouse.pointer_visible());
}

TEST_F(MouseDriver, PositionAndButtons) {
    mouse.move_to(16, 24);
    mouse.set_buttons(0x03);
    const Regs regs = call(3);
    EXPECT_EQ(regs.bx, 3);
    EXPECT_EQ(regs.cx, 16);
    EXPECT_EQ(regs.dx, 24);
}

TEST_F(MouseDriver, SetPositionIsClampedToTheRanges) {
    call(4, 0, 700, 0xFFFF);  // x beyond the screen, y = -1
    const Regs regs = call(3);
    EXPECT_EQ(regs.cx, 639);
    EXPECT_EQ(regs.dx, 0);
}

TEST_F(MouseDriver, PressCountsRestartWhenRead) {
    mouse.move_to(40, 8);
    mouse.set_buttons(0x01);
    mouse.set_buttons(0x00);
    mouse.move_to(80, 16);
    mouse.set_buttons(0x01);
    Regs regs = call(5, 0);
    EXPECT_EQ(regs.ax, 1);  // held now
    EXPECT_EQ(regs.bx, 2);
    EXPECT_EQ(regs.cx, 80);  // where it was last pressed
    EXPECT_EQ(regs.dx, 16);
    EXPECT_EQ(call(5, 0).bx, 0);
    EXPECT_EQ(call(5, 1).bx, 0);  // the right button was never pressed
}

TEST_F(MouseDriver, ReleaseInformation) {
    mouse.set_buttons(0x02);
    mouse.move_to(8, 8);
    mouse.set_buttons(0x00);
    Regs regs = call(6, 1);
    EXPECT_EQ(regs.ax, 0);
    EXPECT_EQ(regs.bx, 1);
    EXPECT_EQ(regs.cx, 8);
    EXPECT_EQ(call(6, 1).bx, 0);
}

TEST_F(MouseDriver, RangesConfineThePointer) {
    call(7, 0, 0, 319);
    call(8, 0, 99, 0);  // given the wrong way round
    mouse.move_to(600, 150);
    const Regs regs = call(3);
    EXPECT_EQ(regs.cx, 319);
    EXPECT_EQ(regs.dx, 99);
    call(0);  // reset gives the whole screen back
    mouse.move_to(600, 150);
    EXPECT_EQ(call(3).cx, 600);
}

}  // namespace
}  // namespace qbkit::platform
