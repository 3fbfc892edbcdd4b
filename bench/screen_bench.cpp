// corelib's screen copies and windows: a host CALL of SCRSAVEPD and one of
// SCRRESTPD on a page, against a memcpy of the same 4000 bytes each way
// between the same addresses of a plain 1 MiB array (the physical limit);
// and MAKEWINDOW on the colour adapter, which waits for a retrace before
// every cell, against the monochrome one, which never waits.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "corelib/corelib.h"
#include "host/host.h"
#include "platform/bda.h"
#include "platform/pc.h"

namespace {

using namespace qbkit;

constexpr uint16_t page_bytes = 4000;

// A PC with corelib loaded, and integer variables made on it.
struct Session {
    explicit Session(platform::PcConfig config = {}) : pc(std::move(config)), host(pc) {
        host.load(corelib::library());
    }
    uint16_t int_var(int16_t value) {
        const uint16_t address = host.allocate(2);
        host.poke_int(address, value);
        return address;
    }
    platform::Pc pc;
    host::Host host;
};

void scrsavepd_scrrestpd(benchmark::State& state) {
    Session s;
    const uint16_t buffer = s.host.allocate(page_bytes);
    const std::array<uint16_t, 2> words{s.int_var(int16_t(buffer)), s.int_var(1)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.host.call("SCRSAVEPD", words).ok);
        benchmark::DoNotOptimize(s.host.call("SCRRESTPD", words).ok);
    }
}

void memcpy_each_way(benchmark::State& state) {
    Session s;
    const uint16_t buffer = s.host.allocate(page_bytes);
    std::vector<uint8_t> memory(platform::memory_bytes);
    uint8_t* video = &memory[platform::linear(platform::video::colour_segment, 0x1000)];
    uint8_t* image = &memory[platform::linear(s.host.ds(), buffer)];
    for (auto _ : state) {
        std::memcpy(image, video, page_bytes);
        benchmark::ClobberMemory();
        std::memcpy(video, image, page_bytes);
        benchmark::ClobberMemory();
    }
}

// MAKEWINDOW of a 40 x 10 interior with a frame, a title and a shadow.
void run_makewindow(benchmark::State& state, platform::PcConfig config, int options) {
    Session s(std::move(config));
    const uint16_t title = s.host.new_string();
    s.host.assign(title, "Window");
    const std::array<uint16_t, 10> words{s.int_var(20),
                                         s.int_var(6),
                                         s.int_var(59),
                                         s.int_var(15),
                                         title,
                                         s.int_var(2),
                                         s.int_var(int16_t(options)),
                                         s.int_var(14),
                                         s.int_var(1),
                                         s.int_var(0)};
    for (auto _ : state) benchmark::DoNotOptimize(s.host.call("MAKEWINDOW", words).ok);
}

platform::PcConfig colour(platform::RetraceModel retrace) {
    platform::PcConfig config;
    config.retrace = retrace;
    return config;
}
platform::PcConfig monochrome() {
    platform::PcConfig config;
    config.adapter = platform::Adapter::mda;
    return config;
}

// Colour: each of the window's 504 cells waits, on the counted status
// register (what the waiting costs the program) and on the timed one (what
// a user sees: a retrace at about 15.7 kHz).
void makewindow_waiting_counted(benchmark::State& state) {
    run_makewindow(state, colour(platform::RetraceModel::counted), 2);
}
void makewindow_waiting_timed(benchmark::State& state) {
    run_makewindow(state, colour(platform::RetraceModel::timed), 2);
}
void makewindow_no_waiting(benchmark::State& state) {
    run_makewindow(state, monochrome(), 2);
}
// The same window exploding: seven passes.
void makewindow_exploding_timed(benchmark::State& state) {
    run_makewindow(state, colour(platform::RetraceModel::timed), 3);
}
void makewindow_exploding_no_waiting(benchmark::State& state) {
    run_makewindow(state, monochrome(), 3);
}

BENCHMARK(scrsavepd_scrrestpd);
BENCHMARK(memcpy_each_way);
BENCHMARK(makewindow_waiting_counted);
BENCHMARK(makewindow_waiting_timed)->Unit(benchmark::kMillisecond);
BENCHMARK(makewindow_no_waiting);
BENCHMARK(makewindow_exploding_timed)->Unit(benchmark::kMillisecond);
BENCHMARK(makewindow_exploding_no_waiting);

}  // namespace

int main(int argc, char** argv) {
    qbkit::bench::run_benchmarks(argc, argv, qbkit::bench::Clock::real,
                                 {{"SCRSAVEPD + SCRRESTPD / memcpy each way", "scrsavepd_scrrestpd",
                                   "memcpy_each_way", " (target <= 2)"},
                                  {"MAKEWINDOW waiting (counted) / not waiting",
                                   "makewindow_waiting_counted", "makewindow_no_waiting"},
                                  {"MAKEWINDOW waiting (timed) / not waiting",
                                   "makewindow_waiting_timed", "makewindow_no_waiting"}});
}
