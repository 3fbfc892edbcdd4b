// '$INCLUDE: 'file': the file's tokens take the place of the line after the
// metacommand, before anything is parsed, so that its TYPEs, DECLAREs,
// CONSTs and procedures are known as if they stood there. The file is
// looked for on the program's drive (the program's folder is its root),
// then among the files qbrun carries itself.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/text.h"
#include "tools/qbrun/builtin_includes.h"
#include "tools/qbrun/parser_internal.h"

namespace qbkit::qbrun::parsing {

namespace {

namespace fs = std::filesystem;

constexpr int most_includes = 256;  // in one program, so that a file including itself ends

// The entry of `folder` named `name` in any case, as DOS finds it.
std::optional<fs::path> entry_named(const fs::path& folder, const std::string& name) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (host::ascii_upper(entry.path().filename().string()) == host::ascii_upper(name))
            return entry.path();
    return std::nullopt;
}

// The host file a DOS name of the program's drive C stands for.
std::optional<fs::path> host_file(const fs::path& root, std::string_view dos_name) {
    std::string name(dos_name);
    if (name.size() >= 2 && name[1] == ':') {
        if (host::ascii_upper(name[0]) != 'C') return std::nullopt;
        name.erase(0, 2);
    }
    std::vector<fs::path> folders{root};
    std::string part;
    std::istringstream parts(name);
    while (std::getline(parts, part, '\\')) {
        for (size_t slash = part.find('/'); slash != std::string::npos; slash = part.find('/'))
            part[slash] = '\\';
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (folders.size() > 1) folders.pop_back();
            continue;
        }
        const auto entry = entry_named(folders.back(), part);
        if (!entry) return std::nullopt;
        folders.push_back(*entry);
    }
    if (folders.size() == 1 || !fs::is_regular_file(folders.back())) return std::nullopt;
    return folders.back();
}

// The file name between the quotes of the metacommand's argument.
std::optional<std::string> quoted_name(std::string_view argument) {
    const size_t open = argument.find('\'');
    if (open == std::string_view::npos) return std::nullopt;
    const size_t close = argument.find('\'', open + 1);
    if (close == std::string_view::npos || close == open + 1) return std::nullopt;
    return std::string(argument.substr(open + 1, close - open - 1));
}

// The text of an include file: the program's drive has it, or else qbrun
// carries it.
std::optional<std::string> include_text(const fs::path& root, const std::string& name) {
    if (const auto file = host_file(root, name)) {
        std::ifstream in(*file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    if (const auto builtin = builtin_include(name)) return std::string(*builtin);
    return std::nullopt;
}

}  // namespace

void Parser::expand_includes() {
    const fs::path root = fs::path(prog_.file_name).parent_path();
    int included = 0;
    for (size_t i = 0; i < t_.size(); ++i) {
        const Token& t = t_[i];
        if (t.kind != TokenKind::metacommand || t.text != "$INCLUDE") continue;
        const SourcePos pos{t.line, t.column};
        const auto name = quoted_name(t.argument);
        if (!name)
            fail_at(pos, "$INCLUDE needs a file name in single quotes: '$INCLUDE: 'FILE.BI'");
        if (++included > most_includes) fail_at(pos, "Too many $INCLUDE files");
        const auto text = include_text(root.empty() ? fs::path(".") : root, *name);
        if (!text) fail_at(pos, "Include file not found: " + *name);
        std::vector<Token> tokens;
        try {
            tokens = tokenize(*text);
        } catch (const SyntaxError& e) {
            fail_at(pos, "In " + *name + " line " + std::to_string(e.line) + ": " + e.what());
        }
        tokens.pop_back();  // its end of file
        // Its tokens stand where the metacommand does, and know where they came from.
        const auto source = int16_t(include_names_.size());
        include_names_.push_back(*name);
        for (Token& token : tokens) {
            token.include = source;
            token.include_line = token.line;
            token.line = pos.line;
            token.column = pos.column;
        }
        size_t after = i + 1;
        while (after < t_.size() && t_[after].kind != TokenKind::end_of_line) ++after;
        t_.insert(t_.begin() + std::ptrdiff_t(std::min(after + 1, t_.size() - 1)), tokens.begin(),
                  tokens.end());
    }
}

std::string Parser::where_included(const Token& t) const {
    if (t.include < 0) return {};
    return " (in " + include_names_[size_t(t.include)] + " line " + std::to_string(t.include_line) +
           ")";
}

}  // namespace qbkit::qbrun::parsing
