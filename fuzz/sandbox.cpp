#include "fuzz/sandbox.h"

#include <unistd.h>

#include <fstream>
#include <string>
#include <system_error>

namespace qbkit::fuzz {

namespace fs = std::filesystem;

namespace {

fs::path scratch_parent() {
    std::error_code error;
    const fs::path shared_memory = "/dev/shm";
    return fs::is_directory(shared_memory, error) ? shared_memory : fs::temp_directory_path();
}

// The process's scratch folder, made when first asked for and removed with
// all it holds when the process exits. (An exit handler that asked for the
// path again ran after the path's own destruction, so that most targets
// left a folder behind in /dev/shm at every run of theirs.)
class ScratchFolder {
  public:
    ScratchFolder() : path_(scratch_parent() / ("qbkit-fuzz-" + std::to_string(getpid()))) {
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

const fs::path& scratch_folder() {
    static const ScratchFolder folder;
    return folder.path();
}

}  // namespace

platform::PcConfig sandbox_config(std::string command_tail) {
    platform::PcConfig config;
    config.drives = {{'C', empty_scratch_folder()}};
    config.clock = platform::ClockSource::virtual_clock;
    config.clock_start = {1999, 12, 31, 23, 59, 30, 0};
    config.command_tail = std::move(command_tail);
    return config;
}

const fs::path& empty_scratch_folder() {
    const fs::path& folder = scratch_folder();
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) {
        // A link a run left is removed, never followed to what it leads to.
        if (!entry.is_symlink(ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(entry.path(), ignored);
    }
    return folder;
}

void write_scratch_file(const std::string& name, std::string_view bytes) {
    std::ofstream(scratch_folder() / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Sandbox::Sandbox(std::string_view keys, std::string command_tail)
    : Sandbox(keys, sandbox_config(std::move(command_tail))) {}

Sandbox::Sandbox(std::string_view keys, platform::PcConfig config)
    : keys_(std::string(keys)),
      pc_(std::move(config)),
      host_(pc_),
      runtime_(host_),
      stream_(pc_, keys_, console_) {
    pc_.set_frontend(&stream_);
}

}  // namespace qbkit::fuzz
