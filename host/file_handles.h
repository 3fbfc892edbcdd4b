// What the two files of the file table share: the state of an open file and
// the DOS handle calls behind it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/errors.h"
#include "host/files.h"
#include "host/scratch.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/pending_output.h"
#include "platform/regs.h"

namespace qbkit::host {

// The devices of BASIC that are no DOS files: the screen (SCRN:, CONS:),
// the keyboard (KYBD:) and the serial ports (COMn:), reached through the
// console and the 8250's ports.
enum class BasicDevice : uint8_t { none, screen, keyboard, serial };

struct FileTable::OpenFile {
    uint16_t handle = 0;
    FileMode mode = FileMode::input;
    std::optional<platform::HostFileId> host_file;  // which file it is, to refuse opening it twice
    bool device = false;                            // a device: what is written goes out at once
    BasicDevice basic = BasicDevice::none;          // one of BASIC's own: no DOS handle
    uint16_t port = 0;                              // COMn: the 8250's base port
    std::string_view line_end = "\r\n";             // COMn: a CR alone without its LF option
    std::string data;      // INPUT: the block read last; OUTPUT, APPEND: what waits to be written
    size_t pos = 0;        // INPUT: the next character of `data`
    uint32_t data_at = 0;  // the offset in the file of data[0]
    int column = 0;
    // WIDTH: a character that shows past this column starts a new line
    // (codes below 32 take no column); 0 for none, as WIDTH 255 asks.
    int width = 0;
    // RANDOM and BINARY
    uint16_t record_length = 0;  // RANDOM
    uint16_t buffer = 0;         // RANDOM: the record buffer in the data segment
    uint32_t next = 0;           // the offset of the next GET or PUT
    uint32_t last = 0;           // what LOC gives
    bool short_read = false;     // the last GET came short: EOF
    // OUTPUT, APPEND: `data` where a signal handler can still write it out.
    int host_fd = -1;  // behind `handle`
    bool appending = false;
    platform::PendingOutput pending;
};

namespace file_handles {

// The BASIC error for a DOS error number.
int basic_error_for(uint16_t dos_code);

// INT 21h; a failure is the BasicError for its DOS error.
inline platform::Regs checked(Host& host, const platform::Regs& request) {
    const platform::Regs result = dos_call(host, request);
    if (result.cf) throw BasicError{basic_error_for(result.ax)};
    return result;
}

// A name OPEN, BLOAD and BSAVE hand to DOS: no wildcards, quotes, pipes or
// control characters.
inline bool valid_dos_name(std::string_view name) {
    constexpr std::string_view refused = "*?\"<>|";
    return !name.empty() && std::none_of(name.begin(), name.end(), [&](char c) {
        return uint8_t(c) < ' ' || refused.find(c) != std::string_view::npos;
    });
}

inline platform::Regs handle_request(uint8_t function, uint16_t handle) {
    platform::Regs r;
    r.set_ah(function);
    r.bx = handle;
    return r;
}

}  // namespace file_handles

}  // namespace qbkit::host
