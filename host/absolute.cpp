// ABSOLUTE: machine code at DEF SEG:offset called as QuickBASIC calls it.
// The arguments before the offset are pushed in order (their addresses, so
// the last is at [BP+6] once the routine has pushed BP), then a far return
// address; the routine ends with RETF 2n. It runs on the PC's processor
// with BP, SI, DI, DS and SS as BASIC had them, and must hand them back so,
// with the stack balanced and the direction flag clear.
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/preserved.h"
#include "host/qb_library.h"
#include "platform/cpu.h"

namespace qbkit::host {

void ABSOLUTE(Frame& frame) {
    const int routine_arguments = frame.arguments() - 1;
    const auto offset = uint16_t(frame.get_int(routine_arguments));
    const uint16_t segment = frame.host().current_segment();
    std::vector<uint16_t> pushed;
    for (int n = 0; n < routine_arguments; ++n) pushed.push_back(frame.address(n));

    platform::Regs regs = frame.regs();
    regs.es = frame.ds();
    regs.bp = frame.memory().read16(regs.ss, regs.bp);  // BASIC's, which the CALL saved
    const Preserved basic(regs);
    const platform::CpuOutcome outcome =
        frame.pc().processor().call_far(regs, segment, offset, pushed);

    const std::string routine = "the routine at " + platform::address_text(segment, offset) + " ";
    if (outcome.stop != platform::CpuStop::returned)
        throw CallFault(routine + platform::stop_text(outcome));
    if (regs.sp != basic.sp) {
        const int removed = int16_t(regs.sp - basic.sp) + 2 * routine_arguments;
        throw CallFault(routine + "left the stack unbalanced: its return removed " +
                        std::to_string(removed) + " bytes of arguments, the CALL passed " +
                        std::to_string(2 * routine_arguments) + " (RETF " +
                        std::to_string(2 * routine_arguments) + ")");
    }
    if (const std::string_view broken = basic.broken(regs); !broken.empty())
        throw CallFault(routine + std::string(broken));
}

}  // namespace qbkit::host
