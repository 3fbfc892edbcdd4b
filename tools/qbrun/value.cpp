// BASIC values: conversions and operators with QuickBASIC's promotion and
// overflow rules.
#include "tools/qbrun/value.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

#include "host/errors.h"
#include "host/numbers.h"

namespace qbkit::qbrun {

namespace {

using host::BasicError;
namespace err = host::basic_error;

constexpr int32_t integer_min = -32768;
constexpr int32_t integer_max = 32767;

[[noreturn]] void fail(int code) {
    throw BasicError{code};
}

int rank(Type t) {
    return static_cast<int>(t);
}
Type wider(Type a, Type b) {
    return rank(a) >= rank(b) ? a : b;
}

// Operands of \, MOD and the logical operators become whole numbers; the
// result is INTEGER when both fit one and neither was LONG, else LONG.
struct WholeOperands {
    int64_t a = 0, b = 0;
    bool long_result = false;
};
WholeOperands whole_operands(const Value& a, const Value& b) {
    WholeOperands w{to_long(a), to_long(b), false};
    const auto needs_long = [](const Value& v, int64_t whole) {
        return v.type == Type::long_ || whole < integer_min || whole > integer_max;
    };
    w.long_result = needs_long(a, w.a) || needs_long(b, w.b);
    return w;
}
Value whole_result(int64_t v, bool long_result) {
    return long_result ? Value::long_(checked_long(v)) : Value::integer(checked_integer(v));
}

Value truth_value(bool t) {
    return Value::integer(t ? -1 : 0);
}

// A comparison of two values of the wider of their types: -1 when `holds`
// does, else 0. Strings compare byte by byte (std::string compares as
// unsigned char).
template <typename Relation>
Value compare(const Value& a, const Value& b, Relation holds) {
    switch (wider(a.type, b.type)) {
        case Type::integer:
        case Type::long_:
            return truth_value(holds(a.i, b.i));
        case Type::single:
            return truth_value(holds(to_single(a), to_single(b)));
        case Type::double_:
            return truth_value(holds(a.number(), b.number()));
        case Type::string:
            return truth_value(holds(a.s, b.s));
    }
    fail(err::type_mismatch);
}

Value concatenate(const Value& a, const Value& b) {
    if (a.s.size() + b.s.size() > 32767) fail(err::string_too_long);
    return Value::string(a.s + b.s);
}

// AND, OR, XOR, EQV and IMP, bit by bit on whole operands.
template <typename Bits>
Value logical(const Value& a, const Value& b, Bits bits) {
    const WholeOperands w = whole_operands(a, b);
    return whole_result(bits(w.a, w.b), w.long_result);
}

Value whole_divide(BinaryOp op, const Value& a, const Value& b) {
    const WholeOperands w = whole_operands(a, b);
    if (w.b == 0) fail(err::division_by_zero);
    return whole_result(op == BinaryOp::mod ? w.a % w.b : w.a / w.b, w.long_result);
}

// + - * in the wider of the operands' types, with its overflow.
template <typename Operation>
Value arithmetic(const Value& a, const Value& b, Operation apply) {
    switch (wider(a.type, b.type)) {
        case Type::integer:
            return Value::integer(checked_integer(apply(int64_t{a.i}, int64_t{b.i})));
        case Type::long_:
            return Value::long_(checked_long(apply(int64_t{a.i}, int64_t{b.i})));
        case Type::single:
            return Value::single(checked_single(apply(to_single(a), to_single(b))));
        case Type::double_:
            return Value::double_(checked_double(apply(a.number(), b.number())));
        case Type::string:
            break;
    }
    fail(err::type_mismatch);
}

}  // namespace

void fail_overflow() {
    fail(err::overflow);
}

uint16_t type_bytes(Type type) {
    switch (type) {
        case Type::integer:
            return 2;
        case Type::long_:
            return 4;
        case Type::single:
            return 4;
        case Type::double_:
            return 8;
        case Type::string:
            return 4;
    }
    return 2;
}

char type_suffix(Type type) {
    constexpr char suffixes[] = {'%', '&', '!', '#', '$'};
    return suffixes[static_cast<int>(type)];
}

std::optional<Type> suffix_type(char suffix) {
    switch (suffix) {
        case '%':
            return Type::integer;
        case '&':
            return Type::long_;
        case '!':
            return Type::single;
        case '#':
            return Type::double_;
        case '$':
            return Type::string;
        default:
            return std::nullopt;
    }
}

bool is_numeric(Type type) {
    return type != Type::string;
}

double Value::number() const {
    switch (type) {
        case Type::integer:
        case Type::long_:
            return i;
        case Type::single:
            return f;
        case Type::double_:
            return d;
        case Type::string:
            break;
    }
    fail(err::type_mismatch);
}

int32_t round_to_long(double v) {
    if (!(v > -2147483648.5 && v < 2147483647.5)) fail(err::overflow);
    return static_cast<int32_t>(std::nearbyint(v));  // default rounding: halves to even
}

int16_t to_integer(const Value& v) {
    if (v.type == Type::integer) return static_cast<int16_t>(v.i);
    if (v.type == Type::long_) return static_cast<int16_t>(checked_integer(v.i));
    return static_cast<int16_t>(checked_integer(round_to_long(v.number())));
}

int32_t to_long(const Value& v) {
    if (v.type == Type::integer || v.type == Type::long_) return v.i;
    return round_to_long(v.number());
}

float to_single(const Value& v) {
    if (v.type == Type::single) return v.f;
    return checked_single(v.number());
}

double to_double(const Value& v) {
    return v.number();
}

const std::string& to_string_ref(const Value& v) {
    if (!v.is_string()) fail(err::type_mismatch);
    return v.s;
}

Value convert(const Value& v, Type type) {
    if (v.type == type) return v;
    switch (type) {
        case Type::integer:
            return Value::integer(to_integer(v));
        case Type::long_:
            return Value::long_(to_long(v));
        case Type::single:
            return Value::single(to_single(v));
        case Type::double_:
            return Value::double_(to_double(v));
        case Type::string:
            break;
    }
    fail(err::type_mismatch);
}

Value binary(BinaryOp op, const Value& a, const Value& b) {
    // A string meets only a string, in + and the comparisons; every other
    // operator's reading of a number fails with Type mismatch on a string.
    if (a.is_string() != b.is_string()) fail(err::type_mismatch);
    const Type type = wider(a.type, b.type);
    switch (op) {
        case BinaryOp::power: {
            const double base = a.number(), exponent = b.number();
            if (base == 0 && exponent < 0) fail(err::division_by_zero);
            const double r = std::pow(base, exponent);
            if (std::isnan(r)) fail(err::illegal_function_call);
            return type == Type::double_ ? Value::double_(checked_double(r))
                                         : Value::single(checked_single(r));
        }
        case BinaryOp::divide: {
            if (b.number() == 0) fail(err::division_by_zero);
            if (type == Type::double_)
                return Value::double_(checked_double(a.number() / b.number()));
            return Value::single(checked_single(double(to_single(a)) / double(to_single(b))));
        }
        case BinaryOp::int_divide:
        case BinaryOp::mod:
            return whole_divide(op, a, b);
        case BinaryOp::add:
            return a.is_string() ? concatenate(a, b) : arithmetic(a, b, std::plus<>{});
        case BinaryOp::subtract:
            return arithmetic(a, b, std::minus<>{});
        case BinaryOp::multiply:
            return arithmetic(a, b, std::multiplies<>{});
        case BinaryOp::equal:
            return compare(a, b, std::equal_to<>{});
        case BinaryOp::not_equal:
            return compare(a, b, std::not_equal_to<>{});
        case BinaryOp::less:
            return compare(a, b, std::less<>{});
        case BinaryOp::less_equal:
            return compare(a, b, std::less_equal<>{});
        case BinaryOp::greater:
            return compare(a, b, std::greater<>{});
        case BinaryOp::greater_equal:
            return compare(a, b, std::greater_equal<>{});
        case BinaryOp::and_:
            return logical(a, b, std::bit_and<>{});
        case BinaryOp::or_:
            return logical(a, b, std::bit_or<>{});
        case BinaryOp::xor_:
            return logical(a, b, std::bit_xor<>{});
        case BinaryOp::eqv:
            return logical(a, b, [](int64_t x, int64_t y) { return ~(x ^ y); });
        case BinaryOp::imp:
            return logical(a, b, [](int64_t x, int64_t y) { return ~x | y; });
    }
    fail(err::type_mismatch);
}

Value unary(UnaryOp op, const Value& a) {
    if (a.is_string()) fail(err::type_mismatch);
    if (op == UnaryOp::not_) {
        if (a.type == Type::integer) return Value::integer(~a.i);
        const int32_t whole = to_long(a);
        return whole_result(~int64_t{whole},
                            a.type == Type::long_ || whole < integer_min || whole > integer_max);
    }
    switch (a.type) {
        case Type::integer:
            return Value::integer(checked_integer(-int64_t{a.i}));
        case Type::long_:
            return Value::long_(checked_long(-int64_t{a.i}));
        case Type::single:
            return Value::single(-a.f);
        case Type::double_:
            return Value::double_(-a.d);
        case Type::string:
            break;
    }
    fail(err::type_mismatch);
}

bool truth(const Value& v) {
    switch (v.type) {
        case Type::integer:
        case Type::long_:
            return v.i != 0;
        case Type::single:
            return v.f != 0;
        case Type::double_:
            return v.d != 0;
        case Type::string:
            break;
    }
    fail(err::type_mismatch);
}

std::string number_text(const Value& v) {
    switch (v.type) {
        case Type::integer:
        case Type::long_:
            return host::integer_text(v.i);
        case Type::single:
            return host::single_text(v.f);
        case Type::double_:
            return host::double_text(v.d);
        case Type::string:
            break;
    }
    return v.s;
}

double parse_val(std::string_view text) {
    std::string digits;
    size_t i = 0;
    const auto skip_blanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    };
    skip_blanks();
    if (i + 1 < text.size() && text[i] == '&') {
        const char radix_letter =
            static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
        const int radix = radix_letter == 'H' ? 16 : 8;
        i += radix_letter == 'H' || radix_letter == 'O' ? 2 : 1;
        for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
            if (radix == 8 && (text[i] < '0' || text[i] > '7')) break;
            digits += text[i];
        }
        if (digits.empty()) return 0;
        const long long whole = std::strtoll(digits.c_str(), nullptr, radix);
        // Like the constants, 16-bit values read as signed INTEGERs.
        return whole <= 0xFFFF ? double(int16_t(uint16_t(whole)))
                               : double(int32_t(uint32_t(whole)));
    }
    bool seen_point = false, seen_exponent = false, seen_digit = false;
    for (; i < text.size(); ++i) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        if (c == ' ' || c == '\t' || c == '\n') continue;
        if (std::isdigit(static_cast<unsigned char>(c))) {
            seen_digit = true;
        } else if ((c == '+' || c == '-') && (digits.empty() || digits.back() == 'E')) {
        } else if (c == '.' && !seen_point && !seen_exponent) {
            seen_point = true;
        } else if ((c == 'E' || c == 'D') && seen_digit && !seen_exponent) {
            seen_exponent = true;
            digits += 'E';
            continue;
        } else {
            break;
        }
        digits += c;
    }
    const double value = std::strtod(digits.c_str(), nullptr);
    if (!std::isfinite(value)) fail(err::overflow);
    return value;
}

}  // namespace qbkit::qbrun
