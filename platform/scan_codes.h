// The PC keyboard's scan codes as the BIOS puts them in the type-ahead ring,
// and its key table: the main block's rows and the editing and function keys
// with Shift, Ctrl and Alt. The BIOS owns these facts; the frontend's key
// decoder, the run time's line editor and event traps, and the libraries
// read them from here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qbkit::platform {

// clang-format off
namespace scan {
inline constexpr uint8_t esc          = 0x01;
inline constexpr uint8_t backspace    = 0x0E;
inline constexpr uint8_t tab          = 0x0F;
inline constexpr uint8_t enter        = 0x1C;
inline constexpr uint8_t space        = 0x39;
inline constexpr uint8_t caps_lock    = 0x3A;
inline constexpr uint8_t f1           = 0x3B;  // F1-F10 follow one another
inline constexpr uint8_t f10          = 0x44;
inline constexpr uint8_t num_lock     = 0x45;
inline constexpr uint8_t scroll_lock  = 0x46;
inline constexpr uint8_t home         = 0x47;  // the keypad's 7
inline constexpr uint8_t up           = 0x48;
inline constexpr uint8_t page_up      = 0x49;
inline constexpr uint8_t left         = 0x4B;
inline constexpr uint8_t right        = 0x4D;
inline constexpr uint8_t end          = 0x4F;
inline constexpr uint8_t down         = 0x50;
inline constexpr uint8_t page_down    = 0x51;
inline constexpr uint8_t insert       = 0x52;  // the keypad's 0
inline constexpr uint8_t del          = 0x53;  // the keypad's point
inline constexpr uint8_t f11          = 0x85;  // as INT 16h's extended read gives it
inline constexpr uint8_t f12          = 0x86;
inline constexpr uint8_t f11_make     = 0x57;  // what the keyboard itself sends
inline constexpr uint8_t f12_make     = 0x58;
inline constexpr uint8_t first_keypad = home;  // 47h-53h follow Num Lock
inline constexpr uint8_t last_keypad  = del;
inline constexpr uint8_t ctrl_left    = 0x73;
inline constexpr uint8_t ctrl_right   = 0x74;
inline constexpr uint8_t ctrl_end     = 0x75;
inline constexpr uint8_t ctrl_page_down = 0x76;
inline constexpr uint8_t ctrl_home    = 0x77;
inline constexpr uint8_t ctrl_page_up = 0x84;
inline constexpr uint8_t alt_top_row  = 0x78;  // Alt+1 ... Alt+= are 78h-83h for 02h-0Dh
inline constexpr uint8_t top_row      = 0x02;  // the 1 key
inline constexpr uint8_t top_row_keys = 12;    // 1-9, 0, -, =
}  // namespace scan

// The editing and function keys, in the order of `named_key_scans`.
enum class NamedKey : uint8_t { up, down, left, right, home, end, page_up, page_down, insert, del,
                                f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12 };

// A key's scan codes: what the keyboard sends (make), and what the BIOS puts
// in the ring for it alone and with Shift, Ctrl or Alt held.
struct KeyScans {
    uint8_t make, plain, shift, ctrl, alt;
};
inline constexpr std::array<KeyScans, 22> named_key_scans{{
//    make   plain  shift  ctrl   alt
    { 0x48,  0x48,  0x48,  0x8D,  0x98 },  // up
    { 0x50,  0x50,  0x50,  0x91,  0xA0 },  // down
    { 0x4B,  0x4B,  0x4B,  0x73,  0x9B },  // left
    { 0x4D,  0x4D,  0x4D,  0x74,  0x9D },  // right
    { 0x47,  0x47,  0x47,  0x77,  0x97 },  // home
    { 0x4F,  0x4F,  0x4F,  0x75,  0x9F },  // end
    { 0x49,  0x49,  0x49,  0x84,  0x99 },  // page up
    { 0x51,  0x51,  0x51,  0x76,  0xA1 },  // page down
    { 0x52,  0x52,  0x52,  0x92,  0xA2 },  // insert
    { 0x53,  0x53,  0x53,  0x93,  0xA3 },  // delete
    { 0x3B,  0x3B,  0x54,  0x5E,  0x68 },  // F1
    { 0x3C,  0x3C,  0x55,  0x5F,  0x69 },  // F2
    { 0x3D,  0x3D,  0x56,  0x60,  0x6A },  // F3
    { 0x3E,  0x3E,  0x57,  0x61,  0x6B },  // F4
    { 0x3F,  0x3F,  0x58,  0x62,  0x6C },  // F5
    { 0x40,  0x40,  0x59,  0x63,  0x6D },  // F6
    { 0x41,  0x41,  0x5A,  0x64,  0x6E },  // F7
    { 0x42,  0x42,  0x5B,  0x65,  0x6F },  // F8
    { 0x43,  0x43,  0x5C,  0x66,  0x70 },  // F9
    { 0x44,  0x44,  0x5D,  0x67,  0x71 },  // F10
    { 0x57,  0x85,  0x87,  0x89,  0x8B },  // F11
    { 0x58,  0x86,  0x88,  0x8A,  0x8C },  // F12
}};

// The main block of the keyboard, row by row: the characters of the keys
// without and with Shift, and the scan code of the row's first key (the keys
// of a row have consecutive scan codes).
struct KeyRow {
    std::string_view plain, shifted;
    uint8_t first_scan;
};
inline constexpr std::array<KeyRow, 4> key_rows{{
    {"1234567890-=",  "!@#$%^&*()_+",  0x02},
    {"qwertyuiop[]",  "QWERTYUIOP{}",  0x10},
    {"asdfghjkl;'`",  "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./",  "|ZXCVBNM<>?",   0x2B},
}};
// clang-format on

constexpr const KeyScans& scans_of(NamedKey key) {
    return named_key_scans[size_t(key)];
}

// The scan code of function key n (1-12) alone.
constexpr uint8_t function_key_scan(int n) {
    return scans_of(NamedKey(int(NamedKey::f1) + n - 1)).plain;
}

// The scan code the keyboard sent for a key the BIOS put in the ring as
// `ring_scan`, with Shift, Ctrl or Alt held or not: Alt+F1 (68h) is F1's
// 3Bh, Alt+1 (78h) the 1 key's 02h. A code of no such key is itself.
constexpr uint8_t key_make_scan(uint8_t ring_scan) {
    for (const KeyScans& k : named_key_scans)
        if (ring_scan == k.plain || ring_scan == k.shift || ring_scan == k.ctrl ||
            ring_scan == k.alt)
            return k.make;
    if (ring_scan >= scan::alt_top_row && ring_scan < scan::alt_top_row + scan::top_row_keys)
        return uint8_t(scan::top_row + (ring_scan - scan::alt_top_row));
    return ring_scan;
}

}  // namespace qbkit::platform
