// How the command interpreter cuts a command line: the separators DOS
// knows, switches, and the parts of a path. Private to the interpreter's
// two source files.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host/text.h"

namespace qbkit::host::command_words {

// What separates the words of a command line besides blanks, as DOS reads them.
constexpr bool separator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '=';
}

inline std::string_view trimmed(std::string_view text) {
    while (!text.empty() && separator(text.front())) text.remove_prefix(1);
    while (!text.empty() && separator(text.back())) text.remove_suffix(1);
    return text;
}

inline std::string_view skip_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

// The words of `text`; a switch ("/W") is a word of its own even when
// nothing separates it from the word before ("*.BAS/W").
inline std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        if (separator(c) || c == '/') {
            if (!word.empty()) out.push_back(word);
            word.clear();
            if (c == '/') word = "/";
            continue;
        }
        word += c;
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

inline bool is_switch(std::string_view word) {
    return !word.empty() && word.front() == '/';
}

// Where the folder part of a name ends: after its last backslash or the
// colon of its drive.
inline size_t name_start(std::string_view name) {
    const size_t cut = name.find_last_of("\\:");
    return cut == std::string_view::npos ? 0 : cut + 1;
}

inline bool has_wildcards(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

// A folder and a name joined: "SUB" and "A.TXT" give "SUB\A.TXT", "C:" and
// "A.TXT" give "C:A.TXT", "" gives the name alone.
inline std::string joined(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '\\' && out.back() != ':') out += '\\';
    return out + std::string(name);
}

// The components of a path between its backslashes, empty ones left out.
inline std::vector<std::string> path_parts(std::string_view path) {
    std::vector<std::string> parts;
    for (size_t start = 0; start < path.size();) {
        const size_t end = std::min(path.find('\\', start), path.size());
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The base and extension of "NAME.EXT" ("." and ".." are all base).
struct NameParts {
    std::string base, extension;
};
inline NameParts name_parts(std::string_view name) {
    if (name == "." || name == "..") return {std::string(name), ""};
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return {std::string(name), ""};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

}  // namespace qbkit::host::command_words
