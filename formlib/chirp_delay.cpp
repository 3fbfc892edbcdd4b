// CHRP's chirps and DLY's wait of whole seconds, across midnight too.
#include <algorithm>
#include <chrono>

#include "formlib/elapsed.h"
#include "formlib/formlib.h"
#include "host/runtime.h"
#include "platform/clock.h"

namespace qbkit::formlib {

namespace {

// --- CHRP

// Tones from `from_hz` in steps of `step_hz` while not past `bound_hz`.
struct Chirp {
    double from_hz, step_hz, bound_hz;
};
// clang-format off
//                             from Hz  step Hz  bound Hz
constexpr Chirp rising_chirp {1500,     275,     4000};
constexpr Chirp falling_chirp{4000,    -275,     1500};
// clang-format on
constexpr double chirp_tone_ticks = 0.1;

void play_chirp(host::Sound& sound, const Chirp& chirp) {
    const auto within = [&](double hz) {
        return chirp.step_hz > 0 ? hz <= chirp.bound_hz : hz >= chirp.bound_hz;
    };
    for (double hz = chirp.from_hz; within(hz); hz += chirp.step_hz)
        sound.sound(hz, chirp_tone_ticks);
}

// --- DLY

constexpr std::chrono::microseconds shortest_rest{1000};

// Reads the timer until `seconds` have passed since the first reading,
// across midnight too. Between readings the clock is let run for the time
// still missing, so a wait keeps no processor busy and takes no time on the
// virtual clock.
void delay(host::Runtime& runtime, platform::Clock& clock, int seconds) {
    if (seconds <= 0) return;
    Elapsed elapsed(runtime);
    for (;;) {
        const double missing = seconds - elapsed.seconds();
        if (missing <= 0) return;
        clock.wait(std::max(shortest_rest, std::chrono::microseconds(int64_t(missing * 1e6))));
    }
}

}  // namespace

void CHRP(host::Frame& frame) {
    host::Sound& sound = frame.host().runtime().sound();
    switch (frame.get_int(0)) {
        case chirp_rising:
            play_chirp(sound, rising_chirp);
            break;
        case chirp_falling:
            play_chirp(sound, falling_chirp);
            break;
        default:
            break;  // any other direction plays nothing
    }
}

void DLY(host::Frame& frame) {
    delay(frame.host().runtime(), frame.pc().clock(), frame.get_int(0));
}

}  // namespace qbkit::formlib
