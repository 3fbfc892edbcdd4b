// What a routine sees of its CALL: its arguments on the emulated stack,
// counted by argument; the PC, the host services and its library's private
// data; and calls of the other routines of its own library.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "host/host.h"

namespace qbkit::host {

class Frame {
  public:
    // From BP, past the saved BP and the far return address: the argument
    // word pushed last.
    static constexpr uint16_t first_argument = 6;

    // For a call whose BP is set and whose arguments, of the shape `call`,
    // are pushed above it.
    Frame(Host& host, const Routine& routine, size_t library, uint16_t private_data, Signature call)
        : host_(host),
          takes_(routine.signature_in(call)),
          library_(library),
          private_data_(private_data),
          first_word_(uint16_t(host.pc().cpu().bp + first_argument + 2 * (call.words() - 1))) {}

    Host& host() { return host_; }
    platform::Pc& pc() { return host_.pc(); }
    platform::Memory& memory() { return host_.memory(); }
    // The CPU registers; DS = SS = the host's data segment on entry.
    platform::Regs& regs() { return host_.pc().cpu(); }
    uint16_t ds() const { return host_.ds(); }

    // --- arguments, numbered from 0 in CALL order
    // How many the CALL passes (a routine that takes more_arguments asks).
    uint16_t arguments() const { return takes_.arguments; }
    // The address argument n passes (an argument that is not a whole array).
    uint16_t address(int n) const {
        return host_.memory().read16(host_.ds(), word_address(n, false));
    }
    // Integer argument n, read and written through its address.
    int16_t get_int(int n) const { return host_.peek_int(address(n)); }
    void set_int(int n, int16_t value) { host_.poke_int(address(n), value); }
    // Integer argument n set to a truth value: -1 for yes, 0 for no.
    void set_truth(int n, bool yes) { set_int(n, yes ? int16_t(-1) : int16_t(0)); }
    // Byte-valued integer argument n: only its low byte is read, or written
    // (the high byte keeps what the caller had there).
    uint8_t get_low_byte(int n) const { return host_.peek(address(n)); }
    void set_low_byte(int n, uint8_t value) { host_.poke(address(n), value); }
    // String argument n: its descriptor, and its characters.
    StringDescriptor get_descriptor(int n) const;
    std::string get_string(int n) const;
    // Overwrites characters of string argument n in place from `position`,
    // never past its length; returns how many were written.
    uint16_t write_in_place(int n, uint16_t position, std::string_view bytes);
    // Replaces string argument n through the host's string assignment.
    void assign_string(int n, std::string_view bytes);
    // Whole-array argument n: the address of its descriptor's copy in the
    // argument area, and the descriptor it holds.
    uint16_t array_argument(int n) const;
    ArrayDescriptor get_array(int n) const;

    // --- the library's private data
    uint16_t private_data() const { return private_data_; }
    // The address in DS of a field of the private data.
    uint16_t data(const DataField& field) const { return uint16_t(private_data_ + field.offset); }
    // Sets the integer at `field` and returns its address: an integer
    // argument of a call within the library.
    uint16_t data_int(const DataField& field, int16_t value);
    // Sets the string whose descriptor is at `descriptor` to `text` (cut to
    // the room of `characters`), and returns the descriptor's address: a
    // string argument of a call within the library.
    uint16_t data_string(const DataField& descriptor, const DataField& characters,
                         std::string_view text);

    // --- calls within the library
    // Calls routine `name` of this routine's own library, never of another,
    // through a real frame below this one and the checks of a CALL from
    // BASIC. A refusal or a broken frame is a CallFault, which fails the
    // CALL from BASIC with its message.
    void call(std::string_view name, std::initializer_list<uint16_t> addresses);
    void call(std::string_view name, const Arguments& arguments);

  private:
    // The stack word that starts argument n, checked against the routine's
    // argument list: a whole array where one is expected, or not.
    uint16_t word_address(int n, bool whole_array) const {
        if (n < 0 || n >= takes_.arguments || takes_.is_array(n) != whole_array) [[unlikely]]
            misread(n, whole_array);
        // A whole array's copy starts at the last of its five words pushed.
        const int word = takes_.first_word(n) + (whole_array ? array_descriptor_words - 1 : 0);
        return uint16_t(first_word_ - 2 * word);
    }
    [[noreturn]] void misread(int n, bool whole_array) const;

    Host& host_;
    Signature takes_;  // the routine's argument list in this CALL
    size_t library_;
    uint16_t private_data_;
    uint16_t first_word_;  // the address of the first word pushed, deepest in the stack
};

}  // namespace qbkit::host
