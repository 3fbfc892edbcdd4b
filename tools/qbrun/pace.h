// The pace of a modelled PC: QBKIT_PC=speed=N runs N BASIC statements a
// second, so that programs that time a FOR loop see the PC they were
// written for.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/clock.h"

namespace qbkit::qbrun {

class Pace {
  public:
    // Looked at every this much modelled time: time moves or the run waits.
    static constexpr std::chrono::microseconds check_every{1000};
    // Behind the pace by more than this (the program waited for a key, or
    // the host was busy), the run takes up the pace from there instead of
    // running off the time it lost.
    static constexpr std::chrono::milliseconds most_behind{100};

    // `per_second` 0: no pace, as fast as the host goes.
    explicit Pace(uint32_t per_second);
    bool set() const { return per_second_ != 0; }
    // One statement ran.
    void statement(platform::Clock& clock) {
        if (--until_check_ == 0) keep(clock);
    }

  private:
    using Micros = std::chrono::microseconds;
    // On the virtual clock the statements' time passes; on the real one
    // the run sleeps until it is due.
    void keep(platform::Clock& clock);

    uint64_t per_second_ = 0;
    uint64_t batch_ = 1;        // statements between two looks
    uint64_t until_check_ = 1;  // statements before the next look
    uint64_t statements_ = 0;   // since the pace was taken up
    Micros passed_{};           // the time of those statements, passed on the virtual clock
    bool started_ = false;
    Micros start_{};  // the real clock's elapsed time when the pace was taken up
};

}  // namespace qbkit::qbrun
