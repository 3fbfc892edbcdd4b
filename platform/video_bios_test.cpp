// INT 10h text services and INT 05h print screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/bda.h"
#include "platform/devices.h"
#include "platform/direct_video.h"
#include "platform/pc.h"
#include "platform/test_frontend.h"
#include "platform/trace_matcher.h"

namespace qbkit::platform {
namespace {

class VideoBios : public ::testing::Test {
  protected:
    Regs call(uint8_t ah, uint8_t al = 0, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        Regs regs;
        regs.ax = uint16_t(ah << 8 | al);
        regs.bx = bx;
        regs.cx = cx;
        regs.dx = dx;
        pc.interrupt(0x10, regs);
        return regs;
    }
    static uint16_t rc(int row, int column) { return uint16_t(row << 8 | column); }
    uint16_t cell(int row, int column, int page = 0) const {
        return pc.memory().read16(pc.video_segment(),
                                  uint16_t(page * 0x1000 + (row * 80 + column) * 2));
    }
    void put(int row, int column, std::string_view text, uint8_t attribute) {
        for (char c : text) {
            pc.memory().write16(pc.video_segment(), uint16_t((row * 80 + column++) * 2),
                                uint16_t(attribute << 8 | uint8_t(c)));
        }
    }
    std::string row_text(int row, int first = 0, int count = 80) const {
        std::string text;
        for (int column = first; column < first + count; ++column)
            text += char(cell(row, column) & 0xFF);
        return text;
    }
    uint16_t cursor(int page = 0) const {
        return pc.memory().read16(bda::segment, uint16_t(bda::cursor_pos + 2 * page));
    }

    Pc pc;
    TestFrontend frontend{pc};
};

TEST_F(VideoBios, SetAndReadCursorPerPage) {
    call(0x02, 0, 0x0100, 0, rc(12, 34));  // page 1
    EXPECT_EQ(cursor(1), rc(12, 34));
    EXPECT_EQ(cursor(0), 0);
    const Regs regs = call(0x03, 0, 0x0100);
    EXPECT_EQ(regs.dx, rc(12, 34));
    EXPECT_EQ(regs.cx, 0x0607);
}

TEST_F(VideoBios, CursorShapeIsKeptForTheFrontend) {
    call(0x01, 0, 0, 0x2000);  // start line 20h: hidden
    EXPECT_EQ(pc.memory().read16(bda::segment, bda::cursor_shape), 0x2000);
    EXPECT_EQ(call(0x03).cx, 0x2000);
}

TEST_F(VideoBios, SelectPageMovesThePageOffset) {
    call(0x05, 2);
    EXPECT_EQ(pc.memory().read8(bda::segment, bda::active_page), 2);
    EXPECT_EQ(pc.memory().read16(bda::segment, bda::page_offset), 0x2000);
    EXPECT_EQ(call(0x0F).bh(), 2);
    call(0x05, 9);  // no such page: nothing changes
    EXPECT_EQ(call(0x0F).bh(), 2);
}

TEST_F(VideoBios, ReadAndWriteCellsLeaveTheCursor) {
    call(0x02, 0, 0, 0, rc(3, 78));
    call(0x09, 'x', 0x001E, 4);  // 4 cells wrap onto the next row
    EXPECT_EQ(cell(3, 78), 0x1E78);
    EXPECT_EQ(cell(4, 1), 0x1E78);
    EXPECT_EQ(cell(4, 2), 0x0720);
    EXPECT_EQ(cursor(), rc(3, 78));
    call(0x0A, 'y', 0x0000, 1);  // character only
    EXPECT_EQ(cell(3, 78), 0x1E79);
    EXPECT_EQ(call(0x08).ax, 0x1E79);
}

TEST_F(VideoBios, ScrollUpMovesRowsAndFillsTheBottom) {
    put(1, 0, "one", 0x17);
    put(2, 0, "two", 0x17);
    call(0x06, 1, 0x4F00, rc(1, 0), rc(2, 1));  // columns 0-1 only
    EXPECT_EQ(row_text(1, 0, 3), "twe");
    EXPECT_EQ(cell(2, 0), 0x4F20);
    EXPECT_EQ(cell(2, 2), 0x176F);  // outside the rectangle
}

TEST_F(VideoBios, ScrollDownMovesRowsAndFillsTheTop) {
    put(10, 5, "abc", 0x07);
    call(0x07, 2, 0x1200, rc(10, 5), rc(24, 79));
    EXPECT_EQ(row_text(12, 5, 3), "abc");
    EXPECT_EQ(cell(10, 5), 0x1220);
    EXPECT_EQ(cell(11, 6), 0x1220);
}

TEST_F(VideoBios, ScrollByZeroOrTooManyLinesBlanksTheRectangle) {
    for (uint8_t lines : {0, 30}) {
        put(5, 5, "keep", 0x07);
        call(0x06, lines, 0x7000, rc(5, 6), rc(6, 7));
        EXPECT_EQ(row_text(5, 5, 4), "k  p") << int(lines);
        EXPECT_EQ(cell(5, 6), 0x7020);
        EXPECT_EQ(cell(6, 7), 0x7020);
    }
}

// A scroll that moves rows counts as one, as a PRINT's scroll does, so
// the stream frontend tells a listing in a window from output in place;
// blanking a rectangle moves nothing.
TEST_F(VideoBios, ScrollsThatMoveRowsAreCounted) {
    const struct {
        uint8_t function, lines;
        uint16_t bottom_right;
        uint64_t counted;
    } cases[] = {
        {0x06, 1, rc(10, 40), 1},  {0x07, 3, rc(10, 40), 1}, {0x06, 0, rc(10, 40), 0},
        {0x07, 11, rc(10, 40), 0},  // as many lines as the rectangle holds
        {0x06, 1, rc(0, 40), 0},    // a rectangle of one row
    };
    for (const auto& c : cases) {
        const uint64_t before = pc.memory().scrolls();
        call(c.function, c.lines, 0x0700, rc(0, 0), c.bottom_right);
        EXPECT_EQ(pc.memory().scrolls() - before, c.counted)
            << int(c.function) << " by " << int(c.lines);
    }
    const uint64_t before = pc.memory().scrolls();
    call(0x02, 0, 0, 0, rc(24, 0));
    call(0x0E, '\n');  // the teletype scrolls the page
    EXPECT_EQ(pc.memory().scrolls() - before, 1u);
}

// A column count a program scribbled into the BIOS data area is taken as
// its low byte, as the BIOS takes it: with FFFFh there, a linefeed on the
// last row scrolls 25 rows of 255 cells, not of 65,535.
TEST_F(VideoBios, TheTeletypeTakesTheColumnCountsLowByte) {
    constexpr uint64_t most_stores = 25 * 255 * 2;
    pc.memory().write16(bda::segment, bda::screen_columns, 0xFFFF);
    call(0x02, 0, 0, 0, rc(24, 0));
    const uint64_t before = pc.memory().video_stores();
    call(0x0E, '\n');
    EXPECT_LE(pc.memory().video_stores() - before, most_stores);
    EXPECT_EQ(call(0x0F).ah(), 0xFF);
}

TEST_F(VideoBios, ScrollCornersBeyondTheScreenArePulledIn) {
    put(24, 79, "z", 0x07);
    call(0x06, 0, 0x0100, rc(24, 79), rc(200, 200));
    EXPECT_EQ(cell(24, 79), 0x0120);
    EXPECT_EQ(cell(0, 0), 0x0720);  // nothing written past the end wrapped round
}

TEST_F(VideoBios, TeletypeWritesAndActsOnControlCharacters) {
    put(0, 0, "....", 0x1F);
    for (char c : std::string("ab\bc\rd\n\a")) call(0x0E, uint8_t(c));
    EXPECT_EQ(row_text(0, 0, 4), "dc..");
    EXPECT_EQ(cell(0, 0), 0x1F64);  // the attribute on screen is kept
    EXPECT_EQ(cursor(), rc(1, 1));
    EXPECT_EQ(frontend.bells, 1);
    EXPECT_GT(frontend.presents, 0);
}

TEST_F(VideoBios, TeletypeWrapsAtTheRowEnd) {
    call(0x02, 0, 0, 0, rc(0, 79));
    call(0x0E, 'e');
    EXPECT_EQ(cell(0, 79) & 0xFF, 'e');
    EXPECT_EQ(cursor(), rc(1, 0));
}

TEST_F(VideoBios, TeletypeScrollsThePageAtTheBottom) {
    // A line feed on the last row, and a character in the last cell: both
    // scroll the page one row, filled with the attribute at the cursor.
    const struct {
        uint16_t from;
        char character;
        std::string_view row23;  // columns 76-79 afterwards
        uint16_t row24_fill;
        uint16_t cursor;
    } cases[] = {
        {rc(24, 2), '\n', "..:;", 0x4E20, rc(24, 2)},
        {rc(24, 79), 'w', "..:w", 0x4E20, rc(24, 0)},
    };
    for (const auto& c : cases) {
        put(1, 0, "second", 0x07);
        put(24, 0, "last", 0x4E);
        put(24, 76, "..:;", 0x2F);
        call(0x02, 0, 0, 0, c.from);
        call(0x0E, uint8_t(c.character));
        EXPECT_EQ(row_text(0, 0, 6), "second");
        EXPECT_EQ(row_text(23, 0, 4), "last");
        EXPECT_EQ(row_text(23, 76, 4), c.row23);
        EXPECT_EQ(cell(23, 79) >> 8, 0x2F);  // attributes move with their characters
        EXPECT_EQ(cell(24, 0), c.row24_fill);
        EXPECT_EQ(cursor(), c.cursor);
    }
}

TEST_F(VideoBios, TeletypeOnAnotherPageLeavesPageZero) {
    call(0x02, 0, 0x0100, 0, rc(0, 0));
    call(0x0E, 'q', 0x0100);
    EXPECT_EQ(cell(0, 0, 1) & 0xFF, 'q');
    EXPECT_EQ(cell(0, 0), 0x0720);
    EXPECT_EQ(cursor(1), rc(0, 1));
}

TEST_F(VideoBios, VideoState) {
    const Regs regs = call(0x0F);
    EXPECT_EQ(frontend.presents, 0);  // nothing to show after a read
    EXPECT_EQ(regs.al(), 3);
    EXPECT_EQ(regs.ah(), 80);
    EXPECT_EQ(regs.bh(), 0);
}

TEST_F(VideoBios, SetModeClearsTheScreenAndUpdatesTheDataArea) {
    put(0, 0, "gone", 0x1F);
    call(0x02, 0, 0, 0, rc(5, 5));
    call(0x00, 0x01);
    const Regs regs = call(0x0F);
    EXPECT_EQ(regs.al(), 1);
    EXPECT_EQ(regs.ah(), 40);
    EXPECT_EQ(pc.memory().read16(bda::segment, bda::page_bytes), 0x0800);
    EXPECT_EQ(cell(0, 0), 0x0720);
    EXPECT_EQ(cursor(), 0);
}

TEST_F(VideoBios, SetModeWithBit7KeepsTheScreen) {
    put(0, 0, "kept", 0x1F);
    call(0x00, 0x83);
    EXPECT_EQ(row_text(0, 0, 4), "kept");
}

TEST_F(VideoBios, MonochromeModeIsRefusedOnAColourAdapter) {
    Trace trace;
    pc.set_trace(&trace);
    call(0x00, 0x07);
    EXPECT_EQ(call(0x0F).al(), 3);
    EXPECT_EQ(trace.count(TraceKind::unhandled, 0x10), 1u);
}

struct PaletteCase {
    uint8_t before;  // at 0040:0066
    uint8_t bh, bl;
    uint8_t after;  // at 0040:0066 and written to port 3D9h
};

TEST_F(VideoBios, ColourPaletteWritesTheSelectRegisterAndKeepsTheOtherBits) {
    // clang-format off
    const PaletteCase cases[] = {
    //   before  BH  BL     after
        {0x00,   0,  0x04,  0x04},  // border colour
        {0x20,   0,  0x0E,  0x2E},  // the graphics palette stays
        {0xFF,   0,  0x01,  0xE1},  // bits 5-7 stay, bit 4 is the call's
        {0x00,   0,  0x1C,  0x1C},  // BL bit 4: intensity
        {0x00,   0,  0xE3,  0x03},  // BL bits 5-7 are not the border's
        {0x1F,   1,  0x01,  0x3F},  // palette 1, border and intensity stay
        {0x3F,   1,  0x00,  0x1F},  // palette 0
        {0x00,   1,  0xFE,  0x00},  // only BL bit 0 picks the palette
    };
    // clang-format on
    for (const auto& c : cases) {
        pc.memory().write8(bda::segment, bda::crt_palette, c.before);
        Trace trace;
        pc.set_trace(&trace);
        call(0x0B, 0, uint16_t(c.bh << 8 | c.bl));
        pc.set_trace(nullptr);
        char expected[32];
        std::snprintf(expected, sizeof expected, "int 10 ; out 3D9 =%02X", c.after);
        EXPECT_TRUE(testing::trace_matches(trace, expected)) << int(c.bh) << ' ' << int(c.bl);
        EXPECT_EQ(pc.memory().read8(bda::segment, bda::crt_palette), c.after) << int(c.bl);
    }
}

TEST(VideoBiosMono, ColourPaletteChangesNothing) {
    PcConfig config;
    config.adapter = Adapter::mda;
    Pc pc(config);
    constexpr uint8_t before = 0x25;
    pc.memory().write8(bda::segment, bda::crt_palette, before);
    Trace trace;
    pc.set_trace(&trace);
    for (const uint16_t bx : {0x0001, 0x0101}) {
        Regs regs;
        regs.ax = 0x0B00;
        regs.bx = bx;
        pc.interrupt(0x10, regs);
    }
    EXPECT_TRUE(testing::trace_matches(trace, "int 10 ; int 10"));
    EXPECT_EQ(pc.memory().read8(bda::segment, bda::crt_palette), before);
}

TEST_F(VideoBios, ColourPaletteOtherThanBorderOrPaletteIsUnhandled) {
    pc.memory().write8(bda::segment, bda::crt_palette, 0x21);
    Trace trace;
    pc.set_trace(&trace);
    call(0x0B, 0, 0x0203);
    EXPECT_TRUE(testing::trace_matches(trace, "int 10 ax=0B00 ; unhandled 10 ax=0B00"));
    EXPECT_EQ(pc.memory().read8(bda::segment, bda::crt_palette), 0x21);
}

struct EgaCase {
    Adapter adapter;
    uint16_t bx, cx;  // after the call, which starts with BX = 0010h, CX = FFFFh
};

TEST(VideoBiosEga, InformationOnlyFromAnEgaClassBios) {
    // clang-format off
    const EgaCase cases[] = {
    //   adapter        BX      CX
        {Adapter::vga,  0x0003, 0x0009},
        {Adapter::ega,  0x0003, 0x0009},
        {Adapter::cga,  0x0010, 0xFFFF},
        {Adapter::mda,  0x0010, 0xFFFF},
    };
    // clang-format on
    for (const auto& c : cases) {
        PcConfig config;
        config.adapter = c.adapter;
        Pc pc(config);
        Regs regs;
        regs.ax = 0x1200;
        regs.bx = 0x0010;
        regs.cx = 0xFFFF;
        pc.interrupt(0x10, regs);
        EXPECT_EQ(regs.bx, c.bx) << int(c.adapter);
        EXPECT_EQ(regs.cx, c.cx) << int(c.adapter);
    }
}

TEST_F(VideoBios, PrintScreenSendsTheDisplayedPageTrimmed) {
    put(0, 0, "Hello  ", 0x07);
    put(2, 78, "ab", 0x07);
    Regs regs;
    pc.interrupt(0x05, regs);
    std::string expected = "Hello\r\n\r\n" + std::string(78, ' ') + "ab\r\n";
    for (int row = 3; row < 25; ++row) expected += "\r\n";
    EXPECT_EQ(pc.printer().output(), expected);
    EXPECT_EQ(pc.memory().read8(bda::segment, bda::print_screen), 0);
}

TEST(PrintScreen, WithoutAPrinterFailsAndPrintsNothing) {
    PcConfig config;
    config.printers = 0;
    Pc pc(config);
    Regs regs;
    pc.interrupt(0x05, regs);
    EXPECT_EQ(pc.printer().output(), "");
    EXPECT_EQ(pc.memory().read8(bda::segment, bda::print_screen), 0xFF);
}

TEST(VideoBiosMono, WorksOnSegmentB000) {
    PcConfig config;
    config.adapter = Adapter::mda;
    Pc pc(config);
    Regs regs;
    regs.ax = 0x0E4D;
    pc.interrupt(0x10, regs);
    EXPECT_EQ(pc.memory().read16(video::mono_segment, 0), 0x074D);
    regs.ax = 0x0F00;
    pc.interrupt(0x10, regs);
    EXPECT_EQ(regs.al(), 7);
}

// --- rows beyond 25: the scan lines chosen, the 8x8 font loaded

// A PC of `adapter` in mode 3 after INT 10h 12h / BL=30h with `scan_lines`
// (AL; none when negative), the mode set again and INT 10h 11h `font`.
struct TextModeCase {
    Adapter adapter;
    int scan_lines;  // AL of 12h/30h, -1: none
    uint8_t font;    // AL of 11h
    int rows;        // 0040:0084 + 1 afterwards
    int char_height;
    uint16_t page_bytes;
    int pages;  // INT 10h 05h takes 0 .. pages - 1
    bool unhandled;
};

TEST(VideoBiosRows, FontLoadsFitTheRowsToTheScanLines) {
    // clang-format off
    const TextModeCase cases[] = {
    //   adapter        lines  font  rows  height  page bytes  pages  unhandled
        {Adapter::vga,  -1,    0x12, 50,   8,      0x2000,     4,     false},  // 400 lines
        {Adapter::vga,   1,    0x12, 43,   8,      0x1B00,     4,     false},  // 350 lines
        {Adapter::vga,   1,    0x11, 25,   14,     0x1000,     8,     false},
        {Adapter::vga,  -1,    0x14, 25,   16,     0x1000,     8,     false},
        {Adapter::vga,   0,    0x12, 25,   8,      0x1000,     8,     false},  // 200 lines
        {Adapter::ega,  -1,    0x12, 43,   8,      0x1B00,     4,     false},
        {Adapter::ega,  -1,    0x14, 25,   14,     0x1000,     8,     true},   // no 8x16 font
        {Adapter::cga,  -1,    0x12, 25,   0,      0x1000,     4,     true},
    };
    // clang-format on
    for (const auto& c : cases) {
        PcConfig config;
        config.adapter = c.adapter;
        Pc pc(config);
        Trace trace;
        pc.set_trace(&trace);
        Regs regs;
        if (c.scan_lines >= 0) {
            regs.ax = uint16_t(0x1200 | c.scan_lines);
            regs.bx = 0x0030;
            pc.interrupt(0x10, regs);
            EXPECT_EQ(regs.al(), 0x12) << int(c.adapter) << " " << c.scan_lines;
        }
        regs = {};
        regs.ax = 0x0003;
        pc.interrupt(0x10, regs);
        regs = {};
        regs.ax = uint16_t(0x1100 | c.font);
        pc.interrupt(0x10, regs);
        const BiosDataView data(pc.memory());
        const std::string which = std::to_string(int(c.adapter)) + " font " +
                                  std::to_string(c.font) + " lines " + std::to_string(c.scan_lines);
        EXPECT_EQ(direct_video::screen_rows(pc), c.rows) << which;
        EXPECT_EQ(data.char_height(), c.char_height) << which;
        EXPECT_EQ(data.page_bytes(), c.page_bytes) << which;
        EXPECT_EQ(trace.count(TraceKind::unhandled, 0x10), c.unhandled ? 1u : 0u) << which;
        for (const int page : {c.pages - 1, c.pages}) {
            regs = {};
            regs.ax = uint16_t(0x0500 | page);
            pc.interrupt(0x10, regs);
        }
        EXPECT_EQ(data.active_page(), c.pages - 1) << which;
        EXPECT_EQ(data.page_offset(), (c.pages - 1) * c.page_bytes) << which;
    }
}

TEST(VideoBiosRows, ScanLinesAreAVgaFunction) {
    for (const Adapter adapter : {Adapter::ega, Adapter::cga}) {
        PcConfig config;
        config.adapter = adapter;
        Pc pc(config);
        Trace trace;
        pc.set_trace(&trace);
        Regs regs;
        regs.ax = 0x1202;
        regs.bx = 0x0030;
        pc.interrupt(0x10, regs);
        EXPECT_EQ(regs.al(), 0x02) << int(adapter);
        EXPECT_EQ(trace.count(TraceKind::unhandled, 0x10), 1u) << int(adapter);
    }
}

TEST(VideoBiosRows, AModeSetGivesTwentyFiveRowsAgain) {
    Pc pc;
    Regs regs;
    regs.ax = 0x1112;
    pc.interrupt(0x10, regs);
    ASSERT_EQ(direct_video::screen_rows(pc), 50);
    regs = {};
    regs.ax = 0x0003;
    pc.interrupt(0x10, regs);
    EXPECT_EQ(direct_video::screen_rows(pc), 25);
    EXPECT_EQ(BiosDataView(pc.memory()).char_height(), 16);
    EXPECT_EQ(BiosDataView(pc.memory()).page_bytes(), 0x1000);
}

TEST(VideoBiosRows, TheFontIsATextModeFunction) {
    Pc pc;
    Trace trace;
    pc.set_trace(&trace);
    Regs regs;
    regs.ax = 0x0012;  // 640 x 480, 30 rows of 16 lines
    pc.interrupt(0x10, regs);
    regs = {};
    regs.ax = 0x1112;
    pc.interrupt(0x10, regs);
    EXPECT_EQ(direct_video::screen_rows(pc), 30);
    EXPECT_EQ(trace.count(TraceKind::unhandled, 0x10), 1u);
}

// In 50 rows the services reach row 49: teletype scrolls there, and print
// screen prints 50 lines.
TEST(VideoBiosRows, TeletypeAndPrintScreenUseTheRowsInForce) {
    Pc pc;
    Regs regs;
    regs.ax = 0x1112;
    pc.interrupt(0x10, regs);
    regs = {};
    regs.ax = 0x0200;
    regs.dx = uint16_t(48 << 8);
    pc.interrupt(0x10, regs);
    for (const char c : std::string_view("a\r\nb\r\n")) {
        regs = {};
        regs.ax = uint16_t(0x0E00 | uint8_t(c));
        pc.interrupt(0x10, regs);
    }
    const auto character = [&](int row) {
        return char(pc.memory().read8(pc.video_segment(), uint16_t(row * 160)));
    };
    EXPECT_EQ(character(47), 'a');  // scrolled up once, from row 48
    EXPECT_EQ(character(48), 'b');
    EXPECT_EQ(BiosDataView(pc.memory()).cursor_position(0), 49 << 8);
    regs = {};
    pc.interrupt(0x05, regs);
    std::string expected;
    for (int row = 0; row < 50; ++row)
        expected += std::string(row == 47 ? "a" : row == 48 ? "b" : "") + "\r\n";
    EXPECT_EQ(pc.printer().output(), expected);
}

}  // namespace
}  // namespace qbkit::platform
