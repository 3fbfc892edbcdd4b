// File attributes, dates and times by name: the attribute bits DOS keeps for
// a file, and its date and time in DOS's packed form, read by opening the
// file for reading and set by opening it for writing.
#include "corelib/corelib.h"
#include "corelib/dos_services.h"
#include "host/in_place.h"
#include "platform/dos_modes.h"

namespace qbkit::corelib {

namespace {

// clang-format off
namespace packed = platform::packed;
constexpr int16_t  pivot_year       = packed::first_year;  // first year of the packed date
constexpr int16_t  two_digit_offset = 80;    // 80 to 99 stand for 1980 to 1999
constexpr uint16_t year_factor      = 1 << packed::year_shift;
constexpr uint16_t month_factor     = 1 << packed::month_shift;
constexpr uint16_t hour_factor      = 1 << packed::hour_shift;
constexpr uint16_t minute_factor    = 1 << packed::minute_shift;
// clang-format on

// The packed stamp of the file string argument 0 names, or nothing when it
// cannot be opened for reading.
std::optional<dos::Stamp> stamp_of(host::Frame& frame) {
    const dos::Opened file = dos::open(frame, 0, dos::open_read);
    if (!file) return std::nullopt;
    const dos::Stamp stamp = dos::file_stamp(frame, file.handle);
    dos::close(frame, file.handle);
    return stamp;
}

// SETFTD's packed date: the year as given from 1980 on, or as two digits
// that count from 1980 below it; nothing is range-tested.
uint16_t packed_date(int16_t month, int16_t day, int16_t year) {
    const int16_t field =
        year >= pivot_year ? int16_t(year - pivot_year) : int16_t(year - two_digit_offset);
    return uint16_t(uint16_t(field) * year_factor + uint16_t(month) * month_factor + uint16_t(day));
}

uint16_t packed_time(int16_t hour, int16_t minute, int16_t second) {
    return uint16_t(uint16_t(hour) * hour_factor + uint16_t(minute) * minute_factor +
                    uint16_t(second / 2));
}

}  // namespace

// GETFATTR (name$, attributes%): -1 when DOS cannot find the name, as no
// attribute word reads.
void GETFATTR(host::Frame& frame) {
    platform::Regs r;
    r.set_al(dos::get);
    r = dos::call_with_name(frame, dos::function::attributes, 0, r);
    frame.set_int(1, r.cf ? host::failed : int16_t(r.cx));
}

// SETFATTR (name$, attributes%)
void SETFATTR(host::Frame& frame) {
    platform::Regs r;
    r.set_al(dos::set);
    r.cx = uint16_t(frame.get_int(1));
    dos::call_with_name(frame, dos::function::attributes, 0, r);
}

// GETFDATE (name$, month%, day%, year%): month -1 when the file cannot be opened.
void GETFDATE(host::Frame& frame) {
    if (const auto stamp = stamp_of(frame))
        dos::put_date(frame, 1, stamp->date);
    else
        frame.set_int(1, host::failed);
}

// GETFTIME (name$, hour%, minute%, second%): hour -1 when the file cannot be opened.
void GETFTIME(host::Frame& frame) {
    if (const auto stamp = stamp_of(frame))
        dos::put_time(frame, 1, stamp->time);
    else
        frame.set_int(1, host::failed);
}

// SETFTD (name$, month%, day%, year%, hour%, minute%, second%): month -1 when
// the file cannot be opened for writing (a read-only file, for one).
void SETFTD(host::Frame& frame) {
    const dos::Opened file = dos::open(frame, 0, dos::open_write);
    if (!file) {
        frame.set_int(1, host::failed);
        return;
    }
    platform::Regs r;
    r.set_al(dos::set);
    r.bx = file.handle;
    r.dx = packed_date(frame.get_int(1), frame.get_int(2), frame.get_int(3));
    r.cx = packed_time(frame.get_int(4), frame.get_int(5), frame.get_int(6));
    dos::call(frame, dos::function::file_date_time, r);
    dos::close(frame, file.handle);
}

}  // namespace qbkit::corelib
