#include "tools/qbrun/builtin_includes.h"

#include <array>
#include <utility>

#include "host/text.h"

namespace qbkit::qbrun {

namespace {

// name (upper case) | text
constexpr std::array<std::pair<std::string_view, std::string_view>, 0> files{};

}  // namespace

std::optional<std::string_view> builtin_include(std::string_view name) {
    const std::string wanted = host::ascii_upper(name);
    for (const auto& [file_name, text] : files)
        if (file_name == wanted) return text;
    return std::nullopt;
}

}  // namespace qbkit::qbrun
