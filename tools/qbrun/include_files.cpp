// Include files and chained programs found through DOS, never by a host path.
#include "tools/qbrun/include_files.h"

#include <vector>

#include "host/errors.h"
#include "host/files.h"
#include "host/runtime.h"
#include "tools/qbrun/builtin_includes.h"

namespace qbkit::qbrun {

namespace {

using host::BasicError;
namespace basic_error = host::basic_error;

constexpr std::string_view include_variable = "INCLUDE";

bool has_drive(std::string_view name) {
    return name.size() >= 2 && name[1] == ':';
}

bool from_root(std::string_view name) {
    if (has_drive(name)) name.remove_prefix(2);
    return !name.empty() && (name.front() == '\\' || name.front() == '/');
}

// The folders of the INCLUDE variable, in their order.
std::vector<std::string> include_folders(host::Host& host) {
    std::vector<std::string> folders;
    const std::string value = host.runtime().environ(include_variable);
    size_t start = 0;
    while (start <= value.size()) {
        const size_t end = std::min(value.find(';', start), value.size());
        if (end > start) folders.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

// How much a failed look says: a file that is not there least, a name DOS
// refused (a link, a device, a path through a file) most, so that the
// message tells the strongest reason.
int weight(int code) {
    switch (code) {
        case basic_error::file_not_found:
            return 0;
        case basic_error::path_not_found:
            return 1;
        default:
            return 2;
    }
}

}  // namespace

std::string dos_folder(std::string_view dos_name) {
    const size_t last = dos_name.find_last_of("\\/");
    const size_t root = has_drive(dos_name) ? 2 : 0;
    // The root keeps its backslash: C:\ is the root, C: the current directory.
    if (last != std::string_view::npos)
        return std::string(dos_name.substr(0, last == root ? last + 1 : last));
    if (has_drive(dos_name)) return std::string(dos_name.substr(0, 2));
    return "";
}

std::string beside(std::string_view folder, std::string_view name) {
    if (folder.empty() || has_drive(name) || from_root(name)) return std::string(name);
    std::string out(folder);
    if (out.back() != '\\' && out.back() != '/' && out.back() != ':') out += '\\';
    return out + std::string(name);
}

IncludeReader include_reader(host::Host& host, std::string folder) {
    return [&host, folder = std::move(folder)](std::string_view name) {
        std::vector<std::string> tried;
        if (has_drive(name) || from_root(name)) {
            tried.emplace_back(name);
        } else {
            tried.push_back(beside(folder, name));
            for (const std::string& place : include_folders(host))
                tried.push_back(beside(place, name));
        }
        int refusal = basic_error::file_not_found;
        for (const std::string& candidate : tried) {
            try {
                return IncludeFile{host::read_whole_file(host, candidate), ""};
            } catch (const BasicError& e) {
                if (weight(e.code) > weight(refusal)) refusal = e.code;
            }
        }
        // A plain name is simply not found where only a folder of INCLUDE is missing.
        const bool plain = name.find_first_of("\\/:") == std::string_view::npos;
        if (plain && refusal == basic_error::path_not_found) refusal = basic_error::file_not_found;
        if (plain && refusal == basic_error::file_not_found) {
            if (const auto text = builtin_include(name)) return IncludeFile{std::string(*text), ""};
        }
        const std::string shown(name);
        if (refusal == basic_error::file_not_found)
            return IncludeFile{std::nullopt, "Include file not found: " + shown};
        return IncludeFile{std::nullopt,
                           "Include file " + shown + ": " + std::string(host::error_text(refusal))};
    };
}

}  // namespace qbkit::qbrun
