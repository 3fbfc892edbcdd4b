// The executor: storage of variables in the data segment, expression
// evaluation and the instruction loop with QuickBASIC's error handling.
#include "tools/qbrun/interpreter.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <new>

#include "host/directory.h"
#include "host/errors.h"
#include "host/layout.h"
#include "host/numbers.h"
#include "host/print_items.h"
#include "host/runtime.h"
#include "host/string_space.h"
#include "platform/exit.h"
#include "tools/qbrun/stack.h"
#include "tools/qbrun/statement_table.h"

namespace qbkit::qbrun {

namespace {

// Variables are read and written in place as the PC holds them.
static_assert(std::endian::native == std::endian::little);

using host::BasicError;
namespace err = host::basic_error;

constexpr uint32_t rnd_initial_seed = 327680;  // the run time's seed before RANDOMIZE

// The -1 / 0 truth of a comparison, or nothing for another operator.
template <typename T>
std::optional<int32_t> compared(BinaryOp op, const T& a, const T& b) {
    switch (op) {
        case BinaryOp::equal:
            return a == b ? -1 : 0;
        case BinaryOp::not_equal:
            return a != b ? -1 : 0;
        case BinaryOp::less:
            return a < b ? -1 : 0;
        case BinaryOp::less_equal:
            return a <= b ? -1 : 0;
        case BinaryOp::greater:
            return a > b ? -1 : 0;
        case BinaryOp::greater_equal:
            return a >= b ? -1 : 0;
        case BinaryOp::power:
        case BinaryOp::multiply:
        case BinaryOp::divide:
        case BinaryOp::int_divide:
        case BinaryOp::mod:
        case BinaryOp::add:
        case BinaryOp::subtract:
        case BinaryOp::and_:
        case BinaryOp::or_:
        case BinaryOp::xor_:
        case BinaryOp::eqv:
        case BinaryOp::imp:
            break;
    }
    return std::nullopt;
}

// END and SYSTEM, from wherever they run.
struct ProgramEnd {};

}  // namespace

Interpreter::Interpreter(const Program& program, host::Host& host)
    : program_(program),
      host_(host),
      memory_(host.memory()),
      ds_(host.ds()),
      ds_bytes_(memory_.plain_bytes(ds_, 0, segment_bytes)),
      pace_(host.pc().config().statements_per_second),
      rnd_seed_(rnd_initial_seed) {}

Interpreter::~Interpreter() {
    // A program that wrote over its own arrays' descriptors (a buffer too
    // small for the routine that filled it) leaves no trustworthy record of
    // its blocks; its memory goes back with its data segment either way, so
    // the end of a run never throws out of here.
    try {
        release_globals();
    } catch (const std::exception&) {
    }
}

void Interpreter::run() {
    on_own_stack([this] { run_here(); });
}

void Interpreter::run_here() {
    main_.unit = &program_.main;
    main_.hidden = hidden_store_.take(size_t(program_.main.hidden_count));
    frame_ = &main_;
    const char base = 0;
    stack_base_ = &base;
    struct KeyboardWatched {
        Interpreter& self;
        ~KeyboardWatched() { self.watch_keyboard(false); }
    } watched{*this};
    watch_keyboard(true);
    try {
        host_.set_stack_pointer(host::layout::stack_top);
        allocate_globals();
        take_commons();
        main_.pc = start_pc_;
        execute(main_);
    } catch (const ProgramEnd&) {
    } catch (const BasicError& e) {
        throw RunError{e.code, current_, e.note};
    } catch (const std::bad_alloc&) {
        // The host's memory ran out under the statement: QuickBASIC's Out of
        // memory at its position, not an abort.
        throw RunError{host::basic_error::out_of_memory, current_, ""};
    }
}

Value Interpreter::global(std::string_view name) const {
    const auto& vars = program_.main.vars;
    for (size_t i = 0; i < vars.size(); ++i)
        if (vars[i].name == name && !vars[i].array) return load(globals_[i].address, vars[i]);
    return {};
}

// --- storage

namespace {

// The bytes a variable of a COMMON block takes in it: its arrays are
// dimensioned as any other array, outside the block.
uint16_t block_bytes(const VarInfo& member) {
    return member.array ? 0 : member.bytes();
}

}  // namespace

void Interpreter::allocate_globals() {
    const auto& vars = program_.main.vars;
    globals_.assign(vars.size(), Slot{});
    std::vector<bool> placed(vars.size(), false);
    for (const CommonBlock& block : program_.commons) {
        uint32_t bytes = 0;
        for (uint16_t member : block.members) bytes += block_bytes(vars[member]);
        if (bytes == 0) continue;
        uint16_t at = 0;
        placed_at(vars[block.members[0]].line, [&] { at = host_.allocate(uint16_t(bytes)); });
        // Named blocks are the host's to hand to routines (FED's /FEDVARS/).
        if (!block.name.empty()) host_.register_common(block.name, at, uint16_t(bytes));
        for (uint16_t member : block.members) {
            if (vars[member].array) continue;
            globals_[member].address = at;
            placed[member] = true;
            at = uint16_t(at + block_bytes(vars[member]));
        }
    }
    for (size_t i = 0; i < vars.size(); ++i) {
        if (placed[i]) continue;
        if (vars[i].implicit_dimensions != 0)
            placed_at(vars[i].line, [&] { dimension_implicitly(globals_[i], vars[i], true); });
        else if (!vars[i].array)
            placed_at(vars[i].line, [&] { globals_[i].address = allocate_variable(vars[i]); });
    }
}

// What the program holds in the data segment goes back to the host when it
// ends, so that a program CHAIN or RUN starts next finds the room.
void Interpreter::release_globals() {
    const auto& vars = program_.main.vars;
    if (globals_.size() != vars.size()) return;
    std::vector<bool> in_block(vars.size(), false);
    for (const CommonBlock& block : program_.commons) {
        uint32_t bytes = 0;
        uint16_t at = 0;
        for (uint16_t member : block.members) {
            if (vars[member].array) continue;
            in_block[member] = true;
            if (bytes == 0) at = globals_[member].address;
            bytes += block_bytes(vars[member]);
            if (vars[member].has_descriptor() && globals_[member].address != 0)
                host_.clear_string(globals_[member].address);
        }
        if (!block.name.empty()) host_.forget_common(block.name);
        if (bytes != 0 && at != 0) host_.release(at, uint16_t(bytes));
    }
    for (size_t i = 0; i < vars.size(); ++i)
        if (!in_block[i] && !vars[i].array && globals_[i].address != 0)
            release_variable(globals_[i].address, vars[i]);
    while (!arrays_.empty()) free_array(*arrays_.back());
    globals_.clear();
}

void Interpreter::placed_at(int line, const std::function<void()>& place) {
    try {
        place();
    } catch (const BasicError&) {
        const auto& code = program_.main.code;
        const auto it = std::find_if(code.begin(), code.end(),
                                     [&](const Instr& in) { return in.pos.line >= line; });
        current_ = it == code.end() ? &code.back() : &*it;
        throw;
    }
}

uint16_t Interpreter::allocate_variable(const Storage& storage) {
    return storage.has_descriptor() ? host_.new_string() : host_.allocate(storage.bytes());
}

void Interpreter::release_variable(uint16_t address, const Storage& storage) {
    if (storage.has_descriptor())
        host_.free_string(address);
    else
        host_.release(address, storage.bytes());
}

Value Interpreter::load(Place at, const Storage& storage) const {
    const auto [segment, address] = at;
    if (storage.fixed_bytes != 0) return Value::string(bytes_at(at, storage.fixed_bytes));
    switch (storage.type) {
        case Type::integer:
            return Value::integer(element_value<int16_t>({segment, address}));
        case Type::long_:
            return Value::long_(element_value<int32_t>({segment, address}));
        case Type::single:
            return Value::single(element_value<float>({segment, address}));
        case Type::double_:
            return Value::double_(element_value<double>({segment, address}));
        case Type::string:
            break;
    }
    return Value::string(string_at(address));  // descriptors are in the data segment
}

void Interpreter::store(Place at, const Storage& storage, const Value& v) {
    const auto [segment, address] = at;
    if (storage.fixed_bytes != 0) return store_in_place(at, storage, to_string_ref(v));
    switch (storage.type) {
        case Type::integer:
            return set_element_value<int16_t>({segment, address}, to_integer(v));
        case Type::long_:
            return set_element_value<int32_t>({segment, address}, to_long(v));
        case Type::single:
            return set_element_value<float>({segment, address}, to_single(v));
        case Type::double_:
            return set_element_value<double>({segment, address}, to_double(v));
        case Type::string:
            store_string(address, to_string_ref(v));
            return;
    }
}

void Interpreter::store_string(uint16_t descriptor, std::string_view bytes) {
    if (bytes.size() > 0x7FFF) throw BasicError{err::string_too_long};
    host_.assign(descriptor, bytes);
}

// A fixed-length string takes a value cut or padded with blanks to its
// length; a record takes the bytes of a record of its TYPE.
void Interpreter::store_in_place(Place at, const Storage& storage, std::string_view bytes) {
    const size_t n = storage.fixed_bytes;
    if (storage.is_record() && bytes.size() != n) throw BasicError{err::type_mismatch};
    const size_t kept = std::min(bytes.size(), n);
    memory_.write_bytes(at.segment, at.offset,
                        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), kept));
    if (kept < n) memory_.fill(at.segment, uint16_t(at.offset + kept), uint32_t(n - kept), ' ');
}

Interpreter::Characters Interpreter::characters_of(const Expr& reference) {
    const Place at = place_of(reference);
    if (reference.var.has_descriptor()) {  // its length word, then its characters' offset
        return {{ds_, variable_at<uint16_t>(uint16_t(at.offset + 2))},
                variable_at<uint16_t>(at.offset)};
    }
    return {at, reference.var.fixed_bytes};
}

std::string Interpreter::bytes_at(Place at, uint16_t count) const {
    std::string out(count, '\0');
    memory_.read_bytes(at.segment, at.offset,
                       std::span(reinterpret_cast<uint8_t*>(out.data()), count));
    return out;
}

std::string Interpreter::string_at(uint16_t descriptor) const {
    const host::StringDescriptor d = host_.descriptor(descriptor);
    return bytes_at({ds_, d.offset}, d.length);
}

std::optional<std::string_view> Interpreter::text_in_place(const Expr& e) {
    if (!readable_in_place(e)) return std::nullopt;
    if (e.kind == ExprKind::constant) return std::string_view(e.constant->s);
    const Characters d = characters_of(e);
    if (d.at.segment == ds_ && d.at.offset + d.length <= segment_bytes)
        return std::string_view(reinterpret_cast<const char*>(ds_bytes_ + d.at.offset), d.length);
    const uint8_t* bytes = memory_.bytes_at(d.at.segment, d.at.offset, d.length);
    if (!bytes) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(bytes), d.length);
}

std::string_view Interpreter::text_of(const Expr& e, std::string& held) {
    if (!readable_in_place(e)) return held;
    if (const auto in_place = text_in_place(e)) return *in_place;
    held = eval_string(e);  // characters that wrap the segment, which POKE can make
    return held;
}

namespace {

// Whether finding the place of a reference runs nothing that could store
// a string (and so move others): a variable, or an element or field whose
// subscripts are constants and variables.
bool placed_quietly(const Expr& e) {
    switch (e.kind) {
        case ExprKind::variable:
        case ExprKind::constant:
            return true;
        case ExprKind::element:
        case ExprKind::field:
            return std::all_of(e.args.begin(), e.args.end(),
                               [](const ExprPtr& a) { return placed_quietly(*a); });
        case ExprKind::whole_array:
        case ExprKind::paren:
        case ExprKind::unary:
        case ExprKind::binary:
        case ExprKind::builtin:
        case ExprKind::user_function:
            return false;
    }
    return false;
}

}  // namespace

bool Interpreter::readable_in_place(const Expr& e) {
    if (e.kind == ExprKind::constant) return e.constant->is_string();
    return e.is_reference() && e.var.type == Type::string && !e.var.is_record() &&
           placed_quietly(e);
}

Interpreter::Place Interpreter::place_of(const Expr& reference) {
    if (reference.kind == ExprKind::element) return element_place(reference);
    if (reference.kind == ExprKind::field) {
        const Place record = place_of(*reference.args[0]);
        return {record.segment, uint16_t(record.offset + reference.offset)};
    }
    return {ds_, slot(reference.var).address};
}

Interpreter::ArrayInfo& Interpreter::array_of(const VarRef& ref) {
    ArrayInfo* array = slot(ref).array;
    // An array whose DIM has not run yet, or that ERASE freed, has no elements.
    if (!array || !array->dimensioned) throw BasicError{err::subscript_out_of_range};
    return *array;
}

Interpreter::ArrayInfo& Interpreter::array_object(Slot& s, const Storage& storage) {
    if (!s.array) {
        auto a = std::make_unique<ArrayInfo>();
        a->storage = storage;
        s.array = a.get();
        arrays_.push_back(std::move(a));
    }
    return *s.array;
}

Interpreter::Place Interpreter::element_place(const Expr& element) {
    ArrayInfo& a = array_of(element.var);
    if (element.args.size() != a.extent.size()) throw BasicError{err::subscript_out_of_range};
    // Column-major, as QuickBASIC stores arrays: the first subscript varies fastest.
    uint32_t index = 0, scale = 1;
    for (size_t d = 0; d < element.args.size(); ++d) {
        const int64_t i = int64_t(eval_long(*element.args[d])) - a.lower[d];
        if (i < 0 || i >= a.extent[d]) throw BasicError{err::subscript_out_of_range};
        index += uint32_t(i) * scale;
        scale *= uint32_t(a.extent[d]);
    }
    return element_at(a, index);
}

void Interpreter::dimension(const Instr& in) {
    ArrayInfo& a = array_object(in.target->var);
    if (a.dimensioned) {
        if (a.is_static) return;  // a static array, dimensioned already
        throw BasicError{err::duplicate_definition};
    }
    a.is_static = in.detail().static_array;
    allocate_elements(a, bounds_of(in.args));
}

void Interpreter::dimension_implicitly(Slot& s, const VarInfo& array, bool is_static) {
    ArrayInfo& a = array_object(s, array);
    a.is_static = is_static;
    allocate_elements(a, std::vector<Bounds>(array.implicit_dimensions,
                                             {array.implicit_lower, implicit_upper_bound}));
}

void Interpreter::redimension(const Instr& in) {
    ArrayInfo& a = array_object(in.target->var);
    if (a.dimensioned) {
        if (a.is_static) throw BasicError{err::duplicate_definition};
        release_elements(a);
    }
    allocate_elements(a, bounds_of(in.args));
}

void Interpreter::erase(ArrayInfo* a) {
    if (!a || !a->dimensioned) return;
    if (!a->is_static) return release_elements(*a);
    // A static array keeps its elements: zeros, empty strings.
    clear_strings(*a);
    memory_.fill(ds_, a->element0, a->count * a->element_bytes, 0);
}

// CLEAR: files closed, the module's variables zero or empty, dynamic
// arrays freed and static ones cleared, no GOSUB to return from, no error
// trapping.
void Interpreter::clear() {
    host::FileTable& files = host_.runtime().files();
    for (int number = 1; number <= host::FileTable::max_files; ++number)
        if (files.is_open(number)) unbind_fields(number);
    files.close_all();
    const auto& vars = program_.main.vars;
    for (size_t i = 0; i < vars.size(); ++i) {
        const Slot& s = globals_[i];
        if (vars[i].array)
            erase(s.array);
        else if (vars[i].has_descriptor())
            host_.clear_string(s.address);
        else
            memory_.fill(ds_, s.address, vars[i].bytes(), 0);
    }
    main_.gosubs.clear();
    pending_gosubs_ = 0;
    host_.set_stack_pointer(host::layout::stack_top);
    event_handlers_.clear();
    handler_pc_ = -1;  // error trapping is off until the next ON ERROR GOTO
}

std::vector<Interpreter::Bounds> Interpreter::bounds_of(const ExprList& pairs) {
    std::vector<Bounds> bounds;
    for (size_t i = 0; i < pairs.size(); i += 2)
        bounds.push_back({pairs[i] ? eval_long(*pairs[i]) : 0, eval_long(*pairs[i + 1])});
    return bounds;
}

void Interpreter::allocate_elements(ArrayInfo& a, const std::vector<Bounds>& bounds) {
    // Past this many elements an array can only be Out of memory; the count
    // stops there, so that many dimensions cannot overflow it.
    constexpr uint64_t too_many = 0x10000;
    std::vector<int32_t> lower, extent;
    uint64_t count = 1;
    for (const auto [low, high] : bounds) {
        if (high < low || low < -32768 || high > 32767)
            throw BasicError{err::subscript_out_of_range};
        lower.push_back(low);
        extent.push_back(high - low + 1);
        count = std::min(count * uint64_t(high - low + 1), too_many);
    }
    a.element_bytes = a.storage.bytes();
    if (count * a.element_bytes > 0xFFFF) throw BasicError{err::out_of_memory};
    // Dynamic arrays of numbers and records live in far memory, each in its
    // own segment; static ones and arrays of strings in the data segment.
    const bool far = !a.is_static && !a.storage.has_descriptor();
    a.descriptor = far ? host_.new_far_array(a.element_bytes, uint32_t(count), int16_t(lower[0]))
                       : host_.new_array(a.element_bytes, uint16_t(count), int16_t(lower[0]),
                                         a.storage.has_descriptor());
    const host::ArrayDescriptor d = host_.array(a.descriptor);
    a.element0 = d.element0;
    a.segment = d.segment;
    a.count = uint32_t(count);
    a.lower = std::move(lower);
    a.extent = std::move(extent);
    a.dimensioned = true;
    a.lower_1 = a.lower[0];
    a.extent_1 = a.extent.size() == 1 ? uint32_t(a.extent[0]) : 0;
}

void Interpreter::clear_strings(ArrayInfo& a) {
    if (a.storage.has_descriptor())
        for (uint32_t i = 0; i < a.count; ++i)
            host_.clear_string(uint16_t(a.element0 + i * a.element_bytes));
}

void Interpreter::release_elements(ArrayInfo& a) {
    clear_strings(a);
    host_.free_array(a.descriptor);
    a.dimensioned = false;
    a.count = 0;
    a.lower.clear();
    a.extent.clear();
    a.extent_1 = 0;
}

void Interpreter::free_array(ArrayInfo& array) {
    if (array.dimensioned) release_elements(array);
    std::erase_if(arrays_, [&](const auto& a) { return a.get() == &array; });
}

// --- evaluation

Value Interpreter::eval(const Expr& e) {
    if (e.real && e.kind != ExprKind::constant) return Value::double_(eval_real(e));
    if (e.whole && e.kind != ExprKind::constant) {
        const int32_t v = eval_whole(e);
        return *e.whole == Type::integer ? Value::integer(v) : Value::long_(v);
    }
    switch (e.kind) {
        case ExprKind::constant:
            return *e.constant;
        case ExprKind::variable:
            return load(slot(e.var).address, e.var);
        case ExprKind::element:
            return load(element_place(e), e.var);
        case ExprKind::field:
            return load(place_of(e), e.var);
        case ExprKind::paren:
            return eval(*e.args[0]);
        case ExprKind::unary:
            return unary(e.unary_op, eval(*e.args[0]));
        case ExprKind::binary: {
            if (readable_in_place(*e.args[0]) || readable_in_place(*e.args[1]))
                return string_binary_in_place(e);
            // The left operand first: the order of a call's arguments is the
            // compiler's to choose.
            const Value left = eval(*e.args[0]);
            return binary(e.binary_op, left, eval(*e.args[1]));
        }
        case ExprKind::builtin:
            return builtin(e);
        case ExprKind::user_function:
            return call_procedure(e.procedure, e.args);
        case ExprKind::whole_array:
            break;
    }
    throw BasicError{err::type_mismatch};
}

// Concatenation and comparison of strings, the variables among them read
// in place: the operands are not copied out first.
Value Interpreter::string_binary_in_place(const Expr& e) {
    const Expr &left = *e.args[0], &right = *e.args[1];
    std::string held_left, held_right;
    if (!readable_in_place(left)) held_left = eval_string(left);
    if (!readable_in_place(right)) held_right = eval_string(right);
    const std::string_view a = text_of(left, held_left), b = text_of(right, held_right);
    switch (e.binary_op) {
        case BinaryOp::add: {
            if (a.size() + b.size() > host::max_string_length)
                throw BasicError{err::string_too_long};
            std::string joined;
            joined.reserve(a.size() + b.size());
            joined.append(a).append(b);
            return Value::string(std::move(joined));
        }
        case BinaryOp::equal:
        case BinaryOp::not_equal:
        case BinaryOp::less:
        case BinaryOp::less_equal:
        case BinaryOp::greater:
        case BinaryOp::greater_equal:
            return Value::integer(*compared(e.binary_op, a, b));
        case BinaryOp::power:
        case BinaryOp::multiply:
        case BinaryOp::divide:
        case BinaryOp::int_divide:
        case BinaryOp::mod:
        case BinaryOp::subtract:
        case BinaryOp::and_:
        case BinaryOp::or_:
        case BinaryOp::xor_:
        case BinaryOp::eqv:
        case BinaryOp::imp:
            break;
    }
    throw BasicError{err::type_mismatch};
}

namespace {

// A whole number of the type, or Overflow.
int32_t whole_in(Type type, int64_t v) {
    const bool fits =
        type == Type::integer ? v >= INT16_MIN && v <= INT16_MAX : v >= INT32_MIN && v <= INT32_MAX;
    if (!fits) throw BasicError{err::overflow};
    return int32_t(v);
}

}  // namespace

// An expression of whole numbers (Expr::whole) in whole numbers throughout,
// with the overflow of the type of each operation, as binary() works it.
int32_t Interpreter::eval_whole(const Expr& e) {
    switch (e.kind) {
        case ExprKind::constant:
            return e.constant->i;
        case ExprKind::variable: {
            const uint16_t at = slot(e.var).address;
            return e.var.type == Type::integer ? variable_at<int16_t>(at)
                                               : variable_at<int32_t>(at);
        }
        case ExprKind::element: {
            const Place at = element_place(e);
            return e.var.type == Type::integer ? int16_t(memory_.read16(at.segment, at.offset))
                                               : int32_t(memory_.read32(at.segment, at.offset));
        }
        case ExprKind::paren:
            return eval_whole(*e.args[0]);
        case ExprKind::unary: {
            const int64_t v = eval_whole(*e.args[0]);
            return e.unary_op == UnaryOp::negate ? whole_in(*e.whole, -v) : int32_t(~v);
        }
        case ExprKind::binary:
            break;
        case ExprKind::field:
        case ExprKind::whole_array:
        case ExprKind::builtin:
        case ExprKind::user_function:
            throw BasicError{err::type_mismatch};
    }
    if (e.args[0]->real || e.args[1]->real) return compare_reals(e);
    const int64_t a = eval_whole(*e.args[0]);
    const int64_t b = eval_whole(*e.args[1]);
    if (const auto truth = compared(e.binary_op, a, b)) return *truth;
    const Type type = *e.whole;
    switch (e.binary_op) {
        case BinaryOp::add:
            return whole_in(type, a + b);
        case BinaryOp::subtract:
            return whole_in(type, a - b);
        case BinaryOp::multiply:
            return whole_in(type, a * b);
        case BinaryOp::int_divide:
            if (b == 0) throw BasicError{err::division_by_zero};
            return whole_in(type, a / b);
        case BinaryOp::mod:
            if (b == 0) throw BasicError{err::division_by_zero};
            return whole_in(type, a % b);
        case BinaryOp::and_:
            return int32_t(a & b);
        case BinaryOp::or_:
            return int32_t(a | b);
        case BinaryOp::xor_:
            return int32_t(a ^ b);
        case BinaryOp::eqv:
            return int32_t(~(a ^ b));
        case BinaryOp::imp:
            return int32_t(~a | b);
        case BinaryOp::power:
        case BinaryOp::divide:
        case BinaryOp::equal:
        case BinaryOp::not_equal:
        case BinaryOp::less:
        case BinaryOp::less_equal:
        case BinaryOp::greater:
        case BinaryOp::greater_equal:
            break;
    }
    throw BasicError{err::type_mismatch};
}

// A comparison with a DOUBLE side, both sides in double.
int32_t Interpreter::compare_reals(const Expr& e) {
    const double a = eval_real(*e.args[0]);
    const double b = eval_real(*e.args[1]);
    if (const auto truth = compared(e.binary_op, a, b)) return *truth;
    throw BasicError{err::type_mismatch};
}

namespace {

double finite(double v) {
    if (!std::isfinite(v)) throw BasicError{err::overflow};
    return v;
}

}  // namespace

// An expression with Expr::real, or a whole one inside it, in double with
// the errors binary() and the functions give.
double Interpreter::eval_real(const Expr& e) {
    if (e.whole) return double(eval_whole(e));
    switch (e.kind) {
        case ExprKind::constant:
            return e.constant->d;
        case ExprKind::variable:
            return variable_at<double>(slot(e.var).address);
        case ExprKind::element:
            return load(element_place(e), e.var).d;
        case ExprKind::paren:
            return eval_real(*e.args[0]);
        case ExprKind::unary:
            return -eval_real(*e.args[0]);
        case ExprKind::builtin: {
            // Only these functions are marked real (see real_double).
            return number_function(e.builtin, eval_real(*e.args[0]), true);
        }
        case ExprKind::binary:
            break;
        case ExprKind::field:
        case ExprKind::whole_array:
        case ExprKind::user_function:
            throw BasicError{err::type_mismatch};
    }
    const double a = eval_real(*e.args[0]);
    const double b = eval_real(*e.args[1]);
    switch (e.binary_op) {
        case BinaryOp::add:
            return finite(a + b);
        case BinaryOp::subtract:
            return finite(a - b);
        case BinaryOp::multiply:
            return finite(a * b);
        case BinaryOp::divide:
            if (b == 0) throw BasicError{err::division_by_zero};
            return finite(a / b);
        case BinaryOp::power:
        case BinaryOp::int_divide:
        case BinaryOp::mod:
        case BinaryOp::equal:
        case BinaryOp::not_equal:
        case BinaryOp::less:
        case BinaryOp::less_equal:
        case BinaryOp::greater:
        case BinaryOp::greater_equal:
        case BinaryOp::and_:
        case BinaryOp::or_:
        case BinaryOp::xor_:
        case BinaryOp::eqv:
        case BinaryOp::imp:
            break;
    }
    throw BasicError{err::type_mismatch};
}

std::string Interpreter::eval_string(const Expr& e) {
    Value v = eval(e);
    if (!v.is_string()) throw BasicError{err::type_mismatch};
    return std::move(v.s);
}

void Interpreter::assign(const Expr& target, const Value& v) {
    store(place_of(target), target.var, v);
}

// --- execution

Interpreter::Flow Interpreter::execute(Activation& frame, const CompiledUnit* const compiled) {
    const std::vector<Instr>& code = frame.unit->code;
    const int event_depth = event_depth_;
    for (;;) {
        try {
            for (;;) {
                if (events_.watching()) [[unlikely]]
                    take_events(frame);
                const Instr& in = code[frame.pc];
                current_ = &in;
                if (steps_left_-- == 0) throw platform::ProgramExit{step_limit_status, ""};
                if ((steps_left_ & busy_step_mask) == 0) host_.pc().frontend().busy();
                if (pace_.set()) [[unlikely]]
                    pace_.statement(host_.pc().clock());
                if (tracing_) [[unlikely]]
                    trace(frame);
                if (compiled) {
                    const int32_t mark = compiled->entry[size_t(frame.pc)];
                    if (compiled->ops[size_t(mark)].compiled) {
                        duties_ = per_statement_duties();
                        if (run_compiled(frame, *compiled, mark + 1) == Flow::done)
                            return Flow::done;
                        continue;
                    }
                }
                if (step(in, frame) == Flow::done) return Flow::done;
            }
        } catch (const BasicError& e) {
            // Out of stack space ends the program, as QuickBASIC's does.
            if (e.code == err::out_of_stack_space || !handle_error(e.code, frame)) throw;
        } catch (const ReturnToModule& r) {
            if (&frame != &main_ || r.depth != event_depth) throw;
            frame.pc = r.pc;
        }
    }
}

Interpreter::Flow Interpreter::step(const Instr& in, Activation& frame) {
    int next = frame.pc + 1;
    switch (in.op) {
        case Op::let:
            let(in);
            break;
        case Op::jump:
            next = in.target_pc;
            break;
        case Op::jump_if_false: {
            const Expr& condition = *in.args[0];
            const bool holds =
                condition.whole ? eval_whole(condition) != 0 : truth(eval(condition));
            if (holds == in.jump_when_true) next = in.target_pc;
            break;
        }
        case Op::for_init: {
            const Type type = in.target->var.type;
            const Value start = convert(eval(*in.args[0]), type);
            // The limit and the step are worked out once, before the first pass.
            frame.hidden[in.hidden] = convert(eval(*in.args[1]), type);
            frame.hidden[in.hidden + 1] =
                convert(in.args[2] ? eval(*in.args[2]) : Value::integer(1), type);
            assign(*in.target, start);
            if (!for_continues(in, frame, start)) next = in.target_pc;
            break;
        }
        case Op::for_next: {
            if (in.target->kind == ExprKind::variable) {
                if (next_in_place(in, frame)) next = in.target_pc;
                break;
            }
            const Value v = binary(BinaryOp::add, eval(*in.target), frame.hidden[in.hidden + 1]);
            assign(*in.target, v);
            if (for_continues(in, frame, convert(v, in.target->var.type))) next = in.target_pc;
            break;
        }
        case Op::set_hidden:
            frame.hidden[in.hidden] =
                in.selects_branch ? branch_number(*in.args[0]) : eval(*in.args[0]);
            break;
        case Op::case_test:
            if (!case_matches(in, frame)) next = in.target_pc;
            break;
        case Op::gosub:
            host_.push_stack(gosub_bytes);
            ++pending_gosubs_;
            frame.gosubs.push_back(next);
            next = in.target_pc;
            break;
        case Op::return_:
            if (frame.gosubs.empty()) throw BasicError{err::return_without_gosub};
            next = frame.gosubs.back();
            frame.gosubs.pop_back();
            --pending_gosubs_;
            host_.set_stack_pointer(uint16_t(host_.stack_pointer() + gosub_bytes));
            if (!event_handlers_.empty() && event_handler_returned(in, next)) return Flow::done;
            if (in.target_pc >= 0) next = in.target_pc;  // RETURN line
            break;
        case Op::return_procedure:
            return Flow::done;
        case Op::end:
            if (in.detail().closes_module && in_handler_) throw BasicError{err::no_resume};
            throw ProgramEnd{};
        case Op::dim:
            dimension(in);
            break;
        case Op::redim:
            redimension(in);
            break;
        case Op::erase:
            for (const ExprPtr& array : in.args) erase(slot(array->var).array);
            break;
        case Op::call:
            call(in);
            break;
        case Op::print:
            print(in);
            break;
        case Op::input:
            input(in);
            break;
        case Op::on_error:
            if (in.target_pc < 0 && in_handler_) throw RunError{err_, current_};
            handler_pc_ = in.target_pc;
            break;
        case Op::resume:
            return resume(in, frame);
        case Op::read:
            read(in);
            break;
        case Op::restore:
            data_next_ = in.detail().data_item;
            break;
        case Op::line_input:
            line_input(in);
            break;
        case Op::open:
            open_file(in);
            break;
        case Op::close:
            close_files(in);
            break;
        case Op::input_file:
            input_file(in);
            break;
        case Op::write:
            write_items(in);
            break;
        case Op::get_put:
            transfer(in);
            break;
        case Op::field:
            field(in);
            break;
        case Op::seek:
            seek_file(in);
            break;
        case Op::statement:
            (this->*(in.word->run))(in);
            break;
        case Op::on_event:
            on_event(in);
            break;
        case Op::event_switch:
            event_switch(in);
            break;
        case Op::key:
            key_statement(in);
            break;
        case Op::chain:
        case Op::run:
            chain_statement(in);
            break;
    }
    frame.pc = next;
    return Flow::next;
}

void Interpreter::let(const Instr& in) {
    if (!let_in_place(in)) assign(*in.target, eval(*in.args[0]));
}

void Interpreter::let_with_numbers(const Instr& in, std::span<const Expr* const> numbers,
                                   const Reg* values) {
    // Let go of as the LET ends, by an error too.
    struct Worked {
        Interpreter& interpreter;
        ~Worked() { interpreter.worked_numbers_ = {}; }
    } const worked{*this};
    worked_numbers_ = numbers;
    worked_values_ = values;
    let(in);
}

// An assignment of a whole-number or DOUBLE expression to a simple variable
// of its kind, stored where the variable lies with no value made between;
// false for any other, which the general path takes.
bool Interpreter::let_in_place(const Instr& in) {
    const Expr& target = *in.target;
    const Expr& value = *in.args[0];
    if (target.kind == ExprKind::element && value.whole && !target.var.is_record() &&
        target.var.fixed_bytes == 0 &&
        (target.var.type == Type::integer || target.var.type == Type::long_)) {
        // The value first, then the element's place, as the general path.
        const int32_t v = eval_whole(value);
        const Place at = element_place(target);
        if (target.var.type == Type::integer)
            memory_.write16(at.segment, at.offset, uint16_t(whole_in(Type::integer, v)));
        else
            memory_.write32(at.segment, at.offset, uint32_t(v));
        return true;
    }
    if (target.kind != ExprKind::variable || target.var.fixed_bytes != 0) return false;
    const uint16_t at = slot(target.var).address;
    switch (target.var.type) {
        case Type::integer:
            if (!value.whole) return false;
            set_variable_at<int16_t>(at, int16_t(whole_in(Type::integer, eval_whole(value))));
            return true;
        case Type::long_:
            if (!value.whole) return false;
            set_variable_at<int32_t>(at, eval_whole(value));
            return true;
        case Type::double_:
            if (!value.real && !value.whole) return false;
            set_variable_at<double>(at, eval_real(value));
            return true;
        case Type::string:
            return append_in_place(target, value);
        case Type::single:
            return false;
    }
    return false;
}

// s$ = s$ + x$: x$ goes where s$'s characters end when string space has
// the room right after them, else the joined string is assigned. x$ is
// worked out before s$ is read, as string_binary_in_place does.
bool Interpreter::append_in_place(const Expr& target, const Expr& value) {
    if (value.kind != ExprKind::binary || value.binary_op != BinaryOp::add) return false;
    const Expr &left = *value.args[0], &right = *value.args[1];
    if (left.kind != ExprKind::variable || left.var.global != target.var.global ||
        left.var.index != target.var.index)
        return false;
    std::string held_right, held_left;
    const bool part = right.kind == ExprKind::builtin &&
                      (right.builtin == Builtin::mid || right.builtin == Builtin::left ||
                       right.builtin == Builtin::right);
    if (!part && !readable_in_place(right)) held_right = eval_string(right);
    const std::string_view tail = part ? substring(right, held_right) : text_of(right, held_right);
    const uint16_t descriptor = slot(target.var).address;
    if (host_.append(descriptor, tail)) return true;
    const std::string_view head = text_of(left, held_left);
    if (head.size() + tail.size() > host::max_string_length) throw BasicError{err::string_too_long};
    std::string joined;
    joined.reserve(head.size() + tail.size());
    joined.append(head).append(tail);
    store_string(descriptor, joined);
    return true;
}

bool Interpreter::for_continues(const Instr& in, Activation& frame, const Value& v) {
    const Value& limit = frame.hidden[in.hidden];
    const Value& step = frame.hidden[in.hidden + 1];
    const bool up = step.number() >= 0;
    return truth(binary(up ? BinaryOp::less_equal : BinaryOp::greater_equal, v, limit));
}

bool Interpreter::case_matches(const Instr& in, Activation& frame) {
    const Value& subject = frame.hidden[in.hidden];
    for (const CaseItem& item : in.detail().cases) {
        const Value low = eval(*item.low);
        switch (item.kind) {
            case CaseKind::equal:
                if (truth(binary(BinaryOp::equal, subject, low))) return true;
                break;
            case CaseKind::is:
                if (truth(binary(item.op, subject, low))) return true;
                break;
            case CaseKind::range:
                if (truth(binary(BinaryOp::greater_equal, subject, low)) &&
                    truth(binary(BinaryOp::less_equal, subject, eval(*item.high))))
                    return true;
                break;
        }
    }
    return false;
}

// ON n GOTO / GOSUB: n rounded as CINT rounds, Illegal function call
// outside 0 to 255.
Value Interpreter::branch_number(const Expr& n) {
    constexpr int32_t most_branches = 255;
    const Value k = convert(eval(n), Type::integer);
    if (k.i < 0 || k.i > most_branches) throw BasicError{err::illegal_function_call};
    return k;
}

bool Interpreter::handle_error(int code, Activation& frame) {
    if (handler_pc_ < 0 || in_handler_) return false;
    err_ = code;
    erl_ = current_ ? current_->basic_line : 0;
    resume_frame_ = &frame;
    resume_pc_ = frame.pc;
    in_handler_ = true;
    if (&frame != &main_) {
        run_error_handler_from_procedure();
        return true;
    }
    frame_ = &main_;
    frame.pc = handler_pc_;
    return true;
}

// The handler is module code: it runs on the module's frame, whose place is
// kept, while the procedure invocation that failed waits for its RESUME.
void Interpreter::run_error_handler_from_procedure() {
    run_module_code_from_procedure(handler_pc_);
}

void Interpreter::run_module_code_from_procedure(int pc) {
    struct Restore {
        Interpreter& self;
        Activation* frame;
        int module_pc;
        ~Restore() {
            self.frame_ = frame;
            self.main_.pc = module_pc;
            --self.event_depth_;
        }
    } restore{*this, frame_, main_.pc};
    ++event_depth_;
    frame_ = &main_;
    main_.pc = pc;
    execute(main_);
}

Interpreter::Flow Interpreter::resume(const Instr& in, Activation& frame) {
    if (!in_handler_) throw BasicError{err::resume_without_error};
    in_handler_ = false;
    err_ = 0;
    Activation& failed = *resume_frame_;
    switch (in.detail().resume) {
        case ResumeKind::same:
            failed.pc = resume_pc_;
            break;
        case ResumeKind::next:
            failed.pc = resume_pc_ + 1;
            break;
        case ResumeKind::label:
            // A module label: the procedures the error came from are left.
            if (&failed != &frame) throw ReturnToModule{in.target_pc, event_depth_ - 1};
            frame.pc = in.target_pc;
            break;
    }
    // Back into the procedure: the handler's run on the module frame ends.
    return &failed == &frame ? Flow::next : Flow::done;
}

// --- PRINT and INPUT

void Interpreter::print(const Instr& in) {
    const bool to_file = in.print_to == PrintTarget::file;
    host::PrintItems out = to_file ? host::PrintItems(host_.runtime(), eval_int(*in.args[0]))
                           : in.print_to == PrintTarget::printer
                               ? host::PrintItems::printer(host_.runtime())
                               : host::PrintItems(host_.runtime());
    const Expr* using_format = in.args[to_file ? 1 : 0].get();
    bool line_end = true;
    if (using_format) {
        const std::string format = eval_string(*using_format);
        std::vector<host::UsingValue> values;
        for (const PrintItem& item : in.detail().items) {
            if (!item.expr) continue;
            Value v = eval(*item.expr);
            host::UsingValue& u = values.emplace_back();
            if (v.is_string()) {
                u.value = std::move(v.s);
            } else {
                u.value = v.number();
                u.single = v.type != Type::double_;
            }
        }
        out.using_format(format, values);
        line_end =
            in.detail().items.empty() || in.detail().items.back().separator == PrintSeparator::none;
    } else {
        for (const PrintItem& item : in.detail().items) {
            if (item.kind == PrintItemKind::expr && item.expr) {
                const Value v = eval(*item.expr);
                if (v.is_string())
                    out.text(v.s);
                else
                    out.number(number_text(v));
            } else if (item.kind == PrintItemKind::tab) {
                out.tab(eval_int(*item.expr));
            } else if (item.kind == PrintItemKind::spc) {
                out.spc(eval_int(*item.expr));
            }
            if (item.separator == PrintSeparator::comma) out.next_zone();
            line_end = item.separator == PrintSeparator::none;
        }
    }
    if (line_end) out.line_end();
}

namespace {

std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The fields of an INPUT line, commas between them. A field that starts
// with a quote is the text up to the next quote, commas and blanks kept,
// and only blanks may follow it; any other field is its text, quotes and
// all, blanks around it dropped. Nothing when a quoted field has text glued
// after it (Redo from start).
std::optional<std::vector<std::string>> input_fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t at = 0;
    for (;;) {
        const size_t start = line.find_first_not_of(' ', at);
        if (start != std::string::npos && line[start] == '"') {
            const size_t close = line.find('"', start + 1);
            const size_t after = close == std::string::npos ? line.size() : close + 1;
            fields.push_back(
                line.substr(start + 1, after - start - 1 - (close != std::string::npos)));
            const size_t next = line.find_first_not_of(' ', after);
            if (next == std::string::npos) return fields;
            if (line[next] != ',') return std::nullopt;
            at = next + 1;
            continue;
        }
        const size_t comma = line.find(',', at);
        fields.push_back(
            trimmed(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
        if (comma == std::string::npos) return fields;
        at = comma + 1;
    }
}

bool looks_numeric(const std::string& field) {
    if (field.empty()) return true;
    const bool hex = field.size() > 1 && field[0] == '&' && (field[1] == 'H' || field[1] == 'h');
    const std::string_view allowed = hex ? "0123456789ABCDEFabcdef&Hh " : "0123456789+-.EeDd&HhOo ";
    return field.find_first_not_of(allowed) == std::string::npos;
}

}  // namespace

void Interpreter::input(const Instr& in) {
    host::Console& console = host_.runtime().console();
    const std::string prompt = in.detail().text + (in.detail().input.question ? "? " : "");
    const bool stay = in.detail().input.stays_on_line;
    for (;;) {
        const auto read = input_fields(console.line_input(prompt, stay));
        const std::vector<std::string> fields = read.value_or(std::vector<std::string>{});
        bool fits = read && fields.size() == in.args.size();
        std::vector<Value> values;
        for (size_t i = 0; fits && i < fields.size(); ++i) {
            const Type type = in.args[i]->var.type;
            if (type == Type::string) {
                values.push_back(Value::string(fields[i]));
                continue;
            }
            const std::string& field = fields[i];
            fits = looks_numeric(field);
            try {
                if (fits) values.push_back(convert(Value::double_(parse_val(field)), type));
            } catch (const BasicError&) {
                fits = false;
            }
        }
        if (fits) {
            for (size_t i = 0; i < values.size(); ++i) assign(*in.args[i], values[i]);
            return;
        }
        console.print("Redo from start");
        console.new_line();
    }
}

void Interpreter::read(const Instr& in) {
    for (const ExprPtr& target : in.args) {
        if (data_next_ >= program_.data.size()) throw BasicError{err::out_of_data};
        const DataItem& item = program_.data[data_next_++];
        if (target->var.type == Type::string) {
            assign(*target, Value::string(item.text));
        } else {
            // A number must be written as one; READ of anything else is the
            // syntax error QuickBASIC reports at the DATA.
            if (item.quoted || !looks_numeric(item.text)) {
                current_ = &program_.data_statements[item.statement];
                throw BasicError{err::syntax_error};
            }
            assign(*target, Value::double_(parse_val(item.text)));
        }
    }
}

// --- console, sound, memory and file statements

std::optional<int> Interpreter::optional_int(const Instr& in, size_t i) {
    if (i >= in.args.size() || !in.args[i]) return std::nullopt;
    return eval_int(*in.args[i]);
}

void Interpreter::run_tron(const Instr&) {
    tracing_ = true;
}

void Interpreter::run_troff(const Instr&) {
    tracing_ = false;
}

void Interpreter::trace(const Activation& frame) const {
    const auto& marks = frame.unit->line_marks;
    const auto it = marks.find(frame.pc);
    if (it == marks.end()) return;
    host_.pc().frontend().present_now();  // the program's output so far comes first
    std::cerr << '[' << it->second << "]\n";
}

void Interpreter::run_beep(const Instr&) {
    host_.runtime().sound().beep();
}

void Interpreter::run_clear(const Instr& in) {
    // The stack first: a size refused leaves everything as it was, with
    // the error trapped as before.
    if (in.args[2]) {
        const int32_t stack = eval_long(*in.args[2]);
        if (stack < 0) throw BasicError{err::illegal_function_call};
        host_.set_stack_bytes(uint32_t(stack));
    }
    clear();
}

void Interpreter::run_environ(const Instr& in) {
    host_.runtime().set_environ(eval_string(*in.args[0]));
}

void Interpreter::run_error(const Instr& in) {
    const int32_t code = to_integer(eval(*in.args[0]));
    throw BasicError{code >= 1 && code <= 255 ? int(code) : err::illegal_function_call};
}

void Interpreter::run_files(const Instr& in) {
    host::files(host_, host_.runtime().console(),
                in.args[0] ? eval_string(*in.args[0]) : std::string("*.*"));
}

void Interpreter::run_locate(const Instr& in) {
    const auto [row, column, cursor, start, stop] = optional_ints<5>(in);
    host_.runtime().console().locate(row, column, cursor, start, stop);
}

void Interpreter::run_play(const Instr& in) {
    host_.runtime().sound().play(eval_string(*in.args[0]));
}

void Interpreter::run_poke(const Instr& in) {
    const int32_t address = eval_long(*in.args[0]);
    const int32_t value = eval_long(*in.args[1]);
    if (address < -32768 || address > 0xFFFF || value < 0 || value > 255)
        throw BasicError{err::illegal_function_call};
    memory_.write8(host_.current_segment(), uint16_t(address), uint8_t(value));
}

void Interpreter::run_randomize(const Instr& in) {
    const double seed = in.args[0] ? eval(*in.args[0]).number() : host_.runtime().timer();
    // The seed's middle bytes come from the high words of the number.
    const uint64_t bits = std::bit_cast<uint64_t>(seed);
    const uint32_t mix = uint32_t((bits >> 48) ^ (bits >> 32)) & 0xFFFF;
    rnd_seed_ = (rnd_seed_ & 0xFF) | (mix << 8);
}

void Interpreter::run_sleep(const Instr& in) {
    host_.runtime().console().sleep(in.args[0] ? eval(*in.args[0]).number() : 0,
                                    [this] { return event_occurred(); });
}

void Interpreter::run_sound(const Instr& in) {
    const double frequency = eval(*in.args[0]).number();
    host_.runtime().sound().sound(frequency, eval(*in.args[1]).number());
}

void Interpreter::run_width(const Instr& in) {
    host::FileTable& files = host_.runtime().files();
    switch (in.detail().width) {
        case WidthForm::screen: {
            const auto [columns, rows] = optional_ints<2>(in);
            return host_.runtime().console().width(columns, rows);
        }
        case WidthForm::file: {
            const auto [number, width] = ints<2>(in);
            return files.set_width(number, width);
        }
        case WidthForm::device: {
            const std::string device = eval_string(*in.args[0]);
            return files.set_device_width(device, eval_int(*in.args[1]));
        }
        case WidthForm::printer:
            return files.set_lprint_width(eval_int(*in.args[0]));
    }
}

void Interpreter::run_view_print(const Instr& in) {
    host::Console& console = host_.runtime().console();
    if (in.args.empty())
        console.view_print_all();
    else {
        const auto [top, bottom] = ints<2>(in);
        console.view_print(top, bottom);
    }
}

void Interpreter::run_set_date(const Instr& in) {
    host_.runtime().set_date(eval_string(*in.args[0]));
}

void Interpreter::run_set_time(const Instr& in) {
    host_.runtime().set_time(eval_string(*in.args[0]));
}

void Interpreter::run_def_seg(const Instr& in) {
    host_.set_current_segment(in.args.empty() ? ds_ : uint16_t(eval_long(*in.args[0])));
}

void Interpreter::run_swap(const Instr& in) {
    const Expr &first = *in.args[0], &second = *in.args[1];
    const Place a = place_of(first), b = place_of(second);
    const Value va = load(a, first.var), vb = load(b, second.var);
    store(a, first.var, vb);
    store(b, second.var, va);
}

void Interpreter::run_mid_assign(const Instr& in) {
    const int32_t start = eval_long(*in.args[0]);
    const int32_t length = in.args[1] ? eval_long(*in.args[1]) : 0x7FFF;
    const std::string text = eval_string(*in.args[2]);
    // Where the characters are, once nothing left to evaluate can move them.
    const Characters d = characters_of(*in.target);
    if (start < 1 || start > d.length || length < 0) throw BasicError{err::illegal_function_call};
    // In place: the string keeps its length and its characters' address.
    const size_t n = std::min({text.size(), size_t(d.length - (start - 1)), size_t(length)});
    memory_.write_bytes(d.at.segment, uint16_t(d.at.offset + start - 1),
                        std::span(reinterpret_cast<const uint8_t*>(text.data()), n));
}

// LSET and RSET: the target keeps its length and takes the value at its
// left or right, the rest blanks.
void Interpreter::set_justified(const Instr& in, bool right) {
    std::string text = to_string_ref(eval(*in.args[0]));
    const Characters d = characters_of(*in.target);
    text.resize(std::min<size_t>(text.size(), d.length));
    const size_t blanks = d.length - text.size();
    text.insert(right ? text.begin() : text.end(), blanks, ' ');
    memory_.write_bytes(d.at.segment, d.at.offset,
                        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void Interpreter::run_lset(const Instr& in) {
    set_justified(in, false);
}

void Interpreter::run_rset(const Instr& in) {
    set_justified(in, true);
}

}  // namespace qbkit::qbrun
