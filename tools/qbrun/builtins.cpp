// The built-in functions of the language.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>

#include "host/errors.h"
#include "host/numbers.h"
#include "host/runtime.h"
#include "tools/qbrun/interpreter.h"
#include "tools/qbrun/number_bytes.h"
#include "tools/qbrun/stack.h"

namespace qbkit::qbrun {

namespace {

using host::BasicError;
namespace err = host::basic_error;

constexpr uint32_t rnd_multiplier = 16598013;
constexpr uint32_t rnd_increment = 12820163;
constexpr uint32_t rnd_modulus = 1u << 24;

[[noreturn]] void illegal() {
    throw BasicError{err::illegal_function_call};
}

// A count or position argument: 0 to 32767.
int32_t count_argument(int32_t v) {
    if (v < 0 || v > 32767) illegal();
    return v;
}

// SINGLE unless the argument is DOUBLE, as the math functions answer.
Value float_result(const Value& arg, double result) {
    if (!std::isfinite(result)) throw BasicError{err::overflow};
    return arg.type == Type::double_ ? Value::double_(result) : Value::single(float(result));
}

std::string radix_text(const Value& v, int radix) {
    const int32_t whole = to_long(v);
    // An INTEGER-sized negative number shows its 16-bit pattern.
    const uint32_t bits = whole < 0 && whole >= -32768 && v.type != Type::long_
                              ? uint32_t(whole) & 0xFFFF
                              : uint32_t(whole);
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    uint32_t rest = bits;
    do {
        text.insert(text.begin(), digits[rest % uint32_t(radix)]);
        rest /= uint32_t(radix);
    } while (rest != 0);
    return text;
}

std::string changed_case(std::string s, int (*change)(int)) {
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 128) c = char(change(static_cast<unsigned char>(c)));
    return s;
}

Value truth_of(bool t) {
    return Value::integer(t ? -1 : 0);
}
Value address_value(uint16_t address) {
    return Value::integer(int16_t(address));
}

}  // namespace

double number_function(Builtin f, double x, bool of_double) {
    // QuickBASIC's single-precision EXP stops short of the type's top.
    constexpr double most_single_exp = 88.02969;
    if ((f == Builtin::sqr && x < 0) || (f == Builtin::log && x <= 0)) illegal();
    if (f == Builtin::exp && !of_double && x > most_single_exp) throw BasicError{err::overflow};
    const double r = f == Builtin::sqr   ? std::sqrt(x)
                     : f == Builtin::log ? std::log(x)
                     : f == Builtin::sin ? std::sin(x)
                     : f == Builtin::cos ? std::cos(x)
                     : f == Builtin::tan ? std::tan(x)
                     : f == Builtin::atn ? std::atan(x)
                                         : std::exp(x);
    if (!std::isfinite(r)) throw BasicError{err::overflow};
    return r;
}

// FRE: of a string, the room strings may take after compaction; -1 the far
// memory left for dynamic arrays; -2 the stack left below SP; of any other
// number, the room below the strings as it is, without compaction.
uint32_t Interpreter::free_memory(const Value& which) {
    if (which.is_string()) {
        host_.compact_strings();
        return host_.string_space_free();
    }
    const double n = which.number();
    if (n == -1) return host_.far_free();
    if (n == -2) return host_.stack_free();
    return host_.string_space_gap();
}

// An argument QuickBASIC takes as an INTEGER: Overflow outside its range.
int32_t Interpreter::integer_argument(const Expr& e) {
    for (size_t i = 0; i < worked_numbers_.size(); ++i)
        if (worked_numbers_[i] == &e) return worked_values_[i].i;
    return e.whole ? checked_integer(eval_whole(e)) : int32_t(to_integer(eval(e)));
}

// The number arguments first, then the text, read in place where it can be.
std::string_view Interpreter::substring(const Expr& e, std::string& held) {
    const auto& a = e.args;
    const bool in_place = readable_in_place(*a[0]);
    if (!in_place) held = eval_string(*a[0]);
    if (e.builtin == Builtin::mid) {
        const int32_t start = integer_argument(*a[1]);
        if (start < 1 || start > 32767) illegal();
        const int32_t length = a.size() > 2 ? count_argument(integer_argument(*a[2])) : 32767;
        const std::string_view s = in_place ? text_of(*a[0], held) : held;
        if (size_t(start) > s.size()) return {};
        return s.substr(size_t(start - 1), size_t(length));
    }
    const size_t count = size_t(count_argument(integer_argument(*a[1])));
    const std::string_view s = in_place ? text_of(*a[0], held) : held;
    const size_t n = std::min(s.size(), count);
    return e.builtin == Builtin::left ? s.substr(0, n) : s.substr(s.size() - n);
}

Value Interpreter::builtin(const Expr& e) {
    const auto& a = e.args;
    const auto arg = [&](size_t i) { return eval(*a[i]); };
    const auto text = [&](size_t i) { return eval_string(*a[i]); };
    const auto whole = [&](size_t i) { return eval_long(*a[i]); };
    const auto integer = [&](size_t i) { return integer_argument(*a[i]); };
    host::Runtime& runtime = host_.runtime();
    switch (e.builtin) {
        case Builtin::len: {
            if (const auto in_place = text_in_place(*a[0]))
                return Value::integer(int32_t(in_place->size()));
            const Value v = arg(0);
            return Value::integer(v.is_string() ? int32_t(v.s.size()) : type_bytes(v.type));
        }
        case Builtin::asc: {
            std::string held;
            if (!readable_in_place(*a[0])) held = text(0);
            const std::string_view s = text_of(*a[0], held);
            if (s.empty()) illegal();
            return Value::integer(static_cast<unsigned char>(s[0]));
        }
        case Builtin::chr: {
            const int32_t code = integer(0);
            if (code < 0 || code > 255) illegal();
            return Value::string(std::string(1, char(code)));
        }
        case Builtin::mid:
        case Builtin::left:
        case Builtin::right: {
            std::string held;
            return Value::string(std::string(substring(e, held)));
        }
        case Builtin::space:
            return Value::string(std::string(size_t(count_argument(integer(0))), ' '));
        case Builtin::string_: {
            const size_t n = size_t(count_argument(integer(0)));
            const Value fill = arg(1);
            int32_t code = 0;
            if (fill.is_string()) {
                if (fill.s.empty()) illegal();
                code = static_cast<unsigned char>(fill.s[0]);
            } else {
                code = to_integer(fill);
                if (code < 0 || code > 255) illegal();
            }
            return Value::string(std::string(n, char(code)));
        }
        case Builtin::str: {
            const Value v = arg(0);
            if (v.is_string()) throw BasicError{err::type_mismatch};
            return Value::string(host::str_form(number_text(v)));
        }
        case Builtin::val:
            return Value::double_(parse_val(text(0)));
        case Builtin::hex:
            return Value::string(radix_text(arg(0), 16));
        case Builtin::oct:
            return Value::string(radix_text(arg(0), 8));
        case Builtin::instr: {
            const bool with_start = a.size() == 3;
            const int32_t start = with_start ? integer(0) : 1;
            if (start < 1 || start > 32767) illegal();
            // Both texts in place where they are variables, taken once no
            // more evaluation can move them.
            const Expr& first = *a[with_start ? 1 : 0];
            const Expr& second = *a[with_start ? 2 : 1];
            std::string held_first, held_second;
            if (!readable_in_place(first)) held_first = eval_string(first);
            if (!readable_in_place(second)) held_second = eval_string(second);
            const std::string_view haystack = text_of(first, held_first);
            const std::string_view needle = text_of(second, held_second);
            if (size_t(start) > haystack.size()) return Value::integer(0);
            const size_t at = haystack.find(needle, size_t(start - 1));
            return Value::integer(at == std::string::npos ? 0 : int32_t(at + 1));
        }
        case Builtin::ucase:
            return Value::string(changed_case(text(0), ::toupper));
        case Builtin::lcase:
            return Value::string(changed_case(text(0), ::tolower));
        case Builtin::ltrim: {
            const std::string s = text(0);
            const size_t first = s.find_first_not_of(' ');
            return Value::string(first == std::string::npos ? "" : s.substr(first));
        }
        case Builtin::rtrim: {
            const std::string s = text(0);
            const size_t last = s.find_last_not_of(' ');
            return Value::string(last == std::string::npos ? "" : s.substr(0, last + 1));
        }
        case Builtin::int_:
        case Builtin::fix: {
            const Value v = arg(0);
            if (v.is_string()) throw BasicError{err::type_mismatch};
            if (v.type == Type::integer || v.type == Type::long_) return v;
            const double r =
                e.builtin == Builtin::int_ ? std::floor(v.number()) : std::trunc(v.number());
            return float_result(v, r);
        }
        case Builtin::cint:
            return Value::integer(to_integer(arg(0)));
        case Builtin::clng:
            return Value::long_(to_long(arg(0)));
        case Builtin::csng:
            return Value::single(to_single(arg(0)));
        case Builtin::cdbl:
            return Value::double_(to_double(arg(0)));
        case Builtin::abs: {
            const Value v = arg(0);
            return v.number() < 0 ? unary(UnaryOp::negate, v) : convert(v, v.type);
        }
        case Builtin::sgn: {
            const double v = arg(0).number();
            return Value::integer(v > 0 ? 1 : v < 0 ? -1 : 0);
        }
        case Builtin::sqr:
        case Builtin::log:
        case Builtin::sin:
        case Builtin::cos:
        case Builtin::tan:
        case Builtin::atn:
        case Builtin::exp: {
            const Value v = arg(0);
            const bool of_double = v.type == Type::double_;
            return float_result(v, number_function(e.builtin, v.number(), of_double));
        }
        case Builtin::rnd: {
            const double n = a.empty() ? 1 : arg(0).number();
            if (n == 0) return Value::single(rnd_last_);
            if (n < 0) {
                // A negative argument starts the same sequence for the same number.
                const uint32_t bits = std::bit_cast<uint32_t>(float(n));
                rnd_seed_ = (bits + (bits >> 24)) & (rnd_modulus - 1);
            }
            rnd_seed_ = (rnd_seed_ * rnd_multiplier + rnd_increment) & (rnd_modulus - 1);
            rnd_last_ = float(rnd_seed_) / float(rnd_modulus);
            return Value::single(rnd_last_);
        }
        case Builtin::timer:
            return Value::single(float(runtime.timer()));
        case Builtin::time:
            return Value::string(runtime.time_string());
        case Builtin::date:
            return Value::string(runtime.date_string());
        case Builtin::inkey:
            return Value::string(runtime.console().inkey());
        case Builtin::input: {
            const size_t n = size_t(count_argument(integer(0)));
            if (a.size() > 1)
                return Value::string(runtime.files().input_bytes(int(integer(1)), uint16_t(n)));
            std::string keys;
            while (keys.size() < n) keys += runtime.console().wait_character();
            return Value::string(keys);
        }
        case Builtin::screen:
            return Value::integer(runtime.console().screen(int(whole(0)), int(whole(1)),
                                                           a.size() > 2 && whole(2) != 0));
        case Builtin::csrlin:
            return Value::integer(runtime.console().csrlin());
        case Builtin::pos:
            return Value::integer(runtime.console().pos());
        case Builtin::peek: {
            const int32_t address = whole(0);
            if (address < -32768 || address > 0xFFFF) illegal();
            return Value::integer(memory_.read8(host_.current_segment(), uint16_t(address)));
        }
        case Builtin::varptr:
            return address_value(address_of(*a[0]));
        case Builtin::varseg:
            return address_value(place_of(*a[0]).segment);
        case Builtin::sadd:
            return address_value(host_.descriptor(address_of(*a[0])).offset);
        case Builtin::lbound:
        case Builtin::ubound: {
            const ArrayInfo& info = array_of(a[0]->var);
            const int32_t dimension = a.size() > 1 ? whole(1) : 1;
            if (dimension < 1 || size_t(dimension) > info.extent.size())
                throw BasicError{err::subscript_out_of_range};
            const int32_t lower = info.lower[size_t(dimension - 1)];
            return Value::integer(e.builtin == Builtin::lbound
                                      ? lower
                                      : lower + info.extent[size_t(dimension - 1)] - 1);
        }
        case Builtin::environ: {
            // ENVIRON$("NAME") gives the value, ENVIRON$(n) the n-th NAME=VALUE.
            const Value v = arg(0);
            return Value::string(v.is_string() ? runtime.environ(v.s)
                                               : runtime.environ(int(to_long(v))));
        }
        case Builtin::command:
            return Value::string(runtime.command_line());
        case Builtin::err:
            return Value::integer(err_);
        case Builtin::erl:
            return erl_ > 32767 ? Value::long_(erl_) : Value::integer(erl_);
        case Builtin::eof:
            return truth_of(runtime.files().eof(int(integer(0))));
        case Builtin::freefile:
            return Value::integer(runtime.files().freefile());
        case Builtin::loc:
            return Value::long_(int32_t(runtime.files().loc(int(integer(0)))));
        case Builtin::lof:
            return Value::long_(int32_t(runtime.files().lof(int(integer(0)))));
        case Builtin::seek:
            return Value::long_(int32_t(runtime.files().seek_position(int(whole(0)))));
        case Builtin::mki:
            return Value::string(integer_bytes(to_integer(arg(0))));
        case Builtin::mkl:
            return Value::string(long_bytes(to_long(arg(0))));
        case Builtin::mks:
            return Value::string(single_bytes(to_single(arg(0))));
        case Builtin::mkd:
            return Value::string(double_bytes(to_double(arg(0))));
        case Builtin::mksmbf:
            return Value::string(single_mbf_bytes(to_single(arg(0))));
        case Builtin::mkdmbf:
            return Value::string(double_mbf_bytes(to_double(arg(0))));
        case Builtin::cvi:
            return Value::integer(integer_of_bytes(text(0)));
        case Builtin::cvl:
            return Value::long_(long_of_bytes(text(0)));
        case Builtin::cvs:
            return Value::single(single_of_bytes(text(0)));
        case Builtin::cvd:
            return Value::double_(double_of_bytes(text(0)));
        case Builtin::cvsmbf:
            return Value::single(single_of_mbf_bytes(text(0)));
        case Builtin::cvdmbf:
            return Value::double_(double_of_mbf_bytes(text(0)));
        case Builtin::inp:
            return Value::integer(host_.pc().in(port_argument(*a[0])));
        case Builtin::play:  // the argument is a dummy
            return Value::integer(runtime.sound().queued_notes());
        case Builtin::fre:
            return Value::long_(int32_t(free_memory(arg(0))));
        case Builtin::lpos: {
            // The printer: 0 or 1 is LPT1, where LPRINT prints; LPT2 and
            // LPT3 (2, 3), whose columns qbrun does not follow, give 1.
            constexpr int32_t last_printer = 3;
            const int32_t printer = integer(0);
            if (printer < 0 || printer > last_printer) illegal();
            return Value::integer(printer <= 1 ? runtime.files().lprint_column() + 1 : 1);
        }
        case Builtin::erdev:
            return Value::integer(0);  // no device has failed: critical errors are not modelled
        case Builtin::erdev_text:
            return Value::string("");
        case Builtin::point:
        case Builtin::pmap:
        case Builtin::varptr_string:
            return graphics_builtin(e);
    }
    illegal();
}

}  // namespace qbkit::qbrun
