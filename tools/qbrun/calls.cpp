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
#include "host/text.h"
#include "tools/qbrun/interpreter.h"
#include "tools/qbrun/libraries.h"
#include "tools/qbrun/stack.h"

namespace qbkit::qbrun {

namespace {

using host::BasicError;
namespace err = host::basic_error;

// The shape of a CALL's argument list: which arguments are whole arrays.
host::Signature signature_of(const ExprList& args) {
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
        if (host::same_upper(library->name, name)) return library;
    return nullptr;
}

std::optional<CallProblem> check_library_calls(const Program& program,
                                               std::span<const host::Library* const> loaded,
                                               SharedNames shared,
                                               std::vector<std::string>* notes) {
    host::Resolver resolver;
    if (shared == SharedNames::first_named_wins) resolver.prefer_first_added();
    for (const host::Library* library : loaded) resolver.add(*library);
    const auto check_unit = [&](const Unit& unit) -> std::optional<CallProblem> {
        for (const Instr& in : unit.code) {
            if (in.op != Op::call || in.detail().procedure >= 0) continue;
            host::Resolution target = resolver.resolve(in.detail().text, signature_of(in.args));
            if (!target.routine) return CallProblem{std::move(target.refusal), in.pos};
            if (!notes) continue;
            std::string note = resolver.settled_by_order(in.detail().text);
            if (!note.empty() && std::find(notes->begin(), notes->end(), note) == notes->end())
                notes->push_back(std::move(note));
        }
        return std::nullopt;
    };
    if (auto problem = check_unit(program.main)) return problem;
    for (const Procedure& p : program.procedures)
        if (auto problem = check_unit(p.unit)) return problem;
    return std::nullopt;
}

void Interpreter::call(const Instr& in) {
    if (in.detail().procedure >= 0)
        call_procedure(in.detail().procedure, in.args);
    else
        call_library(in);
}

namespace {

// What a compiled call of a SUB, FUNCTION or DEF FN takes of the stack
// besides its arguments' addresses and its frame: the far return address,
// and BP, SI and DI saved by the procedure's entry.
constexpr uint16_t call_overhead_bytes = 10;
constexpr uint16_t argument_address_bytes = 2;

uint16_t word_rounded(uint32_t bytes) {
    return uint16_t((bytes + 1) & ~1u);
}

}  // namespace

// The copies of values a library routine is given live on the stack
// below SP while it runs, as the compiled CALL puts them there.
void Interpreter::call_library(const Instr& in) {
    // A value, or an element of a far array (whose routine needs a near
    // address): a copy on the stack, the element's copied back afterwards.
    struct Copy {
        Value value;
        Storage storage;
        std::optional<Place> back;
    };
    std::vector<Copy> copies;
    uint32_t bytes = 0;
    for (const ExprPtr& arg : in.args) {
        if (arg->kind == ExprKind::whole_array) continue;
        if (arg->is_reference()) {
            const Place at = place_of(*arg);
            if (at.segment == ds_) continue;
            copies.push_back({load(at, arg->var), arg->var, at});
        } else {
            const Value v = eval(*arg);
            copies.push_back({v, v.type, std::nullopt});
        }
        bytes += word_rounded(copies.back().storage.bytes());
    }
    const uint16_t caller_sp = host_.stack_pointer();
    std::vector<uint16_t> strings;
    struct Leave {
        Interpreter& self;
        const std::vector<uint16_t>& strings;
        uint16_t caller_sp;
        ~Leave() {
            for (const uint16_t descriptor : strings) self.host_.clear_string(descriptor);
            self.host_.set_stack_pointer(caller_sp);
        }
    } leave{*this, strings, caller_sp};
    uint16_t at = host_.push_stack(uint16_t(bytes));
    host::Arguments arguments;
    arguments.reserve(signature_of(in.args).words());
    std::vector<uint16_t> copied_to;
    auto copy = copies.begin();
    for (const ExprPtr& arg : in.args) {
        if (arg->kind == ExprKind::whole_array) {
            arguments.add_array(host_.array(array_of(arg->var).descriptor));
        } else if (arg->is_reference() && place_of(*arg).segment == ds_) {
            arguments.add(address_of(*arg));
        } else {
            if (copy->storage.has_descriptor()) strings.push_back(at);
            store(at, copy->storage, copy->value);
            copied_to.push_back(at);
            arguments.add(at);
            at = uint16_t(at + word_rounded(copy->storage.bytes()));
            ++copy;
        }
    }
    const host::CallResult result = host_.call(in.detail().text, arguments);
    if (!result.ok) throw CallError{result.message, &in};
    for (size_t i = 0; i < copies.size(); ++i)
        if (copies[i].back)
            store(*copies[i].back, copies[i].storage, load(copied_to[i], copies[i].storage));
}

// What a procedure's frame holds besides its arguments, worked out at its
// first call: its variables in slot order, each word-rounded.
const Interpreter::ProcedureLayout& Interpreter::work_out_layout(int procedure) {
    if (layouts_.empty()) layouts_.resize(program_.procedures.size());
    ProcedureLayout& layout = layouts_[size_t(procedure)];
    if (layout.known) return layout;
    const Procedure& p = program_.procedures[size_t(procedure)];
    std::vector<bool> is_param(p.unit.vars.size(), false);
    for (const Param& param : p.params) {
        is_param[param.slot] = true;
        layout.copy_bytes.push_back(word_rounded(param.bytes()));
    }
    for (size_t i = 0; i < p.unit.vars.size(); ++i) {
        const VarInfo& var = p.unit.vars[i];
        if (var.implicit_dimensions != 0) layout.implicit.push_back(uint16_t(i));
        if (is_param[i]) continue;
        if (var.array) {
            layout.arrays.push_back(uint16_t(i));
            continue;
        }
        const auto offset = uint16_t(layout.variable_bytes);
        layout.locals.push_back({uint16_t(i), offset});
        if (var.has_descriptor()) layout.local_strings.push_back(offset);
        layout.variable_bytes += word_rounded(var.bytes());
    }
    layout.known = true;
    return layout;
}

// How a call ends, however it ends: arrays dimensioned by the invocation go
// with it, and so do the characters of its strings and its copies; SP,
// the frame stores and the running activation go back to the caller's.
struct Interpreter::CallExit {
    Interpreter& self;
    const ProcedureLayout& layout;
    Activation& frame;
    Activation* caller;
    uint16_t caller_sp;
    size_t copies_from;  // the call's first entry in copies_
    FrameStore<Slot>::Mark slots;
    FrameStore<Value>::Mark hidden;
    uint16_t variables_at = 0;  // where its variables start, once the frame is made

    ~CallExit() {
        for (const uint16_t i : layout.arrays)
            if (frame.slots[i].array) self.free_array(*frame.slots[i].array);
        if (variables_at != 0) {
            for (size_t c = copies_from; c < self.copies_.size(); ++c) {
                const uint16_t placed = frame.slots[self.copies_[c].slot].address;
                if (self.copies_[c].storage.has_descriptor() && placed != 0)
                    self.host_.clear_string(placed);
            }
            for (const uint16_t offset : layout.local_strings)
                self.host_.clear_string(uint16_t(variables_at + offset));
        }
        self.copies_.resize(copies_from);
        self.pending_gosubs_ -= frame.gosubs.size();  // EXIT SUB inside a GOSUB
        self.host_.set_stack_pointer(caller_sp);
        self.slot_store_.release(slots);
        self.hidden_store_.release(hidden);
        self.frame_ = caller;
    }
};

// Arguments are worked out in the caller's frame, in their order: a
// reference in the data segment becomes the parameter's address; a value,
// or an element of a far array, a copy that waits in copies_ for the frame.
void Interpreter::take_arguments(const Procedure& p, const ProcedureLayout& layout,
                                 const ExprList& args, Activation& frame, uint32_t& frame_bytes) {
    for (size_t i = 0; i < p.params.size(); ++i) {
        const Param& param = p.params[i];
        const Expr& arg = *args[i];
        Slot& s = frame.slots[param.slot];
        if (param.array) {
            if (arg.kind != ExprKind::whole_array || arg.var.type != param.type ||
                arg.var.record != param.record)
                throw BasicError{err::type_mismatch};
            array_object(arg.var);
            s = slot(arg.var);
            continue;
        }
        if (arg.is_reference() && Storage(arg.var) == Storage(param) && !p.by_value) {
            const Place at = place_of(arg);
            if (at.segment == ds_) {
                s.address = at.offset;
                continue;
            }
            copies_.push_back({param.slot, layout.copy_bytes[i], param, load(at, arg.var), at});
        } else {
            if (arg.kind == ExprKind::whole_array) throw BasicError{err::type_mismatch};
            if (param.is_record()) throw BasicError{err::type_mismatch};
            Value v = eval(arg);
            if (v.type != param.type) v = convert(v, param.type);
            copies_.push_back(
                {param.slot, layout.copy_bytes[i], param, std::move(v), std::nullopt});
        }
        frame_bytes += layout.copy_bytes[i];
    }
}

// A call's frame lives on the BASIC stack below SP, as QuickBASIC keeps it:
// the arguments' addresses and the call's own words, then the copies of
// arguments passed by value, then the procedure's variables. SP goes back
// when the call ends, however it ends.
template <typename TakeArguments, typename PlaceArguments, typename Answer>
auto Interpreter::invoke(int procedure, const TakeArguments& take, const PlaceArguments& place,
                         const Answer& answer) {
    const Procedure& p = program_.procedures[size_t(procedure)];
    // The C++ stack's safety net, beyond the reach of the BASIC stack.
    const char here = 0;
    const auto used = reinterpret_cast<uintptr_t>(stack_base_) - reinterpret_cast<uintptr_t>(&here);
    if (stack_base_ && used > call_stack_budget) throw BasicError{err::out_of_stack_space};
    const ProcedureLayout& layout = procedure_layout(procedure);
    Activation frame;
    frame.unit = &p.unit;
    const FrameStore<Slot>::Mark slots = slot_store_.mark();
    const FrameStore<Value>::Mark hidden = hidden_store_.mark();
    frame.slots = slot_store_.take(p.unit.vars.size());
    frame.hidden = hidden_store_.take(size_t(p.unit.hidden_count));
    CallExit exit{*this,          layout, frame, frame_, host_.stack_pointer(),
                  copies_.size(), slots,  hidden};
    uint32_t frame_bytes =
        call_overhead_bytes + uint32_t(argument_address_bytes) * uint32_t(p.params.size());
    take(p, layout, frame, frame_bytes);
    const size_t copies_end = copies_.size();
    frame_bytes += layout.variable_bytes;
    if (frame_bytes > 0xFFFF) throw BasicError{err::out_of_stack_space};
    const uint16_t bottom = host_.push_stack(uint16_t(frame_bytes));
    exit.variables_at = uint16_t(bottom + frame_bytes - layout.variable_bytes);
    for (const ProcedureLayout::Local& local : layout.locals)
        frame.slots[local.slot].address = uint16_t(exit.variables_at + local.offset);
    auto at = uint16_t(bottom + call_overhead_bytes + argument_address_bytes * p.params.size());
    for (size_t c = exit.copies_from; c < copies_end; ++c) {
        const ArgumentCopy& copy = copies_[c];
        frame.slots[copy.slot].address = at;
        store(at, copy.storage, copy.value);
        at = uint16_t(at + copy.bytes);
    }
    place(p, layout, frame, at);
    // In a procedure that is not STATIC its arrays are dynamic.
    for (const uint16_t i : layout.implicit)
        dimension_implicitly(frame.slots[i], p.unit.vars[i], false);
    frame_ = &frame;
    // An error after the call returns is the calling statement's.
    const Instr* const calling = current_;
    execute(frame, procedure_code(procedure));
    current_ = calling;
    for (size_t c = exit.copies_from; c < copies_end; ++c) {
        const ArgumentCopy& copy = copies_[c];
        if (copy.back)
            store(*copy.back, copy.storage, load(frame.slots[copy.slot].address, copy.storage));
    }
    return answer(p, frame);
}

Value Interpreter::call_procedure(int procedure, const ExprList& args) {
    return invoke(
        procedure,
        [&](const Procedure& p, const ProcedureLayout& layout, Activation& frame,
            uint32_t& frame_bytes) { take_arguments(p, layout, args, frame, frame_bytes); },
        [](const Procedure&, const ProcedureLayout&, Activation&, uint16_t) {},
        [&](const Procedure& p, const Activation& frame) {
            return p.is_function ? load(frame.slots[p.result_slot].address, p.result_type)
                                 : Value{};
        });
}

// The numbers need no copies: they go straight into the frame, and the
// FUNCTION's value straight into its register.
void Interpreter::call_with_numbers(int procedure, const Reg* values, Reg& result) {
    invoke(
        procedure,
        [](const Procedure& p, const ProcedureLayout& layout, Activation&, uint32_t& frame_bytes) {
            for (size_t i = 0; i < p.params.size(); ++i) frame_bytes += layout.copy_bytes[i];
        },
        [&](const Procedure& p, const ProcedureLayout& layout, Activation& frame, uint16_t at) {
            for (size_t i = 0; i < p.params.size(); ++i) {
                frame.slots[p.params[i].slot].address = at;
                set_number_at(at, values[i], p.params[i].type);
                at = uint16_t(at + layout.copy_bytes[i]);
            }
        },
        [&](const Procedure& p, const Activation& frame) {
            result = number_at(frame.slots[p.result_slot].address, p.result_type);
        });
}

}  // namespace qbkit::qbrun
