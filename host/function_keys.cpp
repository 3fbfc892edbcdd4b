// The function keys of the console: the texts KEY n, text$ gives them, which
// they type in place of their own codes, and the key line of KEY ON.
#include <algorithm>

#include "host/console.h"
#include "host/errors.h"
#include "host/text.h"
#include "platform/regs.h"
#include "platform/scan_codes.h"

namespace qbkit::host {

namespace {

constexpr int keys_on_line = 10;     // F1-F10, as far as the width allows
constexpr int key_slot_columns = 8;  // the number, six characters of its text, a blank
constexpr size_t key_line_characters = 6;
constexpr uint8_t key_text_attribute = 0x70;  // black on white

int checked_key(int key) {
    if (key < 1 || key > Console::function_keys)
        throw BasicError{basic_error::illegal_function_call};
    return key;
}

// A text as the key line and KEY LIST show it: control codes as blanks.
std::string shown(std::string_view text) {
    std::string out(text);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return uint8_t(c) < ascii::blank; }, ' ');
    return out;
}

}  // namespace

void Console::set_function_key_text(int key, std::string_view text) {
    key_texts_[size_t(checked_key(key) - 1)] = text.substr(0, max_key_text);
    if (key_line_shown_) draw_key_line();
}

const std::string& Console::function_key_text(int key) const {
    return key_texts_[size_t(checked_key(key) - 1)];
}

bool Console::type_function_key(uint16_t key) {
    if (platform::Regs::lo(key) != 0) return false;
    const uint8_t scan = platform::Regs::hi(key);
    for (int k = 0; k < function_keys; ++k) {
        if (platform::function_key_scan(k + 1) != scan || key_texts_[size_t(k)].empty()) continue;
        typing_ = key_texts_[size_t(k)];
        return true;
    }
    return false;
}

int Console::text_rows() const {
    return rows() - (key_line_shown_ ? 1 : 0);
}

void Console::show_key_line(bool shown_now) {
    const int bottom = rows() - 1;
    if (shown_now) {
        key_line_shown_ = true;
        if (view_bottom_ > text_rows()) {
            view_bottom_ = text_rows();
            view_lowered_for_keys_ = true;
        }
        draw_key_line();
        return;
    }
    if (!key_line_shown_) return;
    key_line_shown_ = false;
    blank_row(bottom, attribute());
    if (view_lowered_for_keys_) view_bottom_ = rows();
    view_lowered_for_keys_ = false;
}

void Console::draw_key_line() {
    const int row = rows() - 1;
    blank_row(row, attribute());
    const int keys = std::min(keys_on_line, columns() / key_slot_columns);
    for (int k = 1; k <= keys; ++k) {
        const int column = (k - 1) * key_slot_columns;
        const std::string number = std::to_string(k);
        std::string text = shown(key_texts_[size_t(k - 1)]).substr(0, key_line_characters);
        text.resize(std::min(key_line_characters, size_t(key_slot_columns) - number.size()), ' ');
        put_cells(row, column, number, attribute());
        put_cells(row, column + int(number.size()), text, key_text_attribute);
    }
}

void Console::key_list() {
    for (int k = 1; k <= function_keys; ++k) {
        print("F" + std::to_string(k) + " " + shown(key_texts_[size_t(k - 1)]));
        new_line();
    }
}

}  // namespace qbkit::host
