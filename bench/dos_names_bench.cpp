// One OPEN by DOS name in a folder of 8,000 long host names (each shown
// under a generated alias), beside the host's own open() of the same file
// in the same run: while the folder stays as it is, and after a change of
// the folder before every OPEN (its listing and aliases made again).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/ratio_reporter.h"
#include "platform/bda.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/pc.h"
#include "platform/regs.h"

namespace {

using namespace qbkit;
namespace fs = std::filesystem;

constexpr int long_names = 8000;
constexpr uint16_t name_at = 0x0100;

// The folder of long names, made once; the last one is opened.
const fs::path& bench_folder() {
    static const fs::path folder = [] {
        const fs::path f =
            fs::temp_directory_path() / ("qbkit-dos-names-bench-" + std::to_string(::getpid()));
        fs::create_directories(f);
        for (int i = 0; i < long_names; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "a long file name %04d.text", i);
            std::ofstream(f / name) << i;
        }
        return f;
    }();
    return folder;
}

const std::string& last_host_name() {
    static const std::string name = [] {
        char text[64];
        std::snprintf(text, sizeof text, "a long file name %04d.text", long_names - 1);
        return std::string(text);
    }();
    return name;
}

// The alias DOS shows the last file under.
std::string last_alias() {
    for (const auto& entry : platform::dos_names::list(bench_folder()))
        if (entry.host_name == last_host_name()) return entry.dos_name;
    return {};
}

void dos_open(benchmark::State& state, bool change_first) {
    platform::PcConfig config;
    config.drives = {{'C', bench_folder()}};
    config.clock = platform::ClockSource::virtual_clock;
    platform::Pc pc(config);
    const std::string alias = last_alias();
    for (size_t i = 0; i <= alias.size(); ++i)
        pc.memory().write8(platform::memory_map::data_segment, uint16_t(name_at + i),
                           i < alias.size() ? uint8_t(alias[i]) : 0);
    const fs::path changed = bench_folder() / "CHANGED";
    for (auto _ : state) {
        if (change_first) {
            state.PauseTiming();
            if (fs::exists(changed))
                fs::remove(changed);
            else
                std::ofstream{changed};
            state.ResumeTiming();
        }
        platform::Regs r;
        r.ax = uint16_t(platform::int21::open << 8);
        r.ds = platform::memory_map::data_segment;
        r.dx = name_at;
        pc.interrupt(platform::int21::vector, r);
        if (r.cf) state.SkipWithError("OPEN failed");
        platform::Regs close;
        close.set_ah(platform::int21::close);
        close.bx = r.ax;
        pc.interrupt(platform::int21::vector, close);
    }
}

void dos_open_in_a_folder_as_it_was(benchmark::State& state) {
    dos_open(state, false);
}
BENCHMARK(dos_open_in_a_folder_as_it_was);

void dos_open_after_the_folder_changed(benchmark::State& state) {
    dos_open(state, true);
}
BENCHMARK(dos_open_after_the_folder_changed);

void host_open(benchmark::State& state) {
    const std::string path = (bench_folder() / last_host_name()).string();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) state.SkipWithError("open failed");
        ::close(fd);
    }
}
BENCHMARK(host_open);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter(
        bench::Clock::real, {{"DOS OPEN among 8000 long names / host open()",
                              "dos_open_in_a_folder_as_it_was", "host_open", " (the listing kept)"},
                             {"DOS OPEN after a change of the folder / host open()",
                              "dos_open_after_the_folder_changed", "host_open",
                              " (the folder listed and aliased again)"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(bench_folder(), ignored);
    return 0;
}
