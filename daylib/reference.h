// daylib's routines as their users see them; DAYLIB.BI and the reference
// page are made from the same texts, and the routine table takes the
// arguments from here.
#pragma once

#include "host/reference.h"

namespace qbkit::daylib::reference {

// clang-format off
inline constexpr host::RoutineReference day_numbers[] = {
    {"DATE2INT", "datetext$ in: MM/DD/YY (19YY) or MM/DD/YYYY; daynum% out: days since 1 January 1980; weekday% out: 0 Sunday to 6 Saturday, or a failure code",
     "Turns a date text into its day number, counted from 1 January 1980 in the Gregorian calendar, so that day numbers subtract to the days between two dates. Any character may stand between the fields; the range is 04/14/1890 to 09/17/2069.",
     "weekday% receives the day of the week, -1 for a date that does not exist or lies outside the range (daynum% unchanged), -2 for a text of neither 8 nor 10 characters."},
    {"INT2DATE", "datetext$ out: sized first, its length chooses the form: 8 MM/DD/YY, 10 MM/DD/YYYY, 18 the month's name, day and year; daynum% in; weekday% out",
     "Writes the date of a day number into datetext$ in the form its length chooses; every day number has a date.",
     "weekday% receives the day of the week (0 Sunday), -1 when the 8-character form cannot show the century (the text is written all the same), -2 for another length (nothing written)."},
};

inline constexpr host::Family families[] = {
    {"Day numbers",
     "CALL DATE2INT(\"12/25/1999\", christmas%, w%)\n"
     "CALL DATE2INT(\"01/01/2000\", newyear%, w%)\n"
     "PRINT newyear% - christmas%; \"days; weekday\"; w%\n"
     "d$ = SPACE$(18): CALL INT2DATE(d$, newyear% + 59, w%): PRINT d$\n"
     "CALL DATE2INT(\"02/30/2000\", n%, w%): PRINT \"02/30/2000 gives\"; w%\n",
     day_numbers},
};
// clang-format on

inline constexpr host::LibraryReference library{
    "daylib", "DAYLIB.BI",
    "The day-number library: dates as the days since 1 January 1980, so that they subtract and "
    "step. Its routines share their names with two of corelib's, which pack dates differently: "
    "load one of the two (-l daylib) or the CALL is refused as ambiguous.",
    families};

}  // namespace qbkit::daylib::reference
