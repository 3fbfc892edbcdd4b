// Splits BASIC source into tokens: names (with their type suffix, upper-cased),
// numbers typed as QuickBASIC types its constants, strings, operators and line
// ends. Comments (' and REM) are dropped here, but for the metacommands in
// them.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/qbrun/value.h"

namespace qbkit::qbrun {

enum class TokenKind : uint8_t {
    name,         // text upper-cased, suffix kept ("MID$", "COUNT%")
    number,       // value typed by its form and suffix
    string,       // text without the quotes
    symbol,       // operators and punctuation: + - * / \ ^ = < > <= >= <> ( ) , ; : # .
    data,         // the items after DATA as written, up to a : outside quotes or the line end
    metacommand,  // $INCLUDE, $DYNAMIC or $STATIC in a comment; its argument in `argument`
    end_of_line,
    end_of_file,
};

struct Token {
    TokenKind kind = TokenKind::end_of_file;
    std::string text;  // names upper-cased, symbols as written
    Value number;
    std::string argument;   // a metacommand's: what follows its colon
    int16_t include = -1;   // from an include file (its number), or -1
    int include_line = 0;   // its line there
    int line = 1;           // 1-based source line
    int column = 1;         // 1-based column of the first character
    bool reserved = false;  // a name that is a reserved word of the language

    bool is(TokenKind k, std::string_view t) const { return kind == k && text == t; }
    bool is_symbol(std::string_view t) const { return is(TokenKind::symbol, t); }
    bool is_name(std::string_view t) const { return is(TokenKind::name, t); }
};

// A fault in the source, at a line and column.
struct SyntaxError : std::runtime_error {
    SyntaxError(const std::string& message, int at_line, int at_column)
        : std::runtime_error(message), line(at_line), column(at_column) {}
    int line;
    int column;
};

// What QuickBASIC's loader reads of a source file: the text before the
// first Ctrl+Z, the end of a DOS text file (whatever follows is not BASIC).
std::string_view loaded_text(std::string_view source);

// Reads a source a token at a time, so that a large program's tokens need
// never be held at once: each line's tokens and its end_of_line, then
// end_of_file; DOS and Unix line ends; nothing from a Ctrl+Z on.
class Lexer {
  public:
    // The source must outlive the lexer.
    explicit Lexer(std::string_view source) : src_(loaded_text(source)) {}
    // The next token; end_of_file at the end, and again at every call after.
    Token next();
    // The error for memory that ran out, where the lexer stands.
    [[noreturn]] void out_of_memory() const { error("Out of memory", column()); }

  private:
    void scan();  // reads on to the next tokens, or to the end
    void finish();
    int column() const { return static_cast<int>(pos_ - line_start_) + 1; }
    Token& push(TokenKind kind, std::string text, int col);
    [[noreturn]] void error(const std::string& message, int col) const {
        throw SyntaxError(message, line_, col);
    }
    bool rest_of_line_is_blank(size_t from) const;
    void continue_line();
    void line_end();
    void skip_comment();
    void name();
    void data_items();
    void decimal();
    Value typed(double value, Type type, int col) const;
    void radix_number();
    void string();
    void symbol();

    std::string_view src_;
    size_t pos_ = 0;
    size_t line_start_ = 0;
    int line_ = 1;
    bool line_ended_ = false;    // the last token made is an end_of_line
    bool source_ended_ = false;  // end_of_file made
    std::vector<Token> ready_;   // made and not yet given (DATA makes two at once)
    size_t given_ = 0;
};

// The whole source as tokens, ending with end_of_file.
std::vector<Token> tokenize(std::string_view source);

}  // namespace qbkit::qbrun
