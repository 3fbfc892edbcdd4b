// FED, the field editor: edits one field of a form on the current row with
// the host's console, keys and music, until an exit key; returns the text
// and the key's exit code. The settings come from the program's COMMON
// block FEDVARS, which also receives the changed flag.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formlib/formlib.h"
#include "host/runtime.h"
#include "platform/scan_codes.h"
#include "platform/text.h"

namespace qbkit::formlib {

namespace {

// The FEDVARS block: offsets of its members.
namespace fedvars {
// clang-format off
inline constexpr uint16_t exit_foreground  = 0;   // colours the field is left in
inline constexpr uint16_t exit_background  = 2;
inline constexpr uint16_t edit_foreground  = 4;   // colours while editing
inline constexpr uint16_t edit_background  = 6;
inline constexpr uint16_t sound_switch     = 8;   // nonzero: refused keys are heard
inline constexpr uint16_t changed_flag     = 10;  // set to 1 when the text changed
inline constexpr uint16_t restrict_switch  = 12;  // nonzero: only the allowed characters
inline constexpr uint16_t allowed          = 14;  // string descriptor
inline constexpr uint16_t upper_case       = 18;  // nonzero: letters typed as capitals
inline constexpr uint16_t bytes            = 20;
// clang-format on
}  // namespace fedvars
constexpr std::string_view block_name = "FEDVARS";
constexpr std::string_view default_allowed = "1234567890";

constexpr char fill_character = char(176);  // light shade
constexpr char space = ' ';
constexpr std::string_view reject_signal = "L64O3AGE";
constexpr uint8_t letter_to_capital = 95;  // AND mask: "a"-"z" to "A"-"Z"

// Cursor shapes, start and stop scan lines.
struct CursorShape {
    int start, stop;
};
constexpr CursorShape overwrite_cursor{6, 7};
constexpr CursorShape insert_cursor{0, 13};

// Keys of one character.
enum Control : uint8_t {
    backspace = platform::ascii::backspace,
    enter = platform::ascii::cr,
    ctrl_u = 21,
    ctrl_x = 24,
    escape = platform::ascii::esc,
    first_typed = platform::ascii::blank,
};

namespace scan = platform::scan;
// The scan code of function key n.
constexpr uint8_t f(int n) {
    return platform::function_key_scan(n);
}

// clang-format off
// The extended keys that end an edit, and their exit codes.
struct ExitKey {
    uint8_t scan;
    int16_t code;
};
//   key                   exit code
constexpr std::array<ExitKey, 14> exit_keys{{
    {f(1),                  1},
    {f(2),                  2},
    {f(3),                  3},
    {f(4),                  4},
    {scan::up,              5},
    {scan::down,            6},
    {f(7),                  7},
    {f(8),                  8},
    {f(9),                  9},
    {f(10),                10},
    {scan::page_up,        11},
    {scan::page_down,      12},
    {scan::ctrl_page_up,   13},
    {scan::ctrl_page_down, 14},
}};
// clang-format on
constexpr int16_t enter_code = 0, escape_code = 15;

class FieldEditor {
  public:
    explicit FieldEditor(host::Frame& frame)
        : frame_(frame),
          host_(frame.host()),
          runtime_(frame.host().runtime()),
          console_(runtime_.console()),
          block_(frame.host().common(block_name, fedvars::bytes)),
          width_(frame.get_int(1)),
          row_(console_.csrlin()),
          first_column_(console_.pos()) {}

    void edit() {
        if (host_.string_value(member(fedvars::allowed)).empty())
            host_.assign(member(fedvars::allowed), default_allowed);
        start_edit(caller_text());
        for (;;) {
            if (position_ > length_ && insert_) insert_off();
            if (position_ > width_) {
                --position_;
                place_cursor();
                refuse();
                continue;
            }
            const std::string key = console_.inkey();
            if (key.empty()) continue;  // the loop polls; it never waits
            const auto exit = key.size() == 1 ? one_character_key(uint8_t(key[0]))
                                              : extended_key(uint8_t(key[1]));
            if (exit) return end_edit(*exit);
        }
    }

  private:
    uint16_t member(uint16_t offset) const { return uint16_t(block_ + offset); }
    int16_t setting(uint16_t offset) const { return host_.peek_int(member(offset)); }

    // The caller's text; cut to its last `width` characters, in the caller's
    // variable itself, when it is longer than the field.
    std::string caller_text() {
        std::string text = frame_.get_string(0);
        if (int(text.size()) > width_) {
            text = text.substr(text.size() - size_t(width_));
            frame_.assign_string(0, text);
        }
        return text;
    }

    // Steps 2 to 7 of the start: the working copy from `text`, drawn with
    // fill characters after it in the editing colours.
    void start_edit(const std::string& text) {
        frame_.set_int(2, enter_code);
        position_ = 1;
        length_ = int(text.size());
        work_ = text;
        work_.resize(size_t(width_), fill_character);
        console_.color(setting(fedvars::edit_foreground), setting(fedvars::edit_background));
        place_cursor();
        console_.print(work_);
        place_cursor();
        console_.locate({}, {}, 1);
        insert_off();
    }

    void end_edit(int16_t code) {
        frame_.set_int(2, code);
        insert_off();
        const std::string result = work_.substr(0, size_t(length_));
        position_ = 1;
        place_cursor();
        console_.color(setting(fedvars::exit_foreground), setting(fedvars::exit_background));
        console_.print(result + std::string(size_t(width_ - length_), space));
        if (result != frame_.get_string(0)) host_.poke_int(member(fedvars::changed_flag), 1);
        frame_.assign_string(0, result);
        console_.locate({}, {}, 0);
    }

    // The cursor on position P of the field; never past the row's last column.
    void place_cursor() {
        const int column = std::min(first_column_ + position_ - 1, console_.columns());
        console_.locate(row_, std::max(column, 1));
    }

    char at(int position) const { return work_[size_t(position - 1)]; }
    void put(int position, char c) { work_[size_t(position - 1)] = c; }

    void set_cursor_shape(CursorShape shape) {
        console_.locate({}, {}, {}, shape.start, shape.stop);
    }
    void insert_off() {
        insert_ = false;
        set_cursor_shape(overwrite_cursor);
    }

    // A refused key: the signal when the sound switch is on; the key is dropped.
    void refuse() {
        if (setting(fedvars::sound_switch) != 0) runtime_.sound().play(reject_signal);
    }

    // --- keys; each returns the exit code of a key that ends the edit

    std::optional<int16_t> one_character_key(uint8_t code) {
        switch (code) {
            case enter:
                return enter_code;
            case escape:
                return escape_code;
            case backspace:
                backspace_key();
                break;
            case ctrl_u:
                start_edit(frame_.get_string(0));
                break;
            case ctrl_x:
                start_edit({});
                break;
            default:
                if (code >= first_typed) type_character(char(code));
                break;  // other control characters are ignored
        }
        return {};
    }

    std::optional<int16_t> extended_key(uint8_t scan) {
        for (const ExitKey& e : exit_keys)
            if (e.scan == scan) return e.code;
        switch (scan) {
            case scan::right:
                right_key();
                break;
            case scan::left:
                left_key();
                break;
            case scan::home:
                move_to(1);
                break;
            case scan::end:
                move_to(length_ + 1);
                break;
            case scan::ctrl_right:
                next_word();
                break;
            case scan::ctrl_left:
                previous_word();
                break;
            case scan::ctrl_end:
                delete_to_end();
                break;
            case scan::del:
                delete_character();
                break;
            case scan::insert:
                switch_insert();
                break;
            default:
                break;  // every other extended key is ignored
        }
        return {};
    }

    void move_to(int position) {
        position_ = position;
        place_cursor();
    }

    void right_key() {
        if (length_ == 0) return;
        if (position_ <= length_) return move_to(position_ + 1);
        // Just past the end: a space is typed, but never after a space.
        if (at(position_ - 1) == space) return refuse();
        type_character(space);
    }

    void left_key() {
        if (length_ == 0) return;
        if (position_ == 1) return refuse();
        move_to(position_ - 1);
    }

    // To the first position after a space that starts a word (a fill
    // character counts as one); nowhere when there is none.
    void next_word() {
        for (int i = position_; i <= length_; ++i) {
            const bool word_follows = i < width_ && uint8_t(at(i + 1)) > uint8_t(space);
            if (at(i) == space && word_follows) return move_to(i + 1);
        }
    }

    void previous_word() {
        if (position_ == 1) return;
        int p = position_;
        while (p > 1 && at(p - 1) == space) --p;
        while (p > 1 && at(p - 1) != space) --p;
        move_to(p);
    }

    // The rest of the text one place left, a fill character where it ended.
    void delete_character() {
        if (position_ > length_) return;
        for (int i = position_; i < length_; ++i) put(i, at(i + 1));
        put(length_, space);
        console_.print(work_.substr(size_t(position_ - 1), size_t(length_ - position_)) +
                       fill_character);
        --length_;
        place_cursor();
    }

    void backspace_key() {
        if (position_ == 1) return;
        move_to(position_ - 1);
        delete_character();
    }

    // Only L shrinks; the working copy keeps its characters.
    void delete_to_end() {
        if (position_ > length_) return;
        console_.print(std::string(size_t(length_ - position_ + 1), fill_character));
        length_ = position_ - 1;
        place_cursor();
    }

    void switch_insert() {
        if (insert_) return insert_off();
        if (position_ > length_) return refuse();
        if (length_ == width_) return;
        insert_ = true;
        set_cursor_shape(insert_cursor);
    }

    void type_character(char c) {
        if (setting(fedvars::upper_case) != 0 && c >= 'a' && c <= 'z')
            c = char(uint8_t(c) & letter_to_capital);
        if (setting(fedvars::restrict_switch) != 0 &&
            host_.string_value(member(fedvars::allowed)).find(c) == std::string::npos)
            return refuse();
        if (insert_ && length_ == width_) {
            insert_off();
            return refuse();
        }
        console_.print(std::string(1, c));
        ++position_;
        if (insert_) return insert_character(c);
        put(position_ - 1, c);
        if (position_ > length_ + 1) length_ = position_ - 1;
        if (length_ == width_ && position_ > length_) {
            // The field's last position is filled: the character stays, the
            // cursor too, and the signal says the field is full.
            --position_;
            place_cursor();
            refuse();
        }
    }

    // With P already past the new character: the text from the old position
    // on moves one place right and is redrawn.
    void insert_character(char c) {
        ++length_;
        for (int i = length_; i >= position_; --i) put(i, at(i - 1));
        put(position_ - 1, c);
        console_.print(work_.substr(size_t(position_ - 1), size_t(length_ - position_ + 1)));
        place_cursor();
    }

    host::Frame& frame_;
    host::Host& host_;
    host::Runtime& runtime_;
    host::Console& console_;
    uint16_t block_;
    int width_;
    int row_, first_column_;  // where the field starts
    std::string work_;        // exactly width characters
    int length_ = 0;          // L: characters of the text
    int position_ = 1;        // P: under the cursor, 1 to L + 1
    bool insert_ = false;
};

}  // namespace

void FED(host::Frame& frame) {
    // A field without a column to edit in is left as it is.
    if (frame.get_int(1) < 1) return frame.set_int(2, enter_code);
    FieldEditor(frame).edit();
}

}  // namespace qbkit::formlib
