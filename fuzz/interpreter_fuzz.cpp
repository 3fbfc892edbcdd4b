// qbrun on any program and key script, with all four libraries loaded and
// QuickBASIC's own INTERRUPT and ABSOLUTE. A run ends at its end, at one of
// the program's own errors, at the end of the keys or at the step limit;
// anything else escaping is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/program_run.h"
#include "fuzz/sandbox.h"
#include "host/qb_library.h"
#include "platform/cpu.h"
#include "platform/exit.h"
#include "tools/qbrun/chain.h"
#include "tools/qbrun/interpreter.h"
#include "tools/qbrun/libraries.h"
#include "tools/qbrun/parser.h"

using namespace qbkit;

namespace {

// Enough for any test program; a runaway one ends in a few milliseconds.
constexpr uint64_t step_limit = 100'000;
constexpr uint64_t machine_code_steps = 20'000;  // of each CALL ABSOLUTE

// The libraries qbrun loads: the four, and QuickBASIC's own routines.
const std::vector<const host::Library*>& loaded() {
    static const std::vector<const host::Library*> libraries = [] {
        std::vector<const host::Library*> all(qbrun::known_libraries().begin(),
                                              qbrun::known_libraries().end());
        all.push_back(&host::qb_library());
        return all;
    }();
    return libraries;
}

void run(qbrun::Program program, std::string_view keys) {
    fuzz::Sandbox sandbox(keys);
    for (const host::Library* library : loaded()) sandbox.host().load(*library);
    sandbox.host().pc().processor().set_step_budget(machine_code_steps);
    qbrun::ProgramRunner runner(std::move(program), sandbox.host(), loaded());
    runner.limit_steps(step_limit);
    fuzz::run_to_its_end(runner);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [source, keys] = fuzz::file_and_keys(fuzz::input_text(data, size));
    qbrun::Program program;
    try {
        program = qbrun::parse(source, "FUZZ.BAS");
    } catch (const qbrun::SyntaxError&) {
        return 0;
    }
    if (qbrun::check_library_calls(program, loaded())) return 0;
    run(std::move(program), keys);
    return 0;
}
