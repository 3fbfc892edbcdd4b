// Date and time routines: a date or a time packed into the bit fields of one
// 16-bit integer and back, fixed-format date and time texts, today's day of
// the week from DOS and the English month names. No calendar arithmetic and
// no validation: out-of-range parts are masked into their fields.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "corelib/corelib.h"
#include "host/in_place.h"
#include "platform/dos_modes.h"
#include "platform/interrupts.h"
#include "platform/pc.h"
#include "platform/regs.h"

namespace qbkit::corelib {

namespace {

// clang-format off
// Date integer: bits 15-9 year - 1900, 8-5 month - 1, 4-0 day - 1.
namespace date_field {
constexpr int      year_shift  = 9;
constexpr int      month_shift = 5;
constexpr uint16_t month_mask  = 0x0F;
constexpr uint16_t day_mask    = 0x1F;
constexpr uint16_t base_year   = 1900;
}  // namespace date_field

// Time integer, as the DOS file time: bits 15-11 hours, 10-5 minutes,
// 4-0 seconds / 2.
namespace time_field {
constexpr int      hour_shift   = platform::packed::hour_shift;
constexpr int      minute_shift = platform::packed::minute_shift;
constexpr uint16_t minute_mask  = platform::packed::minute_mask;
constexpr uint16_t second_mask  = platform::packed::halves_mask;
}  // namespace time_field

// The fixed text forms: MM/DD/YY (or MM/DD/YYYY when read) and HH:MM:SS.
namespace text_form {
constexpr uint16_t long_date   = 10;
constexpr uint16_t clock_time  = 8;
constexpr uint16_t first_pos   = 0;
constexpr uint16_t second_pos  = 3;
constexpr uint16_t third_pos   = 6;
constexpr uint16_t two_digits  = 2;
constexpr uint16_t four_digits = 4;
}  // namespace text_form
// clang-format on

constexpr uint8_t digit_zero = '0';
constexpr uint8_t ten = 10;

// clang-format off
// The month names, and the "X" that closes the original table, which month 13
// has always given.
constexpr std::array<std::string_view, 13> month_names{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
    "X"};
// clang-format on

// A year of 1900 or more (unsigned) as its offset from 1900.
uint16_t year_offset(int16_t year) {
    const uint16_t y = uint16_t(year);
    return y >= date_field::base_year ? uint16_t(y - date_field::base_year) : y;
}

// The two characters of a field written as text: only the low byte counts,
// each character is "0" plus a decimal digit of it (so 100 gives ":0").
std::string two_digit_field(int value) {
    const uint8_t b = uint8_t(value);
    return {char(digit_zero + b / ten), char(digit_zero + b % ten)};
}

// Reads `digits` characters from `position` with no digit test: each
// character adds (code - 48) as a byte to the low byte of the accumulator
// times ten.
uint16_t read_field(const std::string& text, size_t position, size_t digits) {
    uint16_t acc = 0;
    for (size_t i = 0; i < digits; ++i) {
        const uint8_t digit = uint8_t(uint8_t(text[position + i]) - digit_zero);
        acc = uint16_t(uint8_t(acc) * ten + digit);
    }
    return acc;
}

// Stores the field of `digits` characters at `position`, as `adjust` makes
// it, into integer argument `arg`; a field that runs past the end of the text is
// not read and leaves its argument as it was.
template <class Adjust>
void store_field(host::Frame& frame, int arg, const std::string& text, size_t position,
                 size_t digits, Adjust adjust) {
    if (position + digits > text.size()) return;
    frame.set_int(arg, int16_t(adjust(read_field(text, position, digits))));
}

// The month and day of a date text, or the hours and minutes of a time
// text: two digits from the first position and two from the fourth, into
// arguments 0 and 1.
void read_leading_fields(host::Frame& frame, const std::string& text) {
    using namespace text_form;
    store_field(frame, 0, text, first_pos, two_digits, std::identity{});
    store_field(frame, 1, text, second_pos, two_digits, std::identity{});
}

// Writes fields a, b and c, separated by `separator`, over the front of
// string argument 3; a short string takes what fits.
void write_three_fields(host::Frame& frame, int a, int b, int c, char separator) {
    const std::string text =
        two_digit_field(a) + separator + two_digit_field(b) + separator + two_digit_field(c);
    frame.write_in_place(3, 0, text);
}

}  // namespace

// DATE2INT (month%, day%, year%, date%)
void DATE2INT(host::Frame& frame) {
    const uint16_t month = uint16_t(frame.get_int(0) - 1) & date_field::month_mask;
    const uint16_t day = uint16_t(frame.get_int(1) - 1) & date_field::day_mask;
    const uint16_t year = year_offset(frame.get_int(2));
    frame.set_int(3, int16_t(uint16_t(year << date_field::year_shift |
                                      month << date_field::month_shift | day)));
}

// INT2DATE (month%, day%, year%, date%)
void INT2DATE(host::Frame& frame) {
    const uint16_t v = uint16_t(frame.get_int(3));
    frame.set_int(0, int16_t((v >> date_field::month_shift & date_field::month_mask) + 1));
    frame.set_int(1, int16_t((v & date_field::day_mask) + 1));
    frame.set_int(2, int16_t((v >> date_field::year_shift) + date_field::base_year));
}

// DATEN2S (month%, day%, year%, text$)
void DATEN2S(host::Frame& frame) {
    write_three_fields(frame, frame.get_int(0), frame.get_int(1), year_offset(frame.get_int(2)),
                       '/');
}

// DATES2N (month%, day%, year%, text$): the year has four digits when the
// text is exactly 10 characters long; years below 1900 count from 1900.
void DATES2N(host::Frame& frame) {
    using namespace text_form;
    const std::string text = frame.get_string(3);
    read_leading_fields(frame, text);
    const size_t year_digits = text.size() == long_date ? four_digits : two_digits;
    store_field(frame, 2, text, third_pos, year_digits, [](uint16_t year) {
        return year < date_field::base_year ? uint16_t(year + date_field::base_year) : year;
    });
}

// TIME2INT (hours%, minutes%, seconds%, time%)
void TIME2INT(host::Frame& frame) {
    const uint16_t hours = uint16_t(frame.get_int(0));
    const uint16_t minutes = uint16_t(frame.get_int(1)) & time_field::minute_mask;
    const uint16_t halves = uint16_t(uint16_t(frame.get_int(2)) >> 1) & time_field::second_mask;
    frame.set_int(3, int16_t(uint16_t(hours << time_field::hour_shift |
                                      minutes << time_field::minute_shift | halves)));
}

// INT2TIME (hours%, minutes%, seconds%, time%)
void INT2TIME(host::Frame& frame) {
    const uint16_t v = uint16_t(frame.get_int(3));
    frame.set_int(0, int16_t(v >> time_field::hour_shift));
    frame.set_int(1, int16_t(v >> time_field::minute_shift & time_field::minute_mask));
    frame.set_int(2, int16_t((v & time_field::second_mask) * 2));
}

// TIMEN2S (hours%, minutes%, seconds%, text$)
void TIMEN2S(host::Frame& frame) {
    write_three_fields(frame, frame.get_int(0), frame.get_int(1), frame.get_int(2), ':');
}

// TIMES2N (hours%, minutes%, seconds%, text$): seconds only from a text of
// exactly 8 characters, 0 otherwise.
void TIMES2N(host::Frame& frame) {
    using namespace text_form;
    const std::string text = frame.get_string(3);
    read_leading_fields(frame, text);
    if (text.size() == clock_time) {
        store_field(frame, 2, text, third_pos, two_digits, std::identity{});
    } else {
        frame.set_int(2, 0);
    }
}

// WEEKDAY (day%): 1 = Sunday to 7 = Saturday.
void WEEKDAY(host::Frame& frame) {
    platform::Regs r;
    r.set_ah(platform::int21::get_date);
    frame.pc().interrupt(platform::int21::vector, r);
    frame.set_int(0, int16_t(r.al() + 1));
}

// MONTH (name$, length%, month%): 13 gives the table's closing "X"; other
// numbers outside 1 to 12 name nothing and give length 0. A short name$
// takes what fits, and the length says how much that was.
void MONTH(host::Frame& frame) {
    const int16_t month = frame.get_int(2);
    std::string_view name;
    if (month >= 1 && month <= int16_t(month_names.size())) name = month_names[month - 1];
    frame.set_int(1, int16_t(frame.write_in_place(0, 0, name)));
}

}  // namespace qbkit::corelib
