// The keyboard controller feeding the BIOS type-ahead ring, and INT 16h.
#include "platform/keyboard.h"

#include "platform/bda.h"
#include "platform/bios.h"
#include "platform/devices.h"
#include "platform/interrupts.h"
#include "platform/pc.h"

namespace qbkit::platform {

namespace {

constexpr uint8_t grey_key = 0xE0;  // character of the cursor keys beside the keypad

// clang-format off
// What the keypad keys type while Num Lock (or Shift) makes them digits;
// 0 where the key has no digit (the grey minus and plus).
//                                   47h  48h  49h  4Ah  4Bh  4Ch  4Dh  4Eh  4Fh  50h  51h  52h  53h
constexpr char keypad_digits[] = {  '7', '8', '9',  0,  '4', '5', '6',  0,  '1', '2', '3', '0', '.'};
// clang-format on
constexpr uint8_t first_keypad_scan = scan::first_keypad;
constexpr uint8_t last_keypad_scan = scan::last_keypad;

// clang-format off
// The lock keys and the bit of 0040:0017 each one toggles.
struct LockKey {
    uint8_t scan, flag;
};
constexpr LockKey lock_keys[] = {
    {scan::caps_lock,   kbflag::caps_lock},
    {scan::num_lock,    kbflag::num_lock},
    {scan::scroll_lock, kbflag::scroll_lock},
};
// clang-format on

bool is_letter(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

KeyboardController::KeyboardController(Pc& pc) : pc_(pc), memory_(pc.memory()) {}

uint16_t KeyboardController::next(uint16_t slot) const {
    const uint16_t following = uint16_t(slot + 2);
    return following >= bda::kb_ring_end ? bda::kb_ring : following;
}

uint8_t KeyboardController::translate(uint8_t scan, uint8_t character) const {
    const uint8_t state = flags();
    if ((state & kbflag::caps_lock) && is_letter(character)) return character ^ 0x20;
    if (scan < first_keypad_scan || scan > last_keypad_scan) return character;
    if (character == grey_key) return 0;
    const auto digit = uint8_t(keypad_digits[scan - first_keypad_scan]);
    if (digit == 0 || (character != 0 && character != digit)) return character;
    const bool shifted = state & (kbflag::left_shift | kbflag::right_shift);
    const bool numeric = bool(state & kbflag::num_lock) != shifted;
    return numeric ? digit : 0;
}

bool KeyboardController::push(uint8_t scan, uint8_t character) {
    // The PC and XT keyboard sends only while port 61h enables its clock
    // and does not hold it clear.
    const uint8_t control = pc_.system_port().in(port::system_b);
    if ((control & (sysb::keyboard_clear | sysb::keyboard_clock)) != sysb::keyboard_clock)
        return false;
    if (character == 0) {
        for (const auto& lock : lock_keys) {
            if (lock.scan != scan) continue;
            set_flags(flags() ^ lock.flag);
            return true;
        }
    }
    const uint8_t translated = translate(scan, character);
    if (interceptor_ && interceptor_(scan, translated)) return true;
    if (!store(scan, translated)) return false;
    if (scan == scan::insert && translated == 0) set_flags(flags() ^ kbflag::insert);
    return true;
}

bool KeyboardController::store(uint8_t scan, uint8_t character) {
    BiosData data = bios_data();
    const uint16_t tail = data.kb_tail();
    const uint16_t following = next(tail);
    if (following == data.kb_head()) return false;
    data.set_key_at(tail, uint16_t(scan << 8 | character));
    data.set_kb_tail(following);
    return true;
}

uint16_t KeyboardController::peek() const {
    return has_key() ? bios_data().key_at(bios_data().kb_head()) : 0;
}

uint16_t KeyboardController::pop() {
    if (!has_key()) return 0;
    BiosData data = bios_data();
    const uint16_t head = data.kb_head();
    const uint16_t key = data.key_at(head);
    data.set_kb_head(next(head));
    return key;
}

void KeyboardController::flush() {
    bios_data().set_kb_head(bios_data().kb_tail());
}

uint8_t KeyboardController::flags() const {
    return bios_data().keyboard_flags();
}

void KeyboardController::set_flags(uint8_t flags) {
    bios_data().set_keyboard_flags(flags);
}

void KeyboardController::set_held(uint8_t modifiers) {
    set_flags(uint8_t((flags() & ~kbflag::held_keys) | (modifiers & kbflag::held_keys)));
}

namespace {

void keyboard_service(Pc& pc, Regs& regs) {
    KeyboardController& keyboard = pc.keyboard();
    switch (regs.ah()) {
        case int16::read_key:  // wait for a key and take it
            while (!keyboard.has_key()) pc.frontend().want_input(InputWait::blocking);
            regs.ax = keyboard.pop();
            break;
        case int16::key_status:  // is a key waiting? ZF set when not; AX the key, left in the ring
            if (!keyboard.has_key()) pc.frontend().want_input(InputWait::key_poll);
            regs.zf = !keyboard.has_key();
            if (!regs.zf) regs.ax = keyboard.peek();
            break;
        case int16::shift_flags:
            regs.set_al(keyboard.flags());
            break;
        case int16::store_key:  // store a key (CH scan, CL character): AL 0, or 1 when full
            regs.set_al(keyboard.store(regs.ch(), regs.cl()) ? 0 : 1);
            break;
        default:
            pc.unhandled(int16::vector, regs);
            break;
    }
}

}  // namespace

void install_keyboard_bios(Pc& pc) {
    pc.install(int16::vector, keyboard_service);
}

}  // namespace qbkit::platform
