// CALL: of the program's own SUBs and FUNCTIONs, with arguments by
// reference, and of library routines, with argument addresses as QuickBASIC
// passes them. Also the check of library CALLs before the program runs.
#include <algorithm>
#include <functional>
#include <vector>

#include "corelib/corelib.h"
#include "daylib/daylib.h"
#include "errlib/errlib.h"
#include "formlib/formlib.h"
#include "host/errors.h"
#include "tools/qbrun/interpreter.h"
#include "tools/qbrun/libraries.h"
#include "tools/qbrun/stack.h"

namespace qbkit::qbrun {

namespace {

using host::BasicError;
namespace err = host::basic_error;

// The shape of a CALL's argument list: which arguments are whole arrays.
host::Signature signature_of(const std::vector<ExprPtr>& args) {
    host::Signature call{uint16_t(std::min<size_t>(args.size(), UINT16_MAX)), 0};
    for (size_t n = 0; n < args.size() && n < host::Signature::most_arrays; ++n)
        if (args[n]->kind == ExprKind::whole_array) call.whole_arrays |= 1u << n;
    return call;
}

}  // namespace

namespace {
std::vector<const host::Library*>& known() {
    static std::vector<const host::Library*> all = {&corelib::library(), &formlib::library(),
                                                    &errlib::library(), &daylib::library()};
    return all;
}
}  // namespace

std::span<const host::Library* const> known_libraries() {
    return known();
}

void add_known_library(const host::Library& library) {
    known().push_back(&library);
}

const host::Library* library_named(std::string_view name) {
    for (const host::Library* library : known_libraries())
        if (library->name == name) return library;
    return nullptr;
}

std::optional<CallProblem> check_library_calls(const Program& program,
                                               std::span<const host::Library* const> loaded) {
    host::Resolver resolver;
    for (const host::Library* library : loaded) resolver.add(*library);
    const auto check_unit = [&](const Unit& unit) -> std::optional<CallProblem> {
        for (const Instr& in : unit.code) {
            if (in.op != Op::call || in.procedure >= 0) continue;
            host::Resolution target = resolver.resolve(in.text, signature_of(in.args));
            if (!target.routine) return CallProblem{std::move(target.refusal), in.pos};
        }
        return std::nullopt;
    };
    if (auto problem = check_unit(program.main)) return problem;
    for (const Procedure& p : program.procedures)
        if (auto problem = check_unit(p.unit)) return problem;
    return std::nullopt;
}

void Interpreter::call(const Instr& in) {
    if (in.procedure >= 0)
        call_procedure(in.procedure, in.args);
    else
        call_library(in);
}

namespace {

// Storage that lives for one call: temporaries and a procedure's locals.
class CallStorage {
  public:
    explicit CallStorage(std::function<void(uint16_t, const Storage&)> release)
        : release_(std::move(release)) {}
    ~CallStorage() {
        for (auto it = held_.rbegin(); it != held_.rend(); ++it) release_(it->first, it->second);
    }
    CallStorage(const CallStorage&) = delete;
    CallStorage& operator=(const CallStorage&) = delete;
    void hold(uint16_t address, const Storage& storage) { held_.emplace_back(address, storage); }

  private:
    std::function<void(uint16_t, const Storage&)> release_;
    std::vector<std::pair<uint16_t, Storage>> held_;
};

}  // namespace

void Interpreter::call_library(const Instr& in) {
    CallStorage temporaries([this](uint16_t a, const Storage& s) { release_variable(a, s); });
    host::Arguments arguments;
    arguments.reserve(signature_of(in.args).words());
    for (const ExprPtr& arg : in.args) {
        if (arg->kind == ExprKind::whole_array) {
            arguments.add_array(host_.array(array_of(arg->var).descriptor));
        } else if (arg->is_reference()) {
            arguments.add(address_of(*arg));
        } else {
            // A value, not a variable: the routine gets the address of a copy.
            const Value v = eval(*arg);
            const uint16_t temporary = allocate_variable(v.type);
            temporaries.hold(temporary, v.type);
            store(temporary, v.type, v);
            arguments.add(temporary);
        }
    }
    const host::CallResult result = host_.call(in.text, arguments);
    if (!result.ok) throw CallError{result.message, &in};
}

Value Interpreter::call_procedure(int procedure, const std::vector<ExprPtr>& args) {
    const Procedure& p = program_.procedures[size_t(procedure)];
    // Procedures nest on the C++ stack: a call past its budget ends as Out
    // of stack space instead.
    const char here = 0;
    const auto used = reinterpret_cast<uintptr_t>(stack_base_) - reinterpret_cast<uintptr_t>(&here);
    if (stack_base_ && used > call_stack_budget) throw BasicError{err::out_of_stack_space};
    Frame frame;
    frame.unit = &p.unit;
    frame.slots.assign(p.unit.vars.size(), Slot{});
    frame.hidden.resize(size_t(p.unit.hidden_count));
    CallStorage storage([this](uint16_t a, const Storage& s) { release_variable(a, s); });
    std::vector<bool> is_param(p.unit.vars.size(), false);
    // Arguments are worked out in the caller's frame.
    for (size_t i = 0; i < p.params.size(); ++i) {
        const Param& param = p.params[i];
        const Expr& arg = *args[i];
        Slot& s = frame.slots[param.slot];
        is_param[param.slot] = true;
        if (param.array) {
            if (arg.kind != ExprKind::whole_array || arg.var.type != param.type ||
                arg.var.record != param.record)
                throw BasicError{err::type_mismatch};
            array_object(arg.var);
            s = slot(arg.var);
        } else if (arg.is_reference() && Storage(arg.var) == Storage(param) && !p.by_value) {
            s.address = address_of(arg);
        } else {
            if (arg.kind == ExprKind::whole_array) throw BasicError{err::type_mismatch};
            if (param.is_record()) throw BasicError{err::type_mismatch};
            const Value v = convert(eval(arg), param.type);
            s.address = allocate_variable(param);
            storage.hold(s.address, param);
            store(s.address, param, v);
        }
    }
    for (size_t i = 0; i < p.unit.vars.size(); ++i) {
        if (is_param[i] || p.unit.vars[i].array) continue;
        frame.slots[i].address = allocate_variable(p.unit.vars[i]);
        storage.hold(frame.slots[i].address, p.unit.vars[i]);
    }
    Frame* const caller = frame_;
    struct Leave {
        Interpreter& self;
        Frame& frame;
        Frame* caller;
        const std::vector<bool>& is_param;
        ~Leave() {
            // Arrays dimensioned by this invocation go with it.
            for (size_t i = 0; i < frame.slots.size(); ++i)
                if (!is_param[i] && frame.slots[i].array) self.free_array(*frame.slots[i].array);
            self.pending_gosubs_ -= frame.gosubs.size();  // EXIT SUB inside a GOSUB
            self.frame_ = caller;
        }
    } leave{*this, frame, caller, is_param};
    // In a procedure that is not STATIC its arrays are dynamic.
    for (size_t i = 0; i < p.unit.vars.size(); ++i)
        if (p.unit.vars[i].implicit_dimensions != 0)
            dimension_implicitly(frame.slots[i], p.unit.vars[i], false);
    frame_ = &frame;
    execute(frame);
    return p.is_function ? load(frame.slots[p.result_slot].address, p.result_type) : Value{};
}

}  // namespace qbkit::qbrun
