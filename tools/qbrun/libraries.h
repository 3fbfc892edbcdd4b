// The Quick Libraries qbrun can load, and the check that every CALL of a
// library routine reaches exactly one loaded routine with an argument list
// of its shape.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/library.h"
#include "tools/qbrun/ast.h"

namespace qbkit::qbrun {

// corelib, formlib, errlib and daylib, in that order, then any added.
std::span<const host::Library* const> known_libraries();
const host::Library* library_named(std::string_view name);
// One more library that -l can name and that loads without -l: for a test
// build of qbrun, whose test library adds itself as the program starts.
void add_known_library(const host::Library& library);

// A fault in the program's CALLs, with where it stands.
struct CallProblem {
    std::string message;
    SourcePos pos;
};

// How the loaded libraries settle a name two of them export: refused, or
// (libraries named with -l) the first named wins.
enum class SharedNames : uint8_t { refused, first_named_wins };

// Every library CALL of the program checked against the loaded libraries:
// unknown routines, routines that two of them export (unless the first named
// wins: then one note a name in `notes`), wrong argument counts, a whole
// array where a single value goes or the other way round.
std::optional<CallProblem> check_library_calls(const Program& program,
                                               std::span<const host::Library* const> loaded,
                                               SharedNames shared = SharedNames::refused,
                                               std::vector<std::string>* notes = nullptr);

}  // namespace qbkit::qbrun
