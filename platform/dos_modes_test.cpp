// DOS's open modes, seek origins and packed dates and times against the
// values DOS documents, and packing round trips.
#include "platform/dos_modes.h"

#include <gtest/gtest.h>

namespace qbkit::platform {
namespace {

TEST(DosModes, OpenModesAreThoseOfFunction3Dh) {
    using namespace dos_mode;
    EXPECT_EQ(open_mode(access_read, share_compatibility), 0x00);
    EXPECT_EQ(open_mode(access_write, share_compatibility), 0x01);
    EXPECT_EQ(open_mode(access_read_write, share_compatibility), 0x02);
    EXPECT_EQ(open_mode(access_read, share_deny_all), 0x10);
    EXPECT_EQ(open_mode(access_read_write, share_deny_write), 0x22);
    EXPECT_EQ(open_mode(access_read, share_deny_read), 0x30);
    EXPECT_EQ(open_mode(access_read_write, share_deny_none), 0x42);
    EXPECT_EQ(seek_from_start, 0);
    EXPECT_EQ(seek_from_current, 1);
    EXPECT_EQ(seek_from_end, 2);
}

struct Stamp {
    int year, month, day, hour, minute, second;
    uint16_t date, time;
};
// clang-format off
const Stamp stamps[] = {
//    year  mo  day  h   m   s    date    time
    {1980,  1,   1,  0,  0,  0,  0x0021, 0x0000},  // the first day
    {1999, 12,  31, 23, 59, 58,  0x279F, 0xBF7D},
    {2026,  3,  15, 10, 30,  0,  0x5C6F, 0x53C0},
    {2107, 12,  31, 23, 59, 58,  0xFF9F, 0xBF7D},  // the last
};
// clang-format on

TEST(DosModes, PackedDatesAndTimesAreThoseOfTheDirectoryEntry) {
    for (const Stamp& s : stamps) {
        EXPECT_EQ(packed::date(s.year, s.month, s.day), s.date) << s.year;
        EXPECT_EQ(packed::time(s.hour, s.minute, s.second), s.time) << s.year;
        EXPECT_EQ(packed::year_of(s.date), s.year);
        EXPECT_EQ(packed::month_of(s.date), s.month);
        EXPECT_EQ(packed::day_of(s.date), s.day);
        EXPECT_EQ(packed::hour_of(s.time), s.hour);
        EXPECT_EQ(packed::minute_of(s.time), s.minute);
        EXPECT_EQ(packed::second_of(s.time), s.second);
    }
}

}  // namespace
}  // namespace qbkit::platform
