// The end of a qbrun run in a fuzz target: the program's own errors, a
// program it CHAINs that cannot load and the end of its keys or steps are
// ways a run may end; anything else escaping is a fault for libFuzzer.
#pragma once

#include "platform/exit.h"
#include "tools/qbrun/chain.h"
#include "tools/qbrun/interpreter.h"

namespace qbkit::fuzz {

inline void run_to_its_end(qbrun::ProgramRunner& runner) {
    try {
        runner.run();
    } catch (const qbrun::RunError&) {
    } catch (const qbrun::CallError&) {
    } catch (const qbrun::LoadError&) {
    } catch (const platform::ProgramExit&) {
    }
}

}  // namespace qbkit::fuzz
