// The routine table of daylib.
#include "daylib/daylib.h"
#include "daylib/reference.h"

namespace qbkit::daylib {

namespace {

constexpr host::RoutineRows row{reference::library};

// clang-format off
constexpr host::Routine routines[] = {
    row("DATE2INT", DATE2INT),
    row("INT2DATE", INT2DATE),
};
// clang-format on
}  // namespace

const host::Library& library() {
    static const host::Library table{"daylib", routines, 0};
    return table;
}

}  // namespace qbkit::daylib
