// What the fuzz targets run programs on: a PC on the virtual clock whose
// drive C is a scratch folder emptied before every run, the stream frontend
// reading a key script and gathering the console text, a host and its run
// time. Nothing of a run reaches the next one, or the terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "frontend/stream.h"
#include "host/host.h"
#include "host/runtime.h"
#include "platform/pc.h"

namespace qbkit::fuzz {

// This process's scratch folder (in /dev/shm where there is one), created at
// the first call and emptied at every call; removed when the process exits.
const std::filesystem::path& empty_scratch_folder();

// Writes `bytes` to the scratch folder as `name`.
void write_scratch_file(const std::string& name, std::string_view bytes);

// An output that takes every byte and keeps none: a run may print without
// end within its step limit.
class DiscardingBuffer final : public std::streambuf {
  protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// The PC of a Sandbox: drive C on the emptied scratch folder, the virtual
// clock, `command_tail` after the program's name.
platform::PcConfig sandbox_config(std::string command_tail = {});

class Sandbox {
  public:
    // A PC of sandbox_config(command_tail); `keys` is the stream's key script.
    explicit Sandbox(std::string_view keys, std::string command_tail = {});
    // The same on a PC of the target's own choosing.
    Sandbox(std::string_view keys, platform::PcConfig config);
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    ~Sandbox() { pc_.set_frontend(nullptr); }

    host::Host& host() { return host_; }

  private:
    std::istringstream keys_;
    DiscardingBuffer discarded_;
    std::ostream console_{&discarded_};
    platform::Pc pc_;
    host::Host host_;
    host::Runtime runtime_;
    frontend::Stream stream_;
};

// The bytes libFuzzer hands a target.
inline std::string_view input_text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input of the targets that run a program: the bytes before the first
// NUL are the file it works on, those after it its key script.
struct FileAndKeys {
    std::string_view file;
    std::string_view keys;
};

inline FileAndKeys file_and_keys(std::string_view input) {
    const size_t end = input.find('\0');
    if (end == std::string_view::npos) return {input, {}};
    return {input.substr(0, end), input.substr(end + 1)};
}

// Ends the process as a crash, for libFuzzer to report, when a promise of
// the code under test does not hold.
inline void require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace qbkit::fuzz
