// BASIC values and the arithmetic QuickBASIC does on them: the five types,
// conversions with their overflow rules, and the operators with their type
// promotion (INTEGER < LONG < SINGLE < DOUBLE).
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qbkit::qbrun {

enum class Type : uint8_t { integer, long_, single, double_, string };

// Bytes a variable of the type takes in the data segment (a string: its
// descriptor).
uint16_t type_bytes(Type type);
// The suffix character that names the type: % & ! # $, and back.
char type_suffix(Type type);
std::optional<Type> suffix_type(char suffix);
bool is_numeric(Type type);

struct Value {
    Type type = Type::integer;
    int32_t i = 0;  // INTEGER and LONG
    float f = 0;    // SINGLE
    double d = 0;   // DOUBLE
    std::string s;  // STRING

    static Value integer(int32_t v) {
        return make(Type::integer, [&](Value& r) { r.i = v; });
    }
    static Value long_(int32_t v) {
        return make(Type::long_, [&](Value& r) { r.i = v; });
    }
    static Value single(float v) {
        return make(Type::single, [&](Value& r) { r.f = v; });
    }
    static Value double_(double v) {
        return make(Type::double_, [&](Value& r) { r.d = v; });
    }
    static Value string(std::string v) {
        return make(Type::string, [&](Value& r) { r.s = std::move(v); });
    }

    bool is_string() const { return type == Type::string; }
    // The numeric value as a double; BasicError 13 for a string.
    double number() const;

  private:
    template <typename Fill>
    static Value make(Type type, Fill fill) {
        Value r;
        r.type = type;
        fill(r);
        return r;
    }
};

// --- conversions (BasicError 6 when out of range, 13 between string and number)
// A result in the range of its type, else BasicError 6: INTEGER, LONG,
// SINGLE (finite, within FLT_MAX) and DOUBLE (finite).
[[noreturn]] void fail_overflow();
inline int32_t checked_integer(int64_t v) {
    if (v < INT16_MIN || v > INT16_MAX) [[unlikely]]
        fail_overflow();
    return static_cast<int32_t>(v);
}
inline int32_t checked_long(int64_t v) {
    if (v < INT32_MIN || v > INT32_MAX) [[unlikely]]
        fail_overflow();
    return static_cast<int32_t>(v);
}
inline float checked_single(double v) {
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) [[unlikely]]
        fail_overflow();
    return static_cast<float>(v);
}
inline double checked_double(double v) {
    if (!std::isfinite(v)) [[unlikely]]
        fail_overflow();
    return v;
}
// QuickBASIC rounds to the nearest integer, halves to even.
int32_t round_to_long(double v);
int16_t to_integer(const Value& v);
int32_t to_long(const Value& v);
float to_single(const Value& v);
double to_double(const Value& v);
const std::string& to_string_ref(const Value& v);
// The value converted to `type`, as assignment to a variable of that type does.
Value convert(const Value& v, Type type);

// --- operators
enum class BinaryOp : uint8_t {
    power,
    multiply,
    divide,
    int_divide,
    mod,
    add,
    subtract,
    equal,
    not_equal,
    less,
    less_equal,
    greater,
    greater_equal,
    and_,
    or_,
    xor_,
    eqv,
    imp,
};
enum class UnaryOp : uint8_t { negate, not_ };

Value binary(BinaryOp op, const Value& a, const Value& b);
Value unary(UnaryOp op, const Value& a);
// The -1 / 0 truth of a value, as IF tests it.
bool truth(const Value& v);

// --- number texts as PRINT and STR$ show them
std::string number_text(const Value& v);

// The numeric value of a text as VAL reads it: leading blanks, a sign,
// digits with a decimal point and an E or D exponent, or &H / &O; blanks
// inside are skipped; 0 when nothing numeric leads.
double parse_val(std::string_view text);

}  // namespace qbkit::qbrun
