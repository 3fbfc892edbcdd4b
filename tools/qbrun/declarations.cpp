// The parser's declarations: DEFtype, TYPE, DIM, CONST, DECLARE, COMMON,
// SHARED and STATIC.
#include "host/errors.h"
#include "tools/qbrun/parser_internal.h"

namespace qbkit::qbrun::parsing {

void Parser::parse_deftype(SourcePos) {
    static const std::map<std::string, Type, std::less<>> kinds = {{"DEFINT", Type::integer},
                                                                   {"DEFLNG", Type::long_},
                                                                   {"DEFSNG", Type::single},
                                                                   {"DEFDBL", Type::double_},
                                                                   {"DEFSTR", Type::string}};
    const Type type = kinds.at(previous().text);
    do {
        const auto letter = [&] {
            // Looked at before it is taken: a missing letter is reported on
            // the DEFtype's own line.
            if (peek().kind != TokenKind::name || peek().text.size() != 1)
                fail("Expected a letter range");
            return next().text[0];
        };
        const char from = letter();
        char to = from;
        if (accept_symbol("-")) to = letter();
        if (to < from) fail("Letter range goes backwards");
        for (char c = from; c <= to; ++c) def_types_[c - 'A'] = type;
    } while (accept_symbol(","));
}

std::optional<Storage> Parser::parse_as_type() {
    if (!accept_name("AS")) return std::nullopt;
    return parse_type_name();
}

// INTEGER, LONG, SINGLE, DOUBLE, STRING, STRING * n or the name of a TYPE.
Storage Parser::parse_type_name() {
    static const std::map<std::string, Type, std::less<>> types = {{"INTEGER", Type::integer},
                                                                   {"LONG", Type::long_},
                                                                   {"SINGLE", Type::single},
                                                                   {"DOUBLE", Type::double_},
                                                                   {"STRING", Type::string}};
    const Token& t = peek();
    if (t.kind == TokenKind::name) {
        if (const auto it = types.find(t.text); it != types.end()) {
            next();
            if (it->second == Type::string && accept_symbol("*"))
                return Storage(Type::string, parse_fixed_length());
            return it->second;
        }
        if (const auto it = record_index_.find(t.text); it != record_index_.end()) {
            next();
            return Storage(Type::string, prog_.records[size_t(it->second)].bytes, it->second);
        }
    }
    fail("Expected INTEGER, LONG, SINGLE, DOUBLE, STRING or a TYPE, found " + describe(t));
}

uint16_t Parser::parse_fixed_length() {
    const SourcePos pos = here();
    const ExprPtr length = parse_expression();
    if (length->kind != ExprKind::constant || length->constant->is_string())
        fail_at(pos, "STRING * needs a constant length");
    const double n = length->constant->number();
    if (n < 1 || n > max_fixed_length || n != double(int32_t(n)))
        fail_at(pos, "STRING * needs a length from 1 to " + std::to_string(max_fixed_length));
    return uint16_t(n);
}

// The type of a declared name: its suffix, AS, or the DEF type; an AS
// on an unsuffixed name binds that name to the type in this scope.
Storage Parser::declared_type(const std::string& name, std::optional<Storage> as, SourcePos pos) {
    const auto suffix = suffix_of(name);
    if (!as) return storage_of_name(name);
    if (suffix && (*suffix != as->type || as->is_record()))
        fail_at(pos, "Type suffix of " + name + " contradicts AS");
    if (!suffix) (proc_ >= 0 ? local_as_ : global_as_)[name] = *as;
    return *as;
}

// TYPE name, its elements one to a line (name AS type), END TYPE; the
// elements are packed in their order.
void Parser::parse_type(SourcePos pos) {
    if (proc_ >= 0) fail_at(pos, "TYPE belongs in the module");
    const SourcePos name_pos = here();
    const std::string name = expect_identifier();
    if (suffix_of(name) || name.find('.') != std::string::npos)
        fail_at(name_pos, "A TYPE name has no suffix and no period");
    if (record_index_.contains(name)) fail_at(name_pos, "Duplicate definition: " + name);
    RecordType record;
    record.name = name;
    for (;;) {
        if (peek().kind != TokenKind::end_of_line)
            fail("Expected end of line, found " + describe(peek()));
        next();
        if (peek().kind == TokenKind::end_of_line) continue;
        if (peek().kind == TokenKind::end_of_file) fail_at(pos, "TYPE without END TYPE");
        if (peek().is_name("END") && peek(1).is_name("TYPE")) break;
        const SourcePos field_pos = here();
        RecordField field;
        field.name = expect_identifier();
        if (suffix_of(field.name) || field.name.find('.') != std::string::npos)
            fail_at(field_pos, "An element of a TYPE has no suffix and no period");
        for (const RecordField& f : record.fields)
            if (f.name == field.name) fail_at(field_pos, "Duplicate definition: " + field.name);
        expect_name("AS");
        static_cast<Storage&>(field) = parse_type_name();
        field.offset = record.bytes;
        if (uint32_t(record.bytes) + field.bytes() > max_record_bytes)
            fail_at(field_pos, "TYPE " + name + " is larger than 65535 bytes");
        record.bytes = uint16_t(record.bytes + field.bytes());
        record.fields.push_back(std::move(field));
    }
    next();
    next();
    if (record.fields.empty()) fail_at(pos, "TYPE " + name + " has no elements");
    record_index_[name] = int16_t(prog_.records.size());
    prog_.records.push_back(std::move(record));
}

// The bounds of a DIM or REDIM: pairs of lower bound (null for the OPTION
// BASE of 0) and upper bound.
ExprList Parser::parse_bounds() {
    ExprList bounds;
    do {
        ExprPtr first = parse_expression();
        if (accept_name("TO")) {
            bounds.push_back(std::move(first));
            bounds.push_back(parse_expression());
        } else {
            bounds.push_back(option_base_ ? constant_expr(Value::integer(option_base_), first->pos)
                                          : nullptr);
            bounds.push_back(std::move(first));
        }
    } while (accept_symbol(","));
    expect_symbol(")");
    return bounds;
}

void Parser::parse_dim(SourcePos) {
    const bool shared = accept_name("SHARED");
    if (shared && proc_ >= 0) fail("DIM SHARED belongs in the module");
    do {
        const SourcePos pos = here();
        const std::string name = expect_identifier();
        const bool array = accept_symbol("(");
        ExprList bounds = array ? parse_bounds() : ExprList{};
        const Storage type = declared_type(name, parse_as_type(), pos);
        const std::string key = key_of(base_of(name), type, array);
        const bool exists = proc_ >= 0 ? locals_.contains(key) : globals_.contains(key);
        const VarRef ref =
            exists ? lookup(key, type, array, false) : declare(key, type, array, false);
        if (shared) shared_.insert(key);
        if (!array) continue;
        // Constant bounds make a static array, unless $DYNAMIC is in force:
        // its DIM takes effect once, however often it runs. Other bounds
        // make a dynamic one, which a second DIM may dimension again after
        // ERASE.
        const bool is_static =
            ref.global && !dynamic_arrays_ && !common_dynamic_arrays_.contains(ref.index) &&
            std::all_of(bounds.begin(), bounds.end(),
                        [](const ExprPtr& b) { return !b || b->kind == ExprKind::constant; });
        // An array used without DIM was dimensioned by that use.
        if (exists && (is_static || (ref.global && static_arrays_.contains(ref.index)) ||
                       info_of(ref).implicit_dimensions != 0))
            fail_at(pos, "Array already dimensioned: " + name);
        if (is_static) static_arrays_.insert(ref.index);
        ++arrays_dimensioned_;
        Instr& in = emit(Op::dim, pos);
        in.target = make_expr(ExprKind::variable, pos);
        in.target->var = ref;
        in.detail_to_fill().static_array = is_static;
        in.args = std::move(bounds);
    } while (accept_symbol(","));
}

// REDIM gives a dynamic array new bounds and clears it; an array not yet
// dimensioned becomes a dynamic one.
void Parser::parse_redim(SourcePos) {
    const bool shared = accept_name("SHARED");
    if (shared && proc_ >= 0) fail("REDIM SHARED belongs in the module");
    if (peek().is_name("PRESERVE"))
        fail("REDIM PRESERVE is not part of QuickBASIC 4.5: REDIM clears the array");
    do {
        const SourcePos pos = here();
        const std::string name = expect_identifier();
        expect_symbol("(");
        ExprList bounds = parse_bounds();
        const Storage type = declared_type(name, parse_as_type(), pos);
        const std::string key = key_of(base_of(name), type, true);
        const bool exists =
            proc_ >= 0 ? locals_.contains(key) || shared_.contains(key) : globals_.contains(key);
        const VarRef ref =
            exists ? lookup(key, type, true, false) : declare(key, type, true, false);
        if (info_of(ref).implicit_dimensions != 0)
            fail_at(pos, "Array already dimensioned: " + name + " was used without DIM");
        if (ref.global && static_arrays_.contains(ref.index))
            fail_at(pos, "Array already dimensioned: " + name + " is a static array");
        if (shared) shared_.insert(key);
        ++arrays_dimensioned_;
        Instr& in = emit(Op::redim, pos);
        in.target = make_expr(ExprKind::variable, pos);
        in.target->var = ref;
        in.args = std::move(bounds);
    } while (accept_symbol(","));
}

// ERASE clears a static array and frees a dynamic one.
void Parser::parse_erase(SourcePos pos) {
    Instr& in = emit(Op::erase, pos);
    do {
        const SourcePos at = here();
        const std::string name = expect_identifier();
        auto array = make_expr(ExprKind::whole_array, at);
        const Storage type = storage_of_name(name);
        array->var = lookup(key_of(base_of(name), type, true), type, true, false, at);
        in.args.push_back(std::move(array));
    } while (accept_symbol(","));
}

void Parser::parse_option(SourcePos pos) {
    expect_name("BASE");
    const SourcePos at = here();
    const ExprPtr base = parse_expression();
    if (base->kind != ExprKind::constant || base->constant->is_string() ||
        (base->constant->number() != 0 && base->constant->number() != 1))
        fail_at(at, "OPTION BASE takes 0 or 1");
    if (arrays_dimensioned_ > 0)
        fail_at(pos,
                "Array already dimensioned: OPTION BASE comes before any array is dimensioned");
    option_base_ = int(base->constant->number());
}

void Parser::parse_const(SourcePos) {
    do {
        const SourcePos pos = here();
        const std::string name = expect_identifier();
        expect_symbol("=");
        ExprPtr value = parse_expression();
        if (value->kind != ExprKind::constant) fail_at(pos, "CONST needs a constant expression");
        Value v = *value->constant;
        if (const auto s = suffix_of(name)) {
            try {
                v = convert(v, *s);
            } catch (const host::BasicError&) {
                fail_at(pos, "CONST value does not suit " + name);
            }
        }
        auto& consts = proc_ >= 0 ? local_consts_ : global_consts_;
        if (!consts.try_emplace(base_of(name), std::move(v)).second)
            fail_at(pos, "Duplicate definition: " + name);
    } while (accept_symbol(","));
}

void Parser::parse_declare(SourcePos) {
    // The procedure is already known; its parameter list says nothing the
    // CALL needs (library routines take addresses whatever is declared).
    if (!accept_name("SUB") && !accept_name("FUNCTION"))
        fail("Expected SUB or FUNCTION after DECLARE");
    expect_identifier();
    if (accept_symbol("(")) {
        int depth = 1;
        while (depth > 0) {
            if (peek().kind == TokenKind::end_of_line) fail("Expected ) in DECLARE");
            const Token& t = next();
            depth += t.is_symbol("(") ? 1 : t.is_symbol(")") ? -1 : 0;
        }
    }
}

Parser::DeclaredName Parser::parse_declared_name(std::string_view no_array) {
    DeclaredName d;
    d.pos = here();
    d.name = expect_identifier();
    if (peek().is_symbol("(")) {
        if (!no_array.empty()) fail(std::string(no_array));
        next();
        expect_symbol(")");
        d.array = true;
    }
    d.type = declared_type(d.name, parse_as_type(), d.pos);
    d.key = key_of(base_of(d.name), d.type, d.array);
    return d;
}

void Parser::parse_common(SourcePos) {
    if (proc_ >= 0) fail("COMMON belongs in the module");
    const bool shared = accept_name("SHARED");
    std::string block_name;
    if (accept_symbol("/")) {
        block_name = expect_identifier();
        expect_symbol("/");
    }
    auto block = std::find_if(prog_.commons.begin(), prog_.commons.end(),
                              [&](const CommonBlock& b) { return b.name == block_name; });
    if (block == prog_.commons.end()) {
        prog_.commons.push_back({block_name, {}});
        block = prog_.commons.end() - 1;
    }
    do {
        const DeclaredName d = parse_declared_name({});
        block->members.push_back(common_member(d).index);
        if (shared) shared_.insert(d.key);
    } while (accept_symbol(","));
}

// A variable of COMMON is new there, but for an array a static DIM has
// dimensioned before; any other array of COMMON is dynamic.
VarRef Parser::common_member(const DeclaredName& d) {
    const auto it = globals_.find(d.key);
    if (it == globals_.end()) {
        const VarRef ref = declare(d.key, d.type, d.array, false);
        if (d.array) common_dynamic_arrays_.insert(ref.index);
        return ref;
    }
    const VarRef ref = it->second;
    const bool in_common =
        std::any_of(prog_.commons.begin(), prog_.commons.end(), [&](const CommonBlock& b) {
            return std::find(b.members.begin(), b.members.end(), ref.index) != b.members.end();
        });
    if (!d.array || in_common || !static_arrays_.contains(ref.index) ||
        info_of(ref).implicit_dimensions != 0)
        fail_at(d.pos, "Variable already in use before COMMON: " + d.name);
    return ref;
}

void Parser::parse_shared(SourcePos) {
    if (proc_ < 0) fail("SHARED belongs in a SUB or FUNCTION");
    do {
        DeclaredName d = parse_declared_name({});
        // Without a suffix or AS of its own the name has the module's AS type.
        const std::string base = base_of(d.name);
        if (const auto as = global_as_.find(base);
            as != global_as_.end() && !suffix_of(d.name) && !local_as_.contains(base)) {
            d.type = as->second;
            d.key = key_of(base, d.type, d.array);
            local_as_[base] = d.type;
        }
        auto it = globals_.find(d.key);
        if (it == globals_.end()) {
            if (d.array) fail_at(d.pos, "Array not defined: " + d.name);
            it = globals_.emplace(d.key, add_var(prog_.main, true, d.key, d.type, false)).first;
        }
        locals_[d.key] = it->second;
    } while (accept_symbol(","));
}

void Parser::parse_static(SourcePos) {
    if (proc_ < 0) fail("STATIC belongs in a SUB or FUNCTION");
    do {
        const DeclaredName d = parse_declared_name("STATIC arrays: use DIM in a STATIC procedure");
        if (locals_.contains(d.key)) fail_at(d.pos, "Duplicate definition: " + d.name);
        declare(d.key, d.type, false, true);
    } while (accept_symbol(","));
}

}  // namespace qbkit::qbrun::parsing
