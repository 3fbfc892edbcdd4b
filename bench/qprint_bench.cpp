// A host CALL of QPRINT with an 80-character string against a plain loop
// that stores the same 80 bytes into the same video memory: the price of the
// call frame, the descriptor and the BIOS data area reads. Beside them a
// memcpy of the 80 bytes into a plain array, the physical limit.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>

#include "bench/ratio_reporter.h"
#include "corelib/corelib.h"
#include "host/host.h"
#include "platform/bda.h"
#include "platform/pc.h"

namespace {

using namespace qbkit;

constexpr int line_chars = 80;
const std::string line(line_chars, 'Q');

// A CALL of QPRINT with `text`, repeated.
void run_calls(benchmark::State& state, std::string_view text) {
    platform::Pc pc;
    host::Host host(pc);
    host.load(corelib::library());
    const uint16_t descriptor = host.new_string();
    host.assign(descriptor, text);
    const uint16_t row = host.allocate(2), column = host.allocate(2);
    host.poke_int(row, 10);
    host.poke_int(column, 1);
    const std::array<uint16_t, 3> words{descriptor, row, column};
    for (auto _ : state) {
        const host::CallResult result = host.call("QPRINT", words);
        benchmark::DoNotOptimize(result.ok);
    }
}

void qprint_call(benchmark::State& state) {
    run_calls(state, line);
}
// The frame alone: lookup, pushes, register check, the descriptor read.
void qprint_empty_call(benchmark::State& state) {
    run_calls(state, "");
}

void plain_loop(benchmark::State& state) {
    platform::Pc pc;
    platform::Memory& memory = pc.memory();
    const auto offset = uint16_t(9 * line_chars * 2);
    for (auto _ : state) {
        for (int i = 0; i < line_chars; ++i)
            memory.write8(platform::video::colour_segment, uint16_t(offset + 2 * i),
                          uint8_t(line[i]));
        benchmark::ClobberMemory();
    }
}

void plain_memcpy(benchmark::State& state) {
    std::array<uint8_t, line_chars> screen_row{};
    for (auto _ : state) {
        std::memcpy(screen_row.data(), line.data(), line_chars);
        benchmark::DoNotOptimize(screen_row.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(qprint_call);
BENCHMARK(qprint_empty_call);
BENCHMARK(plain_loop);
BENCHMARK(plain_memcpy);

}  // namespace

int main(int argc, char** argv) {
    qbkit::bench::run_benchmarks(
        argc, argv, qbkit::bench::Clock::cpu,
        {{"QPRINT call / plain loop", "qprint_call", "plain_loop", " (target <= 2)"},
         {"QPRINT call / memcpy", "qprint_call", "plain_memcpy"},
         {"plain loop / memcpy", "plain_loop", "plain_memcpy"}});
}
