// The keyboard controller: what a frontend or a test types arrives as
// (scan code, character) pairs in the BIOS type-ahead ring at 0040:001E.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/bda.h"
#include "platform/scan_codes.h"

namespace qbkit::platform {

class Pc;

class KeyboardController {
  public:
    explicit KeyboardController(Pc& pc);

    // Puts one key into the ring as the keyboard interrupt would; false (and
    // the key dropped) when the ring is full or port 61h holds the keyboard
    // clear or has its clock off. Letters are case-swapped while Caps Lock is on, and keypad keys
    // (scan 47h-53h with character 0 or their digit) follow Num Lock XOR
    // Shift, as a PC translates them; character E0h marks the grey cursor
    // keys, which Num Lock leaves alone and which arrive with character 0.
    // Caps Lock, Num Lock and Scroll Lock (character 0) toggle their bits in
    // 0040:0017 and are not stored; Insert (not the keypad's 0) toggles the
    // Insert bit and is stored as well.
    bool push(uint8_t scan, uint8_t character);
    // What sees each typed key before the ring does, as a run time's hook of
    // the keyboard interrupt: given the key as translated, it returns true
    // when it takes the key, which is then not stored. None by default.
    using Interceptor = std::function<bool(uint8_t scan, uint8_t character)>;
    void intercept(Interceptor interceptor) { interceptor_ = std::move(interceptor); }
    // The Shift, Ctrl and Alt keys held down, as bits 0-3 of 0040:0017 (the
    // lock bits are kept).
    void set_held(uint8_t modifiers);
    // Stores the key as it stands, as INT 16h 05h does; false when full.
    bool store(uint8_t scan, uint8_t character);
    // Ring state, read from the head and tail words in the BIOS data area.
    // Inline: a program polling the keyboard asks it twice a poll.
    bool has_key() const { return bios_data().kb_head() != bios_data().kb_tail(); }
    uint16_t peek() const;  // scan << 8 | character of the oldest key
    uint16_t pop();         // removes and returns it; 0 when empty
    void flush();
    // Shift and lock flags at 0040:0017.
    uint8_t flags() const;
    void set_flags(uint8_t flags);

  private:
    BiosData bios_data() const { return BiosData(memory_); }
    uint16_t next(uint16_t slot) const;  // the ring slot after `slot`
    uint8_t translate(uint8_t scan, uint8_t character) const;

    Pc& pc_;
    Memory& memory_;  // the PC's, at hand for the BIOS data
    Interceptor interceptor_;
};

}  // namespace qbkit::platform
