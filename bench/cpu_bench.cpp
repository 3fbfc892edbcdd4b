// The real-mode processor: a loop of 196,608 instructions run by Cpu, whose
// every memory access goes through the PC's Memory, against the same loop
// in libx86emu on its own memory (what the instructions cost by
// themselves); and a CALL ABSOLUTE of a 14-byte INT 10h scroll routine
// against the INT 10h call alone.
#include <benchmark/benchmark.h>
#include <x86emu.h>

#include <vector>

#include "bench/ratio_reporter.h"
#include "host/host.h"
#include "host/qb_library.h"
#include "platform/cpu.h"
#include "platform/pc.h"

namespace {

using namespace qbkit;

constexpr uint16_t code_segment = 0x7000;
constexpr uint16_t data_offset = 0x0100;
constexpr uint64_t loop_steps = 3 * 65536 + 2;  // mov, then add / inc / loop 65,536 times, retf

// mov cx, 0 / next: add [bx], ax / inc ax / loop next / retf (HLT for libx86emu alone)
std::vector<uint8_t> loop_code(uint8_t last) {
    return {0xB9, 0x00, 0x00, 0x01, 0x07, 0x40, 0xE2, 0xFB, last};
}
constexpr uint8_t retf = 0xCB, hlt = 0xF4;

void cpu_loop(benchmark::State& state) {
    platform::Pc pc;
    pc.memory().write_bytes(code_segment, 0, loop_code(retf));
    for (auto _ : state) {
        platform::Regs regs;
        regs.ds = regs.es = regs.ss = code_segment;
        regs.sp = 0xFFFE;
        regs.bx = data_offset;
        const platform::CpuOutcome out = pc.processor().call_far(regs, code_segment, 0, {});
        if (out.steps != loop_steps) state.SkipWithError("the loop did not run to its end");
        benchmark::DoNotOptimize(regs.ax);
    }
}

void libx86emu_own_memory_loop(benchmark::State& state) {
    x86emu_t* emu = x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW);
    const std::vector<uint8_t> code = loop_code(hlt);
    for (size_t i = 0; i < code.size(); ++i)
        x86emu_write_byte(emu, unsigned(code_segment * 16 + i), code[i]);
    for (auto _ : state) {
        x86emu_set_seg_register(emu, emu->x86.R_CS_SEL, code_segment);
        x86emu_set_seg_register(emu, emu->x86.R_DS_SEL, code_segment);
        x86emu_set_seg_register(emu, emu->x86.R_SS_SEL, code_segment);
        emu->x86.R_EIP = 0;
        emu->x86.R_ESP = 0xFFFE;
        emu->x86.R_EBX = data_offset;
        emu->x86.mode = 0;
        x86emu_run(emu, 0);
        benchmark::DoNotOptimize(emu->x86.R_AX);
    }
    x86emu_done(emu);
}

// A host with qb loaded and the scroll routine at 7000:0000.
struct Session {
    Session() : host(pc) {
        host.load(host::qb_library());
        const std::vector<uint8_t> scroll = {0xB8, 0x01, 0x06, 0xB7, 0x07, 0xB9, 0x00,
                                             0x00, 0xBA, 0x4F, 0x18, 0xCD, 0x10, 0xCB};
        pc.memory().write_bytes(code_segment, 0, scroll);
        host.set_current_segment(code_segment);
        offset = host.allocate(2);
    }
    platform::Pc pc;
    host::Host host;
    uint16_t offset = 0;
};

void absolute_scroll(benchmark::State& state) {
    Session s;
    const std::vector<uint16_t> arguments = {s.offset};
    for (auto _ : state) {
        const host::CallResult result = s.host.call("ABSOLUTE", arguments);
        if (!result.ok) state.SkipWithError(result.message.c_str());
    }
}

void int10_scroll(benchmark::State& state) {
    Session s;
    for (auto _ : state) {
        platform::Regs regs;
        regs.ax = 0x0601, regs.bx = 0x0700, regs.cx = 0, regs.dx = 0x184F;
        s.pc.interrupt(0x10, regs);
        benchmark::DoNotOptimize(regs.ax);
    }
}

BENCHMARK(cpu_loop)->Unit(benchmark::kMicrosecond);
BENCHMARK(libx86emu_own_memory_loop)->Unit(benchmark::kMicrosecond);
BENCHMARK(absolute_scroll);
BENCHMARK(int10_scroll);

}  // namespace

int main(int argc, char** argv) {
    qbkit::bench::run_benchmarks(
        argc, argv, qbkit::bench::Clock::real,
        {{"Cpu loop / libx86emu on its own memory", "cpu_loop", "libx86emu_own_memory_loop"},
         {"CALL ABSOLUTE of an INT 10h scroll / the INT 10h call", "absolute_scroll",
          "int10_scroll"}});
}
