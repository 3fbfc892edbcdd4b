// The key table against the scan codes of the PC keyboard as its technical
// reference lists them, and the key behind a code the BIOS gives with Shift,
// Ctrl or Alt.
#include "platform/scan_codes.h"

#include <gtest/gtest.h>

namespace qbkit::platform {
namespace {

struct Literal {
    const char* name;
    uint8_t value, expected;
};

// clang-format off
const Literal literals[] = {
    {"Esc",            scan::esc,                           0x01},
    {"Backspace",      scan::backspace,                     0x0E},
    {"Tab",            scan::tab,                           0x0F},
    {"Enter",          scan::enter,                         0x1C},
    {"Space",          scan::space,                         0x39},
    {"Caps Lock",      scan::caps_lock,                     0x3A},
    {"Num Lock",       scan::num_lock,                      0x45},
    {"Scroll Lock",    scan::scroll_lock,                   0x46},
    {"Home",           scan::home,                          0x47},
    {"Up",             scan::up,                            0x48},
    {"PgUp",           scan::page_up,                       0x49},
    {"Left",           scan::left,                          0x4B},
    {"Right",          scan::right,                         0x4D},
    {"End",            scan::end,                           0x4F},
    {"Down",           scan::down,                          0x50},
    {"PgDn",           scan::page_down,                     0x51},
    {"Ins",            scan::insert,                        0x52},
    {"Del",            scan::del,                           0x53},
    {"F1",             function_key_scan(1),                0x3B},
    {"F10",            function_key_scan(10),               0x44},
    {"F11",            function_key_scan(11),               0x85},
    {"F12",            function_key_scan(12),               0x86},
    {"Shift+F1",       scans_of(NamedKey::f1).shift,        0x54},
    {"Ctrl+F1",        scans_of(NamedKey::f1).ctrl,         0x5E},
    {"Alt+F1",         scans_of(NamedKey::f1).alt,          0x68},
    {"Alt+F10",        scans_of(NamedKey::f10).alt,         0x71},
    {"Shift+F12",      scans_of(NamedKey::f12).shift,       0x88},
    {"Alt+F12",        scans_of(NamedKey::f12).alt,         0x8C},
    {"Ctrl+Left",      scans_of(NamedKey::left).ctrl,       0x73},
    {"Ctrl+Right",     scans_of(NamedKey::right).ctrl,      0x74},
    {"Ctrl+End",       scans_of(NamedKey::end).ctrl,        0x75},
    {"Ctrl+PgDn",      scans_of(NamedKey::page_down).ctrl,  0x76},
    {"Ctrl+Home",      scans_of(NamedKey::home).ctrl,       0x77},
    {"Ctrl+PgUp",      scans_of(NamedKey::page_up).ctrl,    0x84},
    {"Ctrl+Up",        scans_of(NamedKey::up).ctrl,         0x8D},
    {"Alt+Del",        scans_of(NamedKey::del).alt,         0xA3},
    {"the q key",      key_rows[1].first_scan,              0x10},
    {"the a key",      key_rows[2].first_scan,              0x1E},
    {"the z key",      uint8_t(key_rows[3].first_scan + 1), 0x2C},
    {"Alt+1",          scan::alt_top_row,                   0x78},
};

struct Made {
    const char* name;
    uint8_t ring, make;
};
const Made made[] = {
    {"F1 alone",        0x3B, 0x3B},
    {"Shift+F1",        0x54, 0x3B},
    {"Alt+F10",         0x71, 0x44},
    {"F11 (extended)",  0x85, 0x57},
    {"Ctrl+F12",        0x8A, 0x58},
    {"Ctrl+Left",       0x73, 0x4B},
    {"Alt+PgUp",        0x99, 0x49},
    {"Alt+Del",         0xA3, 0x53},
    {"Alt+1",           0x78, 0x02},
    {"Alt+=",           0x83, 0x0D},
    {"the a key",       0x1E, 0x1E},
};
// clang-format on

TEST(ScanCodes, AreThoseOfThePcKeyboard) {
    for (const Literal& l : literals) EXPECT_EQ(l.value, l.expected) << l.name;
}

TEST(ScanCodes, TheKeyBehindAShiftedCodeIsTheOneTheKeyboardSent) {
    for (const Made& m : made) EXPECT_EQ(key_make_scan(m.ring), m.make) << m.name;
}

}  // namespace
}  // namespace qbkit::platform
