// The routine table of errlib.
#include "errlib/errlib.h"
#include "errlib/reference.h"

namespace qbkit::errlib {

namespace {

constexpr host::RoutineRows row{reference::library};

// clang-format off
constexpr host::Routine routines[] = {
    row("ERRMESS", ERRMESS),
};
// clang-format on
}  // namespace

const host::Library& library() {
    static const host::Library table{"errlib", routines, 0};
    return table;
}

}  // namespace qbkit::errlib
