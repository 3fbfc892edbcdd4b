// The console statements on video memory, the BIOS cursor and INT 16h.
#include "host/console.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <span>
#include <vector>

#include "host/errors.h"
#include "host/host.h"
#include "host/numbers.h"
#include "host/runtime.h"
#include "host/scratch.h"
#include "host/text.h"
#include "platform/bda.h"
#include "platform/dos.h"
#include "platform/pc.h"

namespace qbkit::host {

namespace {

using platform::Regs;
namespace bda = platform::bda;

constexpr uint8_t video_interrupt = 0x10;
constexpr uint8_t keyboard_interrupt = 0x16;
constexpr uint8_t bel = 7, tab = 9, lf = 10, cr = 13, backspace = 8, esc = 27;
constexpr uint8_t extended_prefix = 0xE0;  // enhanced keyboard's own keys
constexpr uint8_t blank = ' ';
constexpr std::string_view tab_blanks = "        ";  // as many as a tab stop moves at most
static_assert(tab_blanks.size() == Console::tab_stop);

// The codes PRINT acts on rather than shows.
constexpr bool is_print_control(uint8_t character) {
    return character == bel || character == tab || character == lf || character == cr;
}
// Where the run of characters that show their glyphs, from `i` on, ends:
// eight bytes at a time while none is below CR + 1, then byte by byte.
size_t end_of_glyphs(std::string_view text, size_t i) {
    while (i + sizeof(uint64_t) <= text.size() && !any_byte_below(byte_word(text, i), cr + 1))
        i += sizeof(uint64_t);
    while (i < text.size() && !is_print_control(uint8_t(text[i]))) ++i;
    return i;
}

constexpr uint8_t blink_bit = 0x80;
constexpr uint16_t cursor_hidden = 0x2000;  // bit 5 of the start line
constexpr uint8_t scan_lines_mask = 0x1F;
constexpr int max_foreground = 31, max_background = 7, max_scan_line = 31;
constexpr int first_blinking_foreground = 16;

// clang-format off
constexpr uint8_t scan_home  = 71;
constexpr uint8_t scan_left  = 75;
constexpr uint8_t scan_right = 77;
constexpr uint8_t scan_end   = 79;
constexpr uint8_t scan_del   = 83;
// clang-format on

// FILES
constexpr int files_entry_width = 18;
constexpr uint16_t dta_bytes = 48, directory_bytes = 64, pattern_bytes = 130;
constexpr uint16_t dta_attribute = 0x15, dta_name = 0x1E, dta_name_bytes = 13;
constexpr uint8_t attribute_directory = 0x10;
constexpr uint16_t invalid_drive_answer = 0xFFFF;

[[noreturn]] void illegal() {
    throw BasicError{basic_error::illegal_function_call};
}

int checked_range(int value, int low, int high) {
    if (value < low || value > high) illegal();
    return value;
}

bool is_extended(uint8_t character, uint8_t scan) {
    return character == 0 || (character == extended_prefix && scan != 0);
}

std::string key_text(uint16_t key) {
    const uint8_t character = Regs::lo(key), scan = Regs::hi(key);
    if (is_extended(character, scan)) return std::string{'\0', char(scan)};
    return std::string(1, char(character));
}

// "NAME    .EXT" as FILES lists a name, "<DIR>" after a directory's; "."
// and ".." as they stand.
std::string files_entry(const std::string& name, bool directory) {
    constexpr size_t base_width = 8, extension_width = 3, name_width = 12;
    std::string entry = name;
    if (name.empty() || name[0] != '.') {
        const size_t dot = std::min(name.find('.'), name.size());
        std::string base = name.substr(0, dot);
        std::string extension = dot < name.size() ? name.substr(dot + 1) : "";
        base.resize(std::max(base.size(), base_width), ' ');
        extension.resize(std::max(extension.size(), extension_width), ' ');
        entry = base + "." + extension;
    }
    entry.resize(std::max(entry.size(), name_width), ' ');
    return directory ? entry + "<DIR>" : entry;
}

}  // namespace

Console::Console(Host& host) : host_(host), view_bottom_(rows()) {}

// --- BIOS state

int Console::rows() const {
    return platform::video::rows;
}

int Console::columns() const {
    return std::max<int>(1, host_.pc().memory().read16(bda::segment, bda::screen_columns));
}

uint8_t Console::active_page() const {
    return host_.pc().memory().read8(bda::segment, bda::active_page);
}

uint16_t Console::cursor_slot() const {
    return uint16_t(bda::cursor_pos + 2 * active_page());
}

Console::Cursor Console::cursor() const {
    const uint16_t position = host_.pc().memory().read16(bda::segment, cursor_slot());
    return {std::min<int>(Regs::hi(position), rows() - 1),
            std::min<int>(Regs::lo(position), columns() - 1)};
}

void Console::set_cursor(Cursor c) {
    store_staged();  // the screen is whole before anybody can look at it
    const uint16_t position = uint16_t(c.row << 8 | c.column);
    if (host_.pc().memory().read16(bda::segment, cursor_slot()) == position) {
        // Where it stands already, as after a line printed on the bottom
        // row: only what was printed is to be shown.
        host_.pc().frontend().present();
        return;
    }
    Regs r;
    r.set_ah(0x02);  // set cursor position
    r.set_bh(active_page());
    r.set_dh(uint8_t(c.row));
    r.set_dl(uint8_t(c.column));
    host_.pc().interrupt(video_interrupt, r);
}

uint16_t Console::cursor_shape() const {
    return host_.pc().memory().read16(bda::segment, bda::cursor_shape);
}

void Console::set_cursor_shape(uint16_t shape) {
    Regs r;
    r.set_ah(0x01);  // set cursor shape
    r.cx = shape;
    host_.pc().interrupt(video_interrupt, r);
}

uint16_t Console::cell_offset(int row, int column) const {
    const uint16_t page_start = host_.pc().memory().read16(bda::segment, bda::page_offset);
    return uint16_t(page_start + (row * columns() + column) * 2);
}

void Console::put_cell(int row, int column, uint8_t character) {
    put_cells(row, column, std::string_view(reinterpret_cast<const char*>(&character), 1),
              attribute());
}

void Console::put_cells(int row, int column, std::string_view characters, uint8_t attribute) {
    stage_cells(row, column, characters, attribute);
    store_staged();
}

void Console::stage_cells(int row, int column, std::string_view characters, uint8_t attribute) {
    const bool continues =
        staged_.count > 0 && row == staged_.row && column == staged_.column + int(staged_.count);
    if (!continues) {
        store_staged();
        staged_ = {row, column, 0};
    }
    const size_t bytes = (staged_.count + characters.size()) * 2;
    if (cells_.size() < bytes) cells_.resize(bytes);
    uint8_t* cell = cells_.data() + staged_.count * 2;
    for (const char character : characters) {
        *cell++ = uint8_t(character);
        *cell++ = attribute;
    }
    staged_.count += characters.size();
}

void Console::store_staged() {
    if (staged_.count == 0) return;
    host_.pc().memory().write_bytes(host_.pc().video_segment(),
                                    cell_offset(staged_.row, staged_.column),
                                    std::span(cells_.data(), staged_.count * 2));
    staged_.count = 0;
}

void Console::blank_row(int row, uint8_t attribute) {
    host_.pc().memory().fill_pairs(host_.pc().video_segment(), cell_offset(row, 0),
                                   uint32_t(columns() * 2), {blank, attribute});
}

uint8_t Console::attribute() const {
    const uint8_t blink = foreground_ >= first_blinking_foreground ? blink_bit : 0;
    return uint8_t((background_ & 7) << 4 | (foreground_ & 15) | blink);
}

// --- the text stream

void Console::send_text(std::string_view text) {
    store_staged();
    if (text.empty()) return;
    host_.pc().frontend().console_text(text);
    stream_line_open_ = text.back() != '\n';
}

void Console::end_stream_line() {
    if (stream_line_open_) send_text("\n");
}

// --- PRINT

void Console::scroll_view() {
    store_staged();
    const int top = view_top_ - 1, bottom = view_bottom_ - 1;
    host_.pc().memory().scroll_up(host_.pc().video_segment(), cell_offset(top, 0),
                                  uint16_t(bottom - top + 1), uint16_t(columns() * 2),
                                  {blank, uint8_t(attribute() & ~blink_bit)});
}

Console::Cursor Console::line_feed(Cursor c) {
    pending_wrap_.reset();
    c.column = 0;
    if (c.row == view_bottom_ - 1) {
        scroll_view();
    } else if (c.row < rows() - 1) {
        ++c.row;
    }
    return c;
}

Console::Cursor Console::take_pending_wrap(Cursor c) {
    const bool pending = pending_wrap_ == c;
    pending_wrap_.reset();
    return pending ? line_feed(c) : c;
}

void Console::put_characters(Cursor& c, std::string_view characters, Ink ink) {
    while (!characters.empty()) {
        c = take_pending_wrap(c);
        const size_t count = std::min(characters.size(), size_t(ink.width - c.column));
        stage_cells(c.row, c.column, characters.substr(0, count), ink.attribute);
        characters.remove_prefix(count);
        c.column += int(count);
        if (c.column == ink.width) {
            c.column = ink.width - 1;
            pending_wrap_ = c;  // the next character starts the next row
        }
    }
}

void Console::print(std::string_view text) {
    Cursor c = cursor();
    const Ink ink = this->ink();
    shown_.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const auto character = uint8_t(text[i]);
        if (character == bel) {
            host_.pc().frontend().bell();
        } else if (character == tab) {
            c = take_pending_wrap(c);
            const int count = std::min((c.column / tab_stop + 1) * tab_stop, ink.width) - c.column;
            const std::string_view blanks = std::string_view(tab_blanks).substr(0, size_t(count));
            put_characters(c, blanks, ink);
            shown_ += blanks;
        } else if (character == cr || character == lf) {
            if (character == cr && i + 1 < text.size() && text[i + 1] == char(lf)) ++i;
            c = line_feed(take_pending_wrap(c));
            shown_ += '\n';
        } else {
            // A run of characters that show their glyphs, put a row at a time.
            const size_t end = end_of_glyphs(text, i + 1);
            const std::string_view run = text.substr(i, end - i);
            put_characters(c, run, ink);
            shown_ += run;
            i = end - 1;
        }
    }
    send_text(shown_);
    set_cursor(c);
}

void Console::print_number(std::string_view text) {
    const Cursor c = cursor();
    const bool splits = pending_wrap_ != c && c.column > 0 &&
                        c.column + int(text.size()) > columns() && int(text.size()) <= columns();
    if (splits) set_cursor(line_end(c));
    print(text);
}

Console::Cursor Console::line_end(Cursor c) {
    send_text("\n");
    return line_feed(take_pending_wrap(c));
}

void Console::new_line() {
    set_cursor(line_end(cursor()));
}

void Console::put_blanks_to(Cursor c, int column) {
    const std::string blanks(size_t(std::max(column - c.column, 0)), char(blank));
    put_characters(c, blanks, ink());
    send_text(blanks);
    set_cursor(c);
}

void Console::next_zone() {
    const Cursor c = take_pending_wrap(cursor());
    const int next = (c.column / zone_width + 1) * zone_width;
    put_blanks_to(next < columns() ? c : line_end(c), next < columns() ? next : 0);
}

void Console::tab_to(int column) {
    column = std::max(column, 1);
    if (column > columns()) column = (column - 1) % columns() + 1;
    const Cursor c = take_pending_wrap(cursor());
    put_blanks_to(column - 1 < c.column ? line_end(c) : c, column - 1);
}

// --- cursor and colours

int Console::row_argument(int row) const {
    return checked_range(row, 1, rows()) - 1;
}

int Console::column_argument(int column) const {
    return checked_range(column, 1, columns()) - 1;
}

void Console::locate(std::optional<int> row, std::optional<int> column, std::optional<int> visible,
                     std::optional<int> start_line, std::optional<int> stop_line) {
    const Cursor now = cursor();
    const Cursor to{row ? row_argument(*row) : now.row,
                    column ? column_argument(*column) : now.column};
    if (visible) checked_range(*visible, 0, 1);
    if (start_line) checked_range(*start_line, 0, max_scan_line);
    if (stop_line) checked_range(*stop_line, 0, max_scan_line);
    if (row || column) {
        if (to.row != now.row) end_stream_line();
        pending_wrap_.reset();
        set_cursor(to);
    }
    if (visible || start_line || stop_line) {
        const uint16_t shape = cursor_shape();
        const int start = start_line.value_or(Regs::hi(shape) & scan_lines_mask);
        const int stop = stop_line.value_or(start_line ? *start_line : Regs::lo(shape));
        const bool hidden = visible ? *visible == 0 : (shape & cursor_hidden) != 0;
        set_cursor_shape(uint16_t(start << 8 | stop | (hidden ? cursor_hidden : 0)));
    }
}

int Console::csrlin() const {
    return cursor().row + 1;
}

int Console::pos() const {
    return cursor().column + 1;
}

void Console::color(const std::optional<int>& foreground, const std::optional<int>& background) {
    if (foreground) checked_range(*foreground, 0, max_foreground);
    if (background) checked_range(*background, 0, max_background);
    foreground_ = foreground.value_or(foreground_);
    background_ = background.value_or(background_);
}

void Console::cls() {
    const uint8_t saved_foreground = uint8_t(foreground_);
    foreground_ &= 15;  // the blanks do not blink
    for (int row = view_top_ - 1; row < view_bottom_; ++row) blank_row(row, attribute());
    foreground_ = saved_foreground;
    end_stream_line();
    pending_wrap_.reset();
    set_cursor({view_top_ - 1, 0});
}

void Console::view_print(int top_row, int bottom_row) {
    checked_range(top_row, 1, rows());
    checked_range(bottom_row, top_row, rows());
    view_top_ = top_row;
    view_bottom_ = bottom_row;
    end_stream_line();
    pending_wrap_.reset();
    set_cursor({view_top_ - 1, 0});
}

void Console::view_print_all() {
    view_print(1, rows());
}

// --- keys

std::string Console::inkey() {
    Regs r;
    r.set_ah(0x01);  // is a key waiting?
    host_.pc().interrupt(keyboard_interrupt, r);
    if (r.zf) return {};
    return wait_key();
}

uint16_t Console::read_key() {
    Regs r;
    r.set_ah(0x00);  // wait for a key and take it
    host_.pc().interrupt(keyboard_interrupt, r);
    return r.ax;
}

std::string Console::wait_key() {
    return key_text(read_key());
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
            if (scan == scan_left && at > 0) --at;
            if (scan == scan_right && at < text.size()) ++at;
            if (scan == scan_home) at = 0;
            if (scan == scan_end) at = text.size();
            if (scan == scan_del && at < text.size()) text.erase(at, 1);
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
    send_text(text);
    Cursor end = at_index(text.size());
    if (!text.empty() && end.column == 0) {
        end = at_index(text.size() - 1);  // filled to the last column: wrap late
        pending_wrap_ = end;
    }
    set_cursor(end);
    if (!stay_on_line) new_line();
    return text;
}

// --- screen and files

int Console::screen(int row, int column, bool attribute) const {
    const uint16_t offset = cell_offset(row_argument(row), column_argument(column));
    return host_.pc().memory().read8(host_.pc().video_segment(),
                                     uint16_t(offset + (attribute ? 1 : 0)));
}

void Console::files(std::string_view pattern) {
    std::string spec = pattern.empty() ? "*.*" : std::string(pattern);
    if (spec.back() == '\\' || spec.back() == ':') spec += "*.*";
    // The scratch holds the disk transfer area, then the directory, then the pattern.
    constexpr uint16_t directory_at = dta_bytes, pattern_at = dta_bytes + directory_bytes;
    Scratch scratch(host_, dta_bytes + directory_bytes + pattern_bytes);
    const uint16_t dta = scratch.offset();
    scratch.put_asciiz(pattern_at, spec);

    Regs r;
    r.set_ah(0x19);  // current drive
    int drive = dos_call(host_, r).al();
    if (spec.size() >= 2 && spec[1] == ':') drive = std::toupper(uint8_t(spec[0])) - 'A';

    r = {};
    r.set_ah(0x2F);  // get the disk transfer address, to put it back after
    const Regs saved_dta = dos_call(host_, r);
    struct DtaRestore {
        Host& host;
        Regs saved;
        ~DtaRestore() {
            Regs set;
            set.set_ah(0x1A);
            set.ds = saved.es;
            set.dx = saved.bx;
            host.pc().interrupt(dos_interrupt, set);
        }
    } restore{host_, saved_dta};
    r = {};
    r.set_ah(0x1A);  // set the disk transfer address
    r.dx = dta;
    dos_call(host_, r);

    r = {};
    r.set_ah(0x4E);  // find first
    r.cx = attribute_directory;
    r.dx = uint16_t(scratch.offset() + pattern_at);
    Regs found = dos_call(host_, r);
    if (found.cf) {
        const bool none = found.ax == platform::dos_error::file_not_found ||
                          found.ax == platform::dos_error::no_more_files;
        throw BasicError{none ? basic_error::file_not_found : basic_error::path_not_found};
    }
    std::vector<std::string> entries;
    while (!found.cf) {
        const std::string name = scratch.get_asciiz(dta_name, dta_name_bytes);
        const bool is_directory = host_.peek(uint16_t(dta + dta_attribute)) & attribute_directory;
        entries.push_back(files_entry(name, is_directory));
        r = {};
        r.set_ah(0x4F);  // find next
        found = dos_call(host_, r);
    }

    r = {};
    r.set_ah(0x47);  // current directory
    r.set_dl(uint8_t(drive + 1));
    r.si = uint16_t(dta + directory_at);
    dos_call(host_, r);
    print(std::string(1, char('A' + drive)) + ":\\" +
          scratch.get_asciiz(directory_at, directory_bytes));
    new_line();

    const size_t per_row = size_t(std::max(1, columns() / files_entry_width));
    for (size_t i = 0; i < entries.size(); ++i) {
        const bool row_ends = (i + 1) % per_row == 0 || i + 1 == entries.size();
        std::string entry = entries[i];
        if (!row_ends) entry.resize(files_entry_width, ' ');
        print(entry);
        if (row_ends) new_line();
    }

    r = {};
    r.set_ah(0x36);  // free disk space
    r.set_dl(uint8_t(drive + 1));
    const Regs space = dos_call(host_, r);
    const long long free_bytes =
        space.ax == invalid_drive_answer ? 0 : (long long)space.ax * space.bx * space.cx;
    print(print_form(integer_text(int32_t(std::min<long long>(free_bytes, INT32_MAX)))) +
          "Bytes free");
    new_line();
}

void Console::beep() {
    if (host_.has_runtime()) {
        host_.runtime().sound().beep();
    } else {
        host_.pc().frontend().bell();
    }
}

}  // namespace qbkit::host
