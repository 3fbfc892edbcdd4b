// The clock: tick count, midnight flag, date and time, virtual time.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "platform/bda.h"
#include "platform/pc.h"
#include "platform/test_frontend.h"

namespace qbkit::platform {
namespace {

using std::chrono::microseconds;
using std::chrono::seconds;

PcConfig virtual_at(LocalDateTime start) {
    PcConfig config;
    config.clock = ClockSource::virtual_clock;
    config.clock_start = start;
    return config;
}

bool same(const LocalDateTime& a, const LocalDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.hundredths == b.hundredths;
}

struct TickCase {
    int hour, minute, second;
    uint32_t ticks;  // 1573040 a day, rounded down
};

TEST(Clock, TicksFollowTheTimeOfDay) {
    // clang-format off
    const TickCase cases[] = {
    //   h   m   s   ticks
        {0,  0,  0,  0},
        {1,  0,  0,  65543},
        {12, 0,  0,  786520},
        {23, 59, 59, 1573021},
    };
    // clang-format on
    for (const auto& c : cases) {
        Pc pc(virtual_at({2000, 6, 1, c.hour, c.minute, c.second, 0}));
        EXPECT_EQ(pc.memory().read32(bda::segment, bda::tick_count), c.ticks) << c.hour;
        EXPECT_EQ(pc.clock().ticks(), c.ticks);
    }
}

TEST(Clock, VirtualTimeMovesOnByAStepPerRead) {
    Pc pc(virtual_at({2001, 2, 3, 4, 5, 6, 0}));
    Clock& clock = pc.clock();
    EXPECT_TRUE(clock.is_virtual());
    EXPECT_TRUE(same(clock.now(), {2001, 2, 3, 4, 5, 6, 0}));
    for (int i = 0; i < 9; ++i) clock.ticks();
    EXPECT_TRUE(same(clock.now(), {2001, 2, 3, 4, 5, 6, 1}));  // 10 reads of 1 ms
    clock.wait(seconds(5));
    EXPECT_EQ(clock.now().second, 11);
}

TEST(Clock, WaitsAndTickReadsShowTheScreenFirst) {
    Pc pc(virtual_at({2001, 2, 3, 4, 5, 6, 0}));
    TestFrontend frontend(pc);
    pc.clock().wait(microseconds(0));  // no pause: nothing to show
    EXPECT_EQ(frontend.presents, 0);
    pc.clock().wait(seconds(1));
    EXPECT_EQ(frontend.presents, 1);
    pc.clock().ticks();
    EXPECT_EQ(frontend.presents, 2);
}

// A pause on the real clock tells the frontend every slice that the program
// is busy, so that the screen, typed keys and signals are seen during it.
TEST(Clock, ARealPauseLetsTheFrontendInBetweenSlices) {
    Pc pc;
    TestFrontend frontend(pc);
    pc.clock().wait(Clock::wait_slice * 3);
    // The screen first, then between slices; a loaded machine may oversleep
    // a slice or two, so only one look between them is certain.
    EXPECT_GE(frontend.presents, 1 + 1);
}

TEST(Clock, CrossingMidnightMovesTheDateAndSetsTheFlagOnce) {
    Pc pc(virtual_at({1999, 12, 31, 23, 59, 59, 0}));
    Regs regs;
    pc.interrupt(0x1A, regs);
    EXPECT_EQ(regs.al(), 0);
    const uint32_t before = uint32_t(regs.cx) << 16 | regs.dx;
    EXPECT_EQ(before, 1573021u);
    pc.clock().wait(seconds(2));
    regs.ax = 0;
    pc.interrupt(0x1A, regs);
    EXPECT_EQ(regs.al(), 1);
    EXPECT_EQ(uint32_t(regs.cx) << 16 | regs.dx, 18u);  // one second into the new day
    EXPECT_EQ(pc.memory().read8(bda::segment, bda::midnight_flag), 0);
    regs.ax = 0;
    pc.interrupt(0x1A, regs);
    EXPECT_EQ(regs.al(), 0);
    const LocalDateTime now = pc.clock().now();
    EXPECT_EQ(now.year, 2000);
    EXPECT_EQ(now.month, 1);
    EXPECT_EQ(now.day, 1);
}

TEST(Clock, LeapDayFollowsTheTwentyEighth) {
    Pc pc(virtual_at({2024, 2, 28, 23, 59, 59, 50}));
    pc.clock().wait(seconds(1));
    const LocalDateTime now = pc.clock().now();
    EXPECT_EQ(now.month, 2);
    EXPECT_EQ(now.day, 29);
}

TEST(Clock, SetDateAndTimeRestartTheClockFromThere) {
    Pc pc(virtual_at({1990, 5, 5, 10, 0, 0, 0}));
    Clock& clock = pc.clock();
    clock.set_time(23, 59, 59, 99);
    clock.set_date(1992, 2, 29);
    EXPECT_EQ(pc.memory().read8(bda::segment, bda::midnight_flag), 0);  // no crossing
    const LocalDateTime now = clock.now();
    EXPECT_TRUE(same(now, {1992, 2, 29, 23, 59, 59, 99}));
    clock.wait(microseconds(20000));
    EXPECT_EQ(clock.now().day, 1);
    EXPECT_EQ(pc.memory().read8(bda::segment, bda::midnight_flag), 1);
}

TEST(Clock, SetTickCountThroughTheBios) {
    Pc pc(virtual_at({1990, 5, 5, 10, 0, 0, 0}));
    Regs regs;
    regs.ax = 0x0100;
    regs.cx = 786520 >> 16;  // noon
    regs.dx = uint16_t(786520);
    pc.interrupt(0x1A, regs);
    const LocalDateTime now = pc.clock().now();
    EXPECT_EQ(now.hour, 12);
    EXPECT_EQ(now.minute, 0);
    EXPECT_EQ(now.day, 5);
}

TEST(Clock, ASetTickCountReadsBackAsSet) {
    // Ticks are coarser than hundredths of a second: every count set must
    // come back unchanged, not one tick short.
    for (const uint32_t ticks : {1u, 2u, 65543u, 786519u, 1000001u, 1573039u}) {
        Pc pc(virtual_at({1990, 5, 5, 10, 0, 0, 0}));
        Regs regs;
        regs.ax = 0x0100;
        regs.cx = uint16_t(ticks >> 16);
        regs.dx = uint16_t(ticks);
        pc.interrupt(0x1A, regs);
        regs.ax = 0x0000;
        pc.interrupt(0x1A, regs);
        EXPECT_EQ(uint32_t(regs.cx) << 16 | regs.dx, ticks);
        EXPECT_EQ(regs.al(), 0) << ticks;
    }
}

TEST(Clock, RealClockReadsTheHostsLocalTime) {
    Pc pc;  // the real clock by default
    EXPECT_FALSE(pc.clock().is_virtual());
    const std::time_t host = std::time(nullptr);
    std::tm parts{};
    localtime_r(&host, &parts);
    const LocalDateTime now = pc.clock().now();
    // A minute apart at most when the test runs across a boundary.
    constexpr int minutes_per_day = 24 * 60;
    const int apart =
        (now.hour * 60 + now.minute - (parts.tm_hour * 60 + parts.tm_min) + minutes_per_day) %
        minutes_per_day;
    EXPECT_TRUE(apart <= 1 || apart == minutes_per_day - 1) << apart;
}

TEST(Clock, RealClockTakesASetTimeAsAnOffset) {
    Pc pc;
    pc.clock().set_date(1985, 7, 13);
    EXPECT_EQ(pc.clock().now().year, 1985);
    EXPECT_EQ(pc.clock().now().day, 13);
}

// A program that only watches the clock (DO: LOOP UNTIL TIMER > t) rests
// between its reads on the real clock; one that shows something between
// them, or runs on the virtual clock, does not.
TEST(Clock, ReadsThatOnlyWatchTheTimeRest) {
    constexpr int reads = int(Clock::reads_before_rest) * 3;
    Pc real;
    for (uint32_t i = 0; i < Clock::reads_before_rest; ++i) real.clock().ticks();
    EXPECT_EQ(real.clock().rests(), 0u);
    for (int i = 0; i < reads; ++i) real.clock().ticks();
    EXPECT_GT(real.clock().rests(), 0u);

    Pc showing;
    for (int i = 0; i < reads; ++i) {
        showing.memory().write8(video::colour_segment, 0, uint8_t(i));
        showing.clock().now();
    }
    EXPECT_EQ(showing.clock().rests(), 0u);

    Pc simulated(virtual_at({}));
    for (int i = 0; i < reads; ++i) simulated.clock().ticks();
    EXPECT_EQ(simulated.clock().rests(), 0u);
}

}  // namespace
}  // namespace qbkit::platform
