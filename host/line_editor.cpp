// The keys of the console: INKEY$, a key waited for, and the line editor of
// INPUT and LINE INPUT, through INT 16h.
#include <algorithm>
#include <utility>

#include "host/console.h"
#include "host/host.h"
#include "host/text.h"
#include "platform/clock.h"
#include "platform/interrupts.h"
#include "platform/pc.h"
#include "platform/scan_codes.h"

namespace qbkit::host {

namespace {

using ascii::cr, ascii::backspace, ascii::esc, ascii::blank;
using platform::Regs;

namespace int16 = platform::int16;
constexpr uint8_t extended_prefix = 0xE0;  // enhanced keyboard's own keys

namespace scan = platform::scan;

bool is_extended(uint8_t character, uint8_t scan) {
    return character == 0 || (character == extended_prefix && scan != 0);
}

std::string key_text(uint16_t key) {
    const uint8_t character = Regs::lo(key), scan = Regs::hi(key);
    if (is_extended(character, scan)) return std::string{'\0', char(scan)};
    return std::string(1, char(character));
}

}  // namespace

std::string Console::inkey() {
    if (pending_scan_) return std::string(1, *std::exchange(pending_scan_, std::nullopt));
    if (!key_waiting()) return {};
    return key_text(read_key());
}

bool Console::key_waiting() {
    if (pending_scan_ || !typing_.empty()) return true;
    Regs r;
    r.set_ah(int16::key_status);
    pc_.interrupt(int16::vector, r);
    return !r.zf;
}

void Console::sleep(double seconds, const std::function<bool()>& woken) {
    constexpr std::chrono::microseconds look_again{54925};  // a clock tick
    platform::Clock& clock = pc_.clock();
    const auto until = clock.elapsed() + std::chrono::microseconds(int64_t(seconds * 1e6));
    while (!key_waiting() && !(woken && woken())) {
        if (seconds > 0 && clock.elapsed() >= until) return;
        clock.wait(look_again);
    }
}

uint16_t Console::read_key() {
    if (typing_.empty()) {
        Regs r;
        r.set_ah(int16::read_key);
        pc_.interrupt(int16::vector, r);
        if (!type_function_key(r.ax)) return r.ax;
    }
    const auto character = uint8_t(typing_.front());
    typing_.erase(0, 1);
    return character;
}

char Console::wait_character() {
    if (pending_scan_) return *std::exchange(pending_scan_, std::nullopt);
    const std::string key = key_text(read_key());
    if (key.size() > 1) pending_scan_ = key[1];
    return key[0];
}

std::string Console::line_input(std::string_view prompt, bool stay_on_line) {
    print(prompt);
    Cursor start = take_pending_wrap(cursor());
    const int width = columns();
    // Inside the view the line may wrap and scroll the view, as far as the
    // view holds it; outside, it keeps to the rest of its row.
    const bool in_view = start.row >= view_top_ - 1 && start.row <= view_bottom_ - 1;
    const int view_cells = (view_bottom_ - view_top_ + 1) * width;
    const size_t max_length =
        std::min<size_t>(max_line_input, size_t((in_view ? view_cells : width) - start.column - 1));
    const auto at_index = [&](size_t i) {
        const int linear = start.column + int(i);
        return Cursor{start.row + linear / width, linear % width};
    };
    // The cursor shows while a line is typed; the old shape comes back
    // after, whichever way the input ends.
    struct CursorShown {
        Console& console;
        uint16_t shape;
        ~CursorShown() { console.set_cursor_shape(shape); }
    } shown_cursor{*this, cursor_shape()};
    set_cursor_shape(uint16_t(shown_cursor.shape & ~cursor_hidden));
    std::string text;
    size_t at = 0, drawn = 0;
    set_cursor(start);
    while (true) {
        const uint16_t key = read_key();
        const uint8_t character = Regs::lo(key), scan = Regs::hi(key);
        if (character == cr) break;
        if (is_extended(character, scan)) {
            if (scan == scan::left && at > 0) --at;
            if (scan == scan::right && at < text.size()) ++at;
            if (scan == scan::home) at = 0;
            if (scan == scan::end) at = text.size();
            if (scan == scan::del && at < text.size()) text.erase(at, 1);
        } else if (character == backspace) {
            if (at > 0) text.erase(--at, 1);
        } else if (character == esc) {
            text.clear();
            at = 0;
        } else if (character >= blank && text.size() < max_length) {
            text.insert(at++, 1, char(character));
        }
        while (in_view && at_index(text.size()).row > view_bottom_ - 1) {
            scroll_view();
            --start.row;
        }
        for (size_t i = 0; i < std::max(drawn, text.size()); ++i) {
            const Cursor cell = at_index(i);
            put_cell(cell.row, cell.column, i < text.size() ? uint8_t(text[i]) : blank);
        }
        drawn = text.size();
        set_cursor(at_index(at));
    }
    Cursor end = at_index(text.size());
    if (!text.empty() && end.column == 0) {
        end = at_index(text.size() - 1);  // filled to the last column: wrap late
        pending_wrap_ = end;
    }
    send_written(text, start, end);
    set_cursor(end);
    if (!stay_on_line) new_line();
    return text;
}

}  // namespace qbkit::host
