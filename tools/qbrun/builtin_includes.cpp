#include "tools/qbrun/builtin_includes.h"

#include <array>
#include <utility>
#include <vector>

#include "host/text.h"
#include "tools/reference/reference.h"

namespace qbkit::qbrun {

namespace {

// name (upper case) | text
constexpr std::array<std::pair<std::string_view, std::string_view>, 0> files{};

// Each library's .BI, made once from its routines' reference texts.
std::optional<std::string_view> library_include(std::string_view wanted) {
    static const std::vector<std::pair<std::string_view, std::string>> made = [] {
        std::vector<std::pair<std::string_view, std::string>> texts;
        for (const host::LibraryReference* library : reference::libraries())
            texts.emplace_back(library->include_file, reference::include_file(*library));
        return texts;
    }();
    for (const auto& [file_name, text] : made)
        if (file_name == wanted) return text;
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> builtin_include(std::string_view name) {
    const std::string wanted = host::ascii_upper(name);
    for (const auto& [file_name, text] : files)
        if (file_name == wanted) return text;
    return library_include(wanted);
}

}  // namespace qbkit::qbrun
