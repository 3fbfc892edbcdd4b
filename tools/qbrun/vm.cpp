// The machine that runs a unit's typed code (bytecode.h): registers of
// plain numbers, variables and elements read and written where they lie in
// the PC's memory, QuickBASIC's overflow and rounding in every operation,
// and the instruction-level duties (step limit, the frontend's turn, events,
// pace, TRON) one test at each statement mark.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "host/errors.h"
#include "tools/qbrun/bytecode.h"
#include "tools/qbrun/interpreter.h"

namespace qbkit::qbrun {

namespace {

using host::BasicError;
namespace err = host::basic_error;

// A relation, as binary() decides it.
template <typename T>
bool holds(Relation r, T a, T b) {
    switch (r) {
        case Relation::equal:
            return a == b;
        case Relation::not_equal:
            return a != b;
        case Relation::less:
            return a < b;
        case Relation::less_equal:
            return a <= b;
        case Relation::greater:
            return a > b;
        case Relation::greater_equal:
            return a >= b;
    }
    // Reached only for a value outside the six relations; the compiler does not take the switch as
    // complete without it.
    return false;
}

// One step of a FOR loop of the type T: the counter moved by the step,
// in the arithmetic and with the overflow of its type, and whether the
// loop goes on.
template <typename T, typename Wide>
bool counted_step(T& counter, T step, T limit, Wide low, Wide high) {
    // The sum is formed in the wider type, so an INTEGER counter at 32767 with step 1 gives 32768
    // and not a wrapped -32768. SINGLE and DOUBLE have no wider type here; a sum too large becomes
    // infinite and fails the range test.
    const Wide moved = Wide(counter) + Wide(step);
    // Written as "not inside the range" so that a NaN, which fails both comparisons, is an
    // overflow too. The throw comes before the counter is changed.
    if (!(moved >= low && moved <= high)) throw BasicError{err::overflow};
    counter = T(moved);
    // The sign of the step picks the direction, and a step of 0 counts as upward. With limit 10
    // and step 3, a counter of 10 becomes 13 and the loop ends with 13 kept in the counter.
    return step >= 0 ? counter <= limit : counter >= limit;
}

// Takes the step and limit from the member of Value that belongs to T, without looking at their
// type tags. Both must therefore have been stored in the counter's own type, as for_start in
// run_compiled does.
template <typename T>
bool step_counter(T& counter, const Value& limit, const Value& step) {
    if constexpr (std::is_same_v<T, int16_t>)
        return counted_step<int16_t, int32_t>(counter, int16_t(step.i), int16_t(limit.i), INT16_MIN,
                                              INT16_MAX);
    else if constexpr (std::is_same_v<T, int32_t>)
        return counted_step<int32_t, int64_t>(counter, step.i, limit.i, INT32_MIN, INT32_MAX);
    else if constexpr (std::is_same_v<T, float>)
        return counted_step<float, float>(counter, step.f, limit.f, -FLT_MAX, FLT_MAX);
    else
        return counted_step<double, double>(counter, step.d, limit.d, -DBL_MAX, DBL_MAX);
}

// A register's number as the type T holds it, and the Value of one.
template <typename T>
T number_in(const Reg& r) {
    if constexpr (std::is_same_v<T, float>)
        return r.f;
    else if constexpr (std::is_same_v<T, double>)
        return r.d;
    else
        return T(r.i);
}
template <typename T>
Value number_value(T v) {
    // INTEGER and LONG share the member i, so the type tag set here is what tells them apart
    // later.
    if constexpr (std::is_same_v<T, int16_t>)
        return Value::integer(v);
    else if constexpr (std::is_same_v<T, int32_t>)
        return Value::long_(v);
    else if constexpr (std::is_same_v<T, float>)
        return Value::single(v);
    else
        return Value::double_(v);
}

// Being noreturn, it can end a check inside a function that returns a value, as in whole_quotient.
[[noreturn]] void fail(int code) {
    throw BasicError{code};
}

// a \ b, or a MOD b, in 64 bits (-32768 \ -1 fits); Division by zero for b = 0.
int64_t whole_quotient(int32_t a, int32_t b, bool remainder) {
    // Tested ahead of the division because dividing whole numbers by zero is undefined in C++.
    if (b == 0) [[unlikely]]
        fail(err::division_by_zero);
    return remainder ? int64_t(a) % b : int64_t(a) / b;
}

}  // namespace

// Steps a copy of the counter and writes it back after step_counter returns. If the step
// overflows, the variable in memory keeps its old value; if the loop ends, the value past the
// limit is still stored.
template <typename T>
bool Interpreter::next_at(uint16_t at, const Value& limit, const Value& step) {
    T v = variable_at<T>(at);
    const bool goes_on = step_counter<T>(v, limit, step);
    set_variable_at<T>(at, v);
    return goes_on;
}

// NEXT of a simple variable: its bytes read and written where it lies, the
// step and limit as FOR worked them out, no value made between.
bool Interpreter::next_in_place(const Instr& in, Activation& frame) {
    // The FOR left two neighbouring hidden values, the limit at in.hidden and the step right after
    // it. run_compiled keeps the same order, limit first.
    const uint16_t at = slot(in.target->var).address;
    const Value& limit = frame.hidden[in.hidden];
    const Value& step = frame.hidden[in.hidden + 1];
    switch (in.target->var.type) {
        case Type::integer:
            return next_at<int16_t>(at, limit, step);
        case Type::long_:
            return next_at<int32_t>(at, limit, step);
        case Type::single:
            return next_at<float>(at, limit, step);
        case Type::double_:
            return next_at<double>(at, limit, step);
        case Type::string:
            break;
    }
    throw BasicError{err::type_mismatch};
}

// Compiles a unit the first time it is asked for and hands out the same code from then on. Entry 0
// of compiled_ is the main module and entry n is procedure n - 1. The result is null when
// compiling is off or the unit is not one of this program's; the CompiledUnit stays owned by
// compiled_.
const CompiledUnit* Interpreter::compiled_code(const Unit& unit) {
    if (!compiled_on_) return nullptr;
    const auto& procedures = program_.procedures;
    size_t number = 0;  // the module's
    if (&unit != &program_.main) {
        // front() on an empty vector is undefined, so this test has to come first.
        if (procedures.empty()) return nullptr;
        // A procedure's unit: its place in the vector of procedures.
        const auto first = reinterpret_cast<uintptr_t>(&procedures.front().unit);
        // The distance is taken on integers, since subtracting pointers into unrelated objects is
        // undefined. For the third procedure it is 2 * sizeof(Procedure), which gives number 3 and
        // index 2 in the vector.
        const auto at = reinterpret_cast<uintptr_t>(&unit);
        number = (at - first) / sizeof(Procedure) + 1;
        // The order matters: an address below the first unit wraps the subtraction to a huge
        // number, and the first two tests keep such a number from being used as an index. The last
        // one turns down an address that lies inside the vector but is not the start of a unit.
        if (at < first || number > procedures.size() || &procedures[number - 1].unit != &unit)
            return nullptr;
    }
    // Done once, before the first compilation. The addresses of the module's variables end up in
    // the compiled code, so those variables must stay where they are afterwards.
    if (compiled_.empty()) {
        compiled_.resize(procedures.size() + 1);
        global_addresses_.reserve(globals_.size());
        for (const Slot& s : globals_) global_addresses_.push_back(s.address);
    }
    std::unique_ptr<CompiledUnit>& code = compiled_[number];
    if (!code)
        code = std::make_unique<CompiledUnit>(compile_unit(unit, program_, global_addresses_));
    return code.get();
}

// Finds the array of an operation and makes sure it can be indexed. A number of subscripts that
// differs from the array's dimensions is the same error as an array without elements. The array
// comes back by reference, so nothing is copied.
const Interpreter::ArrayInfo& Interpreter::ready_array(const VmOp& op,
                                                       const Slot* frame_slots) const {
    const ArrayInfo* a = (op.local ? frame_slots : globals_.data())[op.slot].array;
    // An array whose DIM has not run yet, or that ERASE freed, has no elements.
    if (!a || !a->dimensioned || a->extent.size() != op.count)
        throw BasicError{err::subscript_out_of_range};
    return *a;
}

// Column-major, as QuickBASIC stores arrays: the first subscript varies fastest.
ElementPlace Interpreter::element_at(const VmOp& op, const Reg* subscripts,
                                     const Slot* frame_slots) const {
    const ArrayInfo& a = ready_array(op, frame_slots);
    // For A(1 TO 3, 0 TO 4) and the subscripts (2, 4): the first gives 2 - 1 = 1, so index is 1
    // and scale 3; the second adds 4 * 3, so index is 13 of the 15 elements.
    uint32_t index = 0, scale = 1;
    for (size_t d = 0; d < op.count; ++d) {
        // Subtracted in 64 bits, because a LONG subscript minus a negative lower bound may not fit
        // in 32.
        const int64_t i = int64_t(subscripts[d].i) - a.lower[d];
        if (i < 0 || i >= a.extent[d]) throw BasicError{err::subscript_out_of_range};
        index += uint32_t(i) * scale;
        scale *= uint32_t(a.extent[d]);
    }
    return {a.segment, uint16_t(a.element0 + index * a.element_bytes)};
}

// Runs an expression that was left as a tree and puts its result in a register, converted to the
// type the operation asks for.
void Interpreter::evaluate_into(Reg& r, const VmOp& op) {
    number_into(r, eval(*op.expr), op.type);
    // What ran may have turned TRON or an event trap on.
    duties_ = per_statement_duties();
}

// Reads a number of a type known at run time into the register member of that type. An INTEGER is
// widened with its sign, so INTEGER and LONG share i. A string has no register form and is a type
// mismatch.
Reg Interpreter::number_at(uint16_t address, Type type) const {
    Reg r{};
    switch (type) {
        case Type::integer:
            r.i = variable_at<int16_t>(address);
            return r;
        case Type::long_:
            r.i = variable_at<int32_t>(address);
            return r;
        case Type::single:
            r.f = variable_at<float>(address);
            return r;
        case Type::double_:
            r.d = variable_at<double>(address);
            return r;
        case Type::string:
            break;
    }
    throw BasicError{err::type_mismatch};
}

// The counterpart of number_at. The narrowing to INTEGER does not check anything, so the register
// must already hold a value between -32768 and 32767.
void Interpreter::set_number_at(uint16_t address, const Reg& v, Type type) {
    switch (type) {
        case Type::integer:
            return set_variable_at<int16_t>(address, int16_t(v.i));
        case Type::long_:
            return set_variable_at<int32_t>(address, v.i);
        case Type::single:
            return set_variable_at<float>(address, v.f);
        case Type::double_:
            return set_variable_at<double>(address, v.d);
        case Type::string:
            break;
    }
    throw BasicError{err::type_mismatch};
}

// Converts first and writes afterwards, so a failed conversion leaves the register as it was. A
// string asked for as a string passes the conversion step and is refused in the switch.
void Interpreter::number_into(Reg& r, Value v, Type type) {
    if (v.type != type) v = convert(v, type);
    switch (type) {
        case Type::integer:
        case Type::long_:
            r.i = v.i;
            break;
        case Type::single:
            r.f = v.f;
            break;
        case Type::double_:
            r.d = v.d;
            break;
        case Type::string:
            throw BasicError{err::type_mismatch};
    }
}

// Runs a unit's operations from index `at` until control must go back to the caller. Flow::next
// means that frame.pc names a statement still to be run, because it is a tree or the allowance is
// used up; Flow::done means that the code has ended. The registers live on this call's stack and
// are lost on return, so these exits lie at statement boundaries, where no register value is
// carried on.
Interpreter::Flow Interpreter::run_compiled(Activation& frame, const CompiledUnit& unit,
                                            int32_t at) {
    // These bases are fetched once for the whole run, so neither slot table may be reallocated
    // meanwhile, not even by a tree walked from inside the code.
    const VmOp* const ops = unit.ops.data();
    const Slot* const slots = frame.slots.data();
    const Slot* const globals = globals_.data();
    // Left uninitialised for speed of entry: an operation may read only what an earlier one has
    // written.
    Reg r[vm_registers];
    // A variable's DGROUP offset: a local's from the frame's slot, a module
    // variable's fixed at compile time.
    const auto variable_offset = [&](bool local, uint16_t slot) -> uint16_t {
        // For a module variable `slot` is the address itself and not an index. Array operations
        // differ: there `slot` indexes the table of slots for both kinds.
        return local ? slots[slot].address : slot;
    };
    const auto address = [&](const VmOp& op) { return variable_offset(op.local, op.slot); };
    const auto whole_at = [&](uint16_t where, Type type) -> int32_t {
        return type == Type::integer ? variable_at<int16_t>(where) : variable_at<int32_t>(where);
    };
    // FOR: the limit and step kept, the counter set; whether the loop runs.
    const auto for_start = [&]<typename T>(const VmOp& op) {
        // Here dst is an input: it holds the step, while a holds the start and b the limit.
        const T start = number_in<T>(r[op.a]), limit = number_in<T>(r[op.b]);
        const T step = number_in<T>(r[op.dst]);
        // Limit and step are copied out of the registers because NEXT runs in a later statement.
        // Changing the variables they came from does not alter a running loop.
        frame.hidden[size_t(op.k.i)] = number_value(limit);
        frame.hidden[size_t(op.k.i) + 1] = number_value(step);
        // The counter is set even if the loop does not run: FOR I% = 5 TO 1 with step 1 leaves 5
        // in I% and skips the body.
        set_variable_at<T>(address(op), start);
        return step >= 0 ? start <= limit : start >= limit;
    };
    const auto next = [&]<typename T>(const VmOp& op) {
        return next_at<T>(address(op), frame.hidden[size_t(op.k.i)],
                          frame.hidden[size_t(op.k.i) + 1]);
    };
    // A whole variable operand: INTEGER or LONG, as the operation's kind
    // (`type`) tells.
    const auto whole_variable = [&](const VmOp& op) { return whole_at(address(op), op.type); };
    // The second whole variable operand, `right`.
    const auto right_variable = [&](const VmOp& op) {
        // The right operand carries its own type, so the two sides may differ in width, an INTEGER
        // beside a LONG.
        return whole_at(variable_offset(op.right.local, op.right.slot), op.right.type);
    };
    // The place of an element of a one-dimensional array, its subscript in `s`.
    const auto element_1 = [&](const VmOp& op, const Reg& s) -> ElementPlace {
        // The short way for one subscript. It does not look at `dimensioned` or the number of
        // dimensions as ready_array does, but relies on extent_1 alone to shut out an array
        // without elements.
        const ArrayInfo* array = (op.local ? slots : globals)[op.slot].array;
        if (!array) [[unlikely]]
            fail(err::subscript_out_of_range);
        const int64_t k = int64_t(s.i) - array->lower_1;
        // One unsigned comparison covers both ends. With lower bound 1, subscript 0 gives k = -1,
        // which as unsigned is far above any extent; subscript 5 gives k = 4 and, with 2-byte
        // elements, offset element0 + 8.
        if (uint64_t(k) >= array->extent_1) [[unlikely]]
            fail(err::subscript_out_of_range);
        return {array->segment, uint16_t(array->element0 + uint32_t(k) * array->element_bytes)};
    };
    // The handlers, in the order of the codes: each ends by going straight
    // to the next operation's, which spreads the dispatch over them all.
#define QBRUN_VM_LABEL(name) &&do_##name,
    // Addresses of labels and the computed goto are a GNU extension. A code added to
    // QBRUN_VM_CODES needs a do_ label of its name below, or this table does not compile.
    static const void* const handlers[] = {QBRUN_VM_CODES(QBRUN_VM_LABEL)};
#undef QBRUN_VM_LABEL
    // The entry lies just behind a statement mark, so `at` is at least 1. That mark is not
    // executed, and its statement is not taken from the allowance here.
    const VmOp* op = ops + at;
// Moves on before it dispatches and has no bounds test, so a unit's operations must end in one
// that leaves or jumps. The do/while lets the macro stand as a single statement after an if.
#define NEXT_OPERATION()                               \
    do {                                               \
        ++op;                                          \
        goto* handlers[static_cast<size_t>(op->code)]; \
    } while (false)
// Lands on the target itself, without stepping past it. A target that is a statement mark is
// therefore counted like one reached in sequence.
#define JUMP_TO(target)                                \
    do {                                               \
        op = ops + (target);                           \
        goto* handlers[static_cast<size_t>(op->code)]; \
    } while (false)
    // The statements that may run before the duties are due again: none
    // while they are set, else until the step count's low bits come to 1
    // (see execute); the count itself is settled when the code stops.
    const auto allowance = [&]() -> uint32_t {
        // If the low bits are 5, 4 statements are granted, and after them the bits stand at 1. Low
        // bits of 0 or 1 grant nothing, so the next mark returns to the caller.
        const auto low = uint32_t(steps_left_ & busy_step_mask);
        return duties_ || low <= 1 ? 0 : low - 1;
    };
    uint32_t granted = allowance(), left = granted;
    const auto settle = [&] {
        // With 7 granted and 4 left, 3 are taken off and 4 become the new grant. A second call
        // straight after takes off nothing, which matters when a tree walk throws: it was settled
        // before the walk and is settled again in the catch.
        steps_left_ -= granted - left;
        granted = left;
    };
    // The statement running: its place is told (frame.pc, current_) only
    // where something may look at it, before a tree is walked and when an
    // error leaves.
    const VmOp* statement = &ops[at - 1];
    bool walking = false;  // a tree walk, which tells its own place
    // A tree walked inside the code: the statement's place told first, and
    // the statements it ran (a FUNCTION's) counted before the code runs on.
    // A macro, not a lambda: with a lambda around the walk (the operation
    // taken by reference) the Shell sort ran 10% more host instructions.
#define WALK_TREE(...)                \
    do {                              \
        frame.pc = statement->target; \
        current_ = statement->instr;  \
        settle();                     \
        walking = true;               \
        __VA_ARGS__;                  \
        walking = false;              \
        granted = left = allowance(); \
    } while (false)
    // The first dispatch sits inside the try because control may not jump into a try block from
    // outside.
    try {
        goto* handlers[static_cast<size_t>(op->code)];

    // The test precedes the count, so a statement that is put off has not begun and is not charged
    // here. In a mark, `target` is the statement's place for frame.pc; in jumps and branches it is
    // an index into the operations.
    do_statement:
        if (left == 0) {
            frame.pc = op->target;
            settle();
            return Flow::next;
        }
        --left;
        statement = op;
        NEXT_OPERATION();
    // A statement with no compiled form: the caller gets it with its place set and the steps
    // before it settled. It is not charged here.
    do_tree_statement:
        frame.pc = op->target;
        settle();
        return Flow::next;
    do_leave:
        settle();
        return Flow::done;
    do_jump:
        JUMP_TO(op->target);
    // In the branches, `sense` tells which outcome jumps. For a less_k branch with 3 in the
    // register and 5 as constant the test is true: it jumps if sense is true and falls through if
    // it is false. So a > b needs no code of its own, being a <= b with sense false.
    do_branch_w:
        if ((r[op->a].i != 0) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_s:
        if ((r[op->a].f != 0) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_d:
        if ((r[op->a].d != 0) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    // The endings tell where the operands come from: w, s and d are two registers (whole, SINGLE,
    // DOUBLE), k is a register and the constant, v a register and a whole variable in memory.
    do_branch_equal_w:
        if ((r[op->a].i == r[op->b].i) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_equal_k:
        if ((r[op->a].i == op->k.i) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_equal_v:
        if ((r[op->a].i == whole_variable(*op)) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_equal_s:
        if ((r[op->a].f == r[op->b].f) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_equal_d:
        if ((r[op->a].d == r[op->b].d) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_less_w:
        if ((r[op->a].i < r[op->b].i) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_less_k:
        if ((r[op->a].i < op->k.i) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_less_v:
        if ((r[op->a].i < whole_variable(*op)) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_less_s:
        if ((r[op->a].f < r[op->b].f) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_less_d:
        if ((r[op->a].d < r[op->b].d) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_less_equal_w:
        if ((r[op->a].i <= r[op->b].i) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_less_equal_k:
        if ((r[op->a].i <= op->k.i) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_less_equal_v:
        if ((r[op->a].i <= whole_variable(*op)) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_less_equal_s:
        if ((r[op->a].f <= r[op->b].f) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_less_equal_d:
        if ((r[op->a].d <= r[op->b].d) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    // With vv and vk the left operand is a variable too, so these branches read memory directly
    // and need no register loaded beforehand.
    do_branch_equal_vv:
        if ((whole_variable(*op) == right_variable(*op)) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_equal_vk:
        if ((whole_variable(*op) == op->k.i) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_less_vv:
        if ((whole_variable(*op) < right_variable(*op)) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_less_vk:
        if ((whole_variable(*op) < op->k.i) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_less_equal_vv:
        if ((whole_variable(*op) <= right_variable(*op)) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_branch_less_equal_vk:
        if ((whole_variable(*op) <= op->k.i) == op->sense) JUMP_TO(op->target);
        NEXT_OPERATION();
    // FOR jumps when the loop does not run, to get past the body; NEXT below jumps when it goes
    // on. Both fall through otherwise.
    do_for_i:
        if (!for_start.operator()<int16_t>(*op)) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_for_l:
        if (!for_start.operator()<int32_t>(*op)) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_for_s:
        if (!for_start.operator()<float>(*op)) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_for_d:
        if (!for_start.operator()<double>(*op)) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_next_i:
        if (next.operator()<int16_t>(*op)) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_next_l:
        if (next.operator()<int32_t>(*op)) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_next_s:
        if (next.operator()<float>(*op)) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_next_d:
        if (next.operator()<double>(*op)) JUMP_TO(op->target);
        NEXT_OPERATION();
    do_constant:
        r[op->dst] = op->k;
        NEXT_OPERATION();
    do_load_i:
        r[op->dst].i = variable_at<int16_t>(address(*op));
        NEXT_OPERATION();
    do_load_l:
        r[op->dst].i = variable_at<int32_t>(address(*op));
        NEXT_OPERATION();
    do_load_s:
        r[op->dst].f = variable_at<float>(address(*op));
        NEXT_OPERATION();
    do_load_d:
        r[op->dst].d = variable_at<double>(address(*op));
        NEXT_OPERATION();
    // Cuts the register to 16 bits without a check. The operations that yield an INTEGER have
    // already tested the range, and a LONG has to pass through long_to_integer first.
    do_store_i:
        set_variable_at<int16_t>(address(*op), int16_t(r[op->a].i));
        NEXT_OPERATION();
    do_store_l:
        set_variable_at<int32_t>(address(*op), r[op->a].i);
        NEXT_OPERATION();
    do_store_s:
        set_variable_at<float>(address(*op), r[op->a].f);
        NEXT_OPERATION();
    do_store_d:
        set_variable_at<double>(address(*op), r[op->a].d);
        NEXT_OPERATION();
    // Works out an element's place as a step of its own; the load and store operations after it
    // take the place from the register and check no subscripts. The subscripts lie in op->count
    // neighbouring registers from a on.
    do_element:
        r[op->dst].place = element_at(*op, &r[op->a], slots);
        NEXT_OPERATION();
    // The result is dropped: this runs for the error it raises when the array has no elements.
    do_array_ready:
        ready_array(*op, slots);
        NEXT_OPERATION();
    do_load_element_i:
        r[op->dst].i = element_value<int16_t>(r[op->a].place);
        NEXT_OPERATION();
    do_load_element_l:
        r[op->dst].i = element_value<int32_t>(r[op->a].place);
        NEXT_OPERATION();
    do_load_element_s:
        r[op->dst].f = element_value<float>(r[op->a].place);
        NEXT_OPERATION();
    do_load_element_d:
        r[op->dst].d = element_value<double>(r[op->a].place);
        NEXT_OPERATION();
    do_store_element_i:
        set_element_value<int16_t>(r[op->a].place, int16_t(r[op->b].i));
        NEXT_OPERATION();
    do_store_element_l:
        set_element_value<int32_t>(r[op->a].place, r[op->b].i);
        NEXT_OPERATION();
    do_store_element_s:
        set_element_value<float>(r[op->a].place, r[op->b].f);
        NEXT_OPERATION();
    do_store_element_d:
        set_element_value<double>(r[op->a].place, r[op->b].d);
        NEXT_OPERATION();
    // Check, place and access in one operation, for arrays of one dimension. The store forms check
    // the subscript when the value in b has already been worked out.
    do_load_element_1_i:
        r[op->dst].i = element_value<int16_t>(element_1(*op, r[op->a]));
        NEXT_OPERATION();
    do_load_element_1_l:
        r[op->dst].i = element_value<int32_t>(element_1(*op, r[op->a]));
        NEXT_OPERATION();
    do_load_element_1_s:
        r[op->dst].f = element_value<float>(element_1(*op, r[op->a]));
        NEXT_OPERATION();
    do_load_element_1_d:
        r[op->dst].d = element_value<double>(element_1(*op, r[op->a]));
        NEXT_OPERATION();
    do_store_element_1_i:
        set_element_value<int16_t>(element_1(*op, r[op->a]), int16_t(r[op->b].i));
        NEXT_OPERATION();
    do_store_element_1_l:
        set_element_value<int32_t>(element_1(*op, r[op->a]), r[op->b].i);
        NEXT_OPERATION();
    do_store_element_1_s:
        set_element_value<float>(element_1(*op, r[op->a]), r[op->b].f);
        NEXT_OPERATION();
    do_store_element_1_d:
        set_element_value<double>(element_1(*op, r[op->a]), r[op->b].d);
        NEXT_OPERATION();
    do_load_hidden_w:
        r[op->dst].i = frame.hidden[size_t(op->k.i)].i;
        NEXT_OPERATION();
    do_load_hidden_s:
        r[op->dst].f = frame.hidden[size_t(op->k.i)].f;
        NEXT_OPERATION();
    do_load_hidden_d:
        r[op->dst].d = frame.hidden[size_t(op->k.i)].d;
        NEXT_OPERATION();
    // INTEGER and LONG load through one code but store through two, since the hidden Value must
    // carry the right type.
    do_store_hidden_i:
        frame.hidden[size_t(op->k.i)] = Value::integer(r[op->a].i);
        NEXT_OPERATION();
    do_store_hidden_l:
        frame.hidden[size_t(op->k.i)] = Value::long_(r[op->a].i);
        NEXT_OPERATION();
    do_store_hidden_s:
        frame.hidden[size_t(op->k.i)] = Value::single(r[op->a].f);
        NEXT_OPERATION();
    do_store_hidden_d:
        frame.hidden[size_t(op->k.i)] = Value::double_(r[op->a].d);
        NEXT_OPERATION();
    // The walk may run a FUNCTION and with it many statements, so the allowance is worked out anew
    // afterwards from what is left of the step count.
    do_evaluate:
        WALK_TREE(evaluate_into(r[op->dst], *op));
        NEXT_OPERATION();
    // The arguments are registers from a on. duties_ is refreshed inside the macro's argument
    // because WALK_TREE computes the new allowance right after it; set later, the allowance would
    // rest on the old duties.
    do_call_function:
        // What ran may have turned TRON or an event trap on.
        WALK_TREE(call_with_numbers(op->slot, r + op->a, r[op->dst]);
                  duties_ = per_statement_duties());
        NEXT_OPERATION();
    // Here `slot` is not a variable: it and `count` mark out a run of unit.numbers that goes with
    // the statement, together with the whole register file.
    do_let_tree:
        WALK_TREE(let_with_numbers(*op->instr, {unit.numbers.data() + op->slot, op->count}, r);
                  duties_ = per_statement_duties());
        NEXT_OPERATION();
    do_long_to_integer:
        r[op->dst].i = checked_integer(r[op->a].i);
        NEXT_OPERATION();
    // A SINGLE has 24 significant bits, so a large LONG is rounded: 16777217 becomes 16777216. The
    // conversion to DOUBLE below is exact.
    do_whole_to_single:
        r[op->dst].f = float(r[op->a].i);
        NEXT_OPERATION();
    do_whole_to_double:
        r[op->dst].d = r[op->a].i;
        NEXT_OPERATION();
    do_single_to_double:
        r[op->dst].d = r[op->a].f;
        NEXT_OPERATION();
    do_double_to_single:
        r[op->dst].f = checked_single(r[op->a].d);
        NEXT_OPERATION();
    do_single_to_long:
        r[op->dst].i = round_to_long(r[op->a].f);
        NEXT_OPERATION();
    do_double_to_long:
        r[op->dst].i = round_to_long(r[op->a].d);
        NEXT_OPERATION();
    // Rounded first and checked second: 32767.4 becomes 32767 and passes, 32767.5 becomes the even
    // 32768 and overflows.
    do_single_to_integer:
        r[op->dst].i = checked_integer(round_to_long(r[op->a].f));
        NEXT_OPERATION();
    do_double_to_integer:
        r[op->dst].i = checked_integer(round_to_long(r[op->a].d));
        NEXT_OPERATION();
    // Adding in 64 bits lets the check see the true sum: 32767 + 1 arrives as 32768 and fails. The
    // LONG forms need it most, because 32-bit signed overflow is undefined in C++.
    do_add_i:
        r[op->dst].i = checked_integer(int64_t(r[op->a].i) + r[op->b].i);
        NEXT_OPERATION();
    do_add_l:
        r[op->dst].i = checked_long(int64_t(r[op->a].i) + r[op->b].i);
        NEXT_OPERATION();
    // The sum is formed as a float; if it is too large it becomes infinite, and checked_single
    // reports that.
    do_add_s:
        r[op->dst].f = checked_single(r[op->a].f + r[op->b].f);
        NEXT_OPERATION();
    do_add_d:
        r[op->dst].d = checked_double(r[op->a].d + r[op->b].d);
        NEXT_OPERATION();
    do_subtract_i:
        r[op->dst].i = checked_integer(int64_t(r[op->a].i) - r[op->b].i);
        NEXT_OPERATION();
    do_subtract_l:
        r[op->dst].i = checked_long(int64_t(r[op->a].i) - r[op->b].i);
        NEXT_OPERATION();
    do_subtract_s:
        r[op->dst].f = checked_single(r[op->a].f - r[op->b].f);
        NEXT_OPERATION();
    do_subtract_d:
        r[op->dst].d = checked_double(r[op->a].d - r[op->b].d);
        NEXT_OPERATION();
    do_multiply_i:
        r[op->dst].i = checked_integer(int64_t(r[op->a].i) * r[op->b].i);
        NEXT_OPERATION();
    // The largest product of two LONGs is 2^62, so 64 bits hold it whatever the operands are.
    do_multiply_l:
        r[op->dst].i = checked_long(int64_t(r[op->a].i) * r[op->b].i);
        NEXT_OPERATION();
    do_multiply_s:
        r[op->dst].f = checked_single(r[op->a].f * r[op->b].f);
        NEXT_OPERATION();
    do_multiply_d:
        r[op->dst].d = checked_double(r[op->a].d * r[op->b].d);
        NEXT_OPERATION();
    // Without this test x / 0 would be infinite and show up as an overflow instead of a division
    // by zero. A negative zero compares equal to 0 and is caught too.
    do_divide_s:
        if (r[op->b].f == 0) fail(err::division_by_zero);
        r[op->dst].f = checked_single(double(r[op->a].f) / double(r[op->b].f));
        NEXT_OPERATION();
    do_divide_d:
        if (r[op->b].d == 0) fail(err::division_by_zero);
        r[op->dst].d = checked_double(r[op->a].d / r[op->b].d);
        NEXT_OPERATION();
    do_int_divide_i:
        r[op->dst].i = checked_integer(whole_quotient(r[op->a].i, r[op->b].i, false));
        NEXT_OPERATION();
    do_int_divide_l:
        r[op->dst].i = checked_long(whole_quotient(r[op->a].i, r[op->b].i, false));
        NEXT_OPERATION();
    do_mod_i:
        r[op->dst].i = checked_integer(whole_quotient(r[op->a].i, r[op->b].i, true));
        NEXT_OPERATION();
    do_mod_l:
        r[op->dst].i = checked_long(whole_quotient(r[op->a].i, r[op->b].i, true));
        NEXT_OPERATION();
    // Both codes take their operands as DOUBLE and differ only in the type the result is checked
    // and stored in: 10 ^ 39 overflows as SINGLE but fits a DOUBLE.
    do_power_s:
    do_power_d : {
        // Tested up front because pow gives infinity for 0 ^ -1, which the checks below would
        // report as an overflow.
        if (r[op->a].d == 0 && r[op->b].d < 0) fail(err::division_by_zero);
        const double v = std::pow(r[op->a].d, r[op->b].d);
        // pow gives NaN for a negative base with a fractional exponent, such as -8 ^ 0.5. This
        // must come before the range checks, which would call it an overflow.
        if (std::isnan(v)) fail(err::illegal_function_call);
        if (op->code == Code::power_d)
            r[op->dst].d = checked_double(v);
        else
            r[op->dst].f = checked_single(v);
        NEXT_OPERATION();
    }
    // The right operand is read from the variable in memory, which saves a load operation; the
    // range check is that of the result's type, as in the register forms.
    do_add_iv:
        r[op->dst].i = checked_integer(int64_t(r[op->a].i) + whole_variable(*op));
        NEXT_OPERATION();
    do_add_lv:
        r[op->dst].i = checked_long(int64_t(r[op->a].i) + whole_variable(*op));
        NEXT_OPERATION();
    do_subtract_iv:
        r[op->dst].i = checked_integer(int64_t(r[op->a].i) - whole_variable(*op));
        NEXT_OPERATION();
    do_subtract_lv:
        r[op->dst].i = checked_long(int64_t(r[op->a].i) - whole_variable(*op));
        NEXT_OPERATION();
    do_multiply_iv:
        r[op->dst].i = checked_integer(int64_t(r[op->a].i) * whole_variable(*op));
        NEXT_OPERATION();
    do_multiply_lv:
        r[op->dst].i = checked_long(int64_t(r[op->a].i) * whole_variable(*op));
        NEXT_OPERATION();
    // Both operands skip the registers. The cast on the left one makes the whole operation 64-bit,
    // so it has to stay when these lines are changed.
    do_add_ivv:
        r[op->dst].i = checked_integer(int64_t(whole_variable(*op)) + right_variable(*op));
        NEXT_OPERATION();
    do_add_ivk:
        r[op->dst].i = checked_integer(int64_t(whole_variable(*op)) + op->k.i);
        NEXT_OPERATION();
    do_add_lvv:
        r[op->dst].i = checked_long(int64_t(whole_variable(*op)) + right_variable(*op));
        NEXT_OPERATION();
    do_add_lvk:
        r[op->dst].i = checked_long(int64_t(whole_variable(*op)) + op->k.i);
        NEXT_OPERATION();
    do_subtract_ivv:
        r[op->dst].i = checked_integer(int64_t(whole_variable(*op)) - right_variable(*op));
        NEXT_OPERATION();
    do_subtract_ivk:
        r[op->dst].i = checked_integer(int64_t(whole_variable(*op)) - op->k.i);
        NEXT_OPERATION();
    do_subtract_lvv:
        r[op->dst].i = checked_long(int64_t(whole_variable(*op)) - right_variable(*op));
        NEXT_OPERATION();
    do_subtract_lvk:
        r[op->dst].i = checked_long(int64_t(whole_variable(*op)) - op->k.i);
        NEXT_OPERATION();
    do_multiply_ivv:
        r[op->dst].i = checked_integer(int64_t(whole_variable(*op)) * right_variable(*op));
        NEXT_OPERATION();
    do_multiply_ivk:
        r[op->dst].i = checked_integer(int64_t(whole_variable(*op)) * op->k.i);
        NEXT_OPERATION();
    do_multiply_lvv:
        r[op->dst].i = checked_long(int64_t(whole_variable(*op)) * right_variable(*op));
        NEXT_OPERATION();
    do_multiply_lvk:
        r[op->dst].i = checked_long(int64_t(whole_variable(*op)) * op->k.i);
        NEXT_OPERATION();
    do_add_ik:
        r[op->dst].i = checked_integer(int64_t(r[op->a].i) + op->k.i);
        NEXT_OPERATION();
    do_add_lk:
        r[op->dst].i = checked_long(int64_t(r[op->a].i) + op->k.i);
        NEXT_OPERATION();
    do_subtract_ik:
        r[op->dst].i = checked_integer(int64_t(r[op->a].i) - op->k.i);
        NEXT_OPERATION();
    do_subtract_lk:
        r[op->dst].i = checked_long(int64_t(r[op->a].i) - op->k.i);
        NEXT_OPERATION();
    do_multiply_ik:
        r[op->dst].i = checked_integer(int64_t(r[op->a].i) * op->k.i);
        NEXT_OPERATION();
    do_multiply_lk:
        r[op->dst].i = checked_long(int64_t(r[op->a].i) * op->k.i);
        NEXT_OPERATION();
    // The constant goes through whole_quotient as well, so a constant 0 is still a division by
    // zero.
    do_int_divide_ik:
        r[op->dst].i = checked_integer(whole_quotient(r[op->a].i, op->k.i, false));
        NEXT_OPERATION();
    do_int_divide_lk:
        r[op->dst].i = checked_long(whole_quotient(r[op->a].i, op->k.i, false));
        NEXT_OPERATION();
    do_mod_ik:
        r[op->dst].i = checked_integer(whole_quotient(r[op->a].i, op->k.i, true));
        NEXT_OPERATION();
    do_mod_lk:
        r[op->dst].i = checked_long(whole_quotient(r[op->a].i, op->k.i, true));
        NEXT_OPERATION();
    // One code serves INTEGER and LONG. INTEGERs are held with their sign extended, and bitwise
    // operations on two such numbers give another, so no range check is needed.
    do_and_w:
        r[op->dst].i = r[op->a].i & r[op->b].i;
        NEXT_OPERATION();
    do_or_w:
        r[op->dst].i = r[op->a].i | r[op->b].i;
        NEXT_OPERATION();
    do_xor_w:
        r[op->dst].i = r[op->a].i ^ r[op->b].i;
        NEXT_OPERATION();
    // EQV sets the bits in which both sides agree: 12 EQV 10 is ~(1100 xor 1010) = ~6 = -7.
    do_eqv_w:
        r[op->dst].i = ~(r[op->a].i ^ r[op->b].i);
        NEXT_OPERATION();
    // IMP clears a bit only where the left has it and the right does not: -1 IMP 0 is 0, while 0
    // IMP 0 is -1.
    do_imp_w:
        r[op->dst].i = ~r[op->a].i | r[op->b].i;
        NEXT_OPERATION();
    // True is -1, all bits set, so that the bitwise NOT, AND and OR also work as logic: ~(-1) is
    // 0.
    do_compare_w:
        r[op->dst].i = holds(op->relation, r[op->a].i, r[op->b].i) ? -1 : 0;
        NEXT_OPERATION();
    do_compare_s:
        r[op->dst].i = holds(op->relation, r[op->a].f, r[op->b].f) ? -1 : 0;
        NEXT_OPERATION();
    do_compare_d:
        r[op->dst].i = holds(op->relation, r[op->a].d, r[op->b].d) ? -1 : 0;
        NEXT_OPERATION();
    // Checked because -(-32768) is 32768, one more than an INTEGER holds. The floating-point forms
    // need no check, as their range is symmetric.
    do_negate_i:
        r[op->dst].i = checked_integer(-int64_t(r[op->a].i));
        NEXT_OPERATION();
    do_negate_l:
        r[op->dst].i = checked_long(-int64_t(r[op->a].i));
        NEXT_OPERATION();
    do_negate_s:
        r[op->dst].f = -r[op->a].f;
        NEXT_OPERATION();
    do_negate_d:
        r[op->dst].d = -r[op->a].d;
        NEXT_OPERATION();
    do_not_w:
        r[op->dst].i = ~r[op->a].i;
        NEXT_OPERATION();
    // INT goes down and FIX below goes towards zero: -2.5 gives -3 here and -2 there. The cast
    // back to float loses nothing, since the whole part of a SINGLE is itself a SINGLE.
    do_int_s:
        r[op->dst].f = float(checked_double(std::floor(double(r[op->a].f))));
        NEXT_OPERATION();
    do_int_d:
        r[op->dst].d = checked_double(std::floor(r[op->a].d));
        NEXT_OPERATION();
    do_fix_s:
        r[op->dst].f = float(checked_double(std::trunc(double(r[op->a].f))));
        NEXT_OPERATION();
    do_fix_d:
        r[op->dst].d = checked_double(std::trunc(r[op->a].d));
        NEXT_OPERATION();
    // The lowest value has no positive partner, so the absolute value of -32768 overflows; the
    // check is made just for negative numbers.
    do_abs_i:
        r[op->dst].i = r[op->a].i < 0 ? checked_integer(-int64_t(r[op->a].i)) : r[op->a].i;
        NEXT_OPERATION();
    do_abs_l:
        r[op->dst].i = r[op->a].i < 0 ? checked_long(-int64_t(r[op->a].i)) : r[op->a].i;
        NEXT_OPERATION();
    do_abs_s:
        r[op->dst].f = r[op->a].f < 0 ? -r[op->a].f : r[op->a].f;
        NEXT_OPERATION();
    do_abs_d:
        r[op->dst].d = r[op->a].d < 0 ? -r[op->a].d : r[op->a].d;
        NEXT_OPERATION();
    // The result goes to the whole-number member for all three operand types.
    do_sgn_w:
        r[op->dst].i = r[op->a].i > 0 ? 1 : r[op->a].i < 0 ? -1 : 0;
        NEXT_OPERATION();
    do_sgn_s:
        r[op->dst].i = r[op->a].f > 0 ? 1 : r[op->a].f < 0 ? -1 : 0;
        NEXT_OPERATION();
    do_sgn_d:
        r[op->dst].i = r[op->a].d > 0 ? 1 : r[op->a].d < 0 ? -1 : 0;
        NEXT_OPERATION();
    // The argument is read as a DOUBLE even for the SINGLE form; the last parameter tells
    // number_function which of the two is wanted.
    do_math_s:
        r[op->dst].f = float(number_function(op->function, r[op->a].d, false));
        NEXT_OPERATION();
    do_math_d:
        r[op->dst].d = number_function(op->function, r[op->a].d, true);
        NEXT_OPERATION();
    } catch (...) {
        // Between walks frame.pc and current_ may still name an earlier statement, so the failing
        // one is filled in here. If a tree walk threw, the place it told is kept.
        if (!walking) {
            frame.pc = statement->target;
            current_ = statement->instr;
        }
        // The statements run since the last settlement are charged even though the code leaves by
        // an error.
        settle();
        throw;
    }
#undef NEXT_OPERATION
#undef JUMP_TO
#undef WALK_TREE
}

}  // namespace qbkit::qbrun
