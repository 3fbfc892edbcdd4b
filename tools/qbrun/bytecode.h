// The typed register code a unit compiles to once, before it first runs.
// Each instruction of Unit::code starts with a statement mark, so that a
// program position stays an instruction index; the operations after it
// work its expressions out in registers of known types and store the
// result where the variable lies in the data segment. An instruction the
// compiler does not take has only its mark, and runs as a tree.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tools/qbrun/ast.h"

namespace qbkit::qbrun {

// Where an array element lies: a segment (DGROUP or a far array's own) and
// the offset in it. Plain, as a register's member must be.
struct ElementPlace {
    uint16_t segment;
    uint16_t offset;
};

// A register: a number of the type that the operation writing it gives
// (INTEGER and LONG both in `i`), or the place of an element.
union Reg {
    int32_t i;
    float f;
    double d;
    ElementPlace place;
};

// The operations, as a list that makes the enum and the machine's table
// of handlers in one order. A suffix names the type: _i INTEGER, _l LONG,
// _s SINGLE, _d DOUBLE; _w either whole type (both held in 32 bits).
// clang-format off
#define QBRUN_VM_CODES(X) \
    /* --- statements */ \
    X(statement) /* the start of instruction `target`, whose operations follow */ \
    X(tree_statement) /* the start of instruction `target`, which runs as a tree */ \
    X(jump) /* to `target` */ \
    X(leave) /* the end of the procedure's run (END SUB, END FUNCTION, EXIT) */ \
    X(branch_w) /* to `target` when a's truth equals `sense` */ \
    X(branch_s) \
    X(branch_d) \
    /* Typed compare-and-branch, to `target` when a relation b holds as `sense` */ \
    /* says: b is a register (_w whole, _s, _d), a whole constant k (_k) or a */ \
    /* whole variable (_v, see load_i); or a is a whole variable too, and b the */ \
    /* variable `right` (_vv) or k (_vk). Greater and not-equal are these */ \
    /* with the operands swapped or the sense turned. */ \
    X(branch_equal_w) \
    X(branch_equal_k) \
    X(branch_equal_v) \
    X(branch_equal_s) \
    X(branch_equal_d) \
    X(branch_equal_vv) \
    X(branch_equal_vk) \
    X(branch_less_w) \
    X(branch_less_k) \
    X(branch_less_v) \
    X(branch_less_s) \
    X(branch_less_d) \
    X(branch_less_vv) \
    X(branch_less_vk) \
    X(branch_less_equal_w) \
    X(branch_less_equal_k) \
    X(branch_less_equal_v) \
    X(branch_less_equal_s) \
    X(branch_less_equal_d) \
    X(branch_less_equal_vv) \
    X(branch_less_equal_vk) \
    /* FOR of a simple variable: the limit b and the step dst kept as the */ \
    /* hidden values k.i and k.i + 1, the variable = a; to */ \
    /* `target` (past the loop) when a is beyond the limit already. */ \
    X(for_i) \
    X(for_l) \
    X(for_s) \
    X(for_d) \
    /* NEXT of a simple variable: stepped in its type by the FOR's hidden */ \
    /* step (hidden value k.i + 1) against its limit (k.i); to `target` while */ \
    /* the loop goes on. */ \
    X(next_i) \
    X(next_l) \
    X(next_s) \
    X(next_d) \
    /* --- values */ \
    X(constant) /* dst = k */ \
    X(load_i) /* dst = the variable (`local`: frame slot `slot`, else the DGROUP offset `slot`) */ \
    X(load_l) \
    X(load_s) \
    X(load_d) \
    X(store_i) /* the variable = a */ \
    X(store_l) \
    X(store_s) \
    X(store_d) \
    /* An element's place into dst: the array (as load_*), `count` subscripts */ \
    /* in the registers from a, each worked to LONG. */ \
    X(element) \
    X(array_ready) /* Subscript out of range unless the array is dimensioned with `count` dimensions */ \
    X(load_element_i) /* dst = the element at the place in a */ \
    X(load_element_l) \
    X(load_element_s) \
    X(load_element_d) \
    X(store_element_i) /* the element at the place in a = b */ \
    X(store_element_l) \
    X(store_element_s) \
    X(store_element_d) \
    /* The same of a one-dimensional array, the place worked out from the */ \
    /* subscript in a (as element): dst = the element, or the element = b. */ \
    X(load_element_1_i) \
    X(load_element_1_l) \
    X(load_element_1_s) \
    X(load_element_1_d) \
    X(store_element_1_i) \
    X(store_element_1_l) \
    X(store_element_1_s) \
    X(store_element_1_d) \
    X(load_hidden_w) /* dst = the hidden value k.i (a SELECT CASE subject) */ \
    X(load_hidden_s) \
    X(load_hidden_d) \
    X(store_hidden_i) /* the hidden value k.i = a, a Value of the type */ \
    X(store_hidden_l) \
    X(store_hidden_s) \
    X(store_hidden_d) \
    X(evaluate) /* dst = the tree `expr` walked, of the type `type` */ \
    /* dst = the FUNCTION (or DEF FN) `slot` of numbers by value in the */ \
    /* registers from a, each of its parameter's type; `type` its value's */ \
    X(call_function) \
    /* The LET `instr` walked as a tree, in the typed code's run; the tree takes */ \
    /* the INTEGER values of its `count` number operands CompiledUnit::numbers */ \
    /* from `slot` on from the registers from 0, worked out already. */ \
    X(let_tree) \
    /* --- conversions, as assignment converts */ \
    X(long_to_integer) \
    X(whole_to_single) \
    X(whole_to_double) \
    X(single_to_double) \
    X(double_to_single) \
    X(single_to_long) \
    X(double_to_long) \
    X(single_to_integer) \
    X(double_to_integer) \
    /* --- operators: dst = a op b */ \
    X(add_i) \
    X(add_l) \
    X(add_s) \
    X(add_d) \
    X(subtract_i) \
    X(subtract_l) \
    X(subtract_s) \
    X(subtract_d) \
    X(multiply_i) \
    X(multiply_l) \
    X(multiply_s) \
    X(multiply_d) \
    X(divide_s) \
    X(divide_d) \
    X(int_divide_i) \
    X(int_divide_l) \
    X(mod_i) \
    X(mod_l) \
    X(power_s) \
    X(power_d) \
    X(and_w) \
    X(or_w) \
    X(xor_w) \
    X(eqv_w) \
    X(imp_w) \
    /* dst = a op the variable (see load_i), whole */ \
    X(add_iv) \
    X(add_lv) \
    X(subtract_iv) \
    X(subtract_lv) \
    X(multiply_iv) \
    X(multiply_lv) \
    /* dst = the variable (see load_i) op the variable `right`, or op k, whole */ \
    X(add_ivv) \
    X(add_lvv) \
    X(subtract_ivv) \
    X(subtract_lvv) \
    X(multiply_ivv) \
    X(multiply_lvv) \
    X(add_ivk) \
    X(add_lvk) \
    X(subtract_ivk) \
    X(subtract_lvk) \
    X(multiply_ivk) \
    X(multiply_lvk) \
    /* dst = a op k, of a whole constant k */ \
    X(add_ik) \
    X(add_lk) \
    X(subtract_ik) \
    X(subtract_lk) \
    X(multiply_ik) \
    X(multiply_lk) \
    X(int_divide_ik) \
    X(int_divide_lk) \
    X(mod_ik) \
    X(mod_lk) \
    X(compare_w) /* dst = -1 or 0: a `relation` b */ \
    X(compare_s) \
    X(compare_d) \
    X(negate_i) /* dst = -a */ \
    X(negate_l) \
    X(negate_s) \
    X(negate_d) \
    X(not_w) /* dst = NOT a */ \
    /* --- functions of one number: dst = f(a) */ \
    X(int_s) \
    X(int_d) \
    X(fix_s) \
    X(fix_d) \
    X(abs_i) \
    X(abs_l) \
    X(abs_s) \
    X(abs_d) \
    X(sgn_w) \
    X(sgn_s) \
    X(sgn_d) \
    X(math_s) /* `function` (SQR, LOG, SIN, COS, TAN, ATN, EXP) of a SINGLE (or whole) argument */ \
    X(math_d)
// clang-format on

enum class Code : uint8_t {
#define QBRUN_VM_CODE_NAME(name) name,
    QBRUN_VM_CODES(QBRUN_VM_CODE_NAME)
#undef QBRUN_VM_CODE_NAME
};

// The six relations of the comparison operators.
enum class Relation : uint8_t { equal, not_equal, less, less_equal, greater, greater_equal };

// A variable as an operand: its slot or offset (as load_i takes them), and
// its type. Plain, as a member of the operation's union.
struct VariableOperand {
    uint16_t slot;
    bool local;
    Type type;
};

struct VmOp {
    Code code = Code::statement;
    uint8_t dst = 0, a = 0, b = 0;
    uint16_t slot = 0;  // a variable (see load_i), or an array's slot
    uint8_t count = 0;  // element, array_ready: the dimensions
    bool local = false;
    bool sense = false;                   // branch, compare_branch: the truth that jumps
    bool compiled = false;                // statement: whether its operations follow
    Relation relation = Relation::equal;  // compare_w, compare_s, compare_d
    Builtin function = Builtin::sqr;      // math_s, math_d
    Type type = Type::integer;            // evaluate; a variable operand's (_v, _vv, _vk)
    int32_t target = 0;  // jump, branch, next: an operation's index; statement: its pc
    union {
        Reg k;                  // a constant; for FOR, NEXT and the hidden values, k.i their index
        VariableOperand right;  // a second variable operand
        const Expr* expr;       // evaluate
        const Instr* instr;     // statement, let_tree: the instruction
    };
    VmOp() : k{} {}
};

// A unit's code: the operations, and for each instruction the index of
// its statement mark.
struct CompiledUnit {
    std::vector<VmOp> ops;
    std::vector<int32_t> entry;
    std::vector<const Expr*> numbers;  // let_tree: the operands worked out in typed code
};

// The registers an instruction may use; one that needs more runs as a tree.
inline constexpr int vm_registers = 32;

// Compiles `unit`. `global_addresses` gives each module variable's DGROUP
// offset (Slot::address), fixed for the run.
CompiledUnit compile_unit(const Unit& unit, const Program& program,
                          std::span<const uint16_t> global_addresses);

}  // namespace qbkit::qbrun
