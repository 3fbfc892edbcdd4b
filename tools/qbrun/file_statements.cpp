// The parser's file statements: OPEN in both its forms, CLOSE and RESET,
// INPUT #, WRITE, GET, PUT, FIELD and SEEK.
#include "tools/qbrun/parser_internal.h"

namespace qbkit::qbrun::parsing {

namespace {

// clang-format off
using host::FileAccess;
using host::FileLock;
using host::FileMode;
const std::map<std::string, FileMode, std::less<>> open_modes = {
    {"INPUT",  FileMode::input},  {"OUTPUT", FileMode::output}, {"APPEND", FileMode::append},
    {"RANDOM", FileMode::random}, {"BINARY", FileMode::binary},
};
// clang-format on

}  // namespace

// OPEN name [FOR mode] [ACCESS access] [SHARED | LOCK lock] AS [#]n [LEN = n],
// or the older OPEN mode$, [#]n, name$ [, length], whose mode is a letter
// worked out when it runs.
void Parser::parse_open(SourcePos pos) {
    ExprPtr first = parse_typed(ArgType::string, "OPEN", 1);
    if (accept_symbol(",")) {
        accept_symbol("#");
        ExprPtr number = parse_typed(ArgType::number, "OPEN", 2);
        expect_symbol(",");
        ExprPtr name = parse_typed(ArgType::string, "OPEN", 3);
        ExprPtr length = accept_symbol(",") ? parse_typed(ArgType::number, "OPEN", 4) : nullptr;
        Instr& in = emit(Op::open, pos);
        in.args.push_back(std::move(name));
        in.args.push_back(std::move(number));
        in.args.push_back(std::move(length));
        in.args.push_back(std::move(first));
        return;
    }
    OpenSpec spec;  // RANDOM without FOR
    if (accept_name("FOR")) {
        const auto it = open_modes.find(peek().text);
        if (peek().kind != TokenKind::name || it == open_modes.end())
            fail("Expected INPUT, OUTPUT, APPEND, RANDOM or BINARY, found " + describe(peek()));
        next();
        spec.mode = it->second;
    }
    if (accept_name("ACCESS")) {
        if (accept_name("READ"))
            spec.access = accept_name("WRITE") ? FileAccess::read_write : FileAccess::read;
        else if (accept_name("WRITE"))
            spec.access = FileAccess::write;
        else
            fail("Expected READ or WRITE after ACCESS, found " + describe(peek()));
    }
    if (accept_name("SHARED")) {
        spec.lock = FileLock::shared;
    } else if (accept_name("LOCK")) {
        if (accept_name("READ"))
            spec.lock = accept_name("WRITE") ? FileLock::lock_read_write : FileLock::lock_read;
        else if (accept_name("WRITE"))
            spec.lock = FileLock::lock_write;
        else
            fail("Expected READ or WRITE after LOCK, found " + describe(peek()));
    }
    expect_name("AS");
    accept_symbol("#");
    Instr& in = emit(Op::open, pos);
    in.detail_to_fill().open = spec;
    in.args.push_back(std::move(first));
    in.args.push_back(parse_typed(ArgType::number, "OPEN", 2));
    if (accept_name("LEN")) {
        expect_symbol("=");
        in.args.push_back(parse_typed(ArgType::number, "OPEN", 3));
    } else {
        in.args.push_back(nullptr);
    }
}

void Parser::parse_close(SourcePos pos) {
    Instr& in = emit(Op::close, pos);
    while (!at_statement_end()) {
        accept_symbol("#");
        in.args.push_back(parse_typed(ArgType::number, "CLOSE", in.args.size() + 1));
        if (!accept_symbol(",")) break;
    }
}

void Parser::parse_reset(SourcePos pos) {
    emit(Op::close, pos);
}

// INPUT #n, variables: after the #.
void Parser::parse_input_file(SourcePos pos) {
    Instr& in = emit(Op::input_file, pos);
    in.args.push_back(parse_typed(ArgType::number, "INPUT", 1));
    expect_symbol(",");
    do in.args.push_back(parse_scalar_target());
    while (accept_symbol(","));
}

// WRITE [#n,] expressions: args[0] the file number, or null for the screen.
void Parser::parse_write(SourcePos pos) {
    Instr& in = emit(Op::write, pos);
    if (accept_symbol("#")) {
        in.args.push_back(parse_typed(ArgType::number, "WRITE", 1));
        if (!at_statement_end()) expect_symbol(",");
    } else {
        in.args.push_back(nullptr);
    }
    while (!at_statement_end()) {
        in.args.push_back(parse_expression());
        if (!accept_symbol(",") && !accept_symbol(";")) break;
    }
}

void Parser::parse_get(SourcePos pos) {
    parse_record_transfer(pos, false);
}

void Parser::parse_put(SourcePos pos) {
    parse_record_transfer(pos, true);
}

// GET and PUT [#]n [, [position] [, variable]]: args are the number, the
// position or null, the variable or null.
void Parser::parse_record_transfer(SourcePos pos, bool put) {
    if (peek().is_symbol("(") || peek().is_name("STEP"))
        return put ? parse_graphics_put(pos) : parse_graphics_get(pos);
    Instr& in = emit(Op::get_put, pos);
    in.detail_to_fill().put = put;
    const std::string_view name = put ? "PUT" : "GET";
    accept_symbol("#");
    in.args.push_back(parse_typed(ArgType::number, name, 1));
    in.args.push_back(nullptr);
    in.args.push_back(nullptr);
    if (!accept_symbol(",")) return;
    if (!peek().is_symbol(",") && !at_statement_end())
        in.args[1] = parse_typed(ArgType::number, name, 2);
    if (accept_symbol(",")) in.args[2] = parse_target();
}

// FIELD [#]n, width AS variable$, ...: args are the number, then width and
// variable by turns.
void Parser::parse_field(SourcePos pos) {
    Instr& in = emit(Op::field, pos);
    accept_symbol("#");
    in.args.push_back(parse_typed(ArgType::number, "FIELD", 1));
    while (accept_symbol(",")) {
        in.args.push_back(parse_typed(ArgType::number, "FIELD", in.args.size() + 1));
        expect_name("AS");
        const SourcePos at = here();
        ExprPtr target = parse_scalar_target();
        if (!target->var.has_descriptor())
            fail_at(at, "FIELD needs a variable-length string variable");
        in.args.push_back(std::move(target));
    }
}

void Parser::parse_lock(SourcePos pos) {
    parse_lock_range("LOCK", pos);
}

void Parser::parse_unlock(SourcePos pos) {
    parse_lock_range("UNLOCK", pos);
}

// LOCK [#]n [, record | [start] TO end], UNLOCK the same: args[0] the
// number; with a range args[1] the start (or null) and args[2] the end
// (null for one record alone).
void Parser::parse_lock_range(std::string_view statement, SourcePos pos) {
    Instr& in = emit_statement(statement, pos);
    accept_symbol("#");
    in.args.push_back(parse_typed(ArgType::number, statement, 1));
    if (!accept_symbol(",")) return;
    in.args.push_back(peek().is_name("TO") ? nullptr : parse_typed(ArgType::number, statement, 2));
    in.args.push_back(accept_name("TO") ? parse_typed(ArgType::number, statement, 3) : nullptr);
}

void Parser::parse_seek(SourcePos pos) {
    Instr& in = emit(Op::seek, pos);
    accept_symbol("#");
    in.args.push_back(parse_typed(ArgType::number, "SEEK", 1));
    expect_symbol(",");
    in.args.push_back(parse_typed(ArgType::number, "SEEK", 2));
}

}  // namespace qbkit::qbrun::parsing
