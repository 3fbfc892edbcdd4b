// '$INCLUDE: 'file': the file's tokens take the place of the line after the
// metacommand, before anything is parsed, so that its TYPEs, DECLAREs,
// CONSTs and procedures are known as if they stood there. Where the file
// comes from is the caller's reader (include_files.cpp for a program on
// its drive).
#include <string>

#include "tools/qbrun/parser_internal.h"

namespace qbkit::qbrun::parsing {

namespace {

constexpr int most_includes = 256;  // in one program, so that a file including itself ends

// The file name between the quotes of the metacommand's argument.
std::optional<std::string> quoted_name(std::string_view argument) {
    const size_t open = argument.find('\'');
    if (open == std::string_view::npos) return std::nullopt;
    const size_t close = argument.find('\'', open + 1);
    if (close == std::string_view::npos || close == open + 1) return std::nullopt;
    return std::string(argument.substr(open + 1, close - open - 1));
}

}  // namespace

void Parser::expand_includes() {
    int included = 0;
    for (size_t i = 0; i < t_.size(); ++i) {
        const Token& t = t_[i];
        if (t.kind != TokenKind::metacommand || t.text != "$INCLUDE") continue;
        const SourcePos pos{t.line, t.column};
        const auto name = quoted_name(t.argument);
        if (!name)
            fail_at(pos, "$INCLUDE needs a file name in single quotes: '$INCLUDE: 'FILE.BI'");
        if (++included > most_includes) fail_at(pos, "Too many $INCLUDE files");
        IncludeFile file;
        if (includes_ && *includes_) file = (*includes_)(*name);
        if (!file.text)
            fail_at(pos, file.problem.empty() ? "Include file not found: " + *name : file.problem);
        std::vector<Token> tokens;
        try {
            tokens = tokenize(*file.text);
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
