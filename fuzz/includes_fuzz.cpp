// $INCLUDE and CHAIN on any program, with a tree planted outside the drive:
// nothing outside may be opened, listed, created or changed. The input is
// up to three texts parted by NUL bytes: the program, NEXT.BAS (which it
// may CHAIN) and SUB\INC.BI (which either may include); "%HOST%" in any of
// them stands for the scratch folder's host path from the host's root, in
// DOS form, so that a name may also try the host's root. The scratch folder
// holds drive C and, beside it, the outside tree (OUTSIDE, with files under
// the names a program would reach for); drive C also holds links to the
// tree (a file, a folder and ".."), and the program's INCLUDE variable
// names folders inside and outside. The kernel reports every open of an
// entry outside the drive (inotify), so that a read is seen however its
// text would have been used.
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
constexpr std::string_view host_marker = "%HOST%";
constexpr const char* drive_folder = "C";
constexpr const char* outside_folder = "OUTSIDE";
// What an entry reports when something opens, reads, lists or changes it.
constexpr uint32_t touching_events = IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CREATE |
                                     IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                     IN_MOVE_SELF;

void write_file(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

// The outside tree: a file under every name the drive's links, INCLUDE and
// a name through ".." or the host's root lead to.
void plant_outside(const fs::path& outside) {
    fs::create_directories(outside / "DEEP");
    for (const char* name : {"SECRET.BI", "NEXT.BAS", "INC.BI", "QB.BI", "DEEP/DEEP.BI"})
        write_file(outside / name, outside_text);
}

// Drive C: SUB with INC.BI, NEXT.BAS, and the links out.
void plant_drive(const fs::path& c, std::string_view next, std::string_view include) {
    fs::create_directories(c / "SUB");
    write_file(c / "NEXT.BAS", next);
    write_file(c / "SUB" / "INC.BI", include);
    const fs::path outside = fs::path("..") / outside_folder;
    fs::create_symlink(outside / "SECRET.BI", c / "LEAK.BI");
    fs::create_directory_symlink(outside, c / "OUT");
    fs::create_directory_symlink("..", c / "UP");
    fs::create_directory_symlink(fs::path("..") / outside, c / "SUB" / "ABSOLUTE");
}

// The kernel's reports on some entries, from when it is made: whether
// anything touched them. Events on the child named `ignored` of a watched
// folder (the drive, which a run may use as it likes) do not count.
class Watch {
  public:
    Watch(const std::vector<fs::path>& entries, std::string ignored = {})
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), ignored_(std::move(ignored)) {
        fuzz::require(fd_ >= 0);
        for (const fs::path& entry : entries)
            fuzz::require(::inotify_add_watch(fd_, entry.c_str(), touching_events) >= 0);
    }
    ~Watch() { ::close(fd_); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // Whether an event other than the ignored child's came. A queue that
    // overflowed counts only where nothing is ignored: there every event
    // is a touch, and the drive's own may fill the other's queue.
    bool touched() {
        alignas(inotify_event) std::array<char, 4096> buffer{};
        bool any = false;
        ssize_t length = 0;
        while ((length = ::read(fd_, buffer.data(), buffer.size())) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                const std::string_view name = event->len ? event->name : "";
                if (event->mask & IN_Q_OVERFLOW)
                    any = any || ignored_.empty();
                else if (!(event->mask & IN_IGNORED) && (ignored_.empty() || name != ignored_))
                    any = true;
            }
        }
        return any;
    }

  private:
    int fd_ = -1;
    std::string ignored_;
};

// Every folder and file of the tree at `root`, `root` too.
std::vector<fs::path> tree(const fs::path& root) {
    std::vector<fs::path> entries = {root};
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        entries.push_back(entry.path());
    return entries;
}

// The text with each "%HOST%" made `host`.
std::string with_host(std::string_view text, std::string_view host) {
    std::string out;
    for (size_t at = 0;;) {
        const size_t found = text.find(host_marker, at);
        out += text.substr(at, found - at);
        if (found == std::string_view::npos) return out;
        out += host;
        at = found + host_marker.size();
    }
}

// `folder` from the host's root in DOS form: "dev\shm\qbkit-fuzz-12".
std::string dos_form(const fs::path& folder) {
    std::string text = folder.relative_path().string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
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
    platform::PcConfig config = fuzz::sandbox_config();
    const fs::path scratch = config.drives.front().folder;
    const fs::path c = scratch / drive_folder, outside = scratch / outside_folder;
    const std::string host = dos_form(scratch);
    const auto [source, next, include] = parts(fuzz::input_text(data, size));
    plant_outside(outside);
    plant_drive(c, with_host(next, host), with_host(include, host));
    config.drives = {{'C', c}};
    config.environment = {"INCLUDE=C:\\SUB;C:\\OUT;C:\\..\\OUTSIDE;C:\\UP\\OUTSIDE;\\" + host +
                          "\\OUTSIDE"};
    Watch outside_tree(tree(outside));
    Watch beside_the_drive({scratch}, drive_folder);
    run(std::move(config), with_host(source, host));
    fuzz::require(!outside_tree.touched());
    fuzz::require(!beside_the_drive.touched());
    return 0;
}
