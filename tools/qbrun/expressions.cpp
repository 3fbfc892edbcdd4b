// The parser's expressions, loosest binding first, with constants folded,
// and the built-in functions they call.
#include "host/errors.h"
#include "tools/qbrun/parser_internal.h"

namespace qbkit::qbrun::parsing {

ExprPtr Parser::make_expr(ExprKind kind, SourcePos pos) {
    Expr* e = nullptr;
    if (spare_nodes_.empty()) {
        e = &prog_.nodes.add();
    } else {
        e = spare_nodes_.back();
        spare_nodes_.pop_back();
    }
    e->kind = kind;
    e->pos = pos;
    return ExprPtr(e);
}

void Parser::recycle(ExprPtr e) {
    *e = Expr{};
    spare_nodes_.push_back(e.release());
}

namespace {

bool is_comparison_op(BinaryOp op) {
    return op >= BinaryOp::equal && op <= BinaryOp::greater_equal;
}

// DOUBLE, or a whole number that becomes one in an operation with a DOUBLE.
bool real_or_whole(const Expr& e) {
    return e.real || e.whole;
}

bool real_double(const Expr& e) {
    switch (e.kind) {
        case ExprKind::constant:
            return e.constant->type == Type::double_;
        case ExprKind::variable:
        case ExprKind::element:
            return !e.var.is_record() && e.var.fixed_bytes == 0 && e.var.type == Type::double_;
        case ExprKind::paren:
        case ExprKind::unary:
            return e.args[0]->real && (e.kind == ExprKind::paren || e.unary_op == UnaryOp::negate);
        case ExprKind::binary:
            switch (e.binary_op) {
                case BinaryOp::add:
                case BinaryOp::subtract:
                case BinaryOp::multiply:
                case BinaryOp::divide:
                    return (e.args[0]->real || e.args[1]->real) && real_or_whole(*e.args[0]) &&
                           real_or_whole(*e.args[1]);
                case BinaryOp::power:
                case BinaryOp::int_divide:
                case BinaryOp::mod:
                case BinaryOp::equal:
                case BinaryOp::not_equal:
                case BinaryOp::less:
                case BinaryOp::less_equal:
                case BinaryOp::greater:
                case BinaryOp::greater_equal:
                case BinaryOp::and_:
                case BinaryOp::or_:
                case BinaryOp::xor_:
                case BinaryOp::eqv:
                case BinaryOp::imp:
                    return false;
            }
            return false;
        case ExprKind::builtin: {
            static constexpr Builtin of_double[] = {Builtin::sqr, Builtin::sin, Builtin::cos,
                                                    Builtin::tan, Builtin::atn, Builtin::exp,
                                                    Builtin::log};
            return std::find(std::begin(of_double), std::end(of_double), e.builtin) !=
                       std::end(of_double) &&
                   e.args.size() == 1 && e.args[0]->real;
        }
        case ExprKind::field:
        case ExprKind::whole_array:
        case ExprKind::user_function:
            return false;
    }
    return false;
}

std::optional<Type> whole_type(const Expr& e) {
    const auto whole = [](Type t) { return t == Type::integer || t == Type::long_; };
    const auto wider = [](Type a, Type b) { return a == Type::long_ ? a : b; };
    switch (e.kind) {
        case ExprKind::constant:
            if (whole(e.constant->type)) return e.constant->type;
            return std::nullopt;
        case ExprKind::variable:
        case ExprKind::element:
            if (!e.var.is_record() && e.var.fixed_bytes == 0 && whole(e.var.type))
                return e.var.type;
            return std::nullopt;
        case ExprKind::paren:
            return e.args[0]->whole;
        case ExprKind::unary:
            return e.args[0]->whole;
        case ExprKind::binary: {
            // A comparison of DOUBLEs (or a DOUBLE with a whole number) is
            // an INTEGER too.
            if (is_comparison_op(e.binary_op) && (e.args[0]->real || e.args[1]->real) &&
                real_or_whole(*e.args[0]) && real_or_whole(*e.args[1]))
                return Type::integer;
            const auto a = e.args[0]->whole, b = e.args[1]->whole;
            if (!a || !b) return std::nullopt;
            switch (e.binary_op) {
                case BinaryOp::equal:
                case BinaryOp::not_equal:
                case BinaryOp::less:
                case BinaryOp::less_equal:
                case BinaryOp::greater:
                case BinaryOp::greater_equal:
                    return Type::integer;
                case BinaryOp::multiply:
                case BinaryOp::int_divide:
                case BinaryOp::mod:
                case BinaryOp::add:
                case BinaryOp::subtract:
                case BinaryOp::and_:
                case BinaryOp::or_:
                case BinaryOp::xor_:
                case BinaryOp::eqv:
                case BinaryOp::imp:
                    return wider(*a, *b);
                case BinaryOp::power:
                case BinaryOp::divide:
                    return std::nullopt;
            }
            return std::nullopt;
        }
        case ExprKind::field:
        case ExprKind::whole_array:
        case ExprKind::builtin:
        case ExprKind::user_function:
            return std::nullopt;
    }
    return std::nullopt;
}

void mark(Expr* e) {
    if (!e) return;
    for (const ExprPtr& a : e->args) mark(a.get());
    e->whole = whole_type(*e);
    e->real = real_double(*e);
}

void mark_unit(Unit& unit) {
    for (Instr& in : unit.code) {
        mark(in.target.get());
        for (const ExprPtr& a : in.args) mark(a.get());
        for (const PrintItem& item : in.detail().items) mark(item.expr.get());
        for (const CaseItem& c : in.detail().cases) {
            mark(c.low.get());
            mark(c.high.get());
        }
    }
}

}  // namespace

void mark_whole_expressions(Program& program) {
    mark_unit(program.main);
    for (Procedure& p : program.procedures) mark_unit(p.unit);
}

namespace {

// What tells two constants apart: the type, and the bytes of its value.
std::string constant_key(const Value& v) {
    std::string key(1, type_suffix(v.type));
    const auto append = [&](const auto& number) {
        key.append(reinterpret_cast<const char*>(&number), sizeof number);
    };
    switch (v.type) {
        case Type::integer:
        case Type::long_:
            append(v.i);
            break;
        case Type::single:
            append(v.f);
            break;
        case Type::double_:
            append(v.d);
            break;
        case Type::string:
            key += v.s;
            break;
    }
    return key;
}

}  // namespace

ExprPtr Parser::constant_expr(Value v, SourcePos pos) {
    auto e = make_expr(ExprKind::constant, pos);
    const Value*& kept = constant_index_[constant_key(v)];
    if (!kept) kept = &prog_.constants.add(std::move(v));
    e->constant = kept;
    return e;
}

// Whether an expression gives a string, when the source already says.
std::optional<bool> Parser::yields_string(const Expr& e) const {
    switch (e.kind) {
        case ExprKind::constant:
            return e.constant->is_string();
        case ExprKind::variable:
        case ExprKind::element:
        case ExprKind::field:
        case ExprKind::whole_array:
            if (e.var.is_record()) return std::nullopt;  // no value of an expression
            return e.var.type == Type::string;
        case ExprKind::paren:
            return yields_string(*e.args[0]);
        case ExprKind::unary:
            return false;
        case ExprKind::binary:
            if (e.binary_op != BinaryOp::add) return false;
            return yields_string(*e.args[0]);
        case ExprKind::builtin:
            return builtin_word(e.builtin).name.back() == '$';
        case ExprKind::user_function: {
            const Procedure& f = prog_.procedures[size_t(e.procedure)];
            if (!f.defined)
                return std::nullopt;  // its type is known once its FUNCTION line is read
            return f.result_type == Type::string;
        }
    }
    return std::nullopt;
}

bool Parser::is_comparison(BinaryOp op) {
    return op >= BinaryOp::equal && op <= BinaryOp::greater_equal;
}

// A variable or array element that a statement assigns to; inside a
// FUNCTION its own name is its result.
ExprPtr Parser::parse_target() {
    const SourcePos pos = here();
    const std::string name = expect_identifier();
    if (proc_ >= 0 && prog_.procedures[proc_].is_function &&
        base_of(name) == prog_.procedures[proc_].name && !peek().is_symbol("(")) {
        auto e = make_expr(ExprKind::variable, pos);
        const Procedure& p = prog_.procedures[proc_];
        e->var.global = false;
        e->var.index = p.result_slot;
        e->var.type = p.result_type;
        return e;
    }
    if (constant_named(name)) fail_at(pos, "Cannot assign to the constant " + name);
    return parse_variable(name, pos, false);
}

ExprPtr Parser::parse_scalar_target() {
    ExprPtr target = parse_target();
    refuse_record(*target);
    return target;
}

// A record stands only where a whole record is taken: assigned, swapped,
// passed, measured, written or read; anywhere else it is no value.
void Parser::refuse_record(const Expr& e) const {
    if (e.is_reference() && e.var.is_record()) fail_at(e.pos, "Type mismatch");
}

// The reference `name` or `name(subscripts)`; with `whole_array`, also
// `name()`. A period after a record variable's name, or after an element
// of an array of records, names an element of the record.
ExprPtr Parser::parse_variable(const std::string& name, SourcePos pos, bool whole_array) {
    std::string variable = name;
    std::string_view fields;
    if (const size_t dot = name.find('.'); dot != std::string::npos) {
        if (storage_of_name(name.substr(0, dot)).is_record()) {
            variable = name.substr(0, dot);
            fields = std::string_view(name).substr(dot + 1);
        }
    }
    const Storage type = storage_of_name(variable);
    const std::string base = base_of(variable);
    ExprPtr e;
    if (!peek().is_symbol("(")) {
        e = make_expr(ExprKind::variable, pos);
        e->var = lookup(key_of(base, type, false), type, false, true);
    } else {
        next();
        if (peek().is_symbol(")")) {
            if (!whole_array) fail_at(pos, "A whole array " + name + "() is only a CALL argument");
            next();
            auto a = make_expr(ExprKind::whole_array, pos);
            a->var = lookup(key_of(base, type, true), type, true, false, pos);
            return a;
        }
        e = make_expr(ExprKind::element, pos);
        e->args = parse_expression_list();
        expect_symbol(")");
        for (const ExprPtr& subscript : e->args)
            if (yields_string(*subscript) == true) fail_at(subscript->pos, "Type mismatch");
        e->var = subscripted_array(variable, type, e->args.size(), pos);
        e = with_depth(std::move(e));
        if (fields.empty() && e->var.is_record() && accept_symbol(".")) {
            if (peek().kind != TokenKind::name)
                fail("Expected an element name, found " + describe(peek()));
            fields = next().text;
        }
    }
    while (!fields.empty()) {
        const size_t dot = fields.find('.');
        e = field_of(std::move(e), fields.substr(0, dot), pos);
        fields = dot == std::string_view::npos ? std::string_view{} : fields.substr(dot + 1);
    }
    return e;
}

// The element `field` of the record `record` refers to; elements of
// elements fold into one offset from the outermost record.
ExprPtr Parser::field_of(ExprPtr record, std::string_view field, SourcePos pos) {
    if (!record->var.is_record())
        fail_at(pos, "Element " + std::string(field) + " of something that is no record");
    const RecordType& type = prog_.records[size_t(record->var.record)];
    const std::string element = base_of(field);
    const auto it = std::find_if(type.fields.begin(), type.fields.end(),
                                 [&](const RecordField& f) { return f.name == element; });
    if (it == type.fields.end())
        fail_at(pos, "Element not defined: " + element + " is not an element of " + type.name);
    if (const auto suffix = suffix_of(field); suffix && (*suffix != it->type || it->is_record()))
        fail_at(pos, "Type suffix of " + std::string(field) + " contradicts its TYPE");
    auto e = make_expr(ExprKind::field, pos);
    static_cast<Storage&>(e->var) = *it;
    e->offset = it->offset;
    if (record->kind == ExprKind::field) {
        e->offset = uint16_t(e->offset + record->offset);
        e->args = std::move(record->args);
    } else {
        e->args.push_back(std::move(record));
    }
    return with_depth(std::move(e));
}

ExprList Parser::parse_expression_list() {
    ExprList list;
    do list.push_back(parse_expression());
    while (accept_symbol(","));
    return list;
}

ExprPtr Parser::parse_expression() {
    ExprPtr e = parse_expression_or_record();
    refuse_record(*e);
    return e;
}

ExprPtr Parser::parse_expression_or_record() {
    const Nesting nesting(*this);
    return parse_binary_level(0);
}

ExprPtr Parser::with_depth(ExprPtr e) const {
    // A child is at most deepest_tree deep, so that this fits its type.
    for (const ExprPtr& a : e->args)
        if (a) e->depth = std::max(e->depth, uint16_t(a->depth + 1));
    if (e->depth > deepest_tree) fail_at(e->pos, "Expression too complex");
    return e;
}

const std::vector<Parser::Level>& Parser::levels() {
    static const std::vector<Level> table = {
        {{{"IMP", BinaryOp::imp}}},
        {{{"EQV", BinaryOp::eqv}}},
        {{{"XOR", BinaryOp::xor_}}},
        {{{"OR", BinaryOp::or_}}},
        {{{"AND", BinaryOp::and_}}},
        {},  // NOT
        {{{"=", BinaryOp::equal},
          {"<>", BinaryOp::not_equal},
          {"<", BinaryOp::less},
          {"<=", BinaryOp::less_equal},
          {">", BinaryOp::greater},
          {">=", BinaryOp::greater_equal}}},
        {{{"+", BinaryOp::add}, {"-", BinaryOp::subtract}}},
        {{{"MOD", BinaryOp::mod}}},
        {{{"\\", BinaryOp::int_divide}}},
        {{{"*", BinaryOp::multiply}, {"/", BinaryOp::divide}}},
    };
    return table;
}

std::optional<BinaryOp> Parser::binary_at(const Level& level) const {
    const Token& t = peek();
    if (t.kind != TokenKind::symbol && t.kind != TokenKind::name) return std::nullopt;
    for (const auto& [text, op] : level.ops)
        if (t.text == text) return op;
    return std::nullopt;
}

ExprPtr Parser::parse_binary_level(size_t level) {
    if (level == levels().size()) return parse_unary_minus();
    if (level == not_level) {
        if (peek().is_name("NOT")) {
            const Nesting nesting(*this);
            const SourcePos pos = here();
            next();
            return fold_unary(UnaryOp::not_, parse_binary_level(level), pos);
        }
        return parse_binary_level(level + 1);
    }
    ExprPtr left = parse_binary_level(level + 1);
    while (const auto op = binary_at(levels()[level])) {
        const SourcePos pos = here();
        next();
        left = fold_binary(*op, std::move(left), parse_binary_level(level + 1), pos);
    }
    return left;
}

// Unary minus binds looser than ^: -2 ^ 2 is -4.
ExprPtr Parser::parse_unary_minus() {
    const Nesting nesting(*this);
    const SourcePos pos = here();
    if (accept_symbol("-")) return fold_unary(UnaryOp::negate, parse_unary_minus(), pos);
    if (accept_symbol("+")) return parse_unary_minus();
    return parse_power();
}

ExprPtr Parser::parse_power() {
    ExprPtr left = parse_primary();
    while (peek().is_symbol("^")) {
        const SourcePos pos = here();
        next();
        ExprPtr right =
            peek().is_symbol("-") || peek().is_symbol("+") ? parse_unary_minus() : parse_primary();
        left = fold_binary(BinaryOp::power, std::move(left), std::move(right), pos);
    }
    return left;
}

// Constant operands are worked out once, here; a fault such as an
// overflow is left for the run, where it is a run-time error.
ExprPtr Parser::fold_binary(BinaryOp op, ExprPtr a, ExprPtr b, SourcePos pos) {
    refuse_record(*a);
    refuse_record(*b);
    const auto sa = yields_string(*a), sb = yields_string(*b);
    const bool string_op = op == BinaryOp::add || is_comparison(op);
    if ((sa && sb && *sa != *sb) || (((sa && *sa) || (sb && *sb)) && !string_op))
        fail_at(pos, "Type mismatch");
    if (a->kind == ExprKind::constant && b->kind == ExprKind::constant) {
        try {
            ExprPtr folded = constant_expr(binary(op, *a->constant, *b->constant), pos);
            recycle(std::move(a));
            recycle(std::move(b));
            return folded;
        } catch (const host::BasicError&) {
        }
    }
    auto e = make_expr(ExprKind::binary, pos);
    e->binary_op = op;
    e->args.push_back(std::move(a));
    e->args.push_back(std::move(b));
    return with_depth(std::move(e));
}

ExprPtr Parser::fold_unary(UnaryOp op, ExprPtr a, SourcePos pos) {
    refuse_record(*a);
    if (const auto s = yields_string(*a); s && *s) fail_at(pos, "Type mismatch");
    if (a->kind == ExprKind::constant) {
        try {
            ExprPtr folded = constant_expr(unary(op, *a->constant), pos);
            recycle(std::move(a));
            return folded;
        } catch (const host::BasicError&) {
        }
    }
    auto e = make_expr(ExprKind::unary, pos);
    e->unary_op = op;
    e->args.push_back(std::move(a));
    return with_depth(std::move(e));
}

ExprPtr Parser::parse_primary() {
    const Token& t = peek();
    const SourcePos pos = here();
    if (t.kind == TokenKind::number) return constant_expr(next().number, pos);
    if (t.kind == TokenKind::string) return constant_expr(Value::string(next().text), pos);
    if (accept_symbol("(")) {
        ExprPtr inner = parse_expression();
        expect_symbol(")");
        if (inner->kind == ExprKind::constant) return inner;
        auto e = make_expr(ExprKind::paren, pos);
        e->args.push_back(std::move(inner));
        return with_depth(std::move(e));
    }
    if (t.kind == TokenKind::name && (t.reserved || peek(1).is_symbol("(")))
        refuse_if_unsupported(t.text, WordRole::function, pos);
    if (t.kind == TokenKind::name && t.reserved && !find_builtin(t.text) && peek(1).is_symbol("("))
        fail_at(pos, "Array not defined: " + t.text);  // a statement's name, never an array
    if (t.kind != TokenKind::name || (t.reserved && !find_builtin(t.text)))
        fail("Expected an expression, found " + describe(t));
    const std::string name = next().text;
    if (const Word* b = find_builtin(name)) return parse_builtin(*b, pos);
    if (const Value* c = constant_named(name)) return constant_expr(*c, pos);
    if (const Procedure* p = procedure_named(name)) {
        if (!p->is_function) fail_at(pos, "SUB " + p->name + " used as a function");
        auto e = make_expr(ExprKind::user_function, pos);
        e->procedure = procedure_id(name);
        if (accept_symbol("(")) {
            e->args = parse_call_argument_list();
            expect_symbol(")");
        }
        pend_call(e->procedure, e->args, pos);
        return with_depth(std::move(e));
    }
    return parse_variable(name, pos, false);
}

// A built-in function's arguments in parentheses, each checked against
// the function's shape: where fewer are given than the shape holds, the
// last optional ones are the ones left out (INSTR's start is the first).
ExprPtr Parser::parse_builtin(const Word& b, SourcePos pos) {
    auto e = make_expr(ExprKind::builtin, pos);
    e->builtin = b.builtin;
    const std::span<const ArgSpec> specs = b.shape.arguments();
    std::vector<SourcePos> places;
    if (accept_symbol("(")) {
        if (!peek().is_symbol(")")) {
            do {
                places.push_back(here());
                const size_t i = e->args.size();
                e->args.push_back(
                    parse_builtin_argument(i < specs.size() ? &specs[i] : nullptr, b));
            } while (accept_symbol(","));
        }
        expect_symbol(")");
    }
    const size_t count = e->args.size();
    if (count < b.shape.least || count > specs.size())
        fail_at(pos, "Wrong number of arguments to " + std::string(b.name));
    size_t left_out = specs.size() - count;
    for (size_t spec = specs.size(), arg = count; spec-- > 0;) {
        if (left_out > 0 && specs[spec].optional) {
            --left_out;
            continue;
        }
        --arg;
        check_argument(*e->args[arg], specs[spec].type, b.name, arg, places[arg]);
        if (specs[spec].type == ArgType::variable && !e->args[arg]->is_reference())
            fail_at(pos, std::string(b.name) + " needs a variable");
    }
    if (b.builtin == Builtin::sadd && !e->args[0]->var.has_descriptor())
        fail_at(pos, "SADD needs a variable-length string");
    return with_depth(std::move(e));
}

// One argument of a built-in function: an array's name for LBOUND and
// UBOUND, a whole record where the function measures or finds it.
ExprPtr Parser::parse_builtin_argument(const ArgSpec* spec, const Word& b) {
    if (spec && spec->file_number) accept_symbol("#");
    if (spec && spec->type == ArgType::array) {
        const SourcePos at = here();
        const std::string name = expect_identifier();
        const Storage type = storage_of_name(name);
        auto a = make_expr(ExprKind::whole_array, at);
        a->var = lookup(key_of(base_of(name), type, true), type, true, false);
        if (accept_symbol("(")) expect_symbol(")");
        return a;
    }
    if ((spec && spec->type == ArgType::variable) || b.builtin == Builtin::len)
        return parse_expression_or_record();
    return parse_expression();
}

}  // namespace qbkit::qbrun::parsing
