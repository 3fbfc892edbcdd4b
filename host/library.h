// How a library presents itself to the host: one table of routines, each
// with the shape of its argument list, and the layout and initial image of
// the library's private data.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <span>
#include <string_view>

namespace qbkit::host {

class Frame;

using RoutineEntry = void (*)(Frame&);

// --- argument lists

inline constexpr uint16_t array_descriptor_words = 5;  // a whole array on the stack

// The shape of an argument list: how many arguments, and which of them
// (numbered from 0) are whole arrays, five words each; the rest are one
// address each.
struct Signature {
    static constexpr int most_arrays = 32;  // argument numbers a mask can mark

    uint16_t arguments = 0;
    uint32_t whole_arrays = 0;  // bit n: argument n is a whole array

    constexpr bool is_array(int n) const {
        return n < most_arrays && (whole_arrays >> n & 1u) != 0;
    }
    // Stack words of the whole list. (Most lists hold no array, and the
    // count of bits may be a library call, so that case skips it.)
    constexpr uint16_t words() const {
        if (whole_arrays == 0) return arguments;
        return uint16_t(arguments + (array_descriptor_words - 1) * std::popcount(whole_arrays));
    }
    // Stack words of the arguments before argument n: the word its own starts at.
    constexpr int first_word(int n) const {
        if (whole_arrays == 0) return n;
        const uint32_t before = n >= most_arrays ? whole_arrays : whole_arrays & ((1u << n) - 1);
        return n + (array_descriptor_words - 1) * std::popcount(before);
    }
    bool operator==(const Signature&) const = default;
};

// The whole-array arguments of a routine, by number from 0:
// whole_arrays(0) for CMDLINE's (words(), count).
constexpr uint32_t whole_arrays(std::same_as<int> auto... n) {
    return ((1u << n) | ... | 0u);
}

struct Routine {
    std::string_view name;   // upper case, as CALL names it
    uint16_t arguments = 0;  // as the CALL lists them
    RoutineEntry entry = nullptr;
    uint32_t array_arguments = 0;  // whole_arrays(...) of them; none unless given
    // `arguments` is the fewest: a CALL may pass more, each a single value
    // (ABSOLUTE, whose routine takes what the program gives it).
    bool more_arguments = false;

    constexpr Signature signature() const { return {arguments, array_arguments}; }
    // Whether a CALL with arguments of the shape `call` fits.
    constexpr bool accepts(Signature call) const {
        if (!more_arguments) return call == signature();
        return call.arguments >= arguments && call.whole_arrays == array_arguments;
    }
    // The shape of this routine's argument list in a CALL it accepts.
    constexpr Signature signature_in(Signature call) const {
        return more_arguments ? Signature{call.arguments, array_arguments} : signature();
    }
};

// --- private data

// A named place in a library's private data: its offset from the start of
// the data and its size. A layout header lays its fields out one after the
// other with `first` and `then`, so no two can overlap.
struct DataField {
    uint16_t offset = 0;
    uint16_t bytes = 0;

    static constexpr DataField first(uint16_t bytes) { return {0, bytes}; }
    // The next field, word-aligned after this one.
    constexpr DataField then(uint16_t next_bytes) const {
        return {uint16_t((end() + 1) & ~1u), next_bytes};
    }
    constexpr uint16_t end() const { return uint16_t(offset + bytes); }
};

struct Library {
    std::string_view name;  // "corelib", "formlib", ...
    std::span<const Routine> routines;
    uint16_t private_data_bytes = 0;  // placed in the data segment at load
    // The first bytes of the private data as the library is loaded; the
    // rest starts zeroed.
    std::span<const uint8_t> initial_data = {};
};

}  // namespace qbkit::host
