// The one table of the language's words: every statement and built-in
// function of QuickBASIC 4.5 by name, whether the word is reserved, the
// arguments it takes and what parses and runs it. The lexer marks reserved
// words from it, the parser checks arguments against it before the run, and
// a word qbrun does not carry out is refused by its own name from it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "tools/qbrun/ast.h"

namespace qbkit::qbrun {

class Interpreter;
namespace parsing {
class Parser;
}
struct WordTable;  // the rows, a friend of the parser and the interpreter

// --- argument shapes

// What an argument must be, as QuickBASIC checks it before the run.
enum class ArgType : uint8_t {
    number,    // n: any numeric expression, converted where the statement needs it
    string,    // s: a string expression
    any,       // x: a number or a string
    variable,  // v: a variable, element or record (VARPTR, VARSEG, LEN)
    array,     // a: the name of an array, with or without ()
};

struct ArgSpec {
    ArgType type = ArgType::number;
    bool optional = false;
    bool file_number = false;    // a # may stand before it
    std::string_view keyword{};  // the word before it, where no comma stands (TO, AS)
};

inline constexpr size_t max_shape_arguments = 8;

// The arguments of a statement or function, read from a short text:
//   "n, n [, n]"   two numbers and an optional third
//   "[n], [n]"     each may be left out, also before a comma that follows
//   "s AS s"       a word between two arguments
//   "#n, s"        a file number that may be written with #
// n number, s string, x either, v variable, a array.
struct Shape {
    std::array<ArgSpec, max_shape_arguments> args{};
    uint8_t count = 0;
    uint8_t least = 0;  // arguments that must be given

    constexpr explicit Shape(std::string_view text) {
        bool optional = false;
        std::string_view keyword{};
        bool file_number = false;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == ' ' || c == ',') continue;
            if (c == '[') {
                optional = true;
            } else if (c == ']') {
                optional = false;
            } else if (c == '#') {
                file_number = true;
            } else if (c >= 'A' && c <= 'Z') {
                size_t end = i;
                while (end < text.size() && text[end] >= 'A' && text[end] <= 'Z') ++end;
                keyword = text.substr(i, end - i);
                i = end - 1;
            } else {
                if (count == max_shape_arguments) throw "too many arguments in a shape";
                args[count++] = {type_of(c), optional, file_number, keyword};
                if (!optional) ++least;
                keyword = {};
                file_number = false;
            }
        }
    }
    constexpr std::span<const ArgSpec> arguments() const { return {args.data(), count}; }

  private:
    static constexpr ArgType type_of(char c) {
        switch (c) {
            case 'n':
                return ArgType::number;
            case 's':
                return ArgType::string;
            case 'x':
                return ArgType::any;
            case 'v':
                return ArgType::variable;
            case 'a':
                return ArgType::array;
        }
        throw "unknown argument letter in a shape";
    }
};

// --- the rows

enum class WordRole : uint8_t {
    statement,  // starts a statement
    function,   // a built-in function in an expression
    clause,     // a word inside statements or expressions only (AS, TO, MOD, ...)
};

using StatementParser = void (parsing::Parser::*)(SourcePos);
using StatementRun = void (Interpreter::*)(const Instr&);

struct Word {
    std::string_view name;
    WordRole role = WordRole::clause;
    bool reserved = true;
    Shape shape{""};
    // A statement of its own syntax; null: read by its shape, and run by `run`.
    StatementParser parse = nullptr;
    StatementRun run = nullptr;
    Builtin builtin = Builtin::len;  // a function's
    // Refused by name before the run with this note, when qbrun does not
    // carry the word out ("" and `refused` set: no note).
    bool refused = false;
    std::string_view refusal{};
};

// Every row.
std::span<const Word> words();
// The row of `name` in `role`, or null.
const Word* find_word(std::string_view name, WordRole role);
// The row of the built-in function `id`.
const Word& builtin_word(Builtin id);
// Whether `name` is a reserved word: never a variable, an array or a label.
bool is_reserved(std::string_view name);

}  // namespace qbkit::qbrun
