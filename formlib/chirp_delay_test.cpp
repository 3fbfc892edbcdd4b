// CHRP's tones and DLY's waits, on the virtual clock two seconds before midnight.
#include <cstdint>
#include <string>
#include <vector>

#include "formlib/test_support.h"
#include "host/files.h"
#include "host/sound.h"
#include "platform/bda.h"
#include "platform/clock.h"
#include "platform/frontend_link.h"

namespace qbkit::formlib {
namespace {

constexpr double tick_seconds = 1 / host::Sound::ticks_per_second;

using ChirpDelayTest = testing::TonesAndTimeTest;

// --- CHRP

TEST_F(ChirpDelayTest, ChrpRisesInTenTonesOfATenthOfATick) {
    call("CHRP", {int_var(1)});
    EXPECT_EQ(frequencies(),
              (std::vector<double>{1500, 1775, 2050, 2325, 2600, 2875, 3150, 3425, 3700, 3975}));
    for (const host::Tone& t : sound().tones()) EXPECT_DOUBLE_EQ(t.seconds, 0.1 * tick_seconds);
}

TEST_F(ChirpDelayTest, ChrpFallsInTenTones) {
    call("CHRP", {int_var(0)});
    EXPECT_EQ(frequencies(),
              (std::vector<double>{4000, 3725, 3450, 3175, 2900, 2625, 2350, 2075, 1800, 1525}));
}

TEST_F(ChirpDelayTest, ChrpWithAnotherDirectionIsSilent) {
    for (const int16_t direction : {2, -1, 100}) call("CHRP", {int_var(direction)});
    EXPECT_TRUE(sound().tones().empty());
}

// --- DLY

TEST_F(ChirpDelayTest, DlyOfZeroOrLessReturnsAtOnce) {
    for (const int16_t seconds : {0, -1, -32768}) {
        const double before = seconds_now();
        call("DLY", {int_var(seconds)});
        EXPECT_LT(seconds_now() - before, 0.05) << seconds;
    }
}

TEST_F(ChirpDelayTest, DlyReturnsAtTheFirstReadingPastTheSeconds) {
    const double before = runtime.timer();
    call("DLY", {int_var(1)});
    const double waited = runtime.timer() - before;
    EXPECT_GE(waited, 1.0);
    EXPECT_LT(waited, 1.0 + 2 * tick_seconds);
}

TEST_F(ChirpDelayTest, DlyAcrossMidnightEndsAfterTheRequestedSeconds) {
    // Two seconds before midnight: the timer starts again from 0 during the wait.
    call("DLY", {int_var(5)});
    const platform::LocalDateTime t = pc.clock().now();
    EXPECT_EQ(t.year, 2000);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour * 3600 + t.minute * 60 + t.second, 3);
    EXPECT_LT(seconds_now(), 5 + 2 * tick_seconds);
}

TEST_F(ChirpDelayTest, DlyOfAnHourCrossingMidnightTakesAnHour) {
    call("DLY", {int_var(3600)});
    EXPECT_GE(seconds_now(), 3600);
    EXPECT_LT(seconds_now(), 3600 + 2 * tick_seconds);
}

}  // namespace
}  // namespace qbkit::formlib
