// What the file, directory and drive families need of DOS: the INT 21h call,
// names taken from string arguments, handles opened and closed, packed
// dates and times spread over integer arguments, and drive letters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/frame.h"
#include "platform/dos_modes.h"
#include "platform/interrupts.h"
#include "platform/regs.h"

namespace qbkit::corelib::dos {

// INT 21h function numbers, in AH.
namespace function = platform::int21;

// clang-format off
// Sub-functions in AL.
inline constexpr uint8_t get = 0, set = 1;              // 43h and 57h
inline constexpr uint8_t from_start = platform::dos_mode::seek_from_start;  // 42h origins
inline constexpr uint8_t from_end = platform::dos_mode::seek_from_end;
inline constexpr uint8_t open_read = platform::dos_mode::access_read;  // 3Dh, compatibility sharing
inline constexpr uint8_t open_write = platform::dos_mode::access_write;
inline constexpr uint8_t this_drive = 0;                // 36h and 47h: DL for the current drive
// clang-format on

// The host's truth values: -1 for yes, 0 for no.
constexpr int16_t truth(bool yes) {
    return yes ? int16_t(-1) : int16_t(0);
}

// Calls DOS function `function` with the other registers of `r` and DS at
// the caller's data segment; returns the registers DOS left.
platform::Regs call(host::Frame& frame, uint8_t function, platform::Regs r = {});
// The same with DS as `r` holds it.
platform::Regs call_with_ds(host::Frame& frame, uint8_t function, platform::Regs r);
// The error number of a failed call, 0 for success.
uint16_t error_of(const platform::Regs& r);

// Calls `function` with DS:DX at the characters of string argument `name`,
// which the caller ends with a zero byte. A string that holds no zero byte
// names nothing: the call fails with "path not found" without reaching DOS,
// so a name never runs on into whatever lies after the string.
platform::Regs call_with_name(host::Frame& frame, uint8_t function, int name,
                              platform::Regs r = {});
// The characters of string argument `name` before its zero byte, or nothing
// when it holds none.
std::optional<std::string> name_of(host::Frame& frame, int name);

// A file opened, or the DOS error that refused it.
struct Opened {
    uint16_t handle = 0;
    uint16_t error = 0;
    explicit operator bool() const { return error == 0; }
};
// Opens the file string argument `name` names with DOS mode `mode`.
Opened open(host::Frame& frame, int name, uint8_t mode);
void close(host::Frame& frame, uint16_t handle);

// The DOS packed date and time of an open file.
struct Stamp {
    uint16_t date = 0;
    uint16_t time = 0;
};
Stamp file_stamp(host::Frame& frame, uint16_t handle);

// Spread a packed time over hour, minute and second (even) in arguments
// `first` to `first` + 2, and a packed date over month, day and full year.
void put_time(host::Frame& frame, int first, uint16_t packed_time);
void put_date(host::Frame& frame, int first, uint16_t packed_date);

// Drive numbers, 1 = A: a letter's low five bits (A or a = 1, a blank 0),
// and the letter of a number.
constexpr uint8_t drive_of_letter(char letter) {
    constexpr uint8_t drive_bits = 0x1F;
    return uint8_t(uint8_t(letter) & drive_bits);
}
constexpr char letter_of_drive(uint8_t drive) {
    return char('A' - 1 + drive);
}
// The drive string argument `drive` names by its first character (0, the
// current drive, for a blank or an empty string).
uint8_t drive_number(host::Frame& frame, int drive);
// The current drive's number.
uint8_t current_drive(host::Frame& frame);

// Where interrupt `vector` points (DOS 35h).
struct Vector {
    uint16_t segment = 0;
    uint16_t offset = 0;
    bool operator==(const Vector&) const = default;
};
Vector interrupt_vector(host::Frame& frame, uint8_t vector);

}  // namespace qbkit::corelib::dos
