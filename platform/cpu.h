// A real-mode x86 processor for the machine code programs bring with them:
// CALL ABSOLUTE's routines and the handlers they hook into the vector table.
// It runs over the PC's megabyte; INT n goes through the vector table as on
// the PC, and a vector still at its built-in service's entry runs the C++
// service, as Pc::interrupt does; IN and OUT reach the PC's ports. The
// instructions are libx86emu's (a 386 in real mode, so 8086 and 80286 code
// runs as it did). Nothing can run away with the host: a run ends at the
// return address, at a processor exception, at HLT, or after its budget of
// steps. A step is an instruction, a repetition of a repeated string
// instruction, or what a built-in service did in the BIOS's stead (a byte
// it stored into video memory, a round of a loop over a count the code set),
// so that no step costs the host much more than another.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/regs.h"

namespace qbkit::platform {

class Pc;

// --- how a run ends

enum class CpuStop {
    returned,        // back at the return address the run began with
    step_budget,     // ran its budget of steps without returning
    invalid_opcode,  // an instruction the processor does not have (exception 6)
    divide_error,    // DIV or IDIV by zero, or a quotient too large (exception 0)
    halted,          // HLT, which nothing here would ever wake
    exception,       // another processor exception
};

struct CpuOutcome {
    CpuStop stop = CpuStop::returned;
    uint16_t cs = 0, ip = 0;  // the instruction at fault, the HLT, or else the next to run
    uint8_t exception = 0;    // the exception's vector, for CpuStop::exception
    uint64_t steps = 0;       // steps made: instructions, repetitions, services' stores
    uint16_t flags = 0;       // the whole flags register as the run left it
};

// "2000:0001": an address as debuggers show it.
std::string address_text(uint16_t segment, uint16_t offset);

// What a run that did not return did, to follow the name of the code: "ran
// 16777216 instructions without returning (at 2000:0001)", "met an invalid
// opcode at 2000:0001"; empty for a run that returned.
std::string stop_text(const CpuOutcome& outcome);

// The flags register of `regs`: CF, ZF, IF and DF as they stand, bit 1 set
// as on every x86, the others clear.
uint16_t flags_word(const Regs& regs);
// CF, ZF, IF and DF of `regs` from a flags register.
void set_flags(Regs& regs, uint16_t flags);

class Cpu {
  public:
    // About half a minute of a 4.77 MHz PC, under a second here.
    static constexpr uint64_t default_step_budget = uint64_t{1} << 24;

    explicit Cpu(Pc& pc);
    ~Cpu();
    Cpu(const Cpu&) = delete;
    Cpu& operator=(const Cpu&) = delete;

    // Steps a run may make before it is stopped. A repeated string
    // instruction whose count is more than the steps left stops the run
    // before it starts.
    void set_step_budget(uint64_t steps) { step_budget_ = steps; }

    // A far call of segment:offset: `pushed` is pushed word by word in order
    // on SS:SP, then a far return address, and the code runs with `regs`
    // until it returns there (RETF n) or stops otherwise. `regs` are then
    // the registers as the code left them, SP past what its RETF removed.
    CpuOutcome call_far(Regs& regs, uint16_t segment, uint16_t offset,
                        std::span<const uint16_t> pushed);

    // INT vector as code would execute it, with `regs`, on SS:SP: through
    // the vector table, into the code a program hooked there or straight to
    // the built-in service where none did. `regs` are then as the handler
    // left them.
    CpuOutcome interrupt(uint8_t vector, Regs& regs);

    // While a run is on, `steps` more against its budget (the work of a
    // built-in service it called); nothing between runs.
    void spend(uint64_t steps);

  private:
    struct Run;  // libx86emu's state and one run's bookkeeping (cpu.cpp)

    Pc& pc_;
    uint64_t step_budget_ = default_step_budget;
    std::unique_ptr<Run> run_;
};

}  // namespace qbkit::platform
