// CHAIN and RUN: one program handing over to the next, or starting again,
// on the same host; what CHAIN hands over (its COMMON values, its open
// files); and the runner that goes from one program to the next.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/host.h"
#include "tools/qbrun/ast.h"

namespace qbkit::qbrun {

// An array of COMMON as CHAIN found it: the bounds of each dimension and
// its elements in their order in memory.
struct CommonArray {
    std::vector<int32_t> lower, upper;
    std::vector<Value> elements;
};

// One variable of a COMMON block when its program CHAINed: a value, or an
// array (without elements when it had none then).
struct CommonValue {
    Value value;
    bool is_array = false;
    std::optional<CommonArray> array;
};

// The variables of one COMMON block ("" for blank COMMON), in their order.
struct CommonValues {
    std::string block;
    std::vector<CommonValue> values;
};

// What the interpreter throws at CHAIN or RUN: the program that runs next.
struct ProgramSwitch {
    std::string file_name;  // its name as CHAIN gave it; "" for the same program again
    std::string dos_name;   // where that is: from the chaining program's folder
    std::string source;
    std::vector<CommonValues> commons;  // CHAIN's; RUN hands over nothing
    int start_pc = 0;                   // RUN line
    bool keeps_files = false;           // CHAIN leaves the files open, RUN closes them
};

// A program CHAIN or RUN named that cannot run: its syntax, or a CALL the
// loaded libraries refuse; where in its source.
struct LoadError {
    int line = 0;
    int column = 0;
    std::string message;
};

// What starting the next program costs of a step limit: setting a program
// up takes as long as a good many statements do, so that one that RUNs
// itself for ever ends in its limit about as soon as a loop does.
inline constexpr uint64_t program_start_steps = 100;

// Runs a program, and the programs it CHAINs and RUNs, one after the other
// on the host; each program's memory goes back to the host before the next
// one starts.
class ProgramRunner {
  public:
    ProgramRunner(Program first, host::Host& host, std::span<const host::Library* const> libraries);

    // Throws RunError and CallError of the program that is then current(),
    // LoadError of one that could not be loaded; lets platform::ProgramExit
    // through.
    void run();
    // As Interpreter::limit_steps, for all the programs together, each
    // CHAIN or RUN costing program_start_steps more.
    void limit_steps(uint64_t steps) { steps_left_ = steps; }
    // The program that runs (or failed to load); its name and lines for
    // messages.
    const Program& current() const { return *current_; }

  private:
    void run_programs();  // run() on the interpreter's own stack
    void load(const ProgramSwitch& next);

    std::unique_ptr<Program> current_;
    host::Host& host_;
    std::vector<const host::Library*> libraries_;
    uint64_t steps_left_ = UINT64_MAX;
};

}  // namespace qbkit::qbrun
