// The routine table of QuickBASIC's own routines.
#include "host/qb_library.h"

#include <array>

namespace qbkit::host {

const Library& qb_library() {
    // clang-format off
    static constexpr std::array<Routine, 5> routines = {{
    //   name          arguments  entry        whole arrays         more
        {"INTERRUPT",  3,         INTERRUPT,   0,                   false},
        {"INTERRUPTX", 3,         INTERRUPTX,  0,                   false},
        {"INT86OLD",   3,         INT86OLD,    whole_arrays(1, 2),  false},
        {"INT86XOLD",  3,         INT86XOLD,   whole_arrays(1, 2),  false},
        {"ABSOLUTE",   1,         ABSOLUTE,    0,                   true},
    }};
    // clang-format on
    static constexpr Library library{"qb", routines};
    return library;
}

}  // namespace qbkit::host
