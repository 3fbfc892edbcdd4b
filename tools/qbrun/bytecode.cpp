// The compiler from a unit's instructions to typed register code: the type
// of every expression worked out from its operands, as value.cpp promotes
// them, and an operation of that type for each node. A node whose type
// depends on its value at run time, or that the code does not cover, is
// walked as a tree (Code::evaluate) inside typed code when its own type is
// known, and makes its instruction run as a tree when it is not.
#include "tools/qbrun/bytecode.h"

#include <algorithm>
#include <array>

namespace qbkit::qbrun {

namespace {

using MaybeType = std::optional<Type>;

bool is_whole(Type t) {
    return t == Type::integer || t == Type::long_;
}
Type wider(Type a, Type b) {
    return static_cast<int>(a) >= static_cast<int>(b) ? a : b;
}
bool numeric_storage(const Storage& s) {
    return s.fixed_bytes == 0 && !s.is_record() && is_numeric(s.type);
}
bool numeric(MaybeType t) {
    return t && is_numeric(*t);
}
bool whole(MaybeType t) {
    return t && is_whole(*t);
}

// The functions the typed code works out itself.
constexpr Builtin native_functions[] = {
    Builtin::int_, Builtin::fix, Builtin::cint, Builtin::clng, Builtin::csng,
    Builtin::cdbl, Builtin::abs, Builtin::sgn,  Builtin::sqr,  Builtin::log,
    Builtin::sin,  Builtin::cos, Builtin::tan,  Builtin::atn,  Builtin::exp,
};
bool native_function(Builtin f) {
    return std::find(std::begin(native_functions), std::end(native_functions), f) !=
           std::end(native_functions);
}

// The functions of a number that answer in SINGLE, or DOUBLE for a DOUBLE.
constexpr Builtin math_functions[] = {Builtin::sqr, Builtin::log, Builtin::sin, Builtin::cos,
                                      Builtin::tan, Builtin::atn, Builtin::exp};
bool is_math(Builtin f) {
    return std::find(std::begin(math_functions), std::end(math_functions), f) !=
           std::end(math_functions);
}

// The functions whose value has one type, whatever their arguments.
struct FunctionType {
    Builtin function;
    Type type;
};
// clang-format off
constexpr FunctionType function_types[] = {
    {Builtin::cint,     Type::integer}, {Builtin::sgn,     Type::integer},
    {Builtin::len,      Type::integer}, {Builtin::asc,     Type::integer},
    {Builtin::instr,    Type::integer}, {Builtin::peek,    Type::integer},
    {Builtin::csrlin,   Type::integer}, {Builtin::pos,     Type::integer},
    {Builtin::err,      Type::integer}, {Builtin::eof,     Type::integer},
    {Builtin::freefile, Type::integer}, {Builtin::inp,     Type::integer},
    {Builtin::cvi,      Type::integer}, {Builtin::lbound,  Type::integer},
    {Builtin::ubound,   Type::integer}, {Builtin::clng,    Type::long_},
    {Builtin::loc,      Type::long_},   {Builtin::lof,     Type::long_},
    {Builtin::seek,     Type::long_},   {Builtin::fre,     Type::long_},
    {Builtin::cvl,      Type::long_},   {Builtin::csng,    Type::single},
    {Builtin::timer,    Type::single},  {Builtin::rnd,     Type::single},
    {Builtin::cvs,      Type::single},  {Builtin::cvsmbf,  Type::single},
    {Builtin::cdbl,     Type::double_}, {Builtin::val,     Type::double_},
    {Builtin::cvd,      Type::double_}, {Builtin::cvdmbf,  Type::double_},
};
// clang-format on

// The type a built-in function answers with, where it does not depend on
// the value; `arg` is the type of its first argument.
MaybeType function_type(Builtin f, MaybeType arg) {
    if (f == Builtin::int_ || f == Builtin::fix || f == Builtin::abs)
        return numeric(arg) ? arg : std::nullopt;
    if (is_math(f)) {
        if (!numeric(arg)) return std::nullopt;
        return arg == Type::double_ ? Type::double_ : Type::single;
    }
    for (const FunctionType& t : function_types)
        if (t.function == f) return t.type;
    return std::nullopt;
}

bool is_comparison(BinaryOp op) {
    return op >= BinaryOp::equal && op <= BinaryOp::greater_equal;
}
bool is_logical(BinaryOp op) {
    return op >= BinaryOp::and_ && op <= BinaryOp::imp;
}

Relation relation_of(BinaryOp op) {
    return static_cast<Relation>(static_cast<int>(op) - static_cast<int>(BinaryOp::equal));
}

// The type of an expression's value where the operands alone decide it;
// nothing where its value does (NOT, \, MOD and the logical operators of
// SINGLE or DOUBLE operands answer INTEGER or LONG by the result's size).
MaybeType type_of(const Expr& e, const Program& program) {
    switch (e.kind) {
        case ExprKind::constant:
            return e.constant->type;
        case ExprKind::variable:
        case ExprKind::element:
        case ExprKind::field:
            return numeric_storage(e.var) ? e.var.type : Type::string;
        case ExprKind::paren:
            return type_of(*e.args[0], program);
        case ExprKind::unary: {
            const MaybeType t = type_of(*e.args[0], program);
            if (e.unary_op == UnaryOp::not_) return whole(t) ? t : std::nullopt;
            return numeric(t) ? t : std::nullopt;
        }
        case ExprKind::binary: {
            const MaybeType a = type_of(*e.args[0], program);
            const MaybeType b = type_of(*e.args[1], program);
            if (!a || !b)
                return is_comparison(e.binary_op) ? MaybeType(Type::integer) : std::nullopt;
            if (*a == Type::string || *b == Type::string) {
                if (is_comparison(e.binary_op)) return Type::integer;
                return e.binary_op == BinaryOp::add ? MaybeType(Type::string) : std::nullopt;
            }
            const Type w = wider(*a, *b);
            const BinaryOp op = e.binary_op;
            if (is_comparison(op)) return Type::integer;
            if (op == BinaryOp::divide || op == BinaryOp::power)
                return w == Type::double_ ? Type::double_ : Type::single;
            if (op == BinaryOp::int_divide || op == BinaryOp::mod || is_logical(op))
                return is_whole(w) ? MaybeType(w) : std::nullopt;
            return w;
        }
        case ExprKind::builtin:
            return function_type(e.builtin,
                                 e.args.empty() ? std::nullopt : type_of(*e.args[0], program));
        case ExprKind::user_function:
            return program.procedures[size_t(e.procedure)].result_type;
        case ExprKind::whole_array:
            break;
    }
    return std::nullopt;
}

// An instruction the code does not take: it runs as a tree.
struct NotCompiled {};

class Compiler {
  public:
    Compiler(const Unit& unit, const Program& program, std::span<const uint16_t> globals)
        : unit_(unit), program_(program), globals_(globals) {}

    CompiledUnit run() {
        out_.entry.resize(unit_.code.size());
        for (size_t pc = 0; pc < unit_.code.size(); ++pc) instruction(unit_.code[pc], int(pc));
        for (const auto& [op, pc] : jumps_) out_.ops[op].target = out_.entry[size_t(pc)];
        return std::move(out_);
    }

  private:
    struct Operand {
        uint8_t reg = 0;
        Type type = Type::integer;
    };

    void instruction(const Instr& in, int pc) {
        out_.entry[size_t(pc)] = int32_t(out_.ops.size());
        VmOp mark;
        mark.code = Code::tree_statement;
        mark.target = pc;
        mark.instr = &in;
        out_.ops.push_back(mark);
        ops_.clear();
        jumps_here_.clear();
        local_jumps_.clear();
        top_ = 0;
        try {
            body(in);
        } catch (const NotCompiled&) {
            return;
        }
        out_.ops.back().compiled = true;
        out_.ops.back().code = Code::statement;
        const size_t base = out_.ops.size();
        for (const auto& [op, target] : jumps_here_) jumps_.emplace_back(base + op, target);
        for (const auto& [op, target] : local_jumps_) ops_[op].target = int32_t(base + target);
        out_.ops.insert(out_.ops.end(), ops_.begin(), ops_.end());
    }

    void body(const Instr& in) {
        switch (in.op) {
            case Op::let:
                return let(in);
            case Op::jump:
                emit(Code::jump);
                return jumps_to(in.target_pc);
            case Op::jump_if_false:
                return condition(*in.args[0], in.jump_when_true, in.target_pc);
            case Op::for_next:
                return next(in);
            case Op::for_init:
                return for_start(in);
            case Op::set_hidden:
                return select_subject(in);
            case Op::case_test:
                return case_test(in);
            case Op::return_procedure:
                emit(Code::leave);
                return;
            case Op::gosub:
            case Op::return_:
            case Op::end:
            case Op::dim:
            case Op::redim:
            case Op::erase:
            case Op::call:
            case Op::print:
            case Op::input:
            case Op::line_input:
            case Op::read:
            case Op::restore:
            case Op::open:
            case Op::close:
            case Op::input_file:
            case Op::write:
            case Op::get_put:
            case Op::field:
            case Op::seek:
            case Op::on_error:
            case Op::resume:
            case Op::on_event:
            case Op::event_switch:
            case Op::key:
            case Op::chain:
            case Op::run:
            case Op::statement:
                break;
        }
        throw NotCompiled{};
    }

    VmOp& emit(Code code, uint8_t dst = 0, uint8_t a = 0, uint8_t b = 0) {
        VmOp& op = ops_.emplace_back();
        op.code = code;
        op.dst = dst;
        op.a = a;
        op.b = b;
        return op;
    }
    // The last operation emitted jumps to the instruction `target_pc`.
    void jumps_to(int target_pc) { jumps_here_.emplace_back(ops_.size() - 1, target_pc); }

    uint8_t take_register() {
        if (top_ >= vm_registers) throw NotCompiled{};
        return uint8_t(top_++);
    }

    // A variable's address: a module variable's fixed offset, else its
    // slot in the running frame.
    void address(VmOp& op, const VarRef& var) {
        op.local = !var.global;
        op.slot = var.global ? globals_[var.index] : var.index;
    }
    // An array's slot, of the module or of the running frame.
    static void array_slot(VmOp& op, const VarRef& var) {
        op.local = !var.global;
        op.slot = var.index;
    }

    // A LET of a number compiles; any other (a string, a record, a field, or a
    // value the code does not cover) is walked as a tree without leaving the
    // typed code, so that the statements around it run on.
    // The number operands of the string functions the tree takes in, worked
    // out here first, as INTEGER, in the registers from 0.
    void let(const Instr& in) {
        try {
            return numeric_let(in);
        } catch (const NotCompiled&) {
            ops_.clear();
            top_ = 0;
        }
        std::vector<const Expr*> numbers = numbers_worked_first(in);
        try {
            for (size_t i = 0; i < numbers.size(); ++i)
                if (converted(expression(*numbers[i]), Type::integer).reg != i) throw NotCompiled{};
        } catch (const NotCompiled&) {
            ops_.clear();
            top_ = 0;
            numbers.clear();
        }
        VmOp& op = emit(Code::let_tree);
        op.instr = &in;
        op.count = uint8_t(numbers.size());
        op.slot = uint16_t(out_.numbers.size());
        out_.numbers.insert(out_.numbers.end(), numbers.begin(), numbers.end());
    }

    // A string read where it lies, with no error and nothing else run.
    static bool quiet_text(const Expr& e) {
        if (e.kind == ExprKind::constant) return e.constant->is_string();
        return e.kind == ExprKind::variable && e.var.type == Type::string && !e.var.is_record();
    }
    // The number operand of a string LET that the tree works out before
    // anything that can fail or run a program's code, so that working it out
    // first changes no order: the first of MID$, LEFT$ or RIGHT$ of a quiet
    // text (MID$'s start is checked before its length is worked out), or that
    // of CHR$ or SPACE$; the function the whole value or added to a quiet
    // text, the target a simple variable. A constant is left to the tree.
    static std::vector<const Expr*> numbers_worked_first(const Instr& in) {
        if (in.target->kind != ExprKind::variable || in.target->var.type != Type::string) return {};
        const Expr* value = in.args[0].get();
        if (value->kind == ExprKind::binary && value->binary_op == BinaryOp::add &&
            quiet_text(*value->args[0]))
            value = value->args[1].get();
        if (value->kind != ExprKind::builtin) return {};
        const auto& a = value->args;
        const Builtin f = value->builtin;
        const Expr* number = nullptr;
        if ((f == Builtin::mid || f == Builtin::left || f == Builtin::right) && quiet_text(*a[0]))
            number = a[1].get();
        else if (f == Builtin::chr || f == Builtin::space)
            number = a[0].get();
        if (!number || number->kind == ExprKind::constant) return {};
        return {number};
    }

    void numeric_let(const Instr& in) {
        const Expr& target = *in.target;
        if (!numeric_storage(target.var) ||
            (target.kind != ExprKind::variable && target.kind != ExprKind::element))
            throw NotCompiled{};
        const Type type = target.var.type;
        // The value first, then the element's place, as the tree does.
        const Operand value = converted(expression(*in.args[0]), type);
        if (target.kind == ExprKind::variable) {
            address(emit(typed(Code::store_i, type), 0, value.reg), target.var);
            return;
        }
        access_element(target, false, value.reg);
    }

    // The kinds of a compare-and-branch, in the order of each relation's family.
    enum class BranchKind : uint8_t {
        registers,
        constant,
        variable,
        singles,
        doubles,
        variables,
        variable_constant
    };
    static constexpr int branch_kinds = 7;

    // A compare-and-branch of the `relation` and kind, as one of equal, less
    // and less_equal: whole numbers by turning the sense (they are ordered
    // throughout), floating point by swapping the operands (a > b is b < a
    // for every pair of floats), not-equal by turning the sense.
    VmOp& compare_branch(BinaryOp relation, BranchKind kind, bool sense, uint8_t a, uint8_t b) {
        const bool whole_kind = kind != BranchKind::singles && kind != BranchKind::doubles;
        int family = 0;  // equal, less, less_equal
        bool turned = false, swapped = false;
        switch (relation_of(relation)) {
            case Relation::not_equal:
                turned = true;
                break;
            case Relation::less:
                family = 1;
                break;
            case Relation::less_equal:
                family = 2;
                break;
            case Relation::greater:
                family = whole_kind ? 2 : 1;
                turned = whole_kind;
                swapped = !whole_kind;
                break;
            case Relation::greater_equal:
                family = whole_kind ? 1 : 2;
                turned = whole_kind;
                swapped = !whole_kind;
                break;
            case Relation::equal:
                break;
        }
        VmOp& op = emit(Code(static_cast<int>(Code::branch_equal_w) + family * branch_kinds +
                             static_cast<int>(kind)),
                        0, swapped ? b : a, swapped ? a : b);
        op.sense = turned ? !sense : sense;
        return op;
    }

    void condition(const Expr& e, bool sense, int target_pc) {
        const Expr& c = e.kind == ExprKind::paren ? *e.args[0] : e;
        if (c.kind == ExprKind::binary && is_comparison(c.binary_op)) {
            const MaybeType a = type_of(*c.args[0], program_);
            const MaybeType b = type_of(*c.args[1], program_);
            const Expr& right_side = *c.args[1];
            const Expr& left_side = *c.args[0];
            if (whole_variable(left_side) &&
                (whole_variable(right_side) ||
                 (whole(b) && right_side.kind == ExprKind::constant))) {
                const bool constant = right_side.kind == ExprKind::constant;
                VmOp& op = compare_branch(
                    c.binary_op, constant ? BranchKind::variable_constant : BranchKind::variables,
                    sense, 0, 0);
                variable_operands(op, left_side, right_side);
                return jumps_to(target_pc);
            }
            if (whole(a) && whole(b) && right_side.kind == ExprKind::constant) {
                const Operand left = expression(*c.args[0]);
                compare_branch(c.binary_op, BranchKind::constant, sense, left.reg, 0).k.i =
                    right_side.constant->i;
                return jumps_to(target_pc);
            }
            if (whole(a) && whole_variable(right_side)) {
                const Operand left = expression(*c.args[0]);
                VmOp& op = compare_branch(c.binary_op, BranchKind::variable, sense, left.reg, 0);
                address(op, right_side.var);
                op.type = right_side.var.type;
                return jumps_to(target_pc);
            }
            if (numeric(a) && numeric(b)) {
                const auto [left, right, type] = compared(c);
                const BranchKind kind = is_whole(type)         ? BranchKind::registers
                                        : type == Type::single ? BranchKind::singles
                                                               : BranchKind::doubles;
                compare_branch(c.binary_op, kind, sense, left, right);
                return jumps_to(target_pc);
            }
        }
        const Operand v = expression(e);
        if (!is_numeric(v.type)) throw NotCompiled{};
        emit(by_kind(Code::branch_w, v.type), 0, v.reg).sense = sense;
        jumps_to(target_pc);
    }

    // SELECT CASE of a number: the value kept as the hidden value, its type
    // noted for the CASE tests that follow.
    void select_subject(const Instr& in) {
        subject_types_[size_t(in.hidden)] = std::nullopt;
        if (in.selects_branch) throw NotCompiled{};  // ON n: rounded and checked by the tree
        const Operand v = expression(*in.args[0]);
        emit(typed(Code::store_hidden_i, v.type), 0, v.reg).k.i = in.hidden;
        subject_types_[size_t(in.hidden)] = v.type;
    }

    // CASE: each item in turn against the subject, on to the next
    // instruction (the case's statements) at the first that matches, else
    // to target_pc. A range is low <= subject and subject <= high.
    void case_test(const Instr& in) {
        const MaybeType subject = subject_types_[size_t(in.hidden)];
        if (!subject) throw NotCompiled{};
        const int body = int(&in - unit_.code.data()) + 1;
        for (const CaseItem& item : in.detail().cases) {
            switch (item.kind) {
                case CaseKind::equal:
                    compare_subject(in, *subject, BinaryOp::equal, *item.low, true);
                    jumps_to(body);
                    break;
                case CaseKind::is:
                    compare_subject(in, *subject, item.op, *item.low, true);
                    jumps_to(body);
                    break;
                case CaseKind::range: {
                    compare_subject(in, *subject, BinaryOp::greater_equal, *item.low, false);
                    const size_t below = ops_.size() - 1;
                    compare_subject(in, *subject, BinaryOp::less_equal, *item.high, true);
                    jumps_to(body);
                    local_jumps_.emplace_back(below, ops_.size());
                    break;
                }
            }
        }
        emit(Code::jump);
        jumps_to(in.target_pc);
    }

    // A compare-and-branch of the subject with `e`, as binary() compares
    // them; the branch's target is the caller's to set.
    void compare_subject(const Instr& in, Type subject, BinaryOp relation, const Expr& e,
                         bool sense) {
        if (!numeric(type_of(e, program_))) throw NotCompiled{};
        top_ = 0;
        Operand a{take_register(), subject};
        emit(by_kind(Code::load_hidden_w, subject), a.reg).k.i = in.hidden;
        Operand b = expression(e);
        const Type w = wider(a.type, b.type);
        a = converted(a, w);
        b = converted(b, w);
        const BranchKind kind = is_whole(w)         ? BranchKind::registers
                                : w == Type::single ? BranchKind::singles
                                                    : BranchKind::doubles;
        compare_branch(relation, kind, sense, a.reg, b.reg);
    }

    // FOR of a simple variable: the start, the limit and the step (1 when
    // left out) worked out in turn, each converted to the counter's type.
    void for_start(const Instr& in) {
        const Expr& counter = *in.target;
        if (counter.kind != ExprKind::variable || !numeric_storage(counter.var))
            throw NotCompiled{};
        const Type type = counter.var.type;
        const Operand start = converted(expression(*in.args[0]), type);
        const Operand limit = converted(expression(*in.args[1]), type);
        Operand step{};
        if (in.args[2]) {
            step = converted(expression(*in.args[2]), type);
        } else {
            step = {take_register(), Type::integer};
            emit(Code::constant, step.reg).k.i = 1;
            step = converted(step, type);
        }
        VmOp& op = emit(typed(Code::for_i, type), step.reg, start.reg, limit.reg);
        address(op, counter.var);
        op.k.i = in.hidden;
        jumps_to(in.target_pc);
    }

    void next(const Instr& in) {
        const Expr& counter = *in.target;
        if (counter.kind != ExprKind::variable || !numeric_storage(counter.var))
            throw NotCompiled{};
        VmOp& op = emit(typed(Code::next_i, counter.var.type));
        address(op, counter.var);
        op.k.i = in.hidden;
        jumps_to(in.target_pc);
    }

    // --- expressions: each leaves its value in the register it returns,
    // the lowest it took; the ones above are free again.

    Operand expression(const Expr& e) {
        const MaybeType type = type_of(e, program_);
        if (!numeric(type)) throw NotCompiled{};
        if (e.kind == ExprKind::user_function && numbers_by_value(e)) return call(e, *type);
        if (!native(e)) return evaluated(e, *type);
        switch (e.kind) {
            case ExprKind::constant: {
                const uint8_t r = take_register();
                VmOp& op = emit(Code::constant, r);
                switch (*type) {
                    case Type::integer:
                    case Type::long_:
                        op.k.i = e.constant->i;
                        break;
                    case Type::single:
                        op.k.f = e.constant->f;
                        break;
                    case Type::double_:
                        op.k.d = e.constant->d;
                        break;
                    case Type::string:
                        throw NotCompiled{};
                }
                return {r, *type};
            }
            case ExprKind::variable: {
                const uint8_t r = take_register();
                address(emit(typed(Code::load_i, *type), r), e.var);
                return {r, *type};
            }
            case ExprKind::element:
                return {access_element(e, true), *type};
            case ExprKind::paren:
                return expression(*e.args[0]);
            case ExprKind::unary: {
                const Operand v = expression(*e.args[0]);
                emit(e.unary_op == UnaryOp::not_ ? Code::not_w : typed(Code::negate_i, v.type),
                     v.reg, v.reg);
                return v;
            }
            case ExprKind::binary:
                return binary(e, *type);
            case ExprKind::builtin:
                return function(e, *type);
            case ExprKind::field:
            case ExprKind::whole_array:
            case ExprKind::user_function:
                break;
        }
        throw NotCompiled{};
    }

    // Whether the node itself becomes typed operations (its operands may
    // still be walked as trees).
    bool native(const Expr& e) const {
        switch (e.kind) {
            case ExprKind::constant:
            case ExprKind::variable:
            case ExprKind::paren:
            case ExprKind::unary:
                return true;
            case ExprKind::element:
                return e.args.size() <= UINT8_MAX &&
                       std::all_of(e.args.begin(), e.args.end(), [&](const ExprPtr& a) {
                           return numeric(type_of(*a, program_));
                       });
            case ExprKind::binary:
                return numeric(type_of(*e.args[0], program_)) &&
                       numeric(type_of(*e.args[1], program_));
            case ExprKind::builtin:
                return native_function(e.builtin) && e.args.size() == 1 &&
                       numeric(type_of(*e.args[0], program_));
            case ExprKind::field:
            case ExprKind::whole_array:
            case ExprKind::user_function:
                return false;
        }
        return false;
    }

    // A FUNCTION call whose arguments are all numbers passed by value, of
    // parameters that are numbers.
    bool numbers_by_value(const Expr& e) const {
        const Procedure& p = program_.procedures[size_t(e.procedure)];
        if (p.params.size() != e.args.size()) return false;
        for (size_t i = 0; i < p.params.size(); ++i) {
            const Param& param = p.params[i];
            const Expr& arg = *e.args[i];
            if (param.array || !numeric_storage(param) || arg.is_reference() ||
                arg.kind == ExprKind::whole_array || !numeric(type_of(arg, program_)))
                return false;
        }
        return true;
    }
    // The arguments worked out in turn, each converted to its parameter's
    // type, then the call; its value where the first argument was.
    Operand call(const Expr& e, Type type) {
        const Procedure& p = program_.procedures[size_t(e.procedure)];
        const auto first = uint8_t(top_);
        for (size_t i = 0; i < e.args.size(); ++i)
            if (converted(expression(*e.args[i]), p.params[i].type).reg != first + i)
                throw NotCompiled{};
        const uint8_t r = e.args.empty() ? take_register() : first;
        VmOp& op = emit(Code::call_function, r, first);
        op.slot = uint16_t(e.procedure);
        op.type = type;
        top_ = r + 1;
        return {r, type};
    }

    Operand evaluated(const Expr& e, Type type) {
        const uint8_t r = take_register();
        VmOp& op = emit(Code::evaluate, r);
        op.expr = &e;
        op.type = type;
        return {r, type};
    }

    // The subscripts of an element into the registers from the one it
    // returns, each as a LONG.
    uint8_t subscripts(const Expr& e) {
        // Subscripts that walk a tree (a FUNCTION call among them) run after
        // the array is looked at, as the tree walker has it; typed ones
        // before, as QuickBASIC's code works a subscript out and then checks it.
        const size_t ready_at = ops_.size();
        VmOp& ready = emit(Code::array_ready);
        array_slot(ready, e.var);
        ready.count = uint8_t(e.args.size());
        const uint8_t first = uint8_t(top_);
        for (const ExprPtr& subscript : e.args) converted(expression(*subscript), Type::long_);
        const bool walks =
            std::any_of(ops_.begin() + ptrdiff_t(ready_at), ops_.end(), [](const VmOp& op) {
                return op.code == Code::evaluate || op.code == Code::call_function;
            });
        if (!walks) ops_.erase(ops_.begin() + ptrdiff_t(ready_at));
        if (e.args.empty()) take_register();
        top_ = first + 1;
        return first;
    }

    // An element's value (`load`, the register it is in) or its store
    // (`store` from `value`), of a one-dimensional array in one operation.
    uint8_t access_element(const Expr& e, bool load, uint8_t value = 0) {
        const Type type = e.var.type;
        const uint8_t first = subscripts(e);
        if (e.args.size() == 1) {
            const Code code =
                load ? typed(Code::load_element_1_i, type) : typed(Code::store_element_1_i, type);
            array_slot(emit(code, first, first, value), e.var);
            return first;
        }
        VmOp& place = emit(Code::element, first, first);
        array_slot(place, e.var);
        place.count = uint8_t(e.args.size());
        if (load)
            emit(typed(Code::load_element_i, type), first, first);
        else
            emit(typed(Code::store_element_i, type), 0, first, value);
        return first;
    }

    // Both sides of a comparison in the type it compares in.
    struct Compared {
        uint8_t left = 0, right = 0;
        Type type = Type::integer;
    };
    Compared compared(const Expr& e) {
        Operand a = expression(*e.args[0]);
        Operand b = expression(*e.args[1]);
        const Type w = wider(a.type, b.type);
        a = converted(a, w);
        b = converted(b, w);
        top_ = a.reg + 1;
        return {a.reg, b.reg, w};
    }

    Operand binary(const Expr& e, Type type) {
        const BinaryOp op = e.binary_op;
        if (is_comparison(op)) {
            const Compared c = compared(e);
            emit(by_kind(Code::compare_w, c.type), c.left, c.left, c.right).relation =
                relation_of(op);
            return {c.left, Type::integer};
        }
        const Expr& right = *e.args[1];
        const Expr& left = *e.args[0];
        if (is_whole(type) && whole_variable(left) && has_variable_form(op) &&
            (whole_variable(right) || right.kind == ExprKind::constant)) {
            const bool constant = right.kind == ExprKind::constant;
            const uint8_t r = take_register();
            VmOp& both = emit(variable_form(operator_code(op, type), constant ? 2 : 1), r);
            variable_operands(both, left, right);
            return {r, type};
        }
        if (is_whole(type) && whole_variable(right) && has_variable_form(op)) {
            const Operand a = expression(*e.args[0]);
            VmOp& with_variable = emit(variable_form(operator_code(op, type), 0), a.reg, a.reg);
            address(with_variable, right.var);
            with_variable.type = right.var.type;
            return {a.reg, type};
        }
        if (is_whole(type) && right.kind == ExprKind::constant && has_constant_form(op)) {
            const Operand a = expression(*e.args[0]);
            VmOp& with_constant = emit(constant_form(operator_code(op, type)), a.reg, a.reg);
            with_constant.k.i = right.constant->i;
            return {a.reg, type};
        }
        Operand a = expression(*e.args[0]);
        Operand b = expression(*e.args[1]);
        // The operands in the type the operation works in: the powers and
        // DOUBLE division in double, SINGLE division in float.
        const bool in_double = op == BinaryOp::power || type == Type::double_;
        const Type work = in_double ? Type::double_ : is_whole(type) ? Type::long_ : type;
        a = converted(a, work);
        b = converted(b, work);
        top_ = a.reg + 1;
        emit(operator_code(op, type), a.reg, a.reg, b.reg);
        return {a.reg, type};
    }

    static bool whole_variable(const Expr& e) {
        return e.kind == ExprKind::variable && numeric_storage(e.var) && is_whole(e.var.type);
    }
    static bool has_variable_form(BinaryOp op) {
        return op == BinaryOp::add || op == BinaryOp::subtract || op == BinaryOp::multiply;
    }
    // A form of a whole operator's code with variable operands: 0 the
    // right one a variable, 1 both, 2 the left one with a constant.
    static Code variable_form(Code code, int form) {
        static constexpr std::array<Code, 4> forms[] = {
            {Code::add_i, Code::add_iv, Code::add_ivv, Code::add_ivk},
            {Code::add_l, Code::add_lv, Code::add_lvv, Code::add_lvk},
            {Code::subtract_i, Code::subtract_iv, Code::subtract_ivv, Code::subtract_ivk},
            {Code::subtract_l, Code::subtract_lv, Code::subtract_lvv, Code::subtract_lvk},
            {Code::multiply_i, Code::multiply_iv, Code::multiply_ivv, Code::multiply_ivk},
            {Code::multiply_l, Code::multiply_lv, Code::multiply_lvv, Code::multiply_lvk},
        };
        for (const auto& f : forms)
            if (f[0] == code) return f[size_t(form) + 1];
        throw NotCompiled{};
    }
    // A left variable operand in the operation's own fields, the right one
    // (a variable or a constant) in its union.
    void variable_operands(VmOp& op, const Expr& left, const Expr& right) {
        address(op, left.var);
        op.type = left.var.type;
        if (right.kind == ExprKind::constant) {
            op.k.i = right.constant->i;
            return;
        }
        VmOp second;
        address(second, right.var);
        op.right = {second.slot, second.local, right.var.type};
    }
    static bool has_constant_form(BinaryOp op) {
        return op == BinaryOp::add || op == BinaryOp::subtract || op == BinaryOp::multiply ||
               op == BinaryOp::int_divide || op == BinaryOp::mod;
    }
    // The form with a constant right operand of a whole operator's code.
    static Code constant_form(Code code) {
        static constexpr std::pair<Code, Code> forms[] = {
            {Code::add_i, Code::add_ik},
            {Code::add_l, Code::add_lk},
            {Code::subtract_i, Code::subtract_ik},
            {Code::subtract_l, Code::subtract_lk},
            {Code::multiply_i, Code::multiply_ik},
            {Code::multiply_l, Code::multiply_lk},
            {Code::int_divide_i, Code::int_divide_ik},
            {Code::int_divide_l, Code::int_divide_lk},
            {Code::mod_i, Code::mod_ik},
            {Code::mod_l, Code::mod_lk},
        };
        for (const auto& [general, with_constant] : forms)
            if (general == code) return with_constant;
        throw NotCompiled{};
    }
    static Code operator_code(BinaryOp op, Type type) {
        switch (op) {
            case BinaryOp::add:
                return typed(Code::add_i, type);
            case BinaryOp::subtract:
                return typed(Code::subtract_i, type);
            case BinaryOp::multiply:
                return typed(Code::multiply_i, type);
            case BinaryOp::divide:
                return type == Type::double_ ? Code::divide_d : Code::divide_s;
            case BinaryOp::power:
                return type == Type::double_ ? Code::power_d : Code::power_s;
            case BinaryOp::int_divide:
                return type == Type::integer ? Code::int_divide_i : Code::int_divide_l;
            case BinaryOp::mod:
                return type == Type::integer ? Code::mod_i : Code::mod_l;
            case BinaryOp::and_:
                return Code::and_w;
            case BinaryOp::or_:
                return Code::or_w;
            case BinaryOp::xor_:
                return Code::xor_w;
            case BinaryOp::eqv:
                return Code::eqv_w;
            case BinaryOp::imp:
                return Code::imp_w;
            case BinaryOp::equal:
            case BinaryOp::not_equal:
            case BinaryOp::less:
            case BinaryOp::less_equal:
            case BinaryOp::greater:
            case BinaryOp::greater_equal:
                break;
        }
        throw NotCompiled{};
    }

    Operand function(const Expr& e, Type type) {
        Operand v = expression(*e.args[0]);
        const Builtin f = e.builtin;
        if (f == Builtin::int_ || f == Builtin::fix) {
            if (is_whole(v.type)) return v;
            emit(by_float(f == Builtin::int_ ? Code::int_s : Code::fix_s, v.type), v.reg, v.reg);
            return v;
        }
        if (f == Builtin::abs) {
            emit(typed(Code::abs_i, v.type), v.reg, v.reg);
            return v;
        }
        if (f == Builtin::sgn) {
            emit(by_kind(Code::sgn_w, v.type), v.reg, v.reg);
            return {v.reg, Type::integer};
        }
        if (!is_math(f)) return converted(v, type);  // CINT, CLNG, CSNG, CDBL
        // SQR ... EXP take the argument's number as a double.
        const bool of_double = v.type == Type::double_;
        v = converted(v, Type::double_);
        emit(of_double ? Code::math_d : Code::math_s, v.reg, v.reg).function = f;
        return {v.reg, type};
    }

    // The value converted to `type`, as an assignment to it converts.
    Operand converted(Operand v, Type type) {
        const Code code = conversion(v.type, type);
        if (code != Code::statement) emit(code, v.reg, v.reg);
        return {v.reg, type};
    }
    static Code conversion(Type from, Type to) {
        if (from == to || (is_whole(from) && to == Type::long_)) return Code::statement;
        switch (to) {
            case Type::integer:
                return from == Type::long_    ? Code::long_to_integer
                       : from == Type::single ? Code::single_to_integer
                                              : Code::double_to_integer;
            case Type::long_:
                return from == Type::single ? Code::single_to_long : Code::double_to_long;
            case Type::single:
                return from == Type::double_ ? Code::double_to_single : Code::whole_to_single;
            case Type::double_:
                return from == Type::single ? Code::single_to_double : Code::whole_to_double;
            case Type::string:
                break;
        }
        throw NotCompiled{};
    }

    // The code of the family `first` (its _i, _l, _s, _d members in turn)
    // for the type.
    static Code typed(Code first, Type type) {
        if (type == Type::string) throw NotCompiled{};
        return Code(static_cast<int>(first) + static_cast<int>(type));
    }
    // Of a family of _w, _s, _d members.
    static Code by_kind(Code first, Type type) {
        if (type == Type::string) throw NotCompiled{};
        const int kind = is_whole(type) ? 0 : type == Type::single ? 1 : 2;
        return Code(static_cast<int>(first) + kind);
    }
    // Of a family of _s, _d members.
    static Code by_float(Code first, Type type) {
        return Code(static_cast<int>(first) + (type == Type::double_ ? 1 : 0));
    }

    const Unit& unit_;
    const Program& program_;
    std::span<const uint16_t> globals_;
    CompiledUnit out_;
    std::vector<VmOp> ops_;  // of the instruction being compiled
    // Jumps to patch with their target instruction's mark: of the whole
    // unit by operation index, of this instruction by index in ops_.
    std::vector<std::pair<size_t, int>> jumps_, jumps_here_;
    // Jumps inside this instruction: from an operation to another, by their
    // indexes in ops_.
    std::vector<std::pair<size_t, size_t>> local_jumps_;
    // The type of each SELECT CASE subject kept by typed code, by hidden value.
    std::vector<MaybeType> subject_types_ = std::vector<MaybeType>(size_t(unit_.hidden_count));
    int top_ = 0;  // the lowest free register
};

}  // namespace

CompiledUnit compile_unit(const Unit& unit, const Program& program,
                          std::span<const uint16_t> global_addresses) {
    return Compiler(unit, program, global_addresses).run();
}

}  // namespace qbkit::qbrun
