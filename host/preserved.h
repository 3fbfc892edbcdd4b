// The registers a routine must hand back to BASIC as it found them: SP,
// BP, SI, DI, DS and SS, the direction flag clear and interrupts enabled.
// The host checks every CALL against them, ABSOLUTE its machine code.
#pragma once

#include <string_view>

#include "platform/regs.h"

namespace qbkit::host {

struct Preserved {
    uint16_t sp, bp, si, di, ds, ss;
    bool if_;

    explicit Preserved(const platform::Regs& r)
        : sp(r.sp), bp(r.bp), si(r.si), di(r.di), ds(r.ds), ss(r.ss), if_(r.if_) {}

    void restore(platform::Regs& r) const {
        r.sp = sp, r.bp = bp, r.si = si, r.di = di, r.ds = ds, r.ss = ss;
        r.df = false;
        r.if_ = if_;
    }

    // What the routine failed to keep, or empty.
    std::string_view broken(const platform::Regs& r) const {
        if (r.sp != sp) return "did not preserve SP";
        if (r.bp != bp) return "did not preserve BP";
        if (r.si != si) return "did not preserve SI";
        if (r.di != di) return "did not preserve DI";
        if (r.ds != ds) return "did not preserve DS";
        if (r.ss != ss) return "did not preserve SS";
        if (r.df) return "returned with the direction flag set";
        if (r.if_ != if_) return "returned with interrupts disabled";
        return {};
    }
};

}  // namespace qbkit::host
