#include <vector>

#include "corelib/test_support.h"
#include "platform/bda.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/interrupts.h"
#include "platform/trace.h"
#include "platform/trace_matcher.h"

namespace qbkit::corelib {
namespace {

constexpr uint32_t ticks_per_day = platform::Clock::ticks_per_day;

platform::PcConfig at_time(int hour, int minute, int second) {
    platform::PcConfig config;
    config.clock = platform::ClockSource::virtual_clock;
    config.clock_start = {2024, 5, 17, hour, minute, second, 0};
    return config;
}

class DelayTest : public testing::CorelibTest {
  protected:
    explicit DelayTest(platform::PcConfig config = at_time(10, 0, 0))
        : CorelibTest(std::move(config)) {}

    // The ticks that pass during the call, as the BIOS counts them (across
    // midnight too).
    uint32_t ticks_taken(const char* routine, int16_t count) {
        platform::Clock& clock = fx.pc().clock();
        const uint32_t before = clock.ticks();
        fx.call(routine, {fx.int_var(count)});
        return (clock.ticks() + ticks_per_day - before) % ticks_per_day;
    }
    size_t clock_reads(const char* routine, int16_t count) {
        platform::Trace trace;
        fx.pc().set_trace(&trace);
        fx.call(routine, {fx.int_var(count)});
        fx.pc().set_trace(nullptr);
        return trace.count(platform::TraceKind::interrupt, platform::int1a::vector);
    }
};

TEST_F(DelayTest, NothingToWaitForReturnsAtOnceWithoutReadingTheClock) {
    EXPECT_EQ(clock_reads("DELAY18TH", 0), 0u);
    for (const int16_t seconds : {0, -1, -32768}) {
        EXPECT_EQ(clock_reads("DELAY", seconds), 0u) << seconds;
    }
}

TEST_F(DelayTest, DelayWaits18TicksASecond) {
    EXPECT_EQ(ticks_taken("DELAY", 5), 90u);
    EXPECT_EQ(ticks_taken("DELAY", 1), 18u);
}

TEST_F(DelayTest, Delay18thWaitsItsTicks) {
    EXPECT_EQ(ticks_taken("DELAY18TH", 1), 1u);
    EXPECT_EQ(ticks_taken("DELAY18TH", 9), 9u);
    EXPECT_EQ(ticks_taken("DELAY18TH", 1000), 1000u);
}

// The count is a 16-bit word, as the target is the low word of the tick
// count plus it: BASIC writes 32,768-65,535 ticks as negative integers.
TEST_F(DelayTest, Delay18thCountsTicksAsSixteenBits) {
    EXPECT_EQ(ticks_taken("DELAY18TH", -25536), 40000u);
    EXPECT_EQ(ticks_taken("DELAY18TH", -32768), 32768u);
    EXPECT_EQ(ticks_taken("DELAY18TH", -1), 65535u);
}

TEST_F(DelayTest, TheProgramRestsInsteadOfReadingTheClockTickByTick) {
    // A minute's wait reads the clock a few times a second, not once a
    // millisecond.
    EXPECT_LT(clock_reads("DELAY", 60), 60u * 20);
}

class DelayAtMidnightTest : public DelayTest {
  protected:
    DelayAtMidnightTest() : DelayTest(at_time(23, 59, 59)) {}
};

TEST_F(DelayAtMidnightTest, DelayEndsOnTimeAcrossMidnight) {
    EXPECT_EQ(ticks_taken("DELAY", 3), 54u);
    EXPECT_LT(fx.pc().clock().ticks(), 100u);  // the count started again at midnight
}

TEST_F(DelayAtMidnightTest, Delay18thEndsOnTimeAcrossMidnight) {
    EXPECT_EQ(ticks_taken("DELAY18TH", 40), 40u);
}

// A BIOS clock that answers INT 1Ah from a list of readings, as a clock
// whose ticks were missed or that passed midnight between two readings.
std::vector<uint32_t> readings;
size_t next_reading = 0;

void scripted_clock(platform::Pc&, platform::Regs& r) {
    const uint32_t ticks = readings[std::min(next_reading++, readings.size() - 1)];
    r.cx = uint16_t(ticks >> 16);
    r.dx = uint16_t(ticks);
    r.set_al(0);
}

TEST_F(DelayTest, TheWaitEndsAfterItsTicksWhateverTheReadingsSkip) {
    // clang-format off
    struct Case { const char* routine; int16_t count; std::vector<uint32_t> ticks; size_t reads; };
    const std::vector<Case> cases = {
        // the target tick 1010 is never read
        {"DELAY18TH", 10, {1000, 1007, 1014, 1021},                         3},
        // DELAY's target passed over by a late reading
        {"DELAY",      1, {500, 510, 530, 540},                             3},
        // midnight between two readings: the count starts again at 0
        {"DELAY18TH",  8, {ticks_per_day - 5, ticks_per_day - 2, 1, 4, 9},  4},
        // the low word of the count wraps where the whole count does not
        {"DELAY18TH",  6, {0x1FFFE, 0x1FFFF, 0x20001, 0x20004, 0x20007},    4},
    };
    // clang-format on
    fx.pc().install(platform::int1a::vector, scripted_clock);
    for (const Case& c : cases) {
        readings = c.ticks;
        next_reading = 0;
        fx.call(c.routine, {fx.int_var(c.count)});
        EXPECT_EQ(next_reading, c.reads) << c.routine << ' ' << c.count;
    }
}

// --- SPEAKER

class SpeakerTest : public testing::CorelibTest {
  protected:
    platform::SystemPort& port() { return fx.pc().system_port(); }
    void speaker(int16_t on) { fx.call("SPEAKER", {fx.int_var(on)}); }
};

TEST_F(SpeakerTest, SetsAndClearsBothGateBitsWithInterruptsOff) {
    fx.pc().out(platform::port::system_b, 0x4C);
    platform::Trace trace;
    fx.pc().set_trace(&trace);
    speaker(-1);
    EXPECT_TRUE(platform::testing::trace_matches(trace, "cli ; in 61 ->4C ; out 61 =4F ; sti"));
    EXPECT_TRUE(port().speaker_on());
    trace.clear();
    speaker(0);
    EXPECT_TRUE(platform::testing::trace_matches(trace, "cli ; in 61 ->4F ; out 61 =4C ; sti"));
    EXPECT_FALSE(port().speaker_on());
    EXPECT_TRUE(fx.pc().interrupts_enabled());
}

TEST_F(SpeakerTest, AnyNonZeroSwitchTurnsItOn) {
    for (const int16_t on : {1, -1, 256, 32767}) {
        speaker(0);
        speaker(on);
        EXPECT_TRUE(port().speaker_on()) << on;
    }
    speaker(1);  // already on: stays on
    EXPECT_TRUE(port().speaker_on());
}

}  // namespace
}  // namespace qbkit::corelib
