// The pace of a modelled PC: N statements a second.
#include "tools/qbrun/pace.h"

#include <algorithm>

namespace qbkit::qbrun {

namespace {
constexpr uint64_t micros_per_second = 1'000'000;
}

Pace::Pace(uint32_t per_second)
    : per_second_(per_second),
      batch_(std::max<uint64_t>(1, per_second * uint64_t(check_every.count()) / micros_per_second)),
      until_check_(batch_) {}

void Pace::keep(platform::Clock& clock) {
    until_check_ = batch_;
    if (!clock.is_virtual() && !started_) {
        started_ = true;
        start_ = clock.elapsed();
        return;
    }
    statements_ += batch_;
    const Micros due{int64_t(statements_ * micros_per_second / per_second_)};
    if (clock.is_virtual()) {
        clock.wait(due - passed_);
        passed_ = due;
        return;
    }
    const Micros ran = clock.elapsed() - start_;
    if (ran < due) {
        clock.wait(due - ran);
    } else if (ran - due > most_behind) {
        statements_ = 0;
        start_ = clock.elapsed();
    }
}

}  // namespace qbkit::qbrun
