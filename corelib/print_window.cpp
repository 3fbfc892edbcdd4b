// The print window and output at the cursor: MWINDOW sets the window kept in
// the library's data; MPRINT and MPRINTC print in it as a console does,
// wrapping at its right edge, scrolling it at its bottom and clearing it on
// a form feed; MINSCHR and MDELCHR open or close a cell up to its right
// edge; XMPRINT prints one translated character in the fixed full-screen
// window; DMPRINT writes to the DOS console; CLREOL and BKSPACE blank
// cells at the cursor. All of them go through the BIOS and DOS, so the
// cursor moves and control characters act.
#include <algorithm>

#include "corelib/corelib.h"
#include "corelib/data.h"
#include "corelib/dos_services.h"
#include "corelib/screen.h"
#include "host/text.h"

namespace qbkit::corelib {

namespace {
using platform::Pc;
using screen::blank;
using screen::Position;
namespace dv = platform::direct_video;

// clang-format off
constexpr uint8_t form_feed         = 0x0C;
constexpr uint8_t shown_as_space    = 0xFF;  // DOS 06h would read a key for it
constexpr uint8_t not_printed       = 0x00;  // XMPRINT: a table entry that prints nothing
constexpr int     tab_columns       = 8;
constexpr uint8_t cursor_page       = 0;     // cursor reads and moves of the print window
// clang-format on

// The print window, its corners from 0, as the BIOS scroll takes them.
struct PrintWindow {
    Position top_left;
    Position bottom_right;
};

// The window until the first MWINDOW, and XMPRINT's fixed limits.
constexpr PrintWindow full_screen_window{{0, 0}, {23, 79}};

Position position_of(uint16_t word) {
    return {uint8_t(word >> 8), uint8_t(word)};
}
uint16_t word_of(Position at) {
    return uint16_t(at.row << 8 | at.column);
}

// The window as the routines use it: its corners pulled onto the screen,
// so that of a window set past the last column or row the part on the
// screen is used, and the cursor is never moved off the screen.
PrintWindow on_screen(host::Frame& frame, PrintWindow window) {
    const auto last_column = uint8_t(dv::columns(frame.memory()) - 1);
    constexpr auto last_row = uint8_t(screen::page_rows - 1);
    for (Position* corner : {&window.top_left, &window.bottom_right}) {
        corner->column = std::min(corner->column, last_column);
        corner->row = std::min(corner->row, last_row);
    }
    return window;
}

PrintWindow print_window(host::Frame& frame) {
    const platform::Memory& memory = frame.memory();
    return on_screen(
        frame, {position_of(memory.read16(frame.ds(), frame.data(data::window_top_left))),
                position_of(memory.read16(frame.ds(), frame.data(data::window_bottom_right)))});
}

void console_out(host::Frame& frame, uint8_t character) {
    platform::Regs r;
    r.set_dl(character == shown_as_space ? blank : character);
    dos::call(frame, dos::function::direct_console, r);
}

// The cell before `at`: one column left, or the last column of the row
// above from the first column, or `at` itself at the top-left corner. The
// screen's first column and row are edges as well, so that a cursor left of
// or above the window, or in a window whose corners are inverted, never
// steps off the screen.
Position previous_cell(Position at, Position top_left, uint8_t last_column) {
    const auto at_edge = [](uint8_t now, uint8_t edge) { return now == edge || now == 0; };
    if (!at_edge(at.column, top_left.column)) return {at.row, uint8_t(at.column - 1)};
    if (!at_edge(at.row, top_left.row)) return {uint8_t(at.row - 1), last_column};
    return at;
}

// Clears the window in the colour of the cell under the cursor and puts
// the cursor at its top-left corner.
void clear_window(Pc& pc, const PrintWindow& w) {
    const uint8_t fill = screen::cell_at_cursor(pc, cursor_page).attribute;
    screen::scroll(pc, true, 0, fill, w.top_left, w.bottom_right);
    screen::set_cursor(pc, cursor_page, w.top_left);
}

// After a character went out: back to the left column past the right edge
// or left of the window, and at the bottom the window scrolls up a line in
// the colour of the cell where the cursor comes to stand.
void keep_in_window(Pc& pc, const PrintWindow& w) {
    Position at = screen::cursor(pc, cursor_page);
    if (at.column > w.bottom_right.column) {
        at.column = w.top_left.column;
        ++at.row;
    }
    at.column = std::max(at.column, w.top_left.column);
    if (at.row > w.bottom_right.row) {
        at.row = w.bottom_right.row;
        screen::set_cursor(pc, cursor_page, at);
        const uint8_t fill = screen::cell_at_cursor(pc, cursor_page).attribute;
        screen::scroll(pc, true, 1, fill, w.top_left, w.bottom_right);
    }
    screen::set_cursor(pc, cursor_page, at);
}

// One character through the print engine of window `w`.
void print_in_window(host::Frame& frame, const PrintWindow& w, uint8_t character) {
    Pc& pc = frame.pc();
    switch (character) {
        case host::ascii::tab: {  // to the next multiple of 8, not past the right edge
            Position at = screen::cursor(pc, cursor_page);
            const int stop = (at.column & ~(tab_columns - 1)) + tab_columns;
            at.column = uint8_t(std::min<int>(stop, w.bottom_right.column));
            screen::set_cursor(pc, cursor_page, at);
            return;
        }
        case host::ascii::backspace: {  // rub out the cell before the cursor, inside the window
            const Position at =
                previous_cell(screen::cursor(pc, cursor_page), w.top_left, w.bottom_right.column);
            screen::set_cursor(pc, cursor_page, at);
            screen::teletype(pc, cursor_page, blank);
            screen::set_cursor(pc, cursor_page, at);
            return;
        }
        case form_feed:
            clear_window(pc, w);
            return;
        default:
            console_out(frame, character);
            keep_in_window(pc, w);
            return;
    }
}

// The cursor's column and row, from 1, into arguments `column` and `row`.
void report_cursor(host::Frame& frame, int column, int row) {
    const Position at = screen::cursor(frame.pc(), cursor_page);
    frame.set_int(column, int16_t(at.column + 1));
    frame.set_int(row, int16_t(at.row + 1));
}

// The cell at `from` copied to `to` through the BIOS cell services.
void copy_cell(Pc& pc, Position from, Position to) {
    screen::set_cursor(pc, cursor_page, from);
    const screen::Cell cell = screen::cell_at_cursor(pc, cursor_page);
    screen::set_cursor(pc, cursor_page, to);
    screen::write_at_cursor(pc, cursor_page, cell, 1);
}

// A space at `at` in the colour that cell has.
void blank_cell(Pc& pc, Position at) {
    screen::set_cursor(pc, cursor_page, at);
    const uint8_t attribute = screen::cell_at_cursor(pc, cursor_page).attribute;
    screen::write_at_cursor(pc, cursor_page, {blank, attribute}, 1);
}

}  // namespace

void MWINDOW(host::Frame& frame) {
    const auto corner = [&](int column, int row) {
        return Position{uint8_t(frame.get_low_byte(row) - 1),
                        uint8_t(frame.get_low_byte(column) - 1)};
    };
    platform::Memory& memory = frame.memory();
    memory.write16(frame.ds(), frame.data(data::window_top_left), word_of(corner(0, 1)));
    memory.write16(frame.ds(), frame.data(data::window_bottom_right), word_of(corner(2, 3)));
}

void MPRINT(host::Frame& frame) {
    const PrintWindow w = print_window(frame);
    for (const char c : frame.get_string(0)) print_in_window(frame, w, uint8_t(c));
    report_cursor(frame, 1, 2);
}

// An empty string prints nothing; the cursor is still reported.
void MPRINTC(host::Frame& frame) {
    const std::string text = frame.get_string(0);
    if (!text.empty()) print_in_window(frame, print_window(frame), uint8_t(text[0]));
    report_cursor(frame, 1, 2);
}

void MINSCHR(host::Frame& frame) {
    Pc& pc = frame.pc();
    const Position at = screen::cursor(pc, cursor_page);
    const int right = print_window(frame).bottom_right.column;
    if (at.column > right) return;
    for (int column = right - 1; column >= at.column; --column)
        copy_cell(pc, {at.row, uint8_t(column)}, {at.row, uint8_t(column + 1)});
    blank_cell(pc, at);
    screen::set_cursor(pc, cursor_page, at);
}

// At the last column of the screen the cell copied in from beyond the
// window's edge is the first of the next row.
void MDELCHR(host::Frame& frame) {
    Pc& pc = frame.pc();
    const Position at = screen::cursor(pc, cursor_page);
    const int right = print_window(frame).bottom_right.column;
    if (at.column > right) return;
    for (int column = at.column; column <= right; ++column)
        copy_cell(pc, {at.row, uint8_t(column + 1)}, {at.row, uint8_t(column)});
    blank_cell(pc, {at.row, uint8_t(right)});
    screen::set_cursor(pc, cursor_page, at);
}

// The character is translated in place first; codes 0 and FFh then print
// nothing. A code beyond the end of a short table stays as it is, and an
// empty string prints nothing; the cursor is reported either way.
void XMPRINT(host::Frame& frame) {
    const host::StringDescriptor character = frame.get_descriptor(0);
    if (character.length > 0) {
        const uint8_t code = frame.memory().read8(frame.ds(), character.offset);
        const host::StringDescriptor table = frame.get_descriptor(1);
        const uint8_t translated =
            code < table.length ? frame.memory().read8(frame.ds(), uint16_t(table.offset + code))
                                : code;
        frame.memory().write8(frame.ds(), character.offset, translated);
        if (translated != not_printed && translated != shown_as_space)
            print_in_window(frame, on_screen(frame, full_screen_window), translated);
    }
    report_cursor(frame, 2, 3);
}

void DMPRINT(host::Frame& frame) {
    for (const char c : frame.get_string(0)) console_out(frame, uint8_t(c));
}

// From the cursor to the row's end on the active page, in the colour under
// the cursor; the cursor stays.
void CLREOL(host::Frame& frame) {
    Pc& pc = frame.pc();
    const screen::VideoState state = screen::video_state(pc);
    const Position at = screen::cursor(pc, state.page);
    const uint8_t attribute = screen::cell_at_cursor(pc, state.page).attribute;
    const int count = std::max(0, state.columns - at.column);
    screen::write_at_cursor(pc, state.page, {blank, attribute}, uint16_t(count));
}

// The cell before the cursor on the active page is blanked by teletype,
// which leaves the cursor after it; that cell's position is reported.
void BKSPACE(host::Frame& frame) {
    Pc& pc = frame.pc();
    const screen::VideoState state = screen::video_state(pc);
    const Position at =
        previous_cell(screen::cursor(pc, state.page), {0, 0}, uint8_t(state.columns - 1));
    screen::set_cursor(pc, state.page, at);
    screen::teletype(pc, state.page, blank);
    frame.set_int(0, int16_t(at.column + 1));
    frame.set_int(1, int16_t(at.row + 1));
}

}  // namespace qbkit::corelib
