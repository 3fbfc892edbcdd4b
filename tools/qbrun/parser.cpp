// The BASIC parser: a recursive-descent parser over the token list that
// resolves names while it goes and emits each unit's instructions directly.
// This file holds the entry point, tokens, names and scopes, emitting and labels.
#include "tools/qbrun/parser.h"

#include <new>

#include "tools/qbrun/parser_internal.h"
#include "tools/qbrun/stack.h"

namespace qbkit::qbrun::parsing {

std::optional<Type> suffix_of(std::string_view name) {
    return name.empty() ? std::nullopt : suffix_type(name.back());
}

std::string base_of(std::string_view name) {
    return std::string(suffix_of(name) ? name.substr(0, name.size() - 1) : name);
}

void Parser::run() {
    const size_t statements = declare_procedures();
    t_.rewind();
    unit_ = &prog_.main;
    // The module's code, where most of a large source goes, has room at
    // once for about as many instructions as the source has statements,
    // so that it is not copied to ever larger blocks as it grows (each
    // copy holds two at a time); room left unused is never touched.
    prog_.main.code.reserve(statements + statements / 8);
    while (peek().kind != TokenKind::end_of_file) {
        t_.forget_read();
        parse_line();
    }
    if (proc_ >= 0)
        fail_at(prog_.procedures[proc_].pos,
                def_fn_ ? "DEF FN without END DEF" : "SUB or FUNCTION without END");
    finish_unit();
    mark_whole_expressions(prog_);
    for (const Fixup& f : module_fixups_) resolve(main_labels_, f);
    for (const Fixup& f : handler_fixups_) resolve(main_labels_, f);
    for (const Fixup& f : restore_fixups_) {
        const auto it = data_labels_.find(f.label);
        if (it == data_labels_.end()) fail_at(f.pos, "Label not defined: " + f.label);
        f.unit->code[f.pc].detail_to_fill().data_item = it->second;
    }
    for (const PendingCall& c : pending_calls_) {
        const Procedure& p = prog_.procedures[c.procedure];
        if (!p.defined)
            fail_at(c.pos, (p.is_function ? "FUNCTION " : "SUB ") + p.name +
                               " is declared but not defined");
        if (p.params.size() != c.args.size())
            fail_at(c.pos, "Argument-count mismatch: " + p.name + " takes " +
                               std::to_string(p.params.size()) + ", given " +
                               std::to_string(c.args.size()));
        for (size_t i = 0; i < c.args.size(); ++i) {
            const PendingArgument& a = c.args[i];
            const Param& param = p.params[i];
            if (a.whole_array != param.array || (a.reference_type && !p.by_value &&
                                                 (a.reference_type->type != param.type ||
                                                  a.reference_type->record != param.record)))
                fail_at(a.pos, "Parameter type mismatch");
        }
    }
}

bool Parser::accept_symbol(std::string_view s) {
    if (!peek().is_symbol(s)) return false;
    next();
    return true;
}

bool Parser::accept_name(std::string_view s) {
    if (!peek().is_name(s)) return false;
    next();
    return true;
}

std::string Parser::describe(const Token& t) const {
    switch (t.kind) {
        case TokenKind::end_of_line:
            return "end of line";
        case TokenKind::end_of_file:
            return "end of file";
        case TokenKind::string:
            return "\"" + t.text + "\"";
        case TokenKind::name:
        case TokenKind::number:
        case TokenKind::symbol:
        case TokenKind::data:
        case TokenKind::metacommand:
            break;
    }
    return t.text;
}

void Parser::expect_symbol(std::string_view s) {
    if (!accept_symbol(s)) fail("Expected " + std::string(s) + ", found " + describe(peek()));
}

void Parser::expect_name(std::string_view s) {
    if (!accept_name(s)) fail("Expected " + std::string(s) + ", found " + describe(peek()));
}

bool Parser::at_statement_end() const {
    const Token& t = peek();
    return t.kind == TokenKind::end_of_line || t.kind == TokenKind::end_of_file ||
           t.kind == TokenKind::metacommand || t.is_symbol(":") || t.is_name("ELSE");
}

void Parser::expect_statement_end() {
    if (!at_statement_end()) fail("Expected end of statement, found " + describe(peek()));
}

std::string Parser::expect_identifier() {
    const Token& t = peek();
    if (t.kind == TokenKind::name && t.reserved)
        refuse_if_unsupported(t.text, WordRole::statement, here());
    if (t.kind != TokenKind::name || t.reserved) fail("Expected a name, found " + describe(t));
    return next().text;
}

// A SUB or FUNCTION line defines its procedure only where parse_sub takes
// it: first on its line, with a name that can be one. This first reading
// of the program also finds every fault of its text and its include files,
// and counts its statements: each line, each statement after a colon, and
// each IF, THEN and ELSE, which make a jump and start a statement.
size_t Parser::declare_procedures() {
    bool statement_start = true;
    size_t statements = 0;
    for (; peek().kind != TokenKind::end_of_file; next()) {
        t_.forget_read();
        const Token& t = peek();
        const bool start = statement_start;
        statement_start = t.kind == TokenKind::end_of_line || t.is_symbol(":");
        if (statement_start || t.is_name("IF") || t.is_name("THEN") || t.is_name("ELSE"))
            ++statements;
        if (!start || t.kind != TokenKind::name) continue;
        size_t at = 0;
        const bool declare = t.text == "DECLARE";
        if (declare) ++at;
        const Token& word = peek(at);
        if (!word.is_name("SUB") && !word.is_name("FUNCTION")) continue;
        if (!declare && !at_line_start(t_.position())) continue;
        const Token& name = peek(at + 1);
        if (!can_name_a_procedure(name)) continue;
        const std::string base = base_of(name.text);
        auto [it, fresh] =
            procedure_index_.try_emplace(base, next_procedure({name.line, name.column}));
        if (!declare) defined_names_.insert(base);
        if (fresh) {
            Procedure p;
            p.name = base;
            p.is_function = word.text == "FUNCTION";
            p.pos = {name.line, name.column};
            prog_.procedures.push_back(std::move(p));
        }
    }
    return statements;
}

void Parser::refuse_if_unsupported(std::string_view word, WordRole role, SourcePos pos) const {
    const WordRole other = role == WordRole::statement ? WordRole::function : WordRole::statement;
    for (const WordRole r : {role, other}) {
        const Word* w = find_word(word, r);
        if (!w || !w->refused) continue;
        fail_at(pos, std::string(word) + (r == WordRole::function ? "()" : "") +
                         " is not supported" + std::string(w->refusal));
    }
}

bool Parser::at_line_start(size_t index) const {
    return index == 0 || t_.at(index - 1).kind == TokenKind::end_of_line;
}

bool Parser::can_name_a_procedure(const Token& t) {
    return t.kind == TokenKind::name && !t.reserved;
}

const Procedure* Parser::procedure_named(std::string_view name) const {
    const auto it = procedure_index_.find(base_of(name));
    return it == procedure_index_.end() ? nullptr : &prog_.procedures[it->second];
}

int Parser::next_procedure(SourcePos at) const {
    if (prog_.procedures.size() >= size_t(max_procedures)) fail_at(at, "Too many procedures");
    return int(prog_.procedures.size());
}

int Parser::procedure_id(std::string_view name) const {
    const auto it = procedure_index_.find(base_of(name));
    if (it == procedure_index_.end()) fail("Unknown SUB or FUNCTION " + std::string(name));
    return it->second;
}

Type Parser::default_type(std::string_view base) const {
    const char first = base.empty() ? 'A' : base[0];
    return first >= 'A' && first <= 'Z' ? def_types_[first - 'A'] : Type::single;
}

Type Parser::type_of_name(std::string_view name) const {
    return storage_of_name(name).type;
}

Storage Parser::storage_of_name(std::string_view name) const {
    if (const auto s = suffix_of(name)) return *s;
    const std::string base(name);
    if (proc_ >= 0)
        if (const auto it = local_as_.find(base); it != local_as_.end()) return it->second;
    // A module's AS reaches into a procedure only for the names it shares;
    // a DEF FN is the module's own.
    if (const auto it = global_as_.find(base);
        it != global_as_.end() && (proc_ < 0 || def_fn_ || shares_module_name(base, it->second)))
        return it->second;
    return default_type(base);
}

bool Parser::shares_module_name(std::string_view base, const Storage& storage) const {
    return shared_.contains(key_of(base, storage, false)) ||
           shared_.contains(key_of(base, storage, true));
}

std::string Parser::key_of(std::string_view base, const Storage& storage, bool array) {
    return std::string(base) + (storage.is_record() ? '@' : type_suffix(storage.type)) +
           (array ? "()" : "");
}

VarRef Parser::add_var(Unit& unit, bool global, const std::string& key, const Storage& storage,
                       bool array) {
    if (unit.vars.size() >= 0xFFFF) fail("Too many variables");
    VarInfo info;
    static_cast<Storage&>(info) = storage;
    info.name = key;
    info.array = array;
    info.line = peek().line;
    unit.vars.push_back(std::move(info));
    VarRef ref;
    static_cast<Storage&>(ref) = storage;
    ref.global = global;
    ref.index = uint16_t(unit.vars.size() - 1);
    ref.array = array;
    return ref;
}

std::optional<VarRef> Parser::in_scope(const std::string& key) const {
    if (proc_ >= 0) {
        if (const auto it = locals_.find(key); it != locals_.end()) return it->second;
        if (shared_.contains(key)) return globals_.at(key);
    }
    // A DEF FN's names but its parameters are the module's.
    if (proc_ < 0 || def_fn_)
        if (const auto it = globals_.find(key); it != globals_.end()) return it->second;
    return std::nullopt;
}

// Finds or creates the variable `key` as the current scope sees it.
VarRef Parser::lookup(const std::string& key, const Storage& type, bool array, bool create,
                      std::optional<SourcePos> pos) {
    if (const auto ref = in_scope(key)) return *ref;
    if (!create)
        fail_at(pos.value_or(here()), "Array not defined: " + key.substr(0, key.size() - 3));
    return declare(key, type, array, false);
}

VarInfo& Parser::info_of(const VarRef& ref) {
    return (ref.global ? prog_.main : *unit_).vars[ref.index];
}

// The array that `name` with `subscripts` subscripts stands for: one the
// scope knows, or else one used without DIM. As in QuickBASIC, that one
// belongs to the scope of its first use (the module, or the SUB or FUNCTION
// itself), keeps the number of dimensions of that use, and is static but
// in a procedure that is not STATIC, where all arrays are dynamic.
VarRef Parser::subscripted_array(const std::string& name, const Storage& type, size_t subscripts,
                                 SourcePos pos) {
    const std::string key = key_of(base_of(name), type, true);
    if (const auto ref = in_scope(key)) {
        const uint16_t dimensions = info_of(*ref).implicit_dimensions;
        if (dimensions != 0 && dimensions != subscripts)
            fail_at(pos,
                    "Wrong number of dimensions: " + name + " has " + std::to_string(dimensions));
        return *ref;
    }
    if (name.starts_with("FN"))
        fail_at(pos, "Function not defined: " + name + " (a DEF FN comes before its use)");
    if (procedure_named(name)) fail_at(pos, "Array not defined: " + name);
    if (subscripts > max_dimensions)
        fail_at(pos, "Too many dimensions: " + name + " (" + std::to_string(max_dimensions) +
                         " at most)");
    const VarRef ref = declare(key, type, true, false);
    VarInfo& info = info_of(ref);
    info.implicit_dimensions = uint16_t(subscripts);
    info.implicit_lower = uint8_t(option_base_);
    if (ref.global) static_arrays_.insert(ref.index);
    ++arrays_dimensioned_;
    return ref;
}

VarRef Parser::declare(const std::string& key, const Storage& type, bool array, bool is_static) {
    if (proc_ < 0 || def_fn_) return globals_[key] = add_var(prog_.main, true, key, type, array);
    if (is_static || prog_.procedures[proc_].all_static) {
        const std::string hidden = prog_.procedures[proc_].name + "." + key;
        return locals_[key] = add_var(prog_.main, true, hidden, type, array);
    }
    return locals_[key] = add_var(*unit_, false, key, type, array);
}

const Value* Parser::constant_named(const std::string& name) const {
    const std::string base = base_of(name);
    if (proc_ >= 0)
        if (const auto it = local_consts_.find(base); it != local_consts_.end()) return &it->second;
    if (const auto it = global_consts_.find(base); it != global_consts_.end()) return &it->second;
    return nullptr;
}

Instr& Parser::emit(Op op, SourcePos pos) {
    Instr in;
    in.op = op;
    in.pos = pos;
    in.basic_line = basic_line_;
    unit_->code.push_back(std::move(in));
    return unit_->code.back();
}

// A jump to the label that follows in the source.
int Parser::jump_to_label(Op op, SourcePos pos) {
    const SourcePos label_pos = here();
    const std::string label = parse_label_ref();
    emit(op, pos);
    (proc_ >= 0 ? proc_fixups_ : module_fixups_).push_back({unit_, pc() - 1, label, label_pos});
    return pc() - 1;
}

// ON ERROR and RESUME name labels of the module, wherever they stand.
void Parser::jump_to_module_label() {
    const SourcePos label_pos = here();
    handler_fixups_.push_back({unit_, pc() - 1, parse_label_ref(), label_pos});
}

std::string Parser::parse_label_ref() {
    const Token& t = peek();
    if (t.kind == TokenKind::number &&
        (t.number.type == Type::integer || t.number.type == Type::long_))
        return next().text;
    if (t.kind == TokenKind::name && !t.reserved) return next().text;
    fail("Expected a label or line number, found " + describe(t));
}

void Parser::define_label(const std::string& label, SourcePos pos) {
    auto& labels = proc_ >= 0 ? labels_ : main_labels_;
    if (!labels.try_emplace(label, pc()).second) fail_at(pos, "Duplicate label " + label);
    unit_->line_marks.try_emplace(pc(), label);
    if (proc_ < 0) data_labels_[label] = prog_.data.size();
}

void Parser::resolve(const std::map<std::string, int>& labels, const Fixup& f) {
    const auto it = labels.find(f.label);
    if (it == labels.end()) fail_at(f.pos, "Label not defined: " + f.label);
    f.unit->code[f.pc].target_pc = it->second;
}

}  // namespace qbkit::qbrun::parsing

namespace qbkit::qbrun {

SourceLines::SourceLines(std::string text) : text_(std::move(text)) {
    size_t start = 0;
    while (start < text_.size()) {
        starts_.push_back(start);
        const size_t end = text_.find('\n', start);
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

std::string_view SourceLines::operator[](size_t index) const {
    const size_t start = starts_.at(index);
    const size_t end = std::min(text_.find('\n', start), text_.size());
    std::string_view line = std::string_view(text_).substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

SourceLines source_lines(std::string_view source) {
    return SourceLines(std::string(loaded_text(source)));
}

namespace {

// Parses `source` into `program`; its lines are the caller's to set.
void parse_text(std::string_view source, Program& program, const IncludeReader& includes) {
    on_own_stack([&] {
        parsing::Parser parser(source, program);
        parser.read_includes_with(includes);
        try {
            parser.run();
        } catch (const std::bad_alloc&) {
            // What was built goes first, so that the message has room.
            program = Program{};
            parser.out_of_memory();
        }
    });
}

}  // namespace

Program parse(std::string_view source, std::string file_name, const IncludeReader& includes) {
    Program program;
    program.file_name = std::move(file_name);
    program.lines = source_lines(source);
    parse_text(source, program, includes);
    return program;
}

Program parse_adopting(std::string& source, std::string file_name, const IncludeReader& includes) {
    Program program;
    program.file_name = std::move(file_name);
    parse_text(source, program, includes);
    source.resize(loaded_text(source).size());
    program.lines = SourceLines(std::move(source));
    return program;
}

}  // namespace qbkit::qbrun
