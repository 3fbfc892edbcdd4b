// COPYFILE of a 10 MB file, a CALL from the host through DOS on a host
// folder, beside cp copying the same file in the same run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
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

void copyfile_call(benchmark::State& state) {
    platform::PcConfig config;
    config.drives = {{'C', bench_folder()}};
    config.clock = platform::ClockSource::virtual_clock;
    platform::Pc pc(config);
    host::Host host(pc);
    host.load(corelib::library());
    const uint16_t source = host.new_string(), destination = host.new_string();
    host.assign(source, std::string("SOURCE.BIN") + '\0');
    host.assign(destination, std::string("COPY.BIN") + '\0');
    const uint16_t result = host.allocate(2);
    const std::array<uint16_t, 3> words{source, destination, result};
    for (auto _ : state) {
        const host::CallResult call = host.call("COPYFILE", words);
        if (!call.ok || host.peek_int(result) != 0) state.SkipWithError("COPYFILE failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file_bytes));
}

void cp_command(benchmark::State& state) {
    const std::string source = (bench_folder() / "SOURCE.BIN").string();
    const std::string destination = (bench_folder() / "CP.BIN").string();
    std::vector<char*> argv{const_cast<char*>("cp"), const_cast<char*>(source.c_str()),
                            const_cast<char*>(destination.c_str()), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (::posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file_bytes));
}

BENCHMARK(copyfile_call)->Unit(benchmark::kMillisecond)->UseRealTime();
// cp runs as a process of its own: only the wall clock sees its work.
BENCHMARK(cp_command)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qbkit::bench::run_benchmarks(
        argc, argv, qbkit::bench::Clock::real,
        {{"COPYFILE of 10 MB / cp of the same file", "copyfile_call", "cp_command"}});
    std::error_code error;
    fs::remove_all(bench_folder(), error);
}
