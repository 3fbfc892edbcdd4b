// errlib's routine as its users see it; ERRLIB.BI and the reference page
// are made from the same text, and the routine table takes its arguments
// from here.
#pragma once

#include "host/reference.h"

namespace qbkit::errlib::reference {

// clang-format off
inline constexpr host::RoutineReference messages[] = {
    {"ERRMESS", "errnum% in: a run-time error number, as ERR gives it; message$ out: replaced by the message",
     "Gives the text of QuickBASIC's message for a run-time error number, for an error handler to show or log.",
     "message$ receives the message, as long as it is: 53 gives File not found; a number without a message gives Cannot identify error."},
};

inline constexpr host::Family families[] = {
    {"Error messages",
     "ON ERROR GOTO handler\n"
     "OPEN \"NOSUCH.DAT\" FOR INPUT AS #1\n"
     "END\n"
     "handler:\n"
     "    CALL ERRMESS(ERR, m$)\n"
     "    PRINT \"Error\"; ERR; \"- \"; m$\n"
     "    RESUME NEXT\n",
     messages},
};
// clang-format on

inline constexpr host::LibraryReference library{
    "errlib", "ERRLIB.BI",
    "The error-message library: ERRMESS turns a run-time error number into its message.", families};

}  // namespace qbkit::errlib::reference
