// The parser's block statements: IF, FOR, DO, WHILE, SELECT CASE, EXIT,
// and the SUB and FUNCTION units.
#include "tools/qbrun/parser_internal.h"

namespace qbkit::qbrun::parsing {

void Parser::finish_unit() {
    if (!blocks_.empty()) {
        static constexpr std::array names = {"IF without END IF", "FOR without NEXT",
                                             "DO without LOOP", "WHILE without WEND",
                                             "SELECT CASE without END SELECT"};
        fail_at(blocks_.back().pos, names[static_cast<int>(blocks_.back().kind)]);
    }
    if (proc_ < 0) {
        // Reported, if ever, at the module's last statement.
        emit(Op::end, unit_->code.empty() ? here() : unit_->code.back().pos)
            .detail_to_fill()
            .closes_module = true;
        return;
    }
    emit(Op::return_procedure, here());
    for (const Fixup& f : proc_fixups_) resolve(labels_, f);
    proc_fixups_.clear();
}

void Parser::parse_if(SourcePos pos) {
    const Nesting nesting(*this);  // one-line IFs nest by recursion
    ExprPtr condition = parse_expression();
    if (accept_name("GOTO")) {
        emit_conditional_goto(std::move(condition), pos);
        return parse_single_line_else();
    }
    expect_name("THEN");
    if (peek().kind == TokenKind::end_of_line) {
        Block b;
        b.kind = BlockKind::if_;
        b.pos = pos;
        b.pending = emit_false_jump(std::move(condition), pos);
        blocks_.push_back(std::move(b));
        return;
    }
    if (peek().kind == TokenKind::number) {
        emit_conditional_goto(std::move(condition), pos);
        return parse_single_line_else();
    }
    const int false_jump = emit_false_jump(std::move(condition), pos);
    ++single_line_ifs_;
    parse_statements();
    if (peek().is_name("ELSE")) {
        const int end_jump = pc();
        emit(Op::jump, pos);
        patch(false_jump, pc());
        next();
        parse_else_part();
        patch(end_jump, pc());
    } else {
        patch(false_jump, pc());
    }
    --single_line_ifs_;
}

void Parser::emit_conditional_goto(ExprPtr condition, SourcePos pos) {
    const int at = jump_to_label(Op::jump_if_false, pos);
    unit_->code[at].jump_when_true = true;
    unit_->code[at].args.push_back(std::move(condition));
}

void Parser::parse_single_line_else() {
    if (!peek().is_name("ELSE")) return;
    next();
    ++single_line_ifs_;
    parse_else_part();
    --single_line_ifs_;
}

void Parser::parse_else_part() {
    if (peek().kind == TokenKind::number) {
        jump_to_label(Op::jump, here());
        return;
    }
    parse_statements();
}

int Parser::emit_false_jump(ExprPtr condition, SourcePos pos) {
    Instr& in = emit(Op::jump_if_false, pos);
    in.args.push_back(std::move(condition));
    return pc() - 1;
}

Block& Parser::innermost(BlockKind kind, const char* missing) {
    if (blocks_.empty() || blocks_.back().kind != kind) fail(missing);
    return blocks_.back();
}

void Parser::parse_elseif(SourcePos pos) {
    Block& b = innermost(BlockKind::if_, "ELSEIF without IF");
    if (b.seen_else) fail("ELSEIF after ELSE");
    b.exits.push_back(pc());
    emit(Op::jump, pos);
    patch(b.pending, pc());
    ExprPtr condition = parse_expression();
    expect_name("THEN");
    b.pending = emit_false_jump(std::move(condition), pos);
}

// ELSE at the start of a statement closes the THEN part of a block IF.
void Parser::parse_block_else(SourcePos pos) {
    Block& b = innermost(BlockKind::if_, "ELSE without IF");
    if (b.seen_else) fail("Duplicate ELSE");
    b.seen_else = true;
    b.exits.push_back(pc());
    emit(Op::jump, pos);
    patch(b.pending, pc());
    b.pending = -1;
}

void Parser::close_block(Block& b) {
    for (int at : b.exits) patch(at, pc());
    if (b.pending >= 0) patch(b.pending, pc());
    blocks_.pop_back();
}

void Parser::parse_end(SourcePos pos) {
    if (peek().is_name("TYPE")) fail_at(pos, "END TYPE without TYPE");
    if (accept_name("IF")) return close_block(innermost(BlockKind::if_, "END IF without IF"));
    if (accept_name("SELECT"))
        return close_block(innermost(BlockKind::select_, "END SELECT without SELECT CASE"));
    if (peek().is_name("SUB") || peek().is_name("FUNCTION")) {
        const bool function = next().text == "FUNCTION";
        if (proc_ < 0 || prog_.procedures[proc_].is_function != function)
            fail_at(pos, function ? "END FUNCTION without FUNCTION" : "END SUB without SUB");
        return leave_procedure();
    }
    if (accept_name("DEF")) {
        if (!def_fn_) fail_at(pos, "END DEF without DEF");
        return leave_procedure();
    }
    emit(Op::end, pos);
}

void Parser::leave_procedure() {
    finish_unit();
    proc_ = -1;
    def_fn_ = false;
    unit_ = &prog_.main;
    locals_.clear();
    local_consts_.clear();
    local_as_.clear();
    labels_.clear();
}

// DEF FNname[(parameters)] = expression, or its block up to END DEF: a
// function of the module, defined before its use, whose parameters are
// copies and whose other names are the module's.
void Parser::parse_def_fn(SourcePos pos) {
    if (proc_ >= 0) fail_at(pos, "DEF FN belongs in the module");
    if (!blocks_.empty()) fail_at(blocks_.back().pos, "Block not closed before DEF FN");
    const SourcePos name_pos = here();
    const std::string name = next().text;
    const std::string base = base_of(name);
    if (procedure_index_.contains(base)) fail_at(name_pos, "Duplicate definition: " + base);
    proc_ = procedure_index_[base] = next_procedure(name_pos);
    prog_.procedures.emplace_back();
    Procedure& p = prog_.procedures.back();
    p.name = base;
    p.is_function = true;
    p.defined = true;
    p.by_value = true;
    p.pos = pos;
    unit_ = &p.unit;
    def_fn_ = true;
    p.result_type = type_of_name(name);
    p.result_slot = add_var(p.unit, false, name, p.result_type, false).index;
    parse_parameters(p);
    if (!accept_symbol("=")) return;
    const SourcePos value_pos = here();
    ExprPtr value = parse_expression();
    if (const auto s = yields_string(*value); s && *s != (p.result_type == Type::string))
        fail_at(value_pos, "Type mismatch");
    Instr& in = emit(Op::let, pos);
    in.target = make_expr(ExprKind::variable, pos);
    in.target->var.global = false;
    in.target->var.index = p.result_slot;
    in.target->var.type = p.result_type;
    in.args.push_back(std::move(value));
    leave_procedure();
}

void Parser::parse_for(SourcePos pos) {
    const std::string name = peek().text;
    ExprPtr var = parse_scalar_target();
    if (!is_numeric(var->var.type)) fail_at(pos, "FOR needs a numeric variable");
    expect_symbol("=");
    Instr& in = emit(Op::for_init, pos);
    const int at = pc() - 1;
    in.target = clone_reference(*var);
    in.args.push_back(parse_expression());
    expect_name("TO");
    in.args.push_back(parse_expression());
    in.args.push_back(accept_name("STEP") ? parse_expression() : nullptr);
    in.hidden = unit_->hidden_count;
    Block b;
    b.kind = BlockKind::for_;
    b.pos = pos;
    b.start_pc = pc();
    b.exits.push_back(at);
    b.hidden = unit_->hidden_count;
    unit_->hidden_count += 2;
    b.for_var = std::move(var);
    b.for_name = key_of(base_of(name), b.for_var->var.type, false);
    blocks_.push_back(std::move(b));
}

ExprPtr Parser::clone_reference(const Expr& e) {
    // FOR's variable is a scalar; an element would re-evaluate its subscripts.
    if (e.kind != ExprKind::variable) fail_at(e.pos, "FOR needs a simple variable");
    auto copy = make_expr(ExprKind::variable, e.pos);
    copy->var = e.var;
    return copy;
}

void Parser::parse_next(SourcePos pos) {
    do {
        Block& b = innermost(BlockKind::for_, "NEXT without FOR");
        if (peek().kind == TokenKind::name && !at_statement_end()) {
            const std::string name = next().text;
            if (key_of(base_of(name), type_of_name(name), false) != b.for_name)
                fail_at(pos, "NEXT " + name + " does not match its FOR");
        }
        Instr& in = emit(Op::for_next, pos);
        in.target = std::move(b.for_var);
        in.hidden = b.hidden;
        in.target_pc = b.start_pc;
        close_block(b);
    } while (accept_symbol(","));
}

void Parser::parse_do(SourcePos pos) {
    Block b;
    b.kind = BlockKind::do_;
    b.pos = pos;
    b.start_pc = pc();
    if (peek().is_name("WHILE") || peek().is_name("UNTIL")) {
        const bool until = next().text == "UNTIL";
        b.exits.push_back(emit_false_jump(parse_expression(), pos));
        unit_->code[b.exits.back()].jump_when_true = until;
    }
    blocks_.push_back(std::move(b));
}

void Parser::parse_loop(SourcePos pos) {
    Block& b = innermost(BlockKind::do_, "LOOP without DO");
    if (peek().is_name("WHILE") || peek().is_name("UNTIL")) {
        const bool until = next().text == "UNTIL";
        const int at = emit_false_jump(parse_expression(), pos);
        unit_->code[at].jump_when_true = !until;  // back to the top while the loop goes on
        patch(at, b.start_pc);
    } else {
        emit(Op::jump, pos).target_pc = b.start_pc;
    }
    close_block(b);
}

void Parser::parse_while(SourcePos pos) {
    Block b;
    b.kind = BlockKind::while_;
    b.pos = pos;
    b.start_pc = pc();
    b.exits.push_back(emit_false_jump(parse_expression(), pos));
    blocks_.push_back(std::move(b));
}

void Parser::parse_wend(SourcePos pos) {
    Block& b = innermost(BlockKind::while_, "WEND without WHILE");
    emit(Op::jump, pos).target_pc = b.start_pc;
    close_block(b);
}

void Parser::parse_exit(SourcePos pos) {
    const std::string what = peek().text;
    next();
    if (what == "DEF") {
        if (!def_fn_) fail_at(pos, "EXIT DEF outside a DEF FN");
        emit(Op::return_procedure, pos);
        return;
    }
    if (what == "SUB" || what == "FUNCTION") {
        if (proc_ < 0 || def_fn_ || prog_.procedures[proc_].is_function != (what == "FUNCTION"))
            fail_at(pos, "EXIT " + what + " outside a " + what);
        emit(Op::return_procedure, pos);
        return;
    }
    const BlockKind kind = what == "FOR" ? BlockKind::for_ : BlockKind::do_;
    if (what != "FOR" && what != "DO") fail_at(pos, "Expected FOR, DO, SUB or FUNCTION after EXIT");
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
        if (it->kind != kind) continue;
        it->exits.push_back(pc());
        emit(Op::jump, pos);
        return;
    }
    fail_at(pos, "EXIT " + what + " outside a " + what + " loop");
}

void Parser::parse_select(SourcePos pos) {
    expect_name("CASE");
    Block b;
    b.kind = BlockKind::select_;
    b.pos = pos;
    b.hidden = unit_->hidden_count++;
    Instr& in = emit(Op::set_hidden, pos);
    in.hidden = b.hidden;
    in.args.push_back(parse_expression());
    b.select_string = yields_string(*in.args.back());
    blocks_.push_back(std::move(b));
}

void Parser::parse_case(SourcePos pos) {
    // ELSE at a statement start arrives here only as CASE ELSE.
    Block& b = innermost(BlockKind::select_, "CASE without SELECT CASE");
    if (b.seen_else) fail_at(pos, "CASE after CASE ELSE");
    if (b.seen_case) {
        b.exits.push_back(pc());
        emit(Op::jump, pos);
    }
    if (b.pending >= 0) patch(b.pending, pc());
    b.pending = -1;
    b.seen_case = true;
    if (accept_name("ELSE")) {
        b.seen_else = true;
        return;
    }
    Instr& in = emit(Op::case_test, pos);
    const int at = pc() - 1;
    in.hidden = b.hidden;
    const std::optional<bool> subject_string = b.select_string;
    // A CASE value of the other kind than the subject is a Type mismatch.
    const auto parse_case_value = [&] {
        const SourcePos value_at = here();
        ExprPtr value = parse_expression();
        if (const auto s = yields_string(*value); s && subject_string && *s != *subject_string)
            fail_at(value_at, "Type mismatch");
        return value;
    };
    do {
        CaseItem item;
        if (accept_name("IS")) {
            item.kind = CaseKind::is;
            item.op = parse_comparison_operator();
            item.low = parse_case_value();
        } else {
            item.low = parse_case_value();
            if (accept_name("TO")) {
                item.kind = CaseKind::range;
                item.high = parse_case_value();
            }
        }
        in.detail_to_fill().cases.push_back(std::move(item));
    } while (accept_symbol(","));
    blocks_.back().pending = at;
}

BinaryOp Parser::parse_comparison_operator() {
    static const std::map<std::string, BinaryOp, std::less<>> ops = {
        {"=", BinaryOp::equal},       {"<>", BinaryOp::not_equal}, {"<", BinaryOp::less},
        {"<=", BinaryOp::less_equal}, {">", BinaryOp::greater},    {">=", BinaryOp::greater_equal}};
    if (peek().kind == TokenKind::symbol)
        if (const auto it = ops.find(peek().text); it != ops.end()) {
            next();
            return it->second;
        }
    fail("Expected a comparison after IS, found " + describe(peek()));
}

void Parser::parse_sub(SourcePos pos) {
    if (proc_ >= 0) fail_at(pos, "SUB or FUNCTION inside another");
    if (!blocks_.empty()) fail_at(blocks_.back().pos, "Block not closed before SUB or FUNCTION");
    const bool function = previous().text == "FUNCTION";
    if (!at_line_start(t_.position() - 1))
        fail_at(pos,
                std::string(function ? "FUNCTION" : "SUB") +
                    " must begin its line, without a line number, label or statement before it");
    if (!can_name_a_procedure(peek())) fail("Expected a name, found " + describe(peek()));
    const std::string name = next().text;
    proc_ = procedure_id(name);
    Procedure& p = prog_.procedures[proc_];
    if (p.defined) fail_at(pos, "Duplicate definition: " + p.name);
    if (p.is_function != function)
        fail_at(pos, p.name + " is declared as a " + (p.is_function ? "FUNCTION" : "SUB"));
    p.defined = true;
    p.pos = pos;
    unit_ = &p.unit;
    if (p.is_function) {
        p.result_type = type_of_name(name);
        p.result_slot = add_var(p.unit, false, name, p.result_type, false).index;
    }
    parse_parameters(p);
    p.all_static = accept_name("STATIC");
}

// The parameter list of a SUB, FUNCTION or DEF FN, if it has one.
void Parser::parse_parameters(Procedure& p) {
    if (accept_symbol("(") && !accept_symbol(")")) {
        do {
            const DeclaredName d = parse_declared_name({});
            if (locals_.contains(d.key)) fail_at(d.pos, "Duplicate parameter " + d.name);
            const VarRef ref = locals_[d.key] = add_var(p.unit, false, d.key, d.type, d.array);
            if (d.type.is_fixed_string())
                fail_at(d.pos, "A parameter cannot be a fixed-length string: use AS STRING");
            Param param;
            static_cast<Storage&>(param) = d.type;
            param.slot = ref.index;
            param.array = d.array;
            p.params.push_back(param);
        } while (accept_symbol(","));
        expect_symbol(")");
    }
}

}  // namespace qbkit::qbrun::parsing
