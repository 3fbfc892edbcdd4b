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
    return false;
}

// One step of a FOR loop of the type T: the counter moved by the step,
// in the arithmetic and with the overflow of its type, and whether the
// loop goes on.
template <typename T, typename Wide>
bool counted_step(T& counter, T step, T limit, Wide low, Wide high) {
    const Wide moved = Wide(counter) + Wide(step);
    if (!(moved >= low && moved <= high)) throw BasicError{err::overflow};
    counter = T(moved);
    return step >= 0 ? counter <= limit : counter >= limit;
}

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

[[noreturn]] void fail(int code) {
    throw BasicError{code};
}

// a \ b, or a MOD b, in 64 bits (-32768 \ -1 fits); Division by zero for b = 0.
int64_t whole_quotient(int32_t a, int32_t b, bool remainder) {
    if (b == 0) [[unlikely]]
        fail(err::division_by_zero);
    return remainder ? int64_t(a) % b : int64_t(a) / b;
}

}  // namespace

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

const CompiledUnit* Interpreter::compiled_code(const Unit& unit) {
    if (!compiled_on_) return nullptr;
    const auto& procedures = program_.procedures;
    size_t number = 0;  // the module's
    if (&unit != &program_.main) {
        if (procedures.empty()) return nullptr;
        // A procedure's unit: its place in the vector of procedures.
        const auto first = reinterpret_cast<uintptr_t>(&procedures.front().unit);
        const auto at = reinterpret_cast<uintptr_t>(&unit);
        number = (at - first) / sizeof(Procedure) + 1;
        if (at < first || number > procedures.size() || &procedures[number - 1].unit != &unit)
            return nullptr;
    }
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
    uint32_t index = 0, scale = 1;
    for (size_t d = 0; d < op.count; ++d) {
        const int64_t i = int64_t(subscripts[d].i) - a.lower[d];
        if (i < 0 || i >= a.extent[d]) throw BasicError{err::subscript_out_of_range};
        index += uint32_t(i) * scale;
        scale *= uint32_t(a.extent[d]);
    }
    return {a.segment, uint16_t(a.element0 + index * a.element_bytes)};
}

void Interpreter::evaluate_into(Reg& r, const VmOp& op) {
    Value v = eval(*op.expr);
    if (v.type != op.type) v = convert(v, op.type);
    switch (op.type) {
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
    // What ran may have turned TRON or an event trap on.
    duties_ = per_statement_duties();
}

void Interpreter::run_compiled(Activation& frame, const CompiledUnit& unit, int32_t at) {
    const std::vector<Instr>& code = frame.unit->code;
    const VmOp* const ops = unit.ops.data();
    const Slot* const slots = frame.slots.data();
    Reg r[vm_registers];
    const auto address = [&](const VmOp& op) -> uint16_t {
        return op.local ? slots[op.slot].address : op.slot;
    };
    const auto next = [&]<typename T>(const VmOp& op) {
        return next_at<T>(address(op), frame.hidden[size_t(op.k.i)],
                          frame.hidden[size_t(op.k.i) + 1]);
    };
    for (int32_t i = at;;) {
        const VmOp& op = ops[i++];
        Reg& dst = r[op.dst];
        const Reg& a = r[op.a];
        const Reg& b = r[op.b];
        switch (op.code) {
            case Code::statement:
                // The duties of the statement: the step limit and the
                // frontend's turn are due when the count's low bits are 0 or
                // 1 (see execute), the rest while they are set.
                frame.pc = op.target;
                if (!op.compiled || duties_ || (steps_left_ & busy_step_mask) <= 1) return;
                --steps_left_;
                current_ = &code[size_t(op.target)];
                break;
            case Code::jump:
                i = op.target;
                break;
            case Code::branch_w:
                if ((a.i != 0) == op.sense) i = op.target;
                break;
            case Code::branch_s:
                if ((a.f != 0) == op.sense) i = op.target;
                break;
            case Code::branch_d:
                if ((a.d != 0) == op.sense) i = op.target;
                break;
            case Code::compare_branch_w:
                if (holds(op.relation, a.i, b.i) == op.sense) i = op.target;
                break;
            case Code::compare_branch_k:
                if (holds(op.relation, a.i, op.k.i) == op.sense) i = op.target;
                break;
            case Code::compare_branch_s:
                if (holds(op.relation, a.f, b.f) == op.sense) i = op.target;
                break;
            case Code::compare_branch_d:
                if (holds(op.relation, a.d, b.d) == op.sense) i = op.target;
                break;
            case Code::next_i:
                if (next.operator()<int16_t>(op)) i = op.target;
                break;
            case Code::next_l:
                if (next.operator()<int32_t>(op)) i = op.target;
                break;
            case Code::next_s:
                if (next.operator()<float>(op)) i = op.target;
                break;
            case Code::next_d:
                if (next.operator()<double>(op)) i = op.target;
                break;
            case Code::constant:
                dst = op.k;
                break;
            case Code::load_i:
                dst.i = variable_at<int16_t>(address(op));
                break;
            case Code::load_l:
                dst.i = variable_at<int32_t>(address(op));
                break;
            case Code::load_s:
                dst.f = variable_at<float>(address(op));
                break;
            case Code::load_d:
                dst.d = variable_at<double>(address(op));
                break;
            case Code::store_i:
                set_variable_at<int16_t>(address(op), int16_t(a.i));
                break;
            case Code::store_l:
                set_variable_at<int32_t>(address(op), a.i);
                break;
            case Code::store_s:
                set_variable_at<float>(address(op), a.f);
                break;
            case Code::store_d:
                set_variable_at<double>(address(op), a.d);
                break;
            case Code::element:
                dst.place = element_at(op, &a, slots);
                break;
            case Code::element_1: {
                const ArrayInfo* array = (op.local ? slots : globals_.data())[op.slot].array;
                if (!array || !array->dimensioned || array->extent.size() != 1) [[unlikely]]
                    fail(err::subscript_out_of_range);
                const int64_t k = int64_t(a.i) - array->lower[0];
                if (k < 0 || k >= array->extent[0]) [[unlikely]]
                    fail(err::subscript_out_of_range);
                dst.place = {array->segment,
                             uint16_t(array->element0 + uint32_t(k) * array->element_bytes)};
                break;
            }
            case Code::array_ready:
                ready_array(op, slots);
                break;
            case Code::load_element_i:
                dst.i = element_value<int16_t>(a.place);
                break;
            case Code::load_element_l:
                dst.i = element_value<int32_t>(a.place);
                break;
            case Code::load_element_s:
                dst.f = element_value<float>(a.place);
                break;
            case Code::load_element_d:
                dst.d = element_value<double>(a.place);
                break;
            case Code::store_element_i:
                set_element_value<int16_t>(a.place, int16_t(b.i));
                break;
            case Code::store_element_l:
                set_element_value<int32_t>(a.place, b.i);
                break;
            case Code::store_element_s:
                set_element_value<float>(a.place, b.f);
                break;
            case Code::store_element_d:
                set_element_value<double>(a.place, b.d);
                break;
            case Code::evaluate:
                evaluate_into(dst, op);
                break;
            case Code::long_to_integer:
                dst.i = checked_integer(a.i);
                break;
            case Code::whole_to_single:
                dst.f = float(a.i);
                break;
            case Code::whole_to_double:
                dst.d = a.i;
                break;
            case Code::single_to_double:
                dst.d = a.f;
                break;
            case Code::double_to_single:
                dst.f = checked_single(a.d);
                break;
            case Code::single_to_long:
                dst.i = round_to_long(a.f);
                break;
            case Code::double_to_long:
                dst.i = round_to_long(a.d);
                break;
            case Code::single_to_integer:
                dst.i = checked_integer(round_to_long(a.f));
                break;
            case Code::double_to_integer:
                dst.i = checked_integer(round_to_long(a.d));
                break;
            case Code::add_i:
                dst.i = checked_integer(int64_t(a.i) + b.i);
                break;
            case Code::add_l:
                dst.i = checked_long(int64_t(a.i) + b.i);
                break;
            case Code::add_s:
                dst.f = checked_single(a.f + b.f);
                break;
            case Code::add_d:
                dst.d = checked_double(a.d + b.d);
                break;
            case Code::subtract_i:
                dst.i = checked_integer(int64_t(a.i) - b.i);
                break;
            case Code::subtract_l:
                dst.i = checked_long(int64_t(a.i) - b.i);
                break;
            case Code::subtract_s:
                dst.f = checked_single(a.f - b.f);
                break;
            case Code::subtract_d:
                dst.d = checked_double(a.d - b.d);
                break;
            case Code::multiply_i:
                dst.i = checked_integer(int64_t(a.i) * b.i);
                break;
            case Code::multiply_l:
                dst.i = checked_long(int64_t(a.i) * b.i);
                break;
            case Code::multiply_s:
                dst.f = checked_single(a.f * b.f);
                break;
            case Code::multiply_d:
                dst.d = checked_double(a.d * b.d);
                break;
            case Code::divide_s:
                if (b.f == 0) fail(err::division_by_zero);
                dst.f = checked_single(double(a.f) / double(b.f));
                break;
            case Code::divide_d:
                if (b.d == 0) fail(err::division_by_zero);
                dst.d = checked_double(a.d / b.d);
                break;
            case Code::int_divide_i:
                dst.i = checked_integer(whole_quotient(a.i, b.i, false));
                break;
            case Code::int_divide_l:
                dst.i = checked_long(whole_quotient(a.i, b.i, false));
                break;
            case Code::mod_i:
                dst.i = checked_integer(whole_quotient(a.i, b.i, true));
                break;
            case Code::mod_l:
                dst.i = checked_long(whole_quotient(a.i, b.i, true));
                break;
            case Code::power_s:
            case Code::power_d: {
                if (a.d == 0 && b.d < 0) fail(err::division_by_zero);
                const double v = std::pow(a.d, b.d);
                if (std::isnan(v)) fail(err::illegal_function_call);
                if (op.code == Code::power_d)
                    dst.d = checked_double(v);
                else
                    dst.f = checked_single(v);
                break;
            }
            case Code::add_ik:
                dst.i = checked_integer(int64_t(a.i) + op.k.i);
                break;
            case Code::add_lk:
                dst.i = checked_long(int64_t(a.i) + op.k.i);
                break;
            case Code::subtract_ik:
                dst.i = checked_integer(int64_t(a.i) - op.k.i);
                break;
            case Code::subtract_lk:
                dst.i = checked_long(int64_t(a.i) - op.k.i);
                break;
            case Code::multiply_ik:
                dst.i = checked_integer(int64_t(a.i) * op.k.i);
                break;
            case Code::multiply_lk:
                dst.i = checked_long(int64_t(a.i) * op.k.i);
                break;
            case Code::int_divide_ik:
                dst.i = checked_integer(whole_quotient(a.i, op.k.i, false));
                break;
            case Code::int_divide_lk:
                dst.i = checked_long(whole_quotient(a.i, op.k.i, false));
                break;
            case Code::mod_ik:
                dst.i = checked_integer(whole_quotient(a.i, op.k.i, true));
                break;
            case Code::mod_lk:
                dst.i = checked_long(whole_quotient(a.i, op.k.i, true));
                break;
            case Code::and_w:
                dst.i = a.i & b.i;
                break;
            case Code::or_w:
                dst.i = a.i | b.i;
                break;
            case Code::xor_w:
                dst.i = a.i ^ b.i;
                break;
            case Code::eqv_w:
                dst.i = ~(a.i ^ b.i);
                break;
            case Code::imp_w:
                dst.i = ~a.i | b.i;
                break;
            case Code::compare_w:
                dst.i = holds(op.relation, a.i, b.i) ? -1 : 0;
                break;
            case Code::compare_s:
                dst.i = holds(op.relation, a.f, b.f) ? -1 : 0;
                break;
            case Code::compare_d:
                dst.i = holds(op.relation, a.d, b.d) ? -1 : 0;
                break;
            case Code::negate_i:
                dst.i = checked_integer(-int64_t(a.i));
                break;
            case Code::negate_l:
                dst.i = checked_long(-int64_t(a.i));
                break;
            case Code::negate_s:
                dst.f = -a.f;
                break;
            case Code::negate_d:
                dst.d = -a.d;
                break;
            case Code::not_w:
                dst.i = ~a.i;
                break;
            case Code::int_s:
                dst.f = float(checked_double(std::floor(double(a.f))));
                break;
            case Code::int_d:
                dst.d = checked_double(std::floor(a.d));
                break;
            case Code::fix_s:
                dst.f = float(checked_double(std::trunc(double(a.f))));
                break;
            case Code::fix_d:
                dst.d = checked_double(std::trunc(a.d));
                break;
            case Code::abs_i:
                dst.i = a.i < 0 ? checked_integer(-int64_t(a.i)) : a.i;
                break;
            case Code::abs_l:
                dst.i = a.i < 0 ? checked_long(-int64_t(a.i)) : a.i;
                break;
            case Code::abs_s:
                dst.f = a.f < 0 ? -a.f : a.f;
                break;
            case Code::abs_d:
                dst.d = a.d < 0 ? -a.d : a.d;
                break;
            case Code::sgn_w:
                dst.i = a.i > 0 ? 1 : a.i < 0 ? -1 : 0;
                break;
            case Code::sgn_s:
                dst.i = a.f > 0 ? 1 : a.f < 0 ? -1 : 0;
                break;
            case Code::sgn_d:
                dst.i = a.d > 0 ? 1 : a.d < 0 ? -1 : 0;
                break;
            case Code::math_s:
                dst.f = float(number_function(op.function, a.d, false));
                break;
            case Code::math_d:
                dst.d = number_function(op.function, a.d, true);
                break;
        }
    }
}

}  // namespace qbkit::qbrun
