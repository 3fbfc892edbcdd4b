// Waits on the BIOS clock and the speaker gate.
#include <algorithm>
#include <chrono>

#include "corelib/corelib.h"
#include "platform/bda.h"
#include "platform/clock.h"
#include "platform/interrupts.h"
#include "platform/pc.h"

namespace qbkit::corelib {

namespace {

using std::chrono::microseconds;

constexpr uint32_t ticks_per_second = 18;  // DELAY's count, a little short of 18.2
constexpr microseconds tick_duration{86'400'000'000 / platform::Clock::ticks_per_day};
// Between two readings the clock is let run for the ticks still missing,
// in rests of at most this long, so that a long wait can still be broken off.
constexpr microseconds shortest_rest{1000};
constexpr microseconds longest_rest{100'000};

// The BIOS tick count (INT 1Ah, function 0).
uint32_t ticks_now(host::Frame& frame) {
    platform::Regs r;
    r.set_ah(platform::int1a::read_ticks);
    frame.pc().interrupt(platform::int1a::vector, r);
    return uint32_t(r.cx) << 16 | r.dx;
}

// Returns once `ticks` ticks have passed. Elapsed ticks are summed from
// reading to reading, so neither the count's return to 0 at midnight nor a
// tick that went by unread keeps the wait from ending; between readings the
// processor rests (on the virtual clock, time jumps on). No ticks: no reading.
void wait_ticks(host::Frame& frame, uint32_t ticks) {
    if (ticks == 0) return;
    platform::Clock& clock = frame.pc().clock();
    uint32_t last = ticks_now(frame), elapsed = 0;
    while (elapsed < ticks) {
        const uint32_t missing = ticks - elapsed;
        clock.wait(std::clamp((missing - 1) * tick_duration, shortest_rest, longest_rest));
        const uint32_t now = ticks_now(frame);
        elapsed += (now + platform::Clock::ticks_per_day - last) % platform::Clock::ticks_per_day;
        last = now;
    }
}

// DELAY's seconds below 0 wait no more than 0 does (counted as the tick
// target's arithmetic counts them, they would wait most of a day).
uint32_t seconds_of(int16_t value) {
    return value > 0 ? uint32_t(value) : 0;
}

}  // namespace

// DELAY (seconds%): 18 ticks a second.
void DELAY(host::Frame& frame) {
    wait_ticks(frame, seconds_of(frame.get_int(0)) * ticks_per_second);
}

// DELAY18TH (ticks%): the count as a 16-bit word, since the target is the
// low word of the tick count plus the count, as 16 bits.
void DELAY18TH(host::Frame& frame) {
    wait_ticks(frame, uint16_t(frame.get_int(0)));
}

// SPEAKER (switch%): both gate bits of port 61h set or cleared, with
// interrupts off between the read and the write. The pitch is whatever
// timer channel 2 holds.
void SPEAKER(host::Frame& frame) {
    constexpr uint8_t gate = platform::sysb::timer2_gate | platform::sysb::speaker_data;
    platform::Pc& pc = frame.pc();
    pc.cli();
    const uint8_t control = pc.in(platform::port::system_b);
    pc.out(platform::port::system_b,
           frame.get_int(0) != 0 ? uint8_t(control | gate) : uint8_t(control & ~gate));
    pc.sti();
}

}  // namespace qbkit::corelib
