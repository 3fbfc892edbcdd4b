// Direct video: the fields read from the BIOS data area, cell offsets, and
// the retrace wait patterns as built from their steps.
#include "platform/direct_video.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "platform/trace_matcher.h"

namespace qbkit::platform::direct_video {
namespace {

constexpr uint16_t colour_status = video::colour_crtc + video::status_from_crtc;

class DirectVideoTest : public ::testing::Test {
  protected:
    DirectVideoTest() { pc.set_trace(&trace, Pc::VideoTrace::on); }

    // Reads the status port until it shows a retrace, so that the next wait
    // must first see that retrace end.
    void start_in_retrace(uint16_t port) {
        for (int reads = 0; reads < 8 && !(pc.in(port)&video::status_retrace); ++reads) {
        }
        trace.clear();
    }
    void set_equipment_video(uint16_t bits) {
        const uint16_t word = pc.memory().read16(bda::segment, bda::equipment);
        pc.memory().write16(bda::segment, bda::equipment,
                            uint16_t((word & ~equip::video_mask) | bits));
    }

    Pc pc;
    Trace trace;
};

TEST_F(DirectVideoTest, ACellWrittenInARetraceTakesCharacterAndAttribute) {
    const Video v = video(pc.memory());
    start_in_retrace(colour_status);
    put_cell_in_retrace(pc, v, cell_offset(v.columns, 2, 3), 'A', 0x1E);
    // Begun inside a retrace: the wait sees it end before it waits for the next.
    EXPECT_TRUE(testing::trace_matches(trace,
                                       "cli ; (in 3DA ->1)+ ; in 3DA ->0 ; "
                                       "retrace-start 3DA ; store B800:00A4 =1E41 ; sti"));
}

TEST_F(DirectVideoTest, TheLateCliVariantWaitsForTheEndWithInterruptsOn) {
    bool interrupts_during_access = true;
    start_in_retrace(colour_status);
    during_retrace_late_cli(pc, colour_status,
                            [&] { interrupts_during_access = pc.interrupts_enabled(); });
    EXPECT_TRUE(testing::trace_matches(trace,
                                       "(in 3DA ->1)+ ; in 3DA ->0 ; cli ; "
                                       "retrace-start 3DA ; sti"));
    EXPECT_FALSE(interrupts_during_access);
    EXPECT_TRUE(pc.interrupts_enabled());
}

TEST_F(DirectVideoTest, TheGuardTurnsInterruptsOnAgainWhenTheProgramEndsInside) {
    struct Ended {};
    try {
        during_retrace(pc, colour_status, [] { throw Ended{}; });
    } catch (const Ended&) {
    }
    EXPECT_TRUE(pc.interrupts_enabled());
}

TEST_F(DirectVideoTest, VideoFieldsComeFromTheBiosDataArea) {
    pc.memory().write16(bda::segment, bda::screen_columns, 40);
    set_equipment_video(equip::video_mono);
    const Video v = video(pc.memory());
    EXPECT_TRUE(v.monochrome);
    EXPECT_EQ(v.segment, video::mono_segment);
    EXPECT_EQ(v.columns, 40);
    EXPECT_EQ(v.status_port, colour_status);  // the CRTC base was left on the colour adapter
}

// The patterns the screen routines build from the steps, each done right
// and done with one step out of place, against the transcript of the right
// order: the transcript must hold for the one and fail for the other.
struct Shape {
    const char* name;
    std::function<void(Pc&)> right, wrong;
    const char* transcript;
};

constexpr uint16_t cell = 0x00A2;  // row 2, column 2
constexpr uint16_t colour = video::colour_segment;

void store_cell(Pc& pc) {
    pc.memory().write16(colour, cell, 0x1E41);
}
void store_char(Pc& pc, uint16_t offset, uint8_t c) {
    pc.memory().write8(colour, offset, c);
}
// RECOLOR's access: the attribute read after one wait, and rewritten after
// a second when it is the one sought.
void recolor_cell(Pc& pc) {
    const InterruptsOff off(pc);
    wait_for_new_retrace(pc, colour_status);
    if (pc.memory().read8(colour, cell + 1) != 0x07) return;
    wait_for_new_retrace(pc, colour_status);
    pc.memory().write8(colour, cell + 1, 0x1F);
}
// QUIKPRT's: interrupts off for the whole text, a wait before the character
// and another before the attribute.
void quikprt(Pc& pc, bool off_per_character) {
    const auto character = [&](uint16_t offset, uint8_t c) {
        wait_for_new_retrace(pc, colour_status);
        store_char(pc, offset, c);
        wait_for_new_retrace(pc, colour_status);
        store_char(pc, uint16_t(offset + 1), 0x1E);
    };
    if (off_per_character) {
        for (const auto& [offset, c] : {std::pair{0, 'o'}, {2, 'k'}}) {
            const InterruptsOff off(pc);
            character(uint16_t(offset), uint8_t(c));
        }
        return;
    }
    const InterruptsOff off(pc);
    character(0, 'o');
    character(2, 'k');
}
// SVSCRN's: interrupts off for the whole copy, each word read just after a
// new retrace begins.
void save_screen(Pc& pc, bool wait_after_read) {
    const InterruptsOff off(pc);
    for (uint16_t offset = 0; offset < 4000; offset += 2) {
        if (!wait_after_read) wait_for_new_retrace(pc, colour_status);
        pc.memory().read16(colour, offset);
        if (wait_after_read) wait_for_new_retrace(pc, colour_status);
    }
}

const Shape shapes[] = {
    {"one wait per cell",
     [](Pc& pc) { during_retrace(pc, colour_status, [&] { store_cell(pc); }); },
     [](Pc& pc) {  // the store after interrupts are on again
         during_retrace(pc, colour_status, [] {});
         store_cell(pc);
     },
     "cli ; retrace 3DA ; store B800:00A2 =1E41 ; sti"},
    {"one character byte", [](Pc& pc) { put_char_in_retrace(pc, video(pc.memory()), cell, 'A'); },
     [](Pc& pc) {  // stored before the retrace began
         const InterruptsOff off(pc);
         wait_for_retrace_end(pc, colour_status);
         store_char(pc, cell, 'A');
         wait_for_retrace_start(pc, colour_status);
     },
     "cli ; retrace 3DA ; store B800:00A2 'A' ; sti"},
    {"the wait for the end with interrupts on",
     [](Pc& pc) { during_retrace_late_cli(pc, colour_status, [&] { store_cell(pc); }); },
     [](Pc& pc) { during_retrace(pc, colour_status, [&] { store_cell(pc); }); },
     "retrace-end 3DA ; cli ; retrace-start 3DA ; store B800:00A2 =1E41 ; sti"},
    {"read, second wait, write",
     [](Pc& pc) {
         pc.memory().write8(colour, cell + 1, 0x07);
         recolor_cell(pc);
     },
     [](Pc& pc) {  // written straight after the read
         pc.memory().write8(colour, cell + 1, 0x07);
         during_retrace(pc, colour_status, [&] {
             pc.memory().read8(colour, cell + 1);
             pc.memory().write8(colour, cell + 1, 0x1F);
         });
     },
     "store B800:00A3 =07 ; cli ; retrace 3DA ; read B800:00A3 =07 ; "
     "retrace 3DA ; store B800:00A3 =1F ; sti"},
    {"read only when the attribute is another",
     [](Pc& pc) {
         pc.memory().write8(colour, cell + 1, 0x4F);
         recolor_cell(pc);
     },
     [](Pc& pc) {  // the second wait made all the same
         pc.memory().write8(colour, cell + 1, 0x4F);
         const InterruptsOff off(pc);
         wait_for_new_retrace(pc, colour_status);
         pc.memory().read8(colour, cell + 1);
         wait_for_new_retrace(pc, colour_status);
     },
     "store B800:00A3 =4F ; cli ; retrace 3DA ; read B800:00A3 =4F ; sti"},
    {"two waits a character, interrupts off for the text", [](Pc& pc) { quikprt(pc, false); },
     [](Pc& pc) { quikprt(pc, true); },
     "cli ; retrace 3DA ; store B800:0000 'o' ; retrace 3DA ; store B800:0001 =1E ; "
     "retrace 3DA ; store B800:0002 'k' ; retrace 3DA ; store B800:0003 =1E ; sti"},
    {"a whole page, interrupts off for the copy", [](Pc& pc) { save_screen(pc, false); },
     [](Pc& pc) { save_screen(pc, true); }, "cli ; (retrace 3DA ; read * [2])x2000 ; sti"},
};

// A failing case is shown by its name, not as a dump of its bytes.
void PrintTo(const Shape& shape, std::ostream* out) {
    *out << shape.name;
}

class RetraceShape : public ::testing::TestWithParam<Shape> {};

TEST_P(RetraceShape, HoldsForTheRightOrderAndFailsForAWrongOne) {
    const Shape& shape = GetParam();
    for (const bool right : {true, false}) {
        Pc pc;
        Trace trace;
        pc.set_trace(&trace, Pc::VideoTrace::on);
        (right ? shape.right : shape.wrong)(pc);
        EXPECT_EQ(bool(testing::trace_matches(trace, shape.transcript)), right)
            << (right ? "right: " : "wrong: ")
            << testing::trace_matches(trace, shape.transcript).message();
        EXPECT_TRUE(pc.interrupts_enabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, RetraceShape, ::testing::ValuesIn(shapes), [](const auto& test) {
    std::string name = test.param.name;
    for (char& c : name)
        if (!std::isalnum(uint8_t(c))) c = '_';
    return name;
});

TEST(DirectVideoAddressing, CellOffsets) {
    EXPECT_EQ(cell_offset(80, 1, 1), 0);
    EXPECT_EQ(cell_offset(80, 25, 80), 3998);
    EXPECT_EQ(cell_offset(40, 2, 1), 80);
    EXPECT_EQ(cell_offset(80, 1, 1, 3), 3 * 4096);
    EXPECT_EQ(page_offset(7), 0x7000);
}

TEST(DirectVideoAddressing, ARunKeepsToItsPage) {
    const struct {
        uint16_t columns;
        int row, column;
        uint16_t count;
        PageRun run;  // skipped, count, offset
    } cases[] = {
        {80, 1, 1, 5, {0, 5, 0}},
        {80, 1, 79, 4, {0, 4, 156}},    // on into the next row
        {80, 25, 79, 4, {0, 2, 3996}},  // not past the last cell
        {80, 1, 1, 2100, {0, 2000, 0}},
        {80, 1, 0, 3, {1, 2, 0}},     // not before the first
        {80, 2, -1, 3, {0, 3, 156}},  // left of a row's first column, on the row above
        {80, 1, -5, 3, {}},
        {80, 25, 81, 1, {}},
        {80, 26, 1, 3, {}},  // a row off the screen
        {80, 0, 85, 3, {}},
        {80, -300, 1, 3, {}},
        {40, 25, 39, 4, {0, 2, 1996}},  // the page of 40-column rows
        {200, 10, 1, 1, {0, 1, 3600}},  // wider rows than a page holds stop at the next page
        {200, 11, 45, 5, {0, 4, 4088}},
        {200, 12, 1, 1, {}},
        {80, 5, 5, 0, {}},
    };
    for (const auto& c : cases) {
        const PageRun run = run_on_page(c.columns, c.row, c.column, c.count);
        EXPECT_EQ(run, c.run) << c.columns << " columns, " << c.count << " from " << c.row << ","
                              << c.column << ": " << run.skipped << " skipped, " << run.count
                              << " at " << run.offset_bytes;
    }
}

TEST(DirectVideoAddressing, PagesAreWhatTheAdaptersMemoryHolds) {
    const struct {
        Adapter adapter;
        int pages;
    } cases[] = {{Adapter::mda, 1}, {Adapter::cga, 4}, {Adapter::ega, 8}, {Adapter::vga, 8}};
    for (const auto& c : cases) {
        PcConfig config;
        config.adapter = c.adapter;
        const Pc pc(config);
        EXPECT_EQ(pages(pc), c.pages) << int(c.adapter);
        EXPECT_TRUE(page_exists(pc, c.pages - 1));
        EXPECT_FALSE(page_exists(pc, c.pages));
        EXPECT_FALSE(page_exists(pc, -1));
    }
}

}  // namespace
}  // namespace qbkit::platform::direct_video
