// Machine code of any bytes through CALL ABSOLUTE. The input is the code,
// laid at 7000:0000 and called with two arguments; whatever it does (INT n
// into any service with any registers, IN and OUT on any port, stores
// anywhere in the megabyte, a stack it never balances), the CALL returns or
// fails with a message naming ABSOLUTE, or the program ends as DOS or a key
// wait ends it, within its step budget; BASIC's registers are as they were.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/sandbox.h"
#include "host/qb_library.h"
#include "platform/cpu.h"
#include "platform/exit.h"

using namespace qbkit;

namespace {

constexpr uint16_t code_segment = 0x7000;
constexpr size_t most_code_bytes = 4096;
constexpr uint64_t step_budget = 20'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Sandbox sandbox({});
    host::Host& host = sandbox.host();
    host.load(host::qb_library());
    host.pc().processor().set_step_budget(step_budget);
    host.pc().memory().write_bytes(code_segment, 0,
                                   std::span(data, std::min(size, most_code_bytes)));
    host.set_current_segment(code_segment);
    const std::vector<uint16_t> arguments = {host.allocate(2), host.allocate(2), host.allocate(2)};
    const platform::Regs before = host.pc().cpu();
    try {
        const host::CallResult result = host.call("ABSOLUTE", arguments);
        fuzz::require(result.ok || result.message.starts_with("ABSOLUTE: "));
    } catch (const platform::ProgramExit&) {
        return 0;  // INT 21h 00h or 4Ch, or a wait for a key the script has not
    }
    const platform::Regs& after = host.pc().cpu();
    fuzz::require(after.sp == before.sp && after.bp == before.bp && after.si == before.si &&
                  after.di == before.di && after.ds == before.ds && after.ss == before.ss);
    return 0;
}
