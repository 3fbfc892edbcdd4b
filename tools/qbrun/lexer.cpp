// The BASIC tokenizer.
#include "tools/qbrun/lexer.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/text.h"
#include "tools/qbrun/statement_table.h"

namespace qbkit::qbrun {

namespace {

constexpr int significant_digits_of_single = 7;

// The relational operators of two characters; QuickBASIC also reads `><`,
// `=<` and `=>` (its editor rewrites them), as the usual forms.
struct Operator {
    std::string_view written;
    std::string_view meant;
};
// clang-format off
constexpr std::array two_character_operators = {
    Operator{"<>", "<>"}, Operator{"<=", "<="}, Operator{">=", ">="},
    Operator{"><", "<>"}, Operator{"=<", "<="}, Operator{"=>", ">="},
};
// clang-format on

bool is_letter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
bool is_suffix(char c) {
    return suffix_type(c).has_value();
}

}  // namespace

Token Lexer::next() {
    while (given_ == ready_.size()) {
        ready_.clear();
        given_ = 0;
        scan();
    }
    return std::move(ready_[given_++]);
}

void Lexer::scan() {
    if (pos_ >= src_.size()) return finish();
    const char c = src_[pos_];
    if (c == '\r' || c == '\n') {
        line_end();
    } else if (c == ' ' || c == '\t') {
        ++pos_;
    } else if (c == '_' && rest_of_line_is_blank(pos_ + 1)) {
        continue_line();
    } else if (c == '\'') {
        ++pos_;
        skip_comment();
    } else if (is_letter(c)) {
        name();
    } else if (is_digit(c) || (c == '.' && pos_ + 1 < src_.size() && is_digit(src_[pos_ + 1]))) {
        decimal();
    } else if (c == '&' && pos_ + 1 < src_.size() &&
               (upper(src_[pos_ + 1]) == 'H' || upper(src_[pos_ + 1]) == 'O' ||
                is_digit(src_[pos_ + 1]))) {
        radix_number();
    } else if (c == '"') {
        string();
    } else {
        symbol();
    }
}

// The last line ends even without its line end; end_of_file follows it.
void Lexer::finish() {
    if (!line_ended_ && !source_ended_) push(TokenKind::end_of_line, "", column());
    push(TokenKind::end_of_file, "", column());
    source_ended_ = true;
}

Token& Lexer::push(TokenKind kind, std::string text, int col) {
    ready_.push_back(Token{kind, std::move(text), {}, {}, -1, 0, line_, col});
    line_ended_ = kind == TokenKind::end_of_line;
    return ready_.back();
}

bool Lexer::rest_of_line_is_blank(size_t from) const {
    const size_t end = src_.find_first_of("\r\n", from);
    const std::string_view rest =
        src_.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
    return rest.find_first_not_of(" \t") == std::string_view::npos;
}

// A _ at the end of a line joins the next line to it; the tokens keep
// the lines they stand on.
void Lexer::continue_line() {
    pos_ = src_.find_first_of("\r\n", pos_);
    if (pos_ == std::string_view::npos) {
        pos_ = src_.size();
        return;
    }
    if (src_[pos_] == '\r' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
    line_start_ = pos_;
}

void Lexer::line_end() {
    push(TokenKind::end_of_line, "", column());
    if (src_[pos_] == '\r' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
    ++line_;
    line_start_ = pos_;
}

// A comment, but for a metacommand at its start: "$NAME" or "$NAME: argument".
void Lexer::skip_comment() {
    const size_t end = src_.find_first_of("\r\n", pos_);
    const std::string_view text =
        src_.substr(pos_, end == std::string_view::npos ? src_.size() - pos_ : end - pos_);
    pos_ += text.size();
    const size_t dollar = text.find_first_not_of(" \t");
    if (dollar == std::string_view::npos || text[dollar] != '$') return;
    size_t name_end = dollar + 1;
    while (name_end < text.size() && is_letter(text[name_end])) ++name_end;
    std::string name;
    for (char c : text.substr(dollar, name_end - dollar)) name += upper(c);
    if (name != "$INCLUDE" && name != "$DYNAMIC" && name != "$STATIC") return;
    Token& t = push(TokenKind::metacommand, std::move(name), column() - int(text.size() - dollar));
    const size_t colon = text.find_first_not_of(" \t", name_end);
    if (colon != std::string_view::npos && text[colon] == ':')
        t.argument = std::string(text.substr(colon + 1));
}

void Lexer::name() {
    const int col = column();
    std::string text;
    while (pos_ < src_.size() &&
           (is_letter(src_[pos_]) || is_digit(src_[pos_]) || src_[pos_] == '.'))
        text += upper(src_[pos_++]);
    // A reserved word takes no suffix: `PRINT#1` and `AS#1` are the word and
    // a file number, as QuickBASIC reads them.
    if (pos_ < src_.size() && is_suffix(src_[pos_]) && !(src_[pos_] == '#' && is_reserved(text)))
        text += src_[pos_++];
    if (text == "REM") {
        skip_comment();
        return;
    }
    const bool data = text == "DATA";
    const bool reserved = is_reserved(text);
    push(TokenKind::name, std::move(text), col).reserved = reserved;
    if (data) data_items();
}

// DATA items are not tokens: they stay text until READ gives them a type.
void Lexer::data_items() {
    const int col = column();
    std::string text;
    bool quoted = false;
    while (pos_ < src_.size() && src_[pos_] != '\r' && src_[pos_] != '\n' &&
           (quoted || src_[pos_] != ':')) {
        if (src_[pos_] == '"') quoted = !quoted;
        text += src_[pos_++];
    }
    push(TokenKind::data, std::move(text), col);
}

void Lexer::decimal() {
    const int col = column();
    const size_t start = pos_;
    bool floating = false, double_exponent = false;
    int significant = 0;
    bool leading = true;
    while (pos_ < src_.size() && (is_digit(src_[pos_]) || src_[pos_] == '.')) {
        if (src_[pos_] == '.') {
            if (floating) break;
            floating = true;
        } else if (!(leading && src_[pos_] == '0')) {
            leading = false;
            ++significant;
        }
        ++pos_;
    }
    std::string digits(src_.substr(start, pos_ - start));
    if (pos_ < src_.size() && (upper(src_[pos_]) == 'E' || upper(src_[pos_]) == 'D')) {
        size_t look = pos_ + 1;
        if (look < src_.size() && (src_[look] == '+' || src_[look] == '-')) ++look;
        if (look < src_.size() && is_digit(src_[look])) {
            double_exponent = upper(src_[pos_]) == 'D';
            floating = true;
            digits += 'E';
            ++pos_;
            while (pos_ < src_.size() &&
                   (is_digit(src_[pos_]) || src_[pos_] == '+' || src_[pos_] == '-')) {
                if ((src_[pos_] == '+' || src_[pos_] == '-') && digits.back() != 'E') break;
                digits += src_[pos_++];
            }
        }
    }
    const double value = std::strtod(digits.c_str(), nullptr);
    std::optional<Type> type;
    if (pos_ < src_.size() && is_suffix(src_[pos_]) && src_[pos_] != '$')
        type = suffix_type(src_[pos_++]);
    if (!type) {
        // Beyond SINGLE's digits or range a constant is DOUBLE, as the
        // QuickBASIC editor writes it with D.
        if (double_exponent || (floating && significant > significant_digits_of_single) ||
            value > std::numeric_limits<float>::max())
            type = Type::double_;
        else if (floating)
            type = Type::single;
        else if (value <= 32767)
            type = Type::integer;
        else if (value <= 2147483647.0)
            type = Type::long_;
        else
            type = Type::double_;
    }
    Token& t = push(TokenKind::number, digits, col);
    t.number = typed(value, *type, col);
}

Value Lexer::typed(double value, Type type, int col) const {
    switch (type) {
        case Type::integer:
            if (value > 32767 || value != std::floor(value)) error("Overflow in constant", col);
            return Value::integer(static_cast<int32_t>(value));
        case Type::long_:
            if (value > 2147483647.0 || value != std::floor(value))
                error("Overflow in constant", col);
            return Value::long_(static_cast<int32_t>(value));
        case Type::single:
            if (value > std::numeric_limits<float>::max()) error("Overflow in constant", col);
            return Value::single(static_cast<float>(value));
        case Type::double_:
            if (!std::isfinite(value)) error("Overflow in constant", col);
            return Value::double_(value);
        case Type::string:
            break;
    }
    throw std::logic_error("a numeric constant typed as a string");
}

void Lexer::radix_number() {
    const int col = column();
    ++pos_;  // &
    int radix = 8;
    if (upper(src_[pos_]) == 'H') {
        radix = 16;
        ++pos_;
    } else if (upper(src_[pos_]) == 'O') {
        ++pos_;
    }
    const size_t start = pos_;
    while (pos_ < src_.size() &&
           (radix == 16 ? std::isxdigit(static_cast<unsigned char>(src_[pos_]))
                        : src_[pos_] >= '0' && src_[pos_] <= '7'))
        ++pos_;
    if (pos_ == start) error("Expected digits after &", col);
    const std::string digits(src_.substr(start, pos_ - start));
    const unsigned long long whole = std::strtoull(digits.c_str(), nullptr, radix);
    if (digits.size() > 11 || whole > 0xFFFFFFFFull) error("Overflow in constant", col);
    bool as_long = whole > 0xFFFF;
    if (pos_ < src_.size() && src_[pos_] == '&') {
        as_long = true;
        ++pos_;
    } else if (pos_ < src_.size() && src_[pos_] == '%') {
        if (as_long) error("Overflow in constant", col);
        ++pos_;
    }
    Token& t = push(TokenKind::number, digits, col);
    t.number = as_long ? Value::long_(static_cast<int32_t>(static_cast<uint32_t>(whole)))
                       : Value::integer(static_cast<int16_t>(static_cast<uint16_t>(whole)));
}

void Lexer::string() {
    const int col = column();
    ++pos_;
    std::string text;
    // A string without its closing quote ends at the line end, as in QuickBASIC.
    while (pos_ < src_.size() && src_[pos_] != '"' && src_[pos_] != '\r' && src_[pos_] != '\n')
        text += src_[pos_++];
    if (pos_ < src_.size() && src_[pos_] == '"') ++pos_;
    push(TokenKind::string, std::move(text), col);
}

void Lexer::symbol() {
    const int col = column();
    const char c = src_[pos_];
    const std::string_view pair = src_.substr(pos_, 2);
    for (const Operator& o : two_character_operators) {
        if (pair != o.written) continue;
        pos_ += o.written.size();
        push(TokenKind::symbol, std::string(o.meant), col);
        return;
    }
    static constexpr std::string_view single = "+-*/\\^=<>(),;:#.?";
    if (single.find(c) == std::string_view::npos)
        error(std::string("Unexpected character '") + c + "'", col);
    ++pos_;
    push(TokenKind::symbol, std::string(1, c), col);
}

std::string_view loaded_text(std::string_view source) {
    return source.substr(0, source.find(char(platform::ascii::ctrl_z)));
}

std::vector<Token> tokenize(std::string_view source) {
    Lexer lexer(source);
    std::vector<Token> tokens;
    try {
        do tokens.push_back(lexer.next());
        while (tokens.back().kind != TokenKind::end_of_file);
    } catch (const std::bad_alloc&) {
        lexer.out_of_memory();
    }
    return tokens;
}

}  // namespace qbkit::qbrun
