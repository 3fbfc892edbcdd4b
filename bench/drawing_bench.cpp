// The drawing statements in SCREEN 13: a frame of 64,000 PSETs and a PUT of
// the whole screen from a GET array, each beside a plain loop of 64,000
// byte stores into the same addresses of a plain 1 MiB array (the physical
// limit of a frame's pixels).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/ratio_reporter.h"
#include "host/graphics.h"
#include "host/host.h"
#include "host/runtime.h"
#include "platform/memory.h"
#include "platform/pc.h"

namespace {

using namespace qbkit;

constexpr int width = 320, height = 200;
constexpr uint16_t screen_segment = 0xA000;

// A PC in SCREEN 13 with its run time.
struct Session {
    Session() : host(pc), runtime(host) { runtime.graphics().screen(13, {}, {}); }
    host::Drawing& drawing() { return runtime.graphics().drawing(); }
    platform::Pc pc;
    host::Host host;
    host::Runtime runtime;
};

void pset_frame(benchmark::State& state) {
    Session s;
    host::Drawing& d = s.drawing();
    int frame = 0;
    for (auto _ : state) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) d.pset({double(x), double(y)}, (x + y + frame) & 255);
        ++frame;
    }
    benchmark::DoNotOptimize(d.point({1, 1}));
}

void put_whole_screen(benchmark::State& state) {
    Session s;
    host::Drawing& d = s.drawing();
    d.circle({160, 100}, 90, 14, std::nullopt, std::nullopt, std::nullopt);
    const std::vector<uint8_t> picture = d.get({0, 0}, {width - 1, height - 1});
    for (auto _ : state) d.put({0, 0}, picture, host::PutAction::pset);
    benchmark::DoNotOptimize(d.point({1, 1}));
}

void plain_stores(benchmark::State& state) {
    std::vector<uint8_t> memory(platform::memory_bytes);
    uint8_t* screen = &memory[platform::linear(screen_segment, 0)];
    int frame = 0;
    for (auto _ : state) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) screen[y * width + x] = uint8_t(x + y + frame);
        benchmark::ClobberMemory();
        ++frame;
    }
}

}  // namespace

BENCHMARK(pset_frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(put_whole_screen)->Unit(benchmark::kMicrosecond);
BENCHMARK(plain_stores)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    qbkit::bench::RatioReporter reporter(
        qbkit::bench::Clock::cpu,
        {{"64,000 PSETs / 64,000 plain stores", "pset_frame", "plain_stores"},
         {"PUT of the whole screen / 64,000 plain stores", "put_whole_screen", "plain_stores"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
