// Terminal input bytes -> what a PC keyboard and mouse would have reported:
// (scan code, character) pairs for the BIOS ring and xterm SGR mouse reports
// for the mouse driver. Shared by the terminal and the stream frontends.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <variant>

namespace qbkit::platform {
class Pc;
}

namespace qbkit::frontend {

// A key as INT 16h returns it: scan code in AH, character in AL (0 for
// extended keys such as F1 or the arrows); with it the Shift, Ctrl and Alt
// keys held (bits 0-3 of 0040:0017) as far as the terminal tells.
struct PcKey {
    uint8_t scan = 0;
    uint8_t character = 0;
    uint8_t held = 0;
    uint16_t word() const { return uint16_t(scan << 8 | character); }
    bool operator==(const PcKey&) const = default;
};

// The pointer over terminal cell (column, row), both from 1, with the
// buttons held after the report (bit 0 left, 1 right, 2 middle) and the
// Shift, Ctrl and Alt keys held (as in PcKey).
struct MouseReport {
    int column = 1;
    int row = 1;
    uint8_t buttons = 0;
    uint8_t held = 0;
    bool operator==(const MouseReport&) const = default;
};

// Shift, Ctrl or Alt pressed or released on its own, where the terminal
// reports such keys (the kitty keyboard protocol): the keys held now.
struct HeldKeys {
    uint8_t held = 0;
    bool operator==(const HeldKeys&) const = default;
};

using InputEvent = std::variant<PcKey, MouseReport, HeldKeys>;

// A program that waits for a key after the end of its input ends with this
// status and message.
inline constexpr int end_of_input_status = 3;
inline constexpr const char* end_of_input_message = "end of input while waiting for a key";
// A program whose standard output cannot be written (EX_IOERR).
inline constexpr int output_failed_status = 74;

// Ctrl+C, which the terminal frontend takes as Ctrl+Break.
inline constexpr PcKey ctrl_c_key{0x2E, 0x03, 0x04};

class KeyDecoder {
  public:
    // Decodes what the bytes complete; an escape sequence cut off at the end
    // waits for more bytes (or for finish()).
    void feed(std::string_view bytes);
    // No more bytes come for now: a waiting ESC is the Esc key, and the
    // rest of an unfinished sequence is taken byte by byte.
    void finish();
    // Part of a sequence is waiting for its next bytes.
    bool pending() const { return !buffer_.empty(); }

    bool has_event() const { return !events_.empty(); }
    const InputEvent& peek_event() const { return events_.front(); }
    InputEvent take_event();
    // The Shift, Ctrl and Alt keys the terminal reported pressed on their
    // own and not yet released; 0 where it reports no such keys.
    uint8_t held_alone() const { return held_alone_; }

  private:
    // Decodes from the front of the buffer; false when it must wait.
    bool decode_one(bool at_end);
    size_t decode_escape(bool at_end);  // bytes used, 0 = wait
    size_t decode_csi();
    size_t decode_ss3();
    size_t decode_utf8(bool at_end);
    void decode_mouse(std::string_view parameters, char final);
    void decode_kitty_key(std::string_view parameters);
    void decode_control_or_ascii(uint8_t byte);
    // A key with the modifiers its bytes tell of, and those held alone.
    void key(uint8_t scan, uint8_t character, uint8_t held = 0) {
        events_.push_back(PcKey{scan, character, uint8_t(held | held_alone_)});
    }
    void key(PcKey pc_key) { key(pc_key.scan, pc_key.character, pc_key.held); }

    std::string buffer_;
    std::deque<InputEvent> events_;
    bool after_cr_ = false;      // an LF right after CR belongs to the same Enter
    uint8_t mouse_buttons_ = 0;  // held buttons, from the presses and releases seen
    uint8_t held_alone_ = 0;     // modifier keys reported pressed on their own
};

// Gives an event to the PC, as the keyboard interrupt and the mouse would:
// the modifiers it tells of show in 0040:0017; a key goes into the BIOS
// ring through the keyboard controller (the grey cursor keys marked as
// such; a lock key toggles its flag); a mouse report moves the driver's
// pointer (8 units a row and a column, 16 a column on a 40-column screen)
// and sets its buttons. False when the key did not fit in the ring (or the
// keyboard is held off through port 61h): it is to be given again later.
// In a graphics mode a report's cell is one of `picture_cells` (columns,
// rows) spread over the driver's whole virtual screen: the cells a picture
// covers in the terminal; without them, the mode's character grid.
struct PictureCells {
    int columns = 0, rows = 0;
};
bool deliver(platform::Pc& pc, const InputEvent& event, PictureCells picture_cells = {});

}  // namespace qbkit::frontend
