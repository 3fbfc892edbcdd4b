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

// The operations. A suffix names the type: _i INTEGER, _l LONG, _s SINGLE,
// _d DOUBLE; _w either whole type (both held in 32 bits).
enum class Code : uint8_t {
    // --- statements
    statement,  // the start of instruction `pc`; `compiled` tells whether ops follow
    jump,       // to `target`
    branch_w,   // to `target` when a's truth equals `sense`
    branch_s,
    branch_d,
    // Typed compare-and-branch: a `relation` b, to `target` when it equals `sense`.
    compare_branch_w,
    compare_branch_s,
    compare_branch_d,
    compare_branch_k,  // a `relation` k, whole
    // NEXT of a simple variable: stepped in its type by the FOR's hidden
    // step (`hidden` + 1) against its limit (`hidden`); to `target` while
    // the loop goes on.
    next_i,
    next_l,
    next_s,
    next_d,
    // --- values
    constant,  // dst = k
    load_i,    // dst = the variable (`local`: frame slot `slot`, else the DGROUP offset `slot`)
    load_l,
    load_s,
    load_d,
    store_i,  // the variable = a
    store_l,
    store_s,
    store_d,
    // An element's place into dst: the array (as load_*), `count` subscripts
    // in the registers from a, each worked to LONG.
    element,
    element_1,    // the same, of a one-dimensional array
    array_ready,  // Subscript out of range unless the array is dimensioned with `count` dimensions
    load_element_i,  // dst = the element at the place in a
    load_element_l,
    load_element_s,
    load_element_d,
    store_element_i,  // the element at the place in a = b
    store_element_l,
    store_element_s,
    store_element_d,
    evaluate,  // dst = the tree `expr` walked, of the type `type`
    // --- conversions, as assignment converts
    long_to_integer,
    whole_to_single,
    whole_to_double,
    single_to_double,
    double_to_single,
    single_to_long,
    double_to_long,
    single_to_integer,
    double_to_integer,
    // --- operators: dst = a op b
    add_i,
    add_l,
    add_s,
    add_d,
    subtract_i,
    subtract_l,
    subtract_s,
    subtract_d,
    multiply_i,
    multiply_l,
    multiply_s,
    multiply_d,
    divide_s,
    divide_d,
    int_divide_i,
    int_divide_l,
    mod_i,
    mod_l,
    power_s,
    power_d,
    and_w,
    or_w,
    xor_w,
    eqv_w,
    imp_w,
    // dst = a op k, of a whole constant k
    add_ik,
    add_lk,
    subtract_ik,
    subtract_lk,
    multiply_ik,
    multiply_lk,
    int_divide_ik,
    int_divide_lk,
    mod_ik,
    mod_lk,
    compare_w,  // dst = -1 or 0: a `relation` b
    compare_s,
    compare_d,
    negate_i,  // dst = -a
    negate_l,
    negate_s,
    negate_d,
    not_w,  // dst = NOT a
    // --- functions of one number: dst = f(a)
    int_s,
    int_d,
    fix_s,
    fix_d,
    abs_i,
    abs_l,
    abs_s,
    abs_d,
    sgn_w,
    sgn_s,
    sgn_d,
    math_s,  // `function` (SQR, LOG, SIN, COS, TAN, ATN, EXP) of a SINGLE (or whole) argument
    math_d,
};

// The six relations of the comparison operators.
enum class Relation : uint8_t { equal, not_equal, less, less_equal, greater, greater_equal };

struct VmOp {
    Code code = Code::statement;
    uint8_t dst = 0, a = 0, b = 0;
    uint16_t slot = 0;  // a variable (see load_i), an array's slot, a hidden value
    uint8_t count = 0;  // element, array_ready: the dimensions
    bool local = false;
    bool sense = false;     // branch, compare_branch: the truth that jumps
    bool compiled = false;  // statement: whether its operations follow
    Relation relation = Relation::equal;
    Builtin function = Builtin::sqr;  // math_s, math_d
    Type type = Type::integer;        // evaluate
    int32_t target = 0;               // jump, branch, next: an operation's index; statement: its pc
    union {
        Reg k;
        const Expr* expr;
    };
    VmOp() : k{} {}
};

// A unit's code: the operations, and for each instruction the index of
// its statement mark.
struct CompiledUnit {
    std::vector<VmOp> ops;
    std::vector<int32_t> entry;
};

// The registers an instruction may use; one that needs more runs as a tree.
inline constexpr int vm_registers = 32;

// Compiles `unit`. `global_addresses` gives each module variable's DGROUP
// offset (Slot::address), fixed for the run.
CompiledUnit compile_unit(const Unit& unit, const Program& program,
                          std::span<const uint16_t> global_addresses);

}  // namespace qbkit::qbrun
