// The include files qbrun carries itself (QB.BI and one .BI a library),
// found by $INCLUDE when neither the program's folder nor INCLUDE has them.
#pragma once

#include <optional>
#include <string_view>

namespace qbkit::qbrun {

// The text of the built-in include file of that DOS name (any case, no
// folder), or nothing when qbrun carries no such file.
std::optional<std::string_view> builtin_include(std::string_view name);

}  // namespace qbkit::qbrun
