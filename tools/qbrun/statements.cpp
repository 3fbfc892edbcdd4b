// The parser's simple statements: assignment, PRINT, jumps, CALL, DATA,
// and the console and file statements.
#include "tools/qbrun/parser_internal.h"

namespace qbkit::qbrun::parsing {

void Parser::parse_line() {
    const Token& first = peek();
    if (first.kind == TokenKind::number) {
        if (first.number.type != Type::integer && first.number.type != Type::long_)
            fail("Line numbers are whole numbers");
        basic_line_ = first.number.i;
        define_label(first.text, here());
        next();
    } else if (first.kind == TokenKind::name && peek(1).is_symbol(":") && !first.reserved &&
               !procedure_named(first.text)) {
        define_label(first.text, here());
        next();
        next();
    }
    parse_statements();
    if (peek().kind == TokenKind::metacommand) parse_metacommand();
    if (peek().kind != TokenKind::end_of_line)
        fail("Expected end of line, found " + describe(peek()));
    next();
}

// $DYNAMIC and $STATIC choose how the arrays that follow are dimensioned.
void Parser::parse_metacommand() {
    const Token& t = peek();
    if (t.text == "$DYNAMIC" || t.text == "$STATIC") dynamic_arrays_ = t.text == "$DYNAMIC";
    next();  // $INCLUDE's file was read in before the parse
}

void Parser::parse_statements() {
    for (;;) {
        if (peek().kind == TokenKind::end_of_line || peek().kind == TokenKind::metacommand) return;
        // A block IF's ELSE and ELSEIF ... THEN may have a statement after
        // them on their line, as though a colon stood between.
        bool opens_part = false;
        if (peek().is_name("ELSE")) {
            // Inside a one-line IF the ELSE is its own; otherwise it
            // stands at the start of a statement of a block IF.
            if (single_line_ifs_ > 0) return;
            parse_block_else(here());
            next();
            opens_part = true;
        } else if (!peek().is_symbol(":")) {
            opens_part = peek().is_name("ELSEIF");
            parse_statement();
        }
        if (!accept_symbol(":") && !opens_part) return;
    }
}

void Parser::parse_statement() {
    const Token& t = peek();
    const SourcePos pos = here();
    if (t.is_symbol("?")) {
        next();
        return parse_print(pos);
    }
    if (t.kind != TokenKind::name) fail("Expected a statement, found " + describe(t));
    const std::string word = t.text;
    if (!blocks_.empty() && blocks_.back().kind == BlockKind::select_ &&
        !blocks_.back().seen_case && word != "CASE" &&
        !(word == "END" && peek(1).is_name("SELECT")))
        fail("Statements illegal between SELECT CASE and CASE");
    // A word refused by name that is no reserved word may name a variable.
    const bool assigned = !t.reserved && peek(1).is_symbol("=");
    if (!assigned) refuse_if_unsupported(word, WordRole::statement, pos);
    if (const Word* w = find_word(word, WordRole::statement); w && !w->refused && !assigned) {
        next();
        if (w->parse)
            (this->*(w->parse))(pos);
        else
            parse_shaped(*w, pos);
        return;
    }
    if (t.reserved) fail(find_builtin(word) ? "Unknown statement: " + word : "Unexpected " + word);
    if (const Procedure* p = procedure_named(word);
        p && !p->is_function && !peek(1).is_symbol("=")) {
        next();
        return parse_call_arguments(word, pos);
    }
    if (!peek(1).is_symbol("=") && !peek(1).is_symbol("(")) fail("Unknown statement: " + word);
    // `word (...)` that assigns nothing is a statement qbrun does not know,
    // unless an array of the name makes it a faulty assignment.
    if (peek(1).is_symbol("(") && !assigns_to_element() &&
        !in_scope(key_of(base_of(word), storage_of_name(word), true)))
        fail("Unknown statement: " + word);
    parse_assignment(pos);
}

// Whether the `name (...)` at the parser is followed by = or by the period
// of a record's element.
bool Parser::assigns_to_element() const {
    int depth = 0;
    for (size_t ahead = 1;; ++ahead) {
        const Token& t = peek(ahead);
        if (t.kind == TokenKind::end_of_line || t.kind == TokenKind::end_of_file) return false;
        depth += t.is_symbol("(") ? 1 : t.is_symbol(")") ? -1 : 0;
        if (depth == 0) return peek(ahead + 1).is_symbol("=") || peek(ahead + 1).is_symbol(".");
    }
}

void Parser::parse_let(SourcePos pos) {
    parse_assignment(pos);
}

void Parser::parse_assignment(SourcePos pos) {
    ExprPtr target = parse_target();
    expect_symbol("=");
    const SourcePos value_pos = here();
    ExprPtr value = target->var.is_record() ? parse_expression_or_record() : parse_expression();
    // A record takes only a record of its own TYPE.
    if (target->var.is_record() &&
        !(value->is_reference() && value->var.record == target->var.record))
        fail_at(value_pos, "Type mismatch");
    if (const auto s = yields_string(*value); s && *s != (target->var.type == Type::string))
        fail_at(value_pos, "Type mismatch");
    Instr& in = emit(Op::let, pos);
    in.target = std::move(target);
    in.args.push_back(std::move(value));
}

void Parser::parse_print(SourcePos pos) {
    Instr& in = emit(Op::print, pos);
    if (accept_symbol("#")) {
        in.print_to = PrintTarget::file;
        in.args.push_back(parse_typed(ArgType::number, "PRINT", 1));
        if (!at_statement_end()) expect_symbol(",");
    }
    if (accept_name("USING")) {
        in.args.push_back(parse_typed(ArgType::string, "PRINT USING", 1));
        expect_symbol(";");
    } else {
        in.args.push_back(nullptr);
    }
    while (!at_statement_end()) {
        PrintItem item;
        if (peek().is_symbol(";") || peek().is_symbol(",")) {
        } else if ((peek().is_name("TAB") || peek().is_name("SPC")) && peek(1).is_symbol("(")) {
            item.kind = next().text == "TAB" ? PrintItemKind::tab : PrintItemKind::spc;
            next();
            item.expr = parse_expression();
            expect_symbol(")");
        } else {
            item.expr = parse_expression();
        }
        if (accept_symbol(";"))
            item.separator = PrintSeparator::semicolon;
        else if (accept_symbol(","))
            item.separator = PrintSeparator::comma;
        // Items side by side print as if a ; stood between them.
        if (item.separator == PrintSeparator::none && !at_statement_end())
            item.separator = PrintSeparator::semicolon;
        in.detail_to_fill().items.push_back(std::move(item));
    }
}

void Parser::parse_system(SourcePos pos) {
    emit(Op::end, pos);
}

void Parser::parse_goto(SourcePos pos) {
    jump_to_label(Op::jump, pos);
}

void Parser::parse_gosub(SourcePos pos) {
    jump_to_label(Op::gosub, pos);
}

void Parser::parse_return(SourcePos pos) {
    if (at_statement_end())
        emit(Op::return_, pos);
    else
        jump_to_label(Op::return_, pos);
}

void Parser::parse_on(SourcePos pos) {
    if (peek().is_name("KEY") || peek().is_name("TIMER") || peek().is_name("PLAY"))
        return parse_on_event(pos);
    static constexpr std::string_view events[] = {"COM", "PEN", "STRIG", "UEVENT"};
    for (const std::string_view event : events)
        if (peek().is_name(event)) fail_at(pos, "ON " + std::string(event) + " is not supported");
    if (!accept_name("ERROR")) return parse_on_jump(pos);
    expect_name("GOTO");
    Instr& in = emit(Op::on_error, pos);
    if (peek().kind == TokenKind::number && peek().number.type == Type::integer &&
        peek().number.i == 0) {
        next();
        in.target_pc = -1;
        return;
    }
    jump_to_module_label();
}

// ON n GOTO / GOSUB a, b, ...: n is worked out once, rounded; the k-th
// label is taken when n is k, and any other n from 0 to 255 goes on after
// the statement.
void Parser::parse_on_jump(SourcePos pos) {
    const int hidden = unit_->hidden_count++;
    Instr& selector = emit(Op::set_hidden, pos);
    selector.hidden = hidden;
    selector.selects_branch = true;
    selector.args.push_back(parse_expression());
    Op op = Op::jump;
    if (accept_name("GOSUB"))
        op = Op::gosub;
    else
        expect_name("GOTO");
    int k = 0;
    do {
        Instr& test = emit(Op::case_test, pos);
        test.hidden = hidden;
        test.detail_to_fill().cases.push_back(
            {CaseKind::equal, BinaryOp::equal, constant_expr(Value::integer(++k), pos), nullptr});
        test.target_pc = pc() + 1;  // past its jump when n is not k
        jump_to_label(op, pos);
    } while (accept_symbol(","));
}

void Parser::parse_resume(SourcePos pos) {
    Instr& in = emit(Op::resume, pos);
    if (accept_name("NEXT")) {
        in.detail_to_fill().resume = ResumeKind::next;
    } else if (at_statement_end() || (peek().kind == TokenKind::number && peek().number.i == 0 &&
                                      peek().number.type == Type::integer)) {
        if (!at_statement_end()) next();
        in.detail_to_fill().resume = ResumeKind::same;
    } else {
        in.detail_to_fill().resume = ResumeKind::label;
        jump_to_module_label();
    }
}

void Parser::parse_call(SourcePos pos) {
    const std::string name = expect_call_name();
    if (accept_symbol("(")) {
        if (accept_symbol(")")) return emit_call(name, {}, pos);
        ExprList args = parse_call_argument_list();
        expect_symbol(")");
        expect_statement_end();
        return emit_call(name, std::move(args), pos);
    }
    emit_call(name, {}, pos);
}

std::string Parser::expect_call_name() {
    const Token& t = peek();
    if (t.kind != TokenKind::name || t.reserved)
        fail("Expected a routine name, found " + describe(t));
    return next().text;
}

void Parser::parse_call_arguments(const std::string& name, SourcePos pos) {
    ExprList args;
    if (!at_statement_end()) args = parse_call_argument_list();
    emit_call(name, std::move(args), pos);
}

ExprList Parser::parse_call_argument_list() {
    ExprList args;
    do args.push_back(parse_argument());
    while (accept_symbol(","));
    return args;
}

// A CALL argument: an expression, or a whole array `name()`.
ExprPtr Parser::parse_argument() {
    const Token& t = peek();
    if (t.kind == TokenKind::name && peek(1).is_symbol("(") && peek(2).is_symbol(")") &&
        !find_builtin(t.text) && !procedure_named(t.text)) {
        const SourcePos pos = here();
        const std::string name = next().text;
        return parse_variable(name, pos, true);
    }
    return parse_expression_or_record();
}

// Notes a call of the program's own procedure, checked once all are known.
void Parser::pend_call(int procedure, const ExprList& args, SourcePos pos) {
    PendingCall c{procedure, {}, pos};
    for (const ExprPtr& a : args) {
        const bool whole = a->kind == ExprKind::whole_array;
        c.args.push_back(
            {whole || a->is_reference() ? std::optional<Storage>(a->var) : std::nullopt, whole,
             a->pos});
    }
    pending_calls_.push_back(std::move(c));
}

void Parser::emit_call(const std::string& name, ExprList args, SourcePos pos) {
    const Procedure* p = procedure_named(name);
    if (p && p->is_function) fail_at(pos, "CALL of the FUNCTION " + p->name);
    Instr& in = emit(Op::call, pos);
    in.detail_to_fill().text = base_of(name);
    in.args = std::move(args);
    if (p && defined_names_.contains(p->name)) {
        in.detail_to_fill().procedure = procedure_id(name);
        pend_call(in.detail().procedure, in.args, pos);
    } else {
        in.detail_to_fill().procedure =
            -1;  // a library routine, checked against the loaded libraries
    }
}

void Parser::parse_data(SourcePos pos) {
    if (peek().kind != TokenKind::data) fail_at(pos, "Expected DATA items");
    const std::string text = next().text;
    Instr& statement = prog_.data_statements.emplace_back();
    statement.pos = pos;
    statement.basic_line = basic_line_;
    size_t at = 0;
    for (;;) {
        const size_t comma = find_unquoted_comma(text, at);
        std::string item = text.substr(at, comma - at);
        const size_t first = item.find_first_not_of(' '), last = item.find_last_not_of(' ');
        item = first == std::string::npos ? "" : item.substr(first, last - first + 1);
        const bool quoted = item.size() >= 2 && item.front() == '"' && item.back() == '"';
        prog_.data.push_back({quoted ? item.substr(1, item.size() - 2) : item, quoted,
                              prog_.data_statements.size() - 1});
        if (comma == text.size()) break;
        at = comma + 1;
    }
}

size_t Parser::find_unquoted_comma(const std::string& text, size_t from) {
    bool quoted = false;
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        if (text[i] == ',' && !quoted) return i;
    }
    return text.size();
}

void Parser::parse_read(SourcePos pos) {
    Instr& in = emit(Op::read, pos);
    do in.args.push_back(parse_scalar_target());
    while (accept_symbol(","));
}

void Parser::parse_restore(SourcePos pos) {
    emit(Op::restore, pos);
    if (at_statement_end()) return;
    const SourcePos label_pos = here();
    restore_fixups_.push_back({unit_, pc() - 1, parse_label_ref(), label_pos});
}

void Parser::parse_shaped(const Word& word, SourcePos pos) {
    ExprList args = parse_shaped_arguments(word, pos);
    Instr& in = emit(Op::statement, pos);
    in.word = &word;
    in.args = std::move(args);
}

Instr& Parser::emit_statement(std::string_view name, SourcePos pos) {
    Instr& in = emit(Op::statement, pos);
    in.word = find_word(name, WordRole::statement);
    return in;
}

// The arguments of `word` as its shape gives them: each checked for its
// type; one left out where the shape allows it is null, and so is every
// optional one after the last given.
ExprList Parser::parse_shaped_arguments(const Word& word, SourcePos pos) {
    const std::span<const ArgSpec> specs = word.shape.arguments();
    ExprList args;
    for (size_t i = 0; i < specs.size(); ++i) {
        const ArgSpec& spec = specs[i];
        if (i > 0 && !(spec.keyword.empty() ? accept_symbol(",") : accept_name(spec.keyword))) {
            if (!spec.optional && spec.keyword.empty() && !at_statement_end()) expect_symbol(",");
            if (!spec.optional && !spec.keyword.empty()) expect_name(spec.keyword);
            break;
        }
        if (spec.file_number) accept_symbol("#");
        if (peek().is_symbol(",") || at_statement_end()) {
            if (!spec.optional) fail_at(pos, "Missing argument");
            args.push_back(nullptr);
            continue;
        }
        const SourcePos at = here();
        ExprPtr e = parse_expression();
        check_argument(*e, spec.type, word.name, i, at);
        args.push_back(std::move(e));
    }
    if (args.size() < word.shape.least) fail_at(pos, "Missing argument");
    if (accept_symbol(",")) fail("Too many arguments");
    args.resize(specs.size());
    return args;
}

ExprPtr Parser::parse_typed(ArgType type, std::string_view statement, size_t number) {
    const SourcePos at = here();
    ExprPtr e = parse_expression();
    check_argument(*e, type, statement, number - 1, at);
    return e;
}

void Parser::check_argument(const Expr& e, ArgType type, std::string_view word, size_t index,
                            SourcePos at) const {
    const std::optional<bool> text = yields_string(e);
    if ((type == ArgType::number && text == true) || (type == ArgType::string && text == false))
        fail_at(at, "Type mismatch: argument " + std::to_string(index + 1) + " of " +
                        std::string(word));
}

void Parser::parse_play(SourcePos pos) {
    if (at_event_switch()) return parse_event_switch(EventSource::play, nullptr, pos);
    parse_shaped(*find_word("PLAY", WordRole::statement), pos);
}

// CLEAR [, [string space] [, stack]]: the sizes are QuickBASIC's own
// business; the variables, arrays and files are cleared.
void Parser::parse_clear(SourcePos pos) {
    if (proc_ >= 0) fail_at(pos, "CLEAR belongs in the module");
    parse_shaped(*find_word("CLEAR", WordRole::statement), pos);
}

void Parser::parse_date_assign(SourcePos pos) {
    expect_symbol("=");
    emit_statement("DATE$", pos).args.push_back(parse_string_expression());
}

void Parser::parse_time_assign(SourcePos pos) {
    expect_symbol("=");
    emit_statement("TIME$", pos).args.push_back(parse_string_expression());
}

ExprPtr Parser::parse_string_expression() {
    const SourcePos pos = here();
    ExprPtr e = parse_expression();
    if (yields_string(*e) == false) fail_at(pos, "Type mismatch");
    return e;
}

// WIDTH [columns][, rows] | WIDTH #n, width | WIDTH device$, width |
// WIDTH LPRINT width. The device form is told from the screen's by the
// type of its first argument.
void Parser::parse_width(SourcePos pos) {
    constexpr std::string_view word = "WIDTH";
    if (accept_name("LPRINT")) {
        ExprPtr width = parse_typed(ArgType::number, "WIDTH LPRINT", 1);
        Instr& in = emit_statement(word, pos);
        in.detail_to_fill().width = WidthForm::printer;
        in.args.push_back(std::move(width));
        return;
    }
    const bool file = accept_symbol("#");
    const SourcePos first_at = here();
    ExprPtr first;
    if (!peek().is_symbol(",") && !at_statement_end()) first = parse_expression();
    const bool device = !file && first && yields_string(*first) == true;
    if (file || device) {
        if (!first) fail_at(pos, "Missing argument");
        check_argument(*first, file ? ArgType::number : ArgType::string, word, 0, first_at);
        expect_symbol(",");
        ExprPtr width = parse_typed(ArgType::number, word, 2);
        Instr& in = emit_statement(word, pos);
        in.detail_to_fill().width = file ? WidthForm::file : WidthForm::device;
        in.args.push_back(std::move(first));
        in.args.push_back(std::move(width));
        return;
    }
    if (first) check_argument(*first, ArgType::number, word, 0, first_at);
    ExprPtr rows;
    if (accept_symbol(",")) {
        if (at_statement_end()) fail_at(pos, "Missing argument");
        rows = parse_typed(ArgType::number, word, 2);
    }
    if (!first && !rows) fail_at(pos, "Missing argument");
    Instr& in = emit_statement(word, pos);
    in.args.push_back(std::move(first));
    in.args.push_back(std::move(rows));
}

void Parser::parse_view(SourcePos pos) {
    if (!accept_name("PRINT")) return parse_graphics_view(pos);
    Instr& in = emit_statement("VIEW", pos);
    if (at_statement_end()) return;
    in.args.push_back(parse_typed(ArgType::number, "VIEW PRINT", 1));
    expect_name("TO");
    in.args.push_back(parse_typed(ArgType::number, "VIEW PRINT", 2));
}

void Parser::parse_def_seg(SourcePos pos) {
    if (peek().kind == TokenKind::name && peek().text.starts_with("FN")) return parse_def_fn(pos);
    expect_name("SEG");
    Instr& in = emit_statement("DEF", pos);
    if (accept_symbol("=")) in.args.push_back(parse_typed(ArgType::number, "DEF SEG", 1));
}

void Parser::parse_input(SourcePos pos) {
    if (accept_symbol("#")) return parse_input_file(pos);
    Instr& in = emit(Op::input, pos);
    in.detail_to_fill().input.stays_on_line = accept_symbol(";");
    in.detail_to_fill().input.question = true;
    if (peek().kind == TokenKind::string) {
        in.detail_to_fill().text = next().text;
        if (accept_symbol(","))
            in.detail_to_fill().input.question = false;
        else
            expect_symbol(";");
    }
    do in.args.push_back(parse_scalar_target());
    while (accept_symbol(","));
}

void Parser::parse_line_input(SourcePos pos) {
    if (!accept_name("INPUT")) return parse_graphics_line(pos);
    Instr& in = emit(Op::line_input, pos);
    if (accept_symbol("#")) {
        in.args.push_back(parse_typed(ArgType::number, "LINE INPUT", 1));
        expect_symbol(",");
    } else {
        in.args.push_back(nullptr);
        if (accept_symbol(";")) in.detail_to_fill().input.stays_on_line = true;
        if (peek().kind == TokenKind::string) {
            in.detail_to_fill().text = next().text;
            if (!accept_symbol(";")) expect_symbol(",");
        }
    }
    ExprPtr target = parse_scalar_target();
    if (target->var.type != Type::string) fail_at(pos, "LINE INPUT needs a string variable");
    in.target = std::move(target);
}

void Parser::parse_swap(SourcePos pos) {
    Instr& in = emit_statement("SWAP", pos);
    in.args.push_back(parse_target());
    expect_symbol(",");
    in.args.push_back(parse_target());
    const auto& args = in.args;
    if (args[0]->var.type != args[1]->var.type || args[0]->var.record != args[1]->var.record)
        fail_at(pos, "SWAP needs two variables of one type");
}

void Parser::parse_mid_assign(SourcePos pos) {
    expect_symbol("(");
    ExprPtr target = parse_scalar_target();
    if (target->var.type != Type::string) fail_at(pos, "MID$ needs a string variable");
    Instr& in = emit_statement("MID$", pos);
    in.target = std::move(target);
    expect_symbol(",");
    in.args.push_back(parse_typed(ArgType::number, "MID$", 2));
    in.args.push_back(accept_symbol(",") ? parse_typed(ArgType::number, "MID$", 3) : nullptr);
    expect_symbol(")");
    expect_symbol("=");
    in.args.push_back(parse_typed(ArgType::string, "MID$", 4));
}

void Parser::parse_lset(SourcePos pos) {
    parse_justified(pos, false);
}

void Parser::parse_rset(SourcePos pos) {
    parse_justified(pos, true);
}

// LSET and RSET: a string (or, for LSET, a record) keeps its length and
// takes the value at its left or right, the rest blanks.
void Parser::parse_justified(SourcePos pos, bool right) {
    ExprPtr target = parse_target();
    const bool record = target->var.is_record();
    if (target->var.type != Type::string || (record && right))
        fail_at(pos, std::string(right ? "RSET" : "LSET") + " needs a string variable");
    expect_symbol("=");
    const SourcePos value_pos = here();
    ExprPtr value = record ? parse_expression_or_record() : parse_expression();
    if (record ? !(value->is_reference() && value->var.is_record())
               : yields_string(*value) == false)
        fail_at(value_pos, "Type mismatch");
    Instr& in = emit_statement(right ? "RSET" : "LSET", pos);
    in.target = std::move(target);
    in.args.push_back(std::move(value));
}

}  // namespace qbkit::qbrun::parsing
