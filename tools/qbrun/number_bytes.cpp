// Numbers as bytes: the MK...$ and CV... functions.
#include "tools/qbrun/number_bytes.h"

#include <bit>

#include "host/errors.h"

namespace qbkit::qbrun {

namespace {

using host::BasicError;
namespace err = host::basic_error;

// clang-format off
// IEEE fields                       SINGLE  DOUBLE
constexpr int single_mantissa_bits = 23,  double_mantissa_bits = 52;
constexpr int single_exponent_bias = 127, double_exponent_bias = 1023;
constexpr uint32_t single_exponent_all = 0xFF;
constexpr uint32_t double_exponent_all = 0x7FF;
// Microsoft Binary Format: the exponent byte on top, then the sign bit.
constexpr int mbf_exponent_bias    = 129;  // 1.m x 2^(e - 129); e = 0 is zero
constexpr int mbf_exponent_max     = 255;
constexpr int mbf_single_mantissa_bits = 23, mbf_double_mantissa_bits = 55;
// clang-format on

std::string little_endian(uint64_t bits, int bytes) {
    std::string out(size_t(bytes), '\0');
    for (char& c : out) {
        c = char(bits & 0xFF);
        bits >>= 8;
    }
    return out;
}

uint64_t of_little_endian(std::string_view bytes, int count) {
    if (bytes.size() < size_t(count)) throw BasicError{err::illegal_function_call};
    uint64_t bits = 0;
    for (int i = count - 1; i >= 0; --i) bits = bits << 8 | uint8_t(bytes[size_t(i)]);
    return bits;
}

// A number's sign, unbiased exponent and mantissa, whatever its width.
struct Parts {
    bool negative = false;
    int exponent = 0;       // of 1.m x 2^exponent
    uint64_t mantissa = 0;  // the bits after the binary point, `bits` of them
    bool zero = true;
};

Parts parts_of_ieee(uint64_t bits, int mantissa_bits, int bias, uint32_t exponent_all) {
    Parts p;
    p.negative = (bits >> (mantissa_bits + std::bit_width(exponent_all))) & 1;
    const auto exponent = uint32_t(bits >> mantissa_bits) & exponent_all;
    if (exponent == exponent_all) throw BasicError{err::overflow};  // infinite, or no number
    p.zero = exponent == 0;  // zero, or too small for the other format
    p.exponent = int(exponent) - bias;
    p.mantissa = bits & ((uint64_t(1) << mantissa_bits) - 1);
    return p;
}

// Mantissa bits widened or narrowed (rounded to nearest) from `from` to `to`;
// a carry out of rounding goes into the exponent.
Parts with_mantissa_bits(Parts p, int from, int to) {
    if (to >= from) {
        p.mantissa <<= (to - from);
        return p;
    }
    const int drop = from - to;
    p.mantissa = (p.mantissa + (uint64_t(1) << (drop - 1))) >> drop;
    if (p.mantissa >> to) {
        p.mantissa = 0;
        ++p.exponent;
    }
    return p;
}

std::string mbf_bytes(Parts p, int mantissa_bits, int bytes) {
    const int e = p.exponent + mbf_exponent_bias;
    if (p.zero || e < 1) return std::string(size_t(bytes), '\0');
    if (e > mbf_exponent_max) throw BasicError{err::overflow};
    const uint64_t bits =
        uint64_t(e) << (mantissa_bits + 1) | uint64_t(p.negative) << mantissa_bits | p.mantissa;
    return little_endian(bits, bytes);
}

Parts parts_of_mbf(std::string_view bytes, int mantissa_bits, int count) {
    const uint64_t bits = of_little_endian(bytes, count);
    Parts p;
    const auto e = int(bits >> (mantissa_bits + 1));
    p.zero = e == 0;
    p.exponent = e - mbf_exponent_bias;
    p.negative = (bits >> mantissa_bits) & 1;
    p.mantissa = bits & ((uint64_t(1) << mantissa_bits) - 1);
    return p;
}

uint64_t ieee_bits(const Parts& p, int mantissa_bits, int bias, uint32_t exponent_all) {
    const int e = p.exponent + bias;
    if (p.zero || e < 1) return 0;
    if (uint32_t(e) >= exponent_all) throw BasicError{err::overflow};
    return uint64_t(p.negative) << (mantissa_bits + std::bit_width(exponent_all)) |
           uint64_t(e) << mantissa_bits | p.mantissa;
}

}  // namespace

std::string integer_bytes(int16_t value) {
    return little_endian(uint16_t(value), 2);
}
std::string long_bytes(int32_t value) {
    return little_endian(uint32_t(value), 4);
}
std::string single_bytes(float value) {
    return little_endian(std::bit_cast<uint32_t>(value), 4);
}
std::string double_bytes(double value) {
    return little_endian(std::bit_cast<uint64_t>(value), 8);
}

int16_t integer_of_bytes(std::string_view bytes) {
    return int16_t(uint16_t(of_little_endian(bytes, 2)));
}
int32_t long_of_bytes(std::string_view bytes) {
    return int32_t(uint32_t(of_little_endian(bytes, 4)));
}
float single_of_bytes(std::string_view bytes) {
    return std::bit_cast<float>(uint32_t(of_little_endian(bytes, 4)));
}
double double_of_bytes(std::string_view bytes) {
    return std::bit_cast<double>(of_little_endian(bytes, 8));
}

std::string single_mbf_bytes(float value) {
    const Parts p = parts_of_ieee(std::bit_cast<uint32_t>(value), single_mantissa_bits,
                                  single_exponent_bias, single_exponent_all);
    return mbf_bytes(p, mbf_single_mantissa_bits, 4);
}

std::string double_mbf_bytes(double value) {
    const Parts p = parts_of_ieee(std::bit_cast<uint64_t>(value), double_mantissa_bits,
                                  double_exponent_bias, double_exponent_all);
    return mbf_bytes(with_mantissa_bits(p, double_mantissa_bits, mbf_double_mantissa_bits),
                     mbf_double_mantissa_bits, 8);
}

float single_of_mbf_bytes(std::string_view bytes) {
    const Parts p = parts_of_mbf(bytes, mbf_single_mantissa_bits, 4);
    return std::bit_cast<float>(
        uint32_t(ieee_bits(p, single_mantissa_bits, single_exponent_bias, single_exponent_all)));
}

double double_of_mbf_bytes(std::string_view bytes) {
    const Parts p = with_mantissa_bits(parts_of_mbf(bytes, mbf_double_mantissa_bits, 8),
                                       mbf_double_mantissa_bits, double_mantissa_bits);
    return std::bit_cast<double>(
        ieee_bits(p, double_mantissa_bits, double_exponent_bias, double_exponent_all));
}

}  // namespace qbkit::qbrun
