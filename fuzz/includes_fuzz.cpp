// $INCLUDE and CHAIN on any program, with a tree planted outside the drive:
// nothing outside may be opened, listed, created or changed. The input is
// up to three texts parted by NUL bytes: the program, NEXT.BAS (which it
// may CHAIN) and SUB\INC.BI (which either may include). Drive C also holds
// links to the outside tree (a file, a folder and ".."), the program's
// INCLUDE variable names folders inside and outside, and the outside tree
// holds files under the names a program would reach for. The kernel reports
// every open of an outside entry (inotify), so that a read is seen however
// its text would have been used.
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "fuzz/program_run.h"
#include "fuzz/sandbox.h"
#include "platform/exit.h"
#include "tools/qbrun/chain.h"
#include "tools/qbrun/include_files.h"
#include "tools/qbrun/interpreter.h"
#include "tools/qbrun/libraries.h"
#include "tools/qbrun/parser.h"

using namespace qbkit;
namespace fs = std::filesystem;

namespace {

constexpr uint64_t step_limit = 100'000;
constexpr std::string_view outside_text = "PRINT \"outside\"\r\n";
// What any outside entry reports when something opens, reads, lists or changes it.
constexpr uint32_t outside_events = IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CREATE |
                                    IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                    IN_MOVE_SELF;

void write_file(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

// The outside tree, beside drive C in the scratch folder, made once: a
// file under every name the drive's links and INCLUDE lead to.
fs::path outside_tree() {
    static const fs::path outside = [] {
        fs::path path = fuzz::outside_folder();
        fs::create_directories(path / "DEEP");
        for (const char* name : {"SECRET.BI", "NEXT.BAS", "INC.BI", "QB.BI", "DEEP/DEEP.BI"})
            write_file(path / name, outside_text);
        return path;
    }();
    return outside;
}

// Watches of every folder and file of the outside tree.
class OutsideWatch {
  public:
    OutsideWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        fuzz::require(fd_ >= 0);
        const fs::path outside = outside_tree();
        fuzz::require(::inotify_add_watch(fd_, outside.c_str(), outside_events) >= 0);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(outside))
            fuzz::require(::inotify_add_watch(fd_, entry.path().c_str(), outside_events) >= 0);
    }
    ~OutsideWatch() { ::close(fd_); }
    OutsideWatch(const OutsideWatch&) = delete;
    OutsideWatch& operator=(const OutsideWatch&) = delete;

    // Whether anything touched the tree since the last call.
    bool touched() {
        std::array<char, 4096> events{};
        bool any = false;
        while (::read(fd_, events.data(), events.size()) > 0) any = true;
        return any;
    }

  private:
    int fd_ = -1;
};

OutsideWatch& watch() {
    static OutsideWatch outside;
    return outside;
}

// Drive C (the scratch folder, just emptied): SUB with INC.BI, NEXT.BAS,
// and the links out.
void plant_drive(const fs::path& c, std::string_view next, std::string_view include) {
    fs::create_directories(c / "SUB");
    write_file(c / "NEXT.BAS", next);
    write_file(c / "SUB" / "INC.BI", include);
    const fs::path outside = outside_tree();
    std::error_code ignored;
    fs::create_symlink(outside / "SECRET.BI", c / "LEAK.BI", ignored);
    fs::create_directory_symlink(outside, c / "OUT", ignored);
    fs::create_directory_symlink("..", c / "UP", ignored);
    fs::create_directory_symlink(outside, c / "SUB" / "ABSOLUTE", ignored);
}

// Up to three NUL-parted texts of the input.
std::array<std::string_view, 3> parts(std::string_view input) {
    std::array<std::string_view, 3> out{};
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t end = i + 1 < out.size() ? input.find('\0') : std::string_view::npos;
        out[i] = input.substr(0, end);
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    return out;
}

void run(platform::PcConfig config, std::string_view source) {
    fuzz::Sandbox sandbox({}, std::move(config));
    host::Host& host = sandbox.host();
    qbrun::Program program;
    try {
        program = qbrun::parse(source, "C:\\MAIN.BAS", qbrun::include_reader(host, "C:\\"));
        program.dos_name = "C:\\MAIN.BAS";
    } catch (const qbrun::SyntaxError&) {
        return;
    }
    if (qbrun::check_library_calls(program, qbrun::known_libraries())) return;
    for (const host::Library* library : qbrun::known_libraries()) host.load(*library);
    qbrun::ProgramRunner runner(std::move(program), host, qbrun::known_libraries());
    runner.limit_steps(step_limit);
    fuzz::run_to_its_end(runner);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [source, next, include] = parts(fuzz::input_text(data, size));
    platform::PcConfig config = fuzz::sandbox_config();
    config.environment = {"INCLUDE=C:\\SUB;C:\\OUT;C:\\..\\outside;C:\\UP\\outside"};
    plant_drive(config.drives.front().folder, next, include);
    watch().touched();  // what planting did
    run(std::move(config), source);
    fuzz::require(!watch().touched());
    return 0;
}
