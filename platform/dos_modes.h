// DOS's numbers for files: the access and sharing of an open mode (INT 21h
// 3Dh), the origins of a move of the file pointer (42h), and the packed file
// date and time (57h, the directory entry). The DOS model, the run time and
// the libraries read them here.
#pragma once

#include <cstdint>

namespace qbkit::platform {

namespace dos_mode {
// clang-format off
// Bits 0-2 of an open mode: the access.
inline constexpr uint8_t access_read       = 0;
inline constexpr uint8_t access_write      = 1;
inline constexpr uint8_t access_read_write = 2;
inline constexpr uint8_t access_mask       = 0x07;
// Bits 4-6: the sharing (DOS 3), what others opening the file may do.
inline constexpr int     sharing_shift       = 4;
inline constexpr uint8_t sharing_mask        = 0x07;
inline constexpr uint8_t share_compatibility = 0;
inline constexpr uint8_t share_deny_all      = 1;  // deny read and write
inline constexpr uint8_t share_deny_write    = 2;
inline constexpr uint8_t share_deny_read     = 3;
inline constexpr uint8_t share_deny_none     = 4;
// Origins of a move of the file pointer (AL of 42h).
inline constexpr uint8_t seek_from_start   = 0;
inline constexpr uint8_t seek_from_current = 1;
inline constexpr uint8_t seek_from_end     = 2;
// clang-format on

constexpr uint8_t open_mode(uint8_t access, uint8_t sharing) {
    return uint8_t(sharing << sharing_shift | access);
}
}  // namespace dos_mode

// The packed date (bits 15-9 year - 1980, 8-5 month, 4-0 day) and time
// (bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2) of a file.
namespace packed {
// clang-format off
inline constexpr int      year_shift   = 9;
inline constexpr int      month_shift  = 5;
inline constexpr uint16_t month_mask   = 0x0F;
inline constexpr uint16_t day_mask     = 0x1F;
inline constexpr int      hour_shift   = 11;
inline constexpr int      minute_shift = 5;
inline constexpr uint16_t minute_mask  = 0x3F;
inline constexpr uint16_t halves_mask  = 0x1F;  // the seconds / 2
inline constexpr int      first_year   = 1980;
inline constexpr int      last_year    = 2107;
// clang-format on

constexpr uint16_t date(int year, int month, int day) {
    return uint16_t((year - first_year) << year_shift | month << month_shift | day);
}
constexpr uint16_t time(int hour, int minute, int second) {
    return uint16_t(hour << hour_shift | minute << minute_shift | second / 2);
}
constexpr int year_of(uint16_t date) {
    return (date >> year_shift) + first_year;
}
constexpr int month_of(uint16_t date) {
    return date >> month_shift & month_mask;
}
constexpr int day_of(uint16_t date) {
    return date & day_mask;
}
constexpr int hour_of(uint16_t time) {
    return time >> hour_shift;
}
constexpr int minute_of(uint16_t time) {
    return time >> minute_shift & minute_mask;
}
constexpr int second_of(uint16_t time) {
    return (time & halves_mask) * 2;
}
}  // namespace packed

}  // namespace qbkit::platform
