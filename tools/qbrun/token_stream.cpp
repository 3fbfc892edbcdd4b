// The token stream: the program's lexer and those of the include files it
// is reading, a window of the tokens read, and $INCLUDE. Where an include
// file comes from is the caller's reader (include_files.cpp for a program
// on its drive).
#include "tools/qbrun/token_stream.h"

namespace qbkit::qbrun::parsing {

namespace {

constexpr size_t most_includes = 256;  // in one program, so that a file including itself ends

// The file name between the quotes of the metacommand's argument.
std::optional<std::string> quoted_name(std::string_view argument) {
    const size_t open = argument.find('\'');
    if (open == std::string_view::npos) return std::nullopt;
    const size_t close = argument.find('\'', open + 1);
    if (close == std::string_view::npos || close == open + 1) return std::nullopt;
    return std::string(argument.substr(open + 1, close - open - 1));
}

bool is_include(const Token& t) {
    return t.kind == TokenKind::metacommand && t.text == "$INCLUDE";
}

}  // namespace

const Token& TokenStream::peek(size_t ahead) {
    const size_t wanted = at_ + ahead;
    while (first_kept_ + kept_.size() <= wanted &&
           (kept_.empty() || kept_.back().kind != TokenKind::end_of_file))
        kept_.push_back(pull());
    return kept_[std::min(wanted - first_kept_, kept_.size() - 1)];
}

const Token& TokenStream::next() {
    const Token& t = peek();
    if (t.kind != TokenKind::end_of_file) ++at_;
    return t;
}

const Token& TokenStream::at(size_t index) {
    if (index >= at_) return peek(index - at_);
    return kept_.at(index - first_kept_);
}

void TokenStream::forget_read() {
    while (first_kept_ + 1 < at_) {
        kept_.pop_front();
        ++first_kept_;
    }
}

void TokenStream::rewind() {
    sources_.clear();
    sources_.push_back(Source{Lexer(source_)});
    included_after_line_.reset();
    include_names_.clear();
    kept_.clear();
    first_kept_ = 0;
    at_ = 0;
}

Token TokenStream::pull() {
    for (;;) {
        Source& source = sources_.back();
        Token t = source.lexer.next();
        if (t.kind == TokenKind::end_of_file && sources_.size() > 1) {
            sources_.pop_back();
            continue;
        }
        if (source.include >= 0) {
            t.include = source.include;
            t.include_line = t.line;
            t.line = source.line;
            t.column = source.column;
        }
        // A metacommand ends its line: the file's tokens follow that line end.
        if (is_include(t)) {
            included_after_line_ = t;
        } else if (t.kind == TokenKind::end_of_line && included_after_line_) {
            const Token metacommand = std::move(*included_after_line_);
            included_after_line_.reset();
            include(metacommand);
        }
        return t;
    }
}

void TokenStream::include(const Token& metacommand) {
    const auto name = quoted_name(metacommand.argument);
    if (!name)
        refuse(metacommand, "$INCLUDE needs a file name in single quotes: '$INCLUDE: 'FILE.BI'");
    if (include_names_.size() >= most_includes) refuse(metacommand, "Too many $INCLUDE files");
    const std::string& text = text_of(*name, metacommand);
    sources_.push_back(
        Source{Lexer(text), int16_t(include_names_.size()), metacommand.line, metacommand.column});
    include_names_.push_back(*name);
}

// An include file's text, read and checked the first time it is named.
const std::string& TokenStream::text_of(const std::string& name, const Token& metacommand) {
    if (const auto it = texts_.find(name); it != texts_.end()) return it->second;
    IncludeFile file;
    if (includes_ && *includes_) file = (*includes_)(name);
    if (!file.text)
        refuse(metacommand,
               file.problem.empty() ? "Include file not found: " + name : file.problem);
    try {
        Lexer check(*file.text);
        while (check.next().kind != TokenKind::end_of_file) {
        }
    } catch (const SyntaxError& e) {
        refuse(metacommand, "In " + name + " line " + std::to_string(e.line) + ": " + e.what());
    }
    return texts_.emplace(name, std::move(*file.text)).first->second;
}

// A fault of the program's own text comes before a fault of an include
// file, wherever it stands: the rest of the program is read for one first.
void TokenStream::refuse(const Token& metacommand, const std::string& message) {
    Lexer& program = sources_.front().lexer;
    while (program.next().kind != TokenKind::end_of_file) {
    }
    throw SyntaxError(message, metacommand.line, metacommand.column);
}

std::string TokenStream::where_included(const Token& t) const {
    if (t.include < 0) return {};
    return " (in " + include_names_[size_t(t.include)] + " line " + std::to_string(t.include_line) +
           ")";
}

}  // namespace qbkit::qbrun::parsing
