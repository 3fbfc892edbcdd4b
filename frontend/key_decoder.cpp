// Decoding terminal input: ASCII and control bytes, UTF-8, the xterm and
// VT220 escape sequences of the editing and function keys with their
// modifiers, and SGR (1006) mouse reports.
#include "frontend/key_decoder.h"

#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "frontend/cp437.h"
#include "frontend/screen.h"
#include "platform/bda.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pc.h"
#include "platform/scan_codes.h"
#include "platform/text.h"

namespace qbkit::frontend {

namespace {

using platform::ascii::cr, platform::ascii::esc, platform::ascii::lf;
constexpr uint8_t grey_key = 0xE0;  // the character the BIOS gets for the grey cursor keys

namespace kbflag = platform::kbflag;
constexpr uint8_t shift = kbflag::left_shift;
constexpr uint8_t ctrl = kbflag::ctrl;
constexpr uint8_t alt = kbflag::alt;

namespace scan = platform::scan;
// Alt+1 ... Alt+= are the top row's scan codes moved up by this much.
constexpr uint8_t alt_digit_offset = scan::alt_top_row - scan::top_row;

using Named = platform::NamedKey;
using platform::key_rows;

// clang-format off
// VT220 "ESC [ n ~" numbers.
struct TildeKey {
    int number;
    Named key;
};
constexpr std::array<TildeKey, 20> tilde_keys{{
    { 1, Named::home},   { 2, Named::insert}, { 3, Named::del},     { 4, Named::end},
    { 5, Named::page_up},{ 6, Named::page_down},{ 7, Named::home},  { 8, Named::end},
    {11, Named::f1},     {12, Named::f2},     {13, Named::f3},      {14, Named::f4},
    {15, Named::f5},     {17, Named::f6},     {18, Named::f7},      {19, Named::f8},
    {20, Named::f9},     {21, Named::f10},    {23, Named::f11},     {24, Named::f12},
}};

// Final letters of "ESC [ X", "ESC [ 1 ; m X" and "ESC O X".
struct LetterKey {
    char final;
    Named key;
};
constexpr std::array<LetterKey, 10> letter_keys{{
    {'A', Named::up},   {'B', Named::down}, {'C', Named::right}, {'D', Named::left},
    {'H', Named::home}, {'F', Named::end},
    {'P', Named::f1},   {'Q', Named::f2},   {'R', Named::f3},    {'S', Named::f4},
}};

// Control bytes that are not Ctrl+letter: the PC key that types them.
struct ControlKey {
    uint8_t byte;
    PcKey key;
};
constexpr std::array<ControlKey, 8> control_keys{{
//          scan  char  held
    {0x00, {0x03, 0x00, ctrl}},  // Ctrl+@ (Ctrl+Space)
    {0x08, {0x0E, 0x08, 0   }},  // Backspace
    {0x09, {0x0F, 0x09, 0   }},  // Tab
    {0x0D, {0x1C, 0x0D, 0   }},  // Enter
    {0x1C, {0x2B, 0x1C, ctrl}},  // Ctrl+backslash
    {0x1D, {0x1B, 0x1D, ctrl}},  // Ctrl+]
    {0x1E, {0x07, 0x1E, ctrl}},  // Ctrl+^
    {0x1F, {0x0C, 0x1F, ctrl}},  // Ctrl+_
}};

// The kitty keyboard protocol's numbers ("ESC [ n u") of the keys a PC
// keyboard handles without typing anything: the lock keys, and the
// modifier keys with the bits they hold in 0040:0017.
struct KittyLockKey {
    int number;
    uint8_t scan;
};
constexpr std::array<KittyLockKey, 3> kitty_lock_keys{{
    {57358, platform::scan::caps_lock},
    {57359, platform::scan::scroll_lock},
    {57360, platform::scan::num_lock},
}};
struct KittyModifierKey {
    int number;
    uint8_t held;
};
constexpr std::array<KittyModifierKey, 6> kitty_modifier_keys{{
    {57441, kbflag::left_shift},  {57442, kbflag::ctrl}, {57443, kbflag::alt},  // left
    {57447, kbflag::right_shift}, {57448, kbflag::ctrl}, {57449, kbflag::alt},  // right
}};
// clang-format on
constexpr int kitty_release =
    3;  // the event type after the modifiers: 1 press, 2 repeat, 3 release

constexpr PcKey shift_tab{scan::tab, 0x00, shift};

// The scan code of the key that types `c`, and whether it took Shift.
struct KeyPosition {
    uint8_t scan = 0;
    bool digit_row = false;
    bool shifted = false;
};
std::optional<KeyPosition> position_of(char c) {
    if (c == ' ') return KeyPosition{scan::space, false, false};
    for (size_t row = 0; row < key_rows.size(); ++row) {
        for (const bool shifted : {false, true}) {
            const std::string_view keys = shifted ? key_rows[row].shifted : key_rows[row].plain;
            const size_t at = keys.find(c);
            if (at != std::string_view::npos)
                return KeyPosition{uint8_t(key_rows[row].first_scan + at), row == 0, shifted};
        }
    }
    return std::nullopt;
}

// xterm's modifier parameter, 1 + (1 shift, 2 alt, 4 ctrl), as held bits.
uint8_t held_of(int modifier) {
    const int bits = modifier > 1 ? modifier - 1 : 0;
    return uint8_t(((bits & 1) ? shift : 0) | ((bits & 2) ? alt : 0) | ((bits & 4) ? ctrl : 0));
}

PcKey named_key(Named key, int modifier) {
    const platform::KeyScans& scans = platform::scans_of(key);
    const uint8_t held = held_of(modifier);
    if (held & ctrl) return {scans.ctrl, 0, held};
    if (held & alt) return {scans.alt, 0, held};
    if (held & shift) return {scans.shift, 0, held};
    return {scans.plain, 0, held};
}

std::optional<Named> letter_key(char final) {
    for (const auto& entry : letter_keys)
        if (entry.final == final) return entry.key;
    return std::nullopt;
}

std::optional<Named> tilde_key(int number) {
    for (const auto& entry : tilde_keys)
        if (entry.number == number) return entry.key;
    return std::nullopt;
}

std::vector<int> parameters(std::string_view text) {
    std::vector<int> values;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        int value = 0;
        std::from_chars(text.data() + start, text.data() + end, value);
        values.push_back(value);
        start = end + 1;
    }
    return values;
}

int parameter(const std::vector<int>& values, size_t index, int fallback) {
    return index < values.size() && values[index] != 0 ? values[index] : fallback;
}

// What decoding a sequence at the front of the buffer can say besides the
// number of bytes it used.
constexpr size_t need_more = 0;
constexpr size_t not_a_sequence = size_t(-1);

bool is_parameter_byte(uint8_t b) {
    return b >= 0x20 && b <= 0x3F;
}
bool is_final_byte(uint8_t b) {
    return b >= 0x40 && b <= 0x7E;
}

size_t utf8_length(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool is_continuation(uint8_t b) {
    return (b & 0xC0) == 0x80;
}

// SGR mouse button numbers (low two bits) -> the driver's button bits.
constexpr std::array<uint8_t, 3> sgr_button_bits{0x01, 0x04, 0x02};  // left, middle, right
constexpr int sgr_shift = 4, sgr_alt = 8, sgr_ctrl = 16;
constexpr int sgr_motion = 32;
constexpr int sgr_wheel = 64;

}  // namespace

InputEvent KeyDecoder::take_event() {
    InputEvent event = events_.front();
    events_.pop_front();
    return event;
}

void KeyDecoder::feed(std::string_view bytes) {
    buffer_.append(bytes);
    while (!buffer_.empty() && decode_one(false)) {
    }
}

void KeyDecoder::finish() {
    while (!buffer_.empty()) decode_one(true);
}

bool KeyDecoder::decode_one(bool at_end) {
    const auto byte = uint8_t(buffer_[0]);
    size_t used = 1;
    if (byte == esc) {
        used = decode_escape(at_end);
    } else if (byte >= 0x80) {
        used = decode_utf8(at_end);
    } else {
        decode_control_or_ascii(byte);
    }
    if (used == need_more) return false;
    after_cr_ = byte == cr;
    buffer_.erase(0, used);
    return true;
}

void KeyDecoder::decode_control_or_ascii(uint8_t byte) {
    if (byte == lf) {
        if (!after_cr_) key(scan::enter, cr);
        return;
    }
    if (byte == platform::ascii::del) return key(scan::backspace, 0x08);
    for (const auto& entry : control_keys)
        if (entry.byte == byte) return key(entry.key);
    if (byte < 0x20) {  // Ctrl+letter: the letter's key, character 1-26
        const auto position = position_of(char('a' + byte - 1));
        return key(position->scan, byte, ctrl);
    }
    const auto position = position_of(char(byte));
    if (!position) return key(0, byte);
    key(position->scan, byte, position->shifted ? shift : 0);
}

size_t KeyDecoder::decode_escape(bool at_end) {
    if (buffer_.size() < 2) {
        if (!at_end) return 0;
        key(scan::esc, esc);
        return 1;
    }
    const char second = buffer_[1];
    size_t used = not_a_sequence;
    if (second == '[') used = decode_csi();
    if (second == 'O') used = decode_ss3();
    if (used == need_more && !at_end) return need_more;
    if (used != need_more && used != not_a_sequence) return used;
    if (const auto position = position_of(second); position && second != ' ') {
        // Alt+key: the key's scan code (Alt+digit row: 78h-83h), character 0.
        key(uint8_t(position->scan + (position->digit_row ? alt_digit_offset : 0)), 0,
            uint8_t(alt | (position->shifted ? shift : 0)));
        return 2;
    }
    key(scan::esc, esc);  // Esc alone; what follows is decoded on its own
    return 1;
}

size_t KeyDecoder::decode_csi() {
    // ESC [ [ A..E: the Linux console's F1-F5.
    if (buffer_.size() >= 3 && buffer_[2] == '[') {
        if (buffer_.size() < 4) return need_more;
        const char final = buffer_[3];
        if (final >= 'A' && final <= 'E')
            key(named_key(Named(size_t(Named::f1) + size_t(final - 'A')), 1));
        return 4;
    }
    size_t end = 2;
    while (end < buffer_.size() && is_parameter_byte(uint8_t(buffer_[end]))) ++end;
    if (end == buffer_.size()) return need_more;
    if (!is_final_byte(uint8_t(buffer_[end]))) return not_a_sequence;
    const char final = buffer_[end];
    std::string_view body(buffer_.data() + 2, end - 2);
    const size_t used = end + 1;
    if (!body.empty() && body[0] == '<') {  // SGR mouse: ESC [ < b ; x ; y M|m
        decode_mouse(body.substr(1), final);
        return used;
    }
    const auto values = parameters(body);
    if (final == '~') {
        if (const auto named = tilde_key(parameter(values, 0, 0)))
            key(named_key(*named, parameter(values, 1, 1)));
    } else if (final == 'Z') {
        key(shift_tab);
    } else if (final == 'u') {
        decode_kitty_key(body);
    } else if (const auto named = letter_key(final)) {
        key(named_key(*named, parameter(values, 1, 1)));
    }
    return used;  // sequences for keys a PC does not have are dropped
}

void KeyDecoder::decode_mouse(std::string_view body, char final) {
    const auto values = parameters(body);
    const int button = parameter(values, 0, 0);
    if (values.size() < 3 || (button & sgr_wheel)) return;
    if (!(button & sgr_motion) && (button & 3) < 3) {
        const uint8_t bit = sgr_button_bits[size_t(button & 3)];
        mouse_buttons_ =
            final == 'M' ? uint8_t(mouse_buttons_ | bit) : uint8_t(mouse_buttons_ & ~bit);
    }
    const auto held = uint8_t(((button & sgr_shift) ? shift : 0) | ((button & sgr_alt) ? alt : 0) |
                              ((button & sgr_ctrl) ? ctrl : 0));
    events_.push_back(MouseReport{parameter(values, 1, 1), parameter(values, 2, 1), mouse_buttons_,
                                  uint8_t(held | held_alone_)});
}

// "ESC [ number ; modifiers : event u": a lock key toggles as it is pressed;
// a modifier key pressed or released changes what is held. Other keys in
// this form are not asked for and are dropped.
void KeyDecoder::decode_kitty_key(std::string_view body) {
    const auto values = parameters(body);
    const int number = parameter(values, 0, 0);
    const size_t event_at = body.find(':', body.find(';'));  // none without modifiers
    int event = 1;
    if (event_at != std::string_view::npos)
        std::from_chars(body.data() + event_at + 1, body.data() + body.size(), event);
    for (const auto& lock : kitty_lock_keys)
        if (lock.number == number && event != kitty_release) key(lock.scan, 0);
    for (const auto& modifier : kitty_modifier_keys) {
        if (modifier.number != number) continue;
        held_alone_ = event == kitty_release ? uint8_t(held_alone_ & ~modifier.held)
                                             : uint8_t(held_alone_ | modifier.held);
        events_.push_back(HeldKeys{held_alone_});
    }
}

size_t KeyDecoder::decode_ss3() {
    // ESC O X, and ESC O m X with a modifier digit; anything else is Alt+O.
    size_t end = 2;
    while (end < buffer_.size() && buffer_[end] >= '0' && buffer_[end] <= '9') ++end;
    if (end == buffer_.size()) return need_more;
    const auto named = letter_key(buffer_[end]);
    if (!named) return not_a_sequence;
    const int modifier = end > 2 ? buffer_[end - 1] - '0' : 1;
    events_.push_back(named_key(*named, modifier));
    return end + 1;
}

size_t KeyDecoder::decode_utf8(bool at_end) {
    const auto lead = uint8_t(buffer_[0]);
    const size_t length = utf8_length(lead);
    size_t have = 1;
    while (have < length && have < buffer_.size() && is_continuation(uint8_t(buffer_[have])))
        ++have;
    if (length == 0 || have < length) {
        if (length != 0 && have == buffer_.size() && !at_end) return need_more;
        key(0, lead);  // not UTF-8: taken as a code page 437 byte
        return 1;
    }
    char32_t code_point = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) code_point = code_point << 6 | (buffer_[i] & 0x3F);
    if (code_point < 0x80) return length;  // an overlong form: dropped
    if (const auto byte = cp437_from_unicode(code_point)) key(0, *byte);
    return length;
}

namespace {

// Where a report of the cell (row, column), from 1, puts the pointer.
std::pair<int, int> pointer_position(platform::Pc& pc, const MouseReport& report,
                                     PictureCells cells) {
    using platform::Mouse;
    const platform::GraphicsMode* mode = platform::graphics_mode(pc);
    if (!mode)
        return {Mouse::units_per_column(ScreenView(pc).columns()) * (report.column - 1),
                Mouse::units_per_row * (report.row - 1)};
    if (cells.columns <= 0 || cells.rows <= 0) cells = {mode->text_columns, mode->text_rows};
    return {(report.column - 1) * (Mouse::max_x + 1) / cells.columns,
            (report.row - 1) * (pc.mouse().last_row() + 1) / cells.rows};
}

}  // namespace

bool deliver(platform::Pc& pc, const InputEvent& event, PictureCells picture_cells) {
    if (const auto* held = std::get_if<HeldKeys>(&event)) {
        pc.keyboard().set_held(held->held);
        return true;
    }
    if (const auto* report = std::get_if<MouseReport>(&event)) {
        pc.keyboard().set_held(report->held);
        const auto [x, y] = pointer_position(pc, *report, picture_cells);
        pc.mouse().move_to(x, y);
        pc.mouse().set_buttons(report->buttons);
        return true;
    }
    const auto& key = std::get<PcKey>(event);
    const bool grey =
        key.character == 0 && key.scan >= scan::first_keypad && key.scan <= scan::last_keypad;
    pc.keyboard().set_held(key.held);
    return pc.keyboard().push(key.scan, grey ? grey_key : key.character);
}

}  // namespace qbkit::frontend
