// The parser's state and its members, shared by the files that hold them:
// parser.cpp (tokens, names, scopes, emitting, labels), statements.cpp,
// blocks.cpp (IF, loops, SELECT CASE, SUB and FUNCTION), declarations.cpp
// and expressions.cpp.
#pragma once

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/qbrun/ast.h"
#include "tools/qbrun/events.h"
#include "tools/qbrun/lexer.h"
#include "tools/qbrun/parser.h"
#include "tools/qbrun/statement_table.h"
#include "tools/qbrun/token_stream.h"

namespace qbkit::qbrun::parsing {

// The built-in function of that name, or null.
inline const Word* find_builtin(std::string_view name) {
    return find_word(name, WordRole::function);
}

inline constexpr int max_fixed_length = 32767;       // of a STRING * n
inline constexpr size_t max_dimensions = 60;         // of an array
inline constexpr uint32_t max_record_bytes = 65535;  // of a TYPE
inline constexpr int max_procedures = INT16_MAX;     // of a program, as Expr keeps them

// The type a name's suffix gives, if it has one.
std::optional<Type> suffix_of(std::string_view name);
// The name without its suffix.
std::string base_of(std::string_view name);

// Sets Expr::whole in every expression of the program.
void mark_whole_expressions(Program& program);

enum class BlockKind : uint8_t { if_, for_, do_, while_, select_ };

struct Block {
    BlockKind kind = BlockKind::if_;
    SourcePos pos;
    int start_pc = 0;                   // loops: where they go back to
    int pending = -1;                   // if: the false jump; select: the case test
    std::vector<int> exits;             // jumps to the end of the block
    int hidden = 0;                     // for, select: the hidden values
    ExprPtr for_var;                    // for: the loop variable
    std::string for_name;               // for: its key, to match NEXT
    bool seen_case = false;             // select
    std::optional<bool> select_string;  // select: whether the subject is a string, when known
    bool seen_else = false;             // if, select
};

struct Fixup {
    Unit* unit = nullptr;
    int pc = 0;
    std::string label;
    SourcePos pos;
};

// An argument as the check of a call sees it: a variable, an element or a
// whole array is passed by reference and must have the parameter's type.
struct PendingArgument {
    std::optional<Storage> reference_type;
    bool whole_array = false;
    SourcePos pos;
};

struct PendingCall {
    int procedure = 0;
    std::vector<PendingArgument> args;
    SourcePos pos;
};

// The parser of one program: it reads the tokens twice, front to back,
// first for the names of its procedures, then to parse them.
class Parser {
  public:
    // The source must outlive the parser.
    Parser(std::string_view source, Program& program) : t_(source), prog_(program) {
        def_types_.fill(Type::single);
    }
    void run();
    // Where $INCLUDE files come from; none is found without it.
    void read_includes_with(const IncludeReader& includes) { t_.read_includes_with(includes); }
    // The syntax error for memory that ran out while parsing, at the token
    // the parser stands on.
    [[noreturn]] void out_of_memory() const { fail("Out of memory"); }

  private:
    friend struct qbkit::qbrun::WordTable;  // names the statement parsers

    // A name in a SHARED, STATIC or COMMON list or a parameter list: the
    // name, "()" when it stands for an array where one is allowed, AS type.
    struct DeclaredName {
        SourcePos pos;
        std::string name;
        bool array = false;
        Storage type;
        std::string key;
    };

    // Parentheses, signs and NOTs nest by recursion, and evaluation follows
    // the depth of the tree; bounds keep hostile input from exhausting the stack.
    static constexpr int deepest_expression = 200;
    static constexpr int deepest_tree = 1000;
    class Nesting {
      public:
        explicit Nesting(Parser& p) : p_(p) {
            if (++p_.expression_depth_ > deepest_expression) p_.fail("Expression too complex");
        }
        ~Nesting() { --p_.expression_depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

      private:
        Parser& p_;
    };

    // A new node of the program, and a constant one with its value among
    // the program's constants (each value kept once).
    ExprPtr make_expr(ExprKind kind, SourcePos pos);
    ExprPtr constant_expr(Value v, SourcePos pos);
    // A node no longer used, made anew by the next make_expr (a constant
    // folded into another).
    void recycle(ExprPtr e);

    // One level of binary operators, loosest binding first.
    struct Level {
        std::vector<std::pair<std::string_view, BinaryOp>> ops;
    };
    static constexpr size_t not_level = 5;

    // --- tokens, names and emitting (parser.cpp)
    const Token& peek(size_t ahead = 0) const { return t_.peek(ahead); }
    const Token& next() { return t_.next(); }
    const Token& previous() const { return t_.at(t_.position() - 1); }
    SourcePos here() const { return {peek().line, peek().column}; }
    [[noreturn]] void fail_at(SourcePos pos, const std::string& message) const {
        throw SyntaxError(message, pos.line, pos.column);
    }
    [[noreturn]] void fail(const std::string& message) const {
        fail_at(here(), message + t_.where_included(peek()));
    }
    int pc() const { return int(unit_->code.size()); }
    void patch(int at, int target) { unit_->code[at].target_pc = target; }
    bool accept_symbol(std::string_view s);
    bool accept_name(std::string_view s);
    std::string describe(const Token& t) const;
    void expect_symbol(std::string_view s);
    void expect_name(std::string_view s);
    bool at_statement_end() const;
    void expect_statement_end();
    std::string expect_identifier();
    size_t declare_procedures();  // the number of statements
    // A syntax error at `pos` when `word` is a QuickBASIC statement or
    // function that qbrun does not carry out (`role` looked at first).
    void refuse_if_unsupported(std::string_view word, WordRole role, SourcePos pos) const;
    bool at_line_start(size_t index) const;
    static bool can_name_a_procedure(const Token& t);
    const Procedure* procedure_named(std::string_view name) const;
    // The index a new procedure takes; Too many procedures past max_procedures.
    int next_procedure(SourcePos at) const;
    int procedure_id(std::string_view name) const;
    Type default_type(std::string_view base) const;
    Type type_of_name(std::string_view name) const;
    // The storage a name stands for: its suffix, an AS of its scope, the DEF type.
    Storage storage_of_name(std::string_view name) const;
    // Whether the module's `base`, of its AS type `storage`, is SHARED by DIM,
    // REDIM or COMMON.
    bool shares_module_name(std::string_view base, const Storage& storage) const;
    // The name of the variable in its unit: "X%", "R@" (a record), "A!()".
    static std::string key_of(std::string_view base, const Storage& storage, bool array);
    VarRef add_var(Unit& unit, bool global, const std::string& key, const Storage& storage,
                   bool array);
    // Without `create`, a variable not there is a syntax error at `pos`
    // (where the parser stands when none is given).
    VarRef lookup(const std::string& key, const Storage& type, bool array, bool create,
                  std::optional<SourcePos> pos = {});
    VarRef declare(const std::string& key, const Storage& type, bool array, bool is_static);
    std::optional<VarRef> in_scope(const std::string& key) const;
    VarInfo& info_of(const VarRef& ref);  // the declaration of a variable the scope sees
    VarRef subscripted_array(const std::string& name, const Storage& type, size_t subscripts,
                             SourcePos pos);
    const Value* constant_named(const std::string& name) const;
    Instr& emit(Op op, SourcePos pos);
    int jump_to_label(Op op, SourcePos pos);
    void jump_to_module_label();
    std::string parse_label_ref();
    void define_label(const std::string& label, SourcePos pos);
    void resolve(const std::map<std::string, int>& labels, const Fixup& f);

    // --- statements (statements.cpp)
    void parse_line();
    void parse_metacommand();
    void parse_statements();
    void parse_statement();
    // A statement read by its shape: its arguments, checked, into an Op::statement.
    void parse_shaped(const Word& word, SourcePos pos);
    ExprList parse_shaped_arguments(const Word& word, SourcePos pos);
    // An Op::statement that the row of the statement `name` runs, for a
    // statement of its own syntax to fill in.
    Instr& emit_statement(std::string_view name, SourcePos pos);
    // Type mismatch at `at` unless `e` can be argument `index` of `word`.
    void check_argument(const Expr& e, ArgType type, std::string_view word, size_t index,
                        SourcePos at) const;
    // An argument of a statement of its own syntax (`number` from 1), checked.
    ExprPtr parse_typed(ArgType type, std::string_view statement, size_t number);
    void parse_let(SourcePos pos);
    void parse_assignment(SourcePos pos);
    bool assigns_to_element() const;
    void parse_print(SourcePos pos);
    void parse_system(SourcePos pos);
    void parse_goto(SourcePos pos);
    void parse_gosub(SourcePos pos);
    void parse_return(SourcePos pos);
    void parse_on(SourcePos pos);
    void parse_on_jump(SourcePos pos);
    void parse_resume(SourcePos pos);
    void parse_call(SourcePos pos);
    std::string expect_call_name();
    void parse_call_arguments(const std::string& name, SourcePos pos);
    ExprList parse_call_argument_list();
    ExprPtr parse_argument();
    void pend_call(int procedure, const ExprList& args, SourcePos pos);
    void emit_call(const std::string& name, ExprList args, SourcePos pos);
    void parse_data(SourcePos pos);
    static size_t find_unquoted_comma(const std::string& text, size_t from);
    void parse_read(SourcePos pos);
    void parse_restore(SourcePos pos);
    void parse_play(SourcePos pos);
    void parse_clear(SourcePos pos);
    void parse_date_assign(SourcePos pos);
    void parse_time_assign(SourcePos pos);
    ExprPtr parse_string_expression();  // an expression that is no number
    void parse_width(SourcePos pos);
    void parse_view(SourcePos pos);
    void parse_def_seg(SourcePos pos);

    // --- file statements (file_statements.cpp)
    void parse_open(SourcePos pos);
    void parse_close(SourcePos pos);
    void parse_reset(SourcePos pos);
    void parse_input_file(SourcePos pos);
    void parse_write(SourcePos pos);
    void parse_get(SourcePos pos);
    void parse_put(SourcePos pos);
    void parse_record_transfer(SourcePos pos, bool put);
    void parse_field(SourcePos pos);
    void parse_seek(SourcePos pos);
    void parse_lock(SourcePos pos);
    void parse_unlock(SourcePos pos);
    void parse_lock_range(std::string_view statement, SourcePos pos);

    void parse_input(SourcePos pos);
    void parse_line_input(SourcePos pos);
    void parse_swap(SourcePos pos);
    void parse_mid_assign(SourcePos pos);
    void parse_lset(SourcePos pos);
    void parse_rset(SourcePos pos);
    void parse_justified(SourcePos pos, bool right);

    // --- device statements (device_statements.cpp)
    void parse_lprint(SourcePos pos);

    // --- graphics statements (graphics_statements.cpp)
    bool parse_graphics_point(Instr& in, std::string_view statement, bool step_allowed);
    void parse_graphics_options(Instr& in, std::string_view statement, size_t most, ArgType type);
    ExprPtr parse_graphics_array(std::string_view statement);
    void parse_pset(SourcePos pos);
    void parse_preset(SourcePos pos);
    void parse_point_statement(std::string_view statement, SourcePos pos);
    void parse_graphics_line(SourcePos pos);
    void parse_circle(SourcePos pos);
    void parse_paint(SourcePos pos);
    void parse_graphics_get(SourcePos pos);
    void parse_graphics_put(SourcePos pos);
    void parse_palette(SourcePos pos);
    void parse_graphics_view(SourcePos pos);
    void parse_window(SourcePos pos);

    // --- events (events.cpp)
    bool at_event_switch() const;  // ON, OFF or STOP follows
    void parse_event_switch(EventSource source, ExprPtr number, SourcePos pos);
    void parse_on_event(SourcePos pos);
    void parse_key(SourcePos pos);
    void parse_timer(SourcePos pos);

    // --- CHAIN and RUN (chain.cpp)
    void parse_chain(SourcePos pos);
    void parse_run(SourcePos pos);

    // --- blocks and procedures (blocks.cpp)
    void finish_unit();
    void parse_if(SourcePos pos);
    void emit_conditional_goto(ExprPtr condition, SourcePos pos);
    void parse_single_line_else();
    void parse_else_part();
    int emit_false_jump(ExprPtr condition, SourcePos pos);
    Block& innermost(BlockKind kind, const char* missing);
    void parse_elseif(SourcePos pos);
    void parse_block_else(SourcePos pos);
    void close_block(Block& b);
    void parse_end(SourcePos pos);
    void parse_for(SourcePos pos);
    ExprPtr clone_reference(const Expr& e);
    void parse_next(SourcePos pos);
    void parse_do(SourcePos pos);
    void parse_loop(SourcePos pos);
    void parse_while(SourcePos pos);
    void parse_wend(SourcePos pos);
    void parse_exit(SourcePos pos);
    void parse_select(SourcePos pos);
    void parse_case(SourcePos pos);
    BinaryOp parse_comparison_operator();
    void parse_sub(SourcePos pos);
    void parse_def_fn(SourcePos pos);
    void parse_parameters(Procedure& p);
    void leave_procedure();  // back to the module after a SUB, FUNCTION or DEF FN

    // --- declarations (declarations.cpp)
    void parse_deftype(SourcePos);  // after DEFINT, DEFLNG, DEFSNG, DEFDBL or DEFSTR
    std::optional<Storage> parse_as_type();
    Storage parse_type_name();  // after AS
    uint16_t parse_fixed_length();
    Storage declared_type(const std::string& name, std::optional<Storage> as, SourcePos pos);
    void parse_type(SourcePos pos);
    ExprList parse_bounds();
    void parse_dim(SourcePos);
    void parse_redim(SourcePos);
    void parse_erase(SourcePos pos);
    void parse_option(SourcePos pos);
    void parse_const(SourcePos);
    void parse_declare(SourcePos);
    DeclaredName parse_declared_name(std::string_view no_array);
    void parse_common(SourcePos);
    VarRef common_member(const DeclaredName& d);
    void parse_shared(SourcePos);
    void parse_static(SourcePos);

    // --- expressions (expressions.cpp)
    std::optional<bool> yields_string(const Expr& e) const;
    static bool is_comparison(BinaryOp op);
    ExprPtr parse_target();
    ExprPtr parse_variable(const std::string& name, SourcePos pos, bool whole_array);
    ExprPtr field_of(ExprPtr record, std::string_view field, SourcePos pos);
    ExprPtr parse_scalar_target();  // a target that is no record
    void refuse_record(const Expr& e) const;
    ExprList parse_expression_list();
    ExprPtr parse_expression();            // a value: never a whole record
    ExprPtr parse_expression_or_record();  // also a record reference
    ExprPtr with_depth(ExprPtr e) const;
    static const std::vector<Level>& levels();
    std::optional<BinaryOp> binary_at(const Level& level) const;
    ExprPtr parse_binary_level(size_t level);
    ExprPtr parse_unary_minus();
    ExprPtr parse_power();
    ExprPtr fold_binary(BinaryOp op, ExprPtr a, ExprPtr b, SourcePos pos);
    ExprPtr fold_unary(UnaryOp op, ExprPtr a, SourcePos pos);
    ExprPtr parse_primary();
    ExprPtr parse_builtin(const Word& b, SourcePos pos);
    ExprPtr parse_builtin_argument(const ArgSpec* spec, const Word& b);

    // Looking at a token reads on to it, so that the parser's const members
    // see the tokens too.
    mutable TokenStream t_;
    Program& prog_;
    Unit* unit_ = nullptr;
    int proc_ = -1;
    int basic_line_ = 0;
    std::array<Type, 26> def_types_{};
    std::map<std::string, int> procedure_index_;
    std::map<std::string, VarRef> globals_, locals_;
    std::set<std::string> shared_;
    std::map<std::string, Storage> global_as_, local_as_;
    std::map<std::string, int16_t> record_index_;  // TYPE names
    int option_base_ = 0;
    bool def_fn_ = false;               // parsing the body of a DEF FN
    bool dynamic_arrays_ = false;       // $DYNAMIC in force
    int arrays_dimensioned_ = 0;        // DIMs and REDIMs of arrays so far
    std::set<uint16_t> static_arrays_;  // module slots of static arrays
    // Module slots of the arrays COMMON declared with no static DIM before
    // it: dynamic, whatever bounds their DIM gives.
    std::set<uint16_t> common_dynamic_arrays_;
    std::map<std::string, Value> global_consts_, local_consts_;
    std::map<std::string, int> main_labels_, labels_;
    std::vector<Fixup> module_fixups_, proc_fixups_, handler_fixups_, restore_fixups_;
    std::map<std::string, size_t> data_labels_;  // module label: index of the next DATA item
    std::set<std::string> defined_names_;
    int single_line_ifs_ = 0;
    int expression_depth_ = 0;
    std::vector<Block> blocks_;
    std::vector<PendingCall> pending_calls_;
    // The program's constants by their type and bytes.
    std::unordered_map<std::string, const Value*> constant_index_;
    std::vector<Expr*> spare_nodes_;  // recycled
};

}  // namespace qbkit::qbrun::parsing
