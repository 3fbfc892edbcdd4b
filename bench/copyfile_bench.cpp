// COPYFILE of a 10 MB file, a CALL from the host through DOS on a host
// folder, beside cp copying the same file in the same run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "corelib/corelib.h"
#include "host/host.h"
#include "platform/pc.h"

extern char** environ;

namespace {

using namespace qbkit;
namespace fs = std::filesystem;

constexpr size_t file_bytes = 10 * 1024 * 1024;

// A folder of its own holding the 10 MB source, made once.
const fs::path& bench_folder() {
    static const fs::path folder = [] {
        const fs::path f =
            fs::temp_directory_path() / ("qbkit-copyfile-bench-" + std::to_string(::getpid()));
        fs::create_directories(f);
        std::ofstream out(f / "SOURCE.BIN", std::ios::binary);
        std::string block(64 * 1024, '\0');
        for (size_t i = 0; i < block.size(); ++i) block[i] = char(i * 131 % 251);
        for (size_t written = 0; written < file_bytes; written += block.size()) out << block;
        return f;
    }();
    return folder;
}

// A PC with the bench folder as drive C and corelib loaded, ready to call
// COPYFILE from SOURCE.BIN to COPY.BIN.
class CopyfileCaller {
  public:
    CopyfileCaller() : pc_(config()), host_(pc_) {
        host_.load(corelib::library());
        const uint16_t source = host_.new_string(), destination = host_.new_string();
        host_.assign(source, std::string("SOURCE.BIN") + '\0');
        host_.assign(destination, std::string("COPY.BIN") + '\0');
        result_ = host_.allocate(2);
        words_ = {source, destination, result_};
    }

    void copy(benchmark::State& state) {
        const host::CallResult call = host_.call("COPYFILE", words_);
        if (!call.ok || host_.peek_int(result_) != 0) state.SkipWithError("COPYFILE failed");
    }

  private:
    static platform::PcConfig config() {
        platform::PcConfig c;
        c.drives = {{'C', bench_folder()}};
        c.clock = platform::ClockSource::virtual_clock;
        return c;
    }

    platform::Pc pc_;
    host::Host host_;
    uint16_t result_ = 0;
    std::array<uint16_t, 3> words_{};
};

// cp copying SOURCE.BIN to CP.BIN, a process of its own.
void run_cp(benchmark::State& state) {
    static const std::string source = (bench_folder() / "SOURCE.BIN").string();
    static const std::string destination = (bench_folder() / "CP.BIN").string();
    std::vector<char*> argv{const_cast<char*>("cp"), const_cast<char*>(source.c_str()),
                            const_cast<char*>(destination.c_str()), nullptr};
    pid_t pid = 0;
    int status = 0;
    if (::posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0 ||
        ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        state.SkipWithError("cp failed");
}

void copyfile_call(benchmark::State& state) {
    CopyfileCaller caller;
    for (auto _ : state) caller.copy(state);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file_bytes));
}

void cp_command(benchmark::State& state) {
    for (auto _ : state) run_cp(state);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file_bytes));
}

// The ratio of each pair, COPYFILE then cp run in turn, so that a busy
// machine slows both alike.
std::vector<double>& pair_ratios() {
    static std::vector<double> ratios;
    return ratios;
}

void copyfile_then_cp(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    CopyfileCaller caller;
    for (auto _ : state) {
        const auto start = Clock::now();
        caller.copy(state);
        const auto copied = Clock::now();
        run_cp(state);
        const std::chrono::duration<double> copyfile = copied - start, cp = Clock::now() - copied;
        pair_ratios().push_back(copyfile / cp);
    }
}

BENCHMARK(copyfile_call)->Unit(benchmark::kMillisecond)->UseRealTime();
// cp runs as a process of its own: only the wall clock sees its work.
BENCHMARK(cp_command)->Unit(benchmark::kMillisecond)->UseRealTime();
constexpr int pairs = 15;
BENCHMARK(copyfile_then_cp)->Iterations(pairs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qbkit::bench::run_benchmarks(
        argc, argv, qbkit::bench::Clock::real,
        {{"COPYFILE of 10 MB / cp of the same file", "copyfile_call", "cp_command"}});
    std::vector<double>& ratios = pair_ratios();
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        std::printf("COPYFILE / cp, median of %zu pairs run in turn: %.2f\n", ratios.size(),
                    ratios[ratios.size() / 2]);
    }
    std::error_code error;
    fs::remove_all(bench_folder(), error);
}
