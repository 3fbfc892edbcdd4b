#include <cstdint>
#include <string>

#include "formlib/test_support.h"
#include "platform/bda.h"
#include "platform/devices.h"
#include "platform/trace.h"
#include "platform/trace_matcher.h"

namespace qbkit::formlib {
namespace {

using platform::TraceKind;
constexpr uint16_t colour_status = 0x3DA;

class ScreenTest : public testing::FormlibTest {
  protected:
    explicit ScreenTest(void (*adjust)(platform::PcConfig&) = nullptr) : FormlibTest(adjust) {
        pc.set_trace(&trace, platform::Pc::VideoTrace::on);
    }
    ~ScreenTest() override { pc.set_trace(nullptr); }

    ::testing::AssertionResult traced(std::string_view transcript) {
        return platform::testing::trace_matches(trace, transcript);
    }

    // The routine's own accesses only: the trace starts afresh with each call.
    void run(std::string_view name, std::vector<uint16_t> words) {
        trace.clear();
        call(name, std::move(words));
    }
    void quikprt(std::string_view text, int16_t row, int16_t column, int16_t attribute) {
        run("QUIKPRT", {string_var(text), int_var(row), int_var(column), int_var(attribute)});
    }
    void boxes(int16_t selector, int16_t style, int16_t colour) {
        run("BOXES", {int_var(selector), int_var(style), int_var(colour)});
    }
    void scroll(std::string_view routine, int16_t lines, int16_t top, int16_t left, int16_t bottom,
                int16_t right) {
        run(routine,
            {int_var(lines), int_var(top), int_var(left), int_var(bottom), int_var(right)});
    }
    // New retraces the trace shows beginning on the colour status port: reads
    // of bit 0 that find it set after a read that found it clear.
    int retrace_starts() const {
        int starts = 0;
        bool last = true;
        for (const auto& e : trace.events()) {
            if (e.kind != TraceKind::port_read || e.number != colour_status) continue;
            const bool now = e.value & platform::video::status_retrace;
            if (now && !last) ++starts;
            last = now;
        }
        return starts;
    }
    // What lands past page 0's last cell or before its first is left out,
    // and a row off the screen writes nothing; only the cells written are
    // waited for.
    void expect_quikprt_keeps_to_the_page() {
        const bool monochrome = pc.config().adapter == platform::Adapter::mda;
        for (const auto& c : platform::testing::off_page_runs) {
            SCOPED_TRACE(::testing::Message() << c.row << "," << c.column);
            fill_screen('.', 0x07);
            guard_off_page();
            quikprt(c.text, c.row, c.column, 0x1E);
            EXPECT_TRUE(off_page_untouched());
            if (c.written.empty()) {
                EXPECT_TRUE(trace.events().empty());
                continue;
            }
            const std::string cells = "(" +
                                      std::string(monochrome ? "store *"
                                                             : "retrace 3DA store * ; "
                                                               "retrace 3DA store *") +
                                      ")x" + std::to_string(c.written.size());
            EXPECT_TRUE(traced(monochrome ? cells : "cli ; " + cells + " ; sti"));
            EXPECT_EQ(chars(c.first_row, c.first_column, int(c.written.size())), c.written);
            EXPECT_EQ(attr_at(c.first_row, c.first_column), 0x1E);
        }
    }
    void set_video_mode_byte(uint8_t mode) {
        pc.memory().write8(platform::bda::segment, platform::bda::video_mode, mode);
    }

    platform::Trace trace;
};

class MonoScreenTest : public ScreenTest {
  protected:
    MonoScreenTest()
        : ScreenTest([](platform::PcConfig& c) { c.adapter = platform::Adapter::mda; }) {}
};

class NarrowScreenTest : public ScreenTest {
  protected:
    NarrowScreenTest() : ScreenTest([](platform::PcConfig& c) { c.columns = 40; }) {}
};

// --- QUIKPRT

TEST_F(ScreenTest, QuikprtOfAnEmptyStringWritesNothing) {
    fill_screen('.', 0x07);
    quikprt("", 1, 1, 0x1F);
    EXPECT_EQ(chars(1, 1, 3), "...");
    EXPECT_EQ(attr_at(1, 1), 0x07);
    EXPECT_EQ(trace.count(TraceKind::port_read), 0u);
}

TEST_F(ScreenTest, QuikprtWrapsToTheNextRowWithItsAttribute) {
    quikprt("ABCDE", 1, 79, 0x1E);
    EXPECT_EQ(chars(1, 79, 2), "AB");
    EXPECT_EQ(chars(2, 1, 3), "CDE");
    for (const auto& [row, column] : {std::pair{1, 79}, {1, 80}, {2, 1}, {2, 2}, {2, 3}})
        EXPECT_EQ(attr_at(row, column), 0x1E) << row << ',' << column;
    EXPECT_EQ(char_at(2, 4), ' ');
}

TEST_F(ScreenTest, QuikprtUsesTheLowByteOfTheAttribute) {
    quikprt("x", 3, 3, 0x1270);
    EXPECT_EQ(attr_at(3, 3), 0x70);
}

TEST_F(ScreenTest, QuikprtWaitsTwoRetracesACharacterWithInterruptsOffForTheString) {
    quikprt("abc", 5, 5, 0x07);
    EXPECT_TRUE(
        traced("cli ; retrace 3DA store B800:0288 'a' ; retrace 3DA store B800:0289 =07 ;"
               "      retrace 3DA store B800:028A 'b' ; retrace 3DA store B800:028B =07 ;"
               "      retrace 3DA store B800:028C 'c' ; retrace 3DA store B800:028D =07 ; sti"));
    EXPECT_TRUE(pc.interrupts_enabled());
}

TEST_F(ScreenTest, QuikprtWritesOnlyTheCellsOnThePage) {
    expect_quikprt_keeps_to_the_page();
}

TEST_F(MonoScreenTest, QuikprtWritesOnlyTheCellsOnThePage) {
    expect_quikprt_keeps_to_the_page();
}

TEST_F(NarrowScreenTest, QuikprtTakesTheRowLengthFromTheBios) {
    quikprt("XYZ", 2, 40, 0x07);
    EXPECT_EQ(char_at(2, 40, 40), 'X');
    EXPECT_EQ(char_at(3, 1, 40), 'Y');
    EXPECT_EQ(char_at(3, 2, 40), 'Z');
}

TEST_F(MonoScreenTest, QuikprtWritesTheMonochromeSegmentWithoutWaiting) {
    quikprt("Hi", 1, 1, 0x70);
    EXPECT_TRUE(traced("store B000:0000 =7048 ; store B000:0002 =7069"));
    EXPECT_EQ(chars(1, 1, 2), "Hi");
}

// --- SVSCRN and RSTSCRN

TEST_F(ScreenTest, SvscrnAndRstscrnRestorePageZeroExactly) {
    for (uint16_t i = 0; i < 2000; ++i)
        pc.memory().write16(platform::video::colour_segment, uint16_t(i * 2),
                            uint16_t((i % 251) | ((i * 7) % 256) << 8));
    const uint16_t image = host.allocate(4000);
    run("SVSCRN", {int_var(int16_t(image))});
    EXPECT_EQ(host.peek(image), 0);
    EXPECT_EQ(host.peek(uint16_t(image + 2 * 1999)), 1999 % 251);
    EXPECT_EQ(host.peek(uint16_t(image + 2 * 1999 + 1)), (1999 * 7) % 256);
    fill_screen(' ', 0x07);
    run("RSTSCRN", {int_var(int16_t(image))});
    for (uint16_t i = 0; i < 2000; ++i)
        ASSERT_EQ(pc.memory().read16(platform::video::colour_segment, uint16_t(i * 2)),
                  uint16_t((i % 251) | ((i * 7) % 256) << 8))
            << "cell " << i;
}

TEST_F(ScreenTest, SvscrnAndRstscrnWaitOnceAWordWithInterruptsOffForTheCopy) {
    const uint16_t image = host.allocate(4000);
    run("SVSCRN", {int_var(int16_t(image))});
    EXPECT_TRUE(traced("cli ; (retrace 3DA ; read * [2])x2000 ; sti"));
    trace.clear();
    run("RSTSCRN", {int_var(int16_t(image))});
    EXPECT_TRUE(traced("cli ; (retrace 3DA ; store * [2])x2000 ; sti"));
    EXPECT_TRUE(pc.interrupts_enabled());
}

TEST_F(ScreenTest, SvscrnLeavesTheBytesAroundTheImageAlone) {
    const uint16_t region = host.allocate(4004);
    host.poke(region, 0xA5);
    host.poke(uint16_t(region + 4003), 0x5A);
    run("SVSCRN", {int_var(int16_t(region + 2))});
    EXPECT_EQ(host.peek(region), 0xA5);
    EXPECT_EQ(host.peek(uint16_t(region + 4003)), 0x5A);
}

TEST_F(MonoScreenTest, SvscrnCopiesTheMonochromeSegmentWithoutWaiting) {
    fill_screen('m', 0x07);
    const uint16_t image = host.allocate(4000);
    run("SVSCRN", {int_var(int16_t(image))});
    EXPECT_TRUE(traced("(read * [2])x2000"));
    EXPECT_EQ(host.peek(uint16_t(image + 3998)), 'm');
}

// --- BOXES

struct BoxCase {
    int16_t selector;
    int top, left, bottom, right;  // the frame's outer rows and columns
};

TEST_F(ScreenTest, BoxesDrawsEachFrameWhereItsTableSays) {
    const BoxCase cases[] = {
        {1, 1, 1, 25, 39}, {2, 1, 41, 25, 80}, {3, 1, 1, 12, 80},  {4, 13, 1, 25, 80},
        {5, 1, 1, 25, 80}, {0, 5, 19, 19, 61}, {7, 5, 19, 19, 61},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.selector);
        fill_screen('.', 0x07);
        boxes(c.selector, 1, 14);
        EXPECT_EQ(char_at(c.top, c.left), 201);
        EXPECT_EQ(char_at(c.top, c.right), 187);
        EXPECT_EQ(char_at(c.bottom, c.left), 200);
        EXPECT_EQ(char_at(c.bottom, c.right), 188);
        EXPECT_EQ(char_at(c.top, c.left + 1), 205);
        EXPECT_EQ(char_at(c.top + 1, c.left), 186);
        EXPECT_EQ(char_at(c.top + 1, c.left + 1), ' ');
        EXPECT_EQ(attr_at(c.top + 1, c.left + 1), 14);
        if (c.left > 1) {
            EXPECT_EQ(char_at(c.top, c.left - 1), '.');
        }
        if (c.right < 80) {
            EXPECT_EQ(char_at(c.top, c.right + 1), '.');
        }
        if (c.bottom < 25) {
            EXPECT_EQ(char_at(c.bottom + 1, c.left), '.');
        }
    }
}

TEST_F(ScreenTest, BoxesDrawsEachLineStyle) {
    // style, top left, across, top right, down, bottom left, bottom right
    const struct {
        int16_t style;
        uint8_t tl, across, tr, down, bl, br;
    } cases[] = {
        {1, 201, 205, 187, 186, 200, 188}, {2, 213, 205, 184, 179, 212, 190},
        {3, 218, 196, 191, 179, 192, 217}, {4, 214, 196, 183, 186, 211, 189},
        {9, 214, 196, 183, 186, 211, 189},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        boxes(6, c.style, 7);
        EXPECT_EQ(char_at(5, 19), c.tl);
        EXPECT_EQ(char_at(5, 40), c.across);
        EXPECT_EQ(char_at(5, 61), c.tr);
        EXPECT_EQ(char_at(12, 19), c.down);
        EXPECT_EQ(char_at(12, 61), c.down);
        EXPECT_EQ(char_at(19, 19), c.bl);
        EXPECT_EQ(char_at(19, 40), c.across);
        EXPECT_EQ(char_at(19, 61), c.br);
    }
}

TEST_F(ScreenTest, BoxesStyleZeroBlanksTheWholeArea) {
    fill_screen('#', 0x4F);
    boxes(3, 0, 2);
    for (int row = 1; row <= 12; ++row)
        for (int column = 1; column <= 80; ++column) {
            ASSERT_EQ(char_at(row, column), ' ') << row << ',' << column;
            ASSERT_EQ(attr_at(row, column), 2) << row << ',' << column;
        }
    EXPECT_EQ(char_at(13, 1), '#');
}

TEST_F(ScreenTest, BoxesAttributeIsForegroundOnBlackWithBlinkFromBitFour) {
    for (const auto& [colour, attribute] :
         {std::pair<int16_t, uint8_t>{14, 14}, {30, 142}, {16, 128}, {0x7F, 0x8F}}) {
        boxes(6, 1, colour);
        EXPECT_EQ(attr_at(5, 19), attribute) << colour;
        EXPECT_EQ(attr_at(10, 30), attribute) << colour;
    }
}

TEST_F(ScreenTest, BoxesWaitsOnceACellWithInterruptsOffAroundEachWrite) {
    boxes(3, 1, 7);  // 12 rows of 80 cells
    EXPECT_TRUE(
        traced("cli ; retrace 3DA ; store B800:0000 =07C9 ; sti ;"
               "(cli ; retrace 3DA ; store * [2] ; sti)x958 ;"
               "cli ; retrace 3DA ; store B800:077E =07BC ; sti"));
}

TEST_F(NarrowScreenTest, BoxesOnFortyColumnsStaysInsideTheRows) {
    fill_screen('.', 0x07);  // the first 2000 cells: pages 0 and 1 of a 40-column screen
    boxes(5, 1, 7);
    EXPECT_EQ(char_at(1, 1, 40), 201);
    EXPECT_EQ(char_at(1, 40, 40), 205);
    EXPECT_EQ(char_at(2, 1, 40), 186);
    EXPECT_EQ(char_at(25, 1, 40), 200);
    // Nothing after the page's last row.
    EXPECT_EQ(char_at(26, 1, 40), '.');
    EXPECT_EQ(char_at(26, 40, 40), '.');
}

TEST_F(MonoScreenTest, BoxesWritesTheMonochromeSegmentWithoutWaiting) {
    boxes(6, 3, 7);  // 15 rows of 43 cells
    EXPECT_TRUE(traced("store B000:02A4 =07DA ; (store * [2])x644"));
    EXPECT_EQ(char_at(5, 19), 218);
}

// --- FADE

TEST_F(ScreenTest, FadeStepsEveryCharacterToTheBlankKeepingAttributes) {
    fill_screen(' ', 0x07);
    const struct {
        int column;
        uint8_t character;
    } cells[] = {{1, 'A'}, {2, 33}, {3, 127}, {4, 0}, {5, 31}, {6, 128}, {7, 255}, {8, 200}};
    for (const auto& c : cells)
        pc.memory().write16(platform::video::colour_segment, uint16_t((c.column - 1) * 2),
                            uint16_t(c.character | 0x1E << 8));
    run("FADE", {});
    for (int column = 1; column <= 8; ++column) {
        EXPECT_EQ(char_at(1, column), ' ') << column;
        EXPECT_EQ(attr_at(1, column), 0x1E) << column;
    }
    EXPECT_EQ(attr_at(1, 9), 0x07);
}

TEST_F(ScreenTest, FadeShowsEachPassThatChangedSomethingForAFrame) {
    // A frame: a retrace for every line shown, then the vertical one.
    constexpr int frame = platform::CrtStatus::visible_lines + 1;
    // 'B' needs 34 passes, code 128 needs 160: the slowest cell sets the count.
    for (const auto& [character, passes] : {std::pair<uint8_t, int>{'B', 34}, {128, 160}}) {
        fill_screen(' ', 0x07);
        pc.memory().write8(platform::video::colour_segment, 2 * 500, 'A');
        pc.memory().write8(platform::video::colour_segment, 0, character);
        trace.clear();
        run("FADE", {});
        EXPECT_EQ(retrace_starts(), passes * frame) << int(character);
    }
}

TEST_F(ScreenTest, FadeOfABlankPageChangesNothingAndWaitsForNothing) {
    fill_screen(' ', 0x35);
    run("FADE", {});
    // One pass that reads every character and stores nothing.
    EXPECT_TRUE(traced("int 10 ax=0F00 ; (read * [1])x2000"));
    EXPECT_EQ(attr_at(12, 40), 0x35);
}

TEST_F(ScreenTest, FadeInAGraphicsModeReturnsAtOnce) {
    fill_screen('Q', 0x07);
    set_video_mode_byte(4);
    run("FADE", {});
    EXPECT_TRUE(traced("int 10 ax=0F00"));
    EXPECT_EQ(char_at(1, 1), 'Q');
}

TEST_F(ScreenTest, FadeInFortyColumnModesCoversAThousandCells) {
    fill_screen('Q', 0x07);
    set_video_mode_byte(1);
    run("FADE", {});
    EXPECT_EQ(pc.memory().read8(platform::video::colour_segment, 999 * 2), ' ');
    EXPECT_EQ(pc.memory().read8(platform::video::colour_segment, 1000 * 2), 'Q');
}

TEST_F(MonoScreenTest, FadeInModeSevenWorksOnTheMonochromeSegment) {
    fill_screen('c', 0x07);
    run("FADE", {});
    EXPECT_EQ(char_at(25, 80), ' ');
}

// --- DSCROLL, USCROLL, PRTSCRN

TEST_F(ScreenTest, ScrollOfNoLinesBlanksTheRectangleInBlack) {
    for (const char* routine : {"DSCROLL", "USCROLL"}) {
        fill_screen('x', 0x1F);
        scroll(routine, 0, 3, 5, 6, 10);
        EXPECT_EQ(char_at(3, 5), ' ') << routine;
        EXPECT_EQ(attr_at(6, 10), 0x00) << routine;
        EXPECT_EQ(char_at(2, 5), 'x') << routine;
        EXPECT_EQ(char_at(3, 11), 'x') << routine;
        EXPECT_EQ(char_at(7, 10), 'x') << routine;
    }
}

TEST_F(ScreenTest, DscrollMovesRowsDownAndUscrollUp) {
    fill_screen(' ', 0x07);
    for (int row = 1; row <= 5; ++row)
        pc.memory().write8(platform::video::colour_segment, uint16_t((row - 1) * 160),
                           uint8_t('0' + row));
    scroll("DSCROLL", 1, 1, 1, 5, 80);
    EXPECT_EQ(chars(1, 1, 1) + chars(2, 1, 1) + chars(5, 1, 1), " 14");
    EXPECT_EQ(attr_at(1, 1), 0x00);
    scroll("USCROLL", 2, 1, 1, 5, 80);
    EXPECT_EQ(chars(1, 1, 1) + chars(2, 1, 1) + chars(3, 1, 1), "234");
    EXPECT_EQ(char_at(5, 1), ' ');
}

TEST_F(ScreenTest, PrtscrnPrintsTheScreenThroughTheBios) {
    fill_screen(' ', 0x07);
    pc.memory().write8(platform::video::colour_segment, 0, 'P');
    run("PRTSCRN", {});
    EXPECT_EQ(trace.count(TraceKind::interrupt, 0x05), 1u);
    EXPECT_EQ(pc.printer().output().substr(0, 3), "P\r\n");
}

}  // namespace
}  // namespace qbkit::formlib
