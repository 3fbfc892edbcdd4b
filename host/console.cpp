// The console statements on video memory and the BIOS cursor.
#include "host/console.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "host/errors.h"
#include "host/host.h"
#include "host/numbers.h"
#include "host/runtime.h"
#include "host/text.h"
#include "platform/attributes.h"
#include "platform/bda.h"
#include "platform/direct_video.h"
#include "platform/graphics.h"
#include "platform/interrupts.h"
#include "platform/pc.h"

namespace qbkit::host {

namespace {

using platform::Regs;

// The BIOS data area the console keeps its cursor and page in.
platform::BiosDataView bios_data(platform::Pc& pc) {
    return platform::BiosDataView(pc.memory());
}

namespace int10 = platform::int10;
using ascii::bel, ascii::tab, ascii::lf, ascii::cr, ascii::blank;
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

constexpr uint8_t scan_lines_mask = 0x1F;
// A background of 8-15 is taken, shown as its low three bits, as QuickBASIC
// takes it in text modes.
constexpr int max_foreground = 31, max_background = 15, max_border = 15, max_scan_line = 31;

// The text modes WIDTH takes: 40 or 80 columns; 25 rows, 43 on an EGA or
// VGA, 50 on a VGA.
constexpr int narrow_columns = 40, wide_columns = 80, ega_rows = 43, vga_rows = 50;

[[noreturn]] void illegal() {
    throw BasicError{basic_error::illegal_function_call};
}

int checked_range(int value, int low, int high) {
    if (value < low || value > high) illegal();
    return value;
}

}  // namespace

Console::Console(Host& host) : host_(host), pc_(host.pc()), view_bottom_(rows()) {}

// --- BIOS state

int Console::rows() const {
    return platform::direct_video::screen_rows(pc_);
}

int Console::columns() const {
    return std::max<int>(1, bios_data(pc_).screen_columns());
}

uint8_t Console::active_page() const {
    return uint8_t(page_);
}

Console::Cursor Console::cursor() const {
    return cursor(Ink{columns(), 0, rows(), false});
}

Console::Cursor Console::cursor(const Ink& ink) const {
    const uint16_t position = bios_data(pc_).cursor_position(active_page());
    return {std::min<int>(Regs::hi(position), ink.rows - 1),
            std::min<int>(Regs::lo(position), ink.width - 1)};
}

void Console::set_cursor(Cursor c) {
    store_staged();  // the screen is whole before anybody can look at it
    const uint16_t position = uint16_t(c.row << 8 | c.column);
    if (bios_data(pc_).cursor_position(active_page()) == position) {
        // Where it stands already, as after a line printed on the bottom
        // row: only what was printed is to be shown.
        pc_.frontend().present();
        return;
    }
    Regs r;
    r.set_ah(int10::set_cursor_position);
    r.set_bh(active_page());
    r.set_dh(uint8_t(c.row));
    r.set_dl(uint8_t(c.column));
    pc_.interrupt(int10::vector, r);
}

uint16_t Console::cursor_shape() const {
    return bios_data(pc_).cursor_shape();
}

void Console::set_cursor_shape(uint16_t shape) {
    Regs r;
    r.set_ah(int10::set_cursor_shape);
    r.cx = shape;
    pc_.interrupt(int10::vector, r);
}

uint16_t Console::cell_offset(int row, int column) const {
    return cell_offset(row, column, columns());
}

uint16_t Console::cell_offset(int row, int column, int width) const {
    const auto page_start = uint16_t(page_ * bios_data(pc_).page_bytes());
    return uint16_t(page_start + (row * width + column) * 2);
}

void Console::put_cell(int row, int column, uint8_t character) {
    put_cells(row, column, std::string_view(reinterpret_cast<const char*>(&character), 1),
              attribute());
}

void Console::put_cells(int row, int column, std::string_view characters, uint8_t attribute) {
    stage_cells(row, column, characters, {columns(), attribute});
    store_staged();
}

void Console::stage_cells(int row, int column, std::string_view characters, Ink ink) {
    const bool continues =
        staged_.count > 0 && row == staged_.row && column == staged_.column + int(staged_.count);
    if (!continues) {
        store_staged();
        staged_ = {row, column, cell_offset(row, column, ink.width), 0};
    }
    const size_t bytes = (staged_.count + characters.size()) * 2;
    if (cells_.size() < bytes) cells_.resize(bytes);
    uint8_t* cell = cells_.data() + staged_.count * 2;
    for (const char character : characters) {
        *cell++ = uint8_t(character);
        *cell++ = ink.attribute;
    }
    staged_.count += characters.size();
}

void Console::store_staged_cells() {
    if (in_graphics()) {
        draw_characters(staged_.row, staged_.column, std::span(cells_.data(), staged_.count * 2));
        staged_.count = 0;
        return;
    }
    pc_.memory().write_bytes(pc_.video_segment(), staged_.offset,
                             std::span(cells_.data(), staged_.count * 2));
    staged_.count = 0;
}

void Console::blank_row(int row, uint8_t attribute) {
    if (in_graphics()) return blank_graphics_rows(row, row);
    pc_.memory().fill_pairs(pc_.video_segment(), cell_offset(row, 0), uint32_t(columns() * 2),
                            {blank, attribute});
}

uint8_t Console::attribute() const {
    return platform::attr::of_colours(foreground_, background_);
}

// --- the text stream

void Console::send_text(std::string_view text) {
    store_staged();
    pc_.console_text(text);
}

// A stream line holds what stands side by side on one row: text that
// starts back over the line's text, overwriting it, begins a line of its own;
// text that starts further on along the row (LOCATE) keeps its distance.
void Console::send_written(std::string_view text, Cursor start, Cursor end) {
    if (text.empty()) return store_staged();
    const bool on_line = pc_.console_line_open() && start.row == stream_line_end_.row;
    if (on_line && start.column < stream_line_end_.column) send_text("\n");
    if (on_line && start.column > stream_line_end_.column)
        send_text(std::string(size_t(start.column - stream_line_end_.column), ' '));
    send_text(text);
    stream_line_end_ = end;
}

void Console::end_stream_line() {
    store_staged();
    pc_.end_console_line();
}

// --- PRINT

void Console::scroll_view(const Ink& ink) {
    store_staged();
    const int top = view_top_ - 1, bottom = view_bottom_ - 1;
    if (ink.graphics) return scroll_graphics(top, bottom);
    pc_.memory().scroll_up(pc_.video_segment(), cell_offset(top, 0, ink.width),
                           uint16_t(bottom - top + 1), uint16_t(ink.width * 2),
                           {blank, uint8_t(ink.attribute & ~platform::attr::blink)});
}

Console::Cursor Console::line_feed(Cursor c, const Ink& ink) {
    pending_wrap_.reset();
    c.column = 0;
    if (c.row == view_bottom_ - 1) {
        scroll_view(ink);
    } else if (c.row < ink.rows - 1) {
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
        stage_cells(c.row, c.column, characters.substr(0, count), ink);
        characters.remove_prefix(count);
        c.column += int(count);
        if (c.column == ink.width) {
            c.column = ink.width - 1;
            pending_wrap_ = c;  // the next character starts the next row
        }
    }
}

// The console text of a PRINT: the text itself while it holds only glyphs
// and LF line ends; from the first code that changes it (BEL, a tab, CR) on,
// built in the console's buffer.
class Console::PrintedText {
  public:
    PrintedText(std::string_view text, std::string& built) : text_(text), built_(built) {}
    // The text changes at `i`: what came before it is kept as it stands.
    void change_at(size_t i) {
        if (!changed_) built_.assign(text_.substr(0, i));
        changed_ = true;
    }
    // Text taken as it stands, after a change too.
    void keep(std::string_view part) {
        if (changed_) built_ += part;
    }
    // Text in place of the text's own from `i` on.
    void put(size_t i, std::string_view part) {
        change_at(i);
        built_ += part;
    }
    std::string_view text() const { return changed_ ? std::string_view(built_) : text_; }

  private:
    std::string_view text_;
    std::string& built_;
    bool changed_ = false;
};

size_t Console::put_whole_rows(std::string_view text, const Ink& ink, Cursor& c,
                               PrintedText& shown) {
    platform::Memory& memory = pc_.memory();
    size_t done = 0;
    while (done < text.size()) {
        // The row from c: glyph runs and tabs up to a line end or the end of
        // the text, while they stay short of the last column.
        int column = c.column;
        bool tabs = false;  // from the first tab on, the row's characters are gathered in row_
        size_t i = done;
        while (i < text.size() && text[i] != char(lf)) {
            const auto character = uint8_t(text[i]);
            if (character == tab) {
                const int count = (column / tab_stop + 1) * tab_stop - column;
                if (column + count >= ink.width) return done;
                if (!tabs) row_.assign(text.substr(done, i - done));
                tabs = true;
                row_.append(tab_blanks.substr(0, size_t(count)));
                column += count;
                ++i;
            } else if (is_print_control(character)) {
                return done;
            } else {
                const size_t end = end_of_glyphs(text, i + 1);
                if (column + int(end - i) >= ink.width) return done;
                if (tabs) row_.append(text.substr(i, end - i));
                column += int(end - i);
                i = end;
            }
        }
        const std::string_view row = tabs ? std::string_view(row_) : text.substr(done, i - done);
        pending_wrap_.reset();  // as every character and line end drops it
        memory.write_cells(pc_.video_segment(), cell_offset(c.row, c.column, ink.width), row,
                           ink.attribute);
        if (tabs)
            shown.put(done, row);
        else
            shown.keep(row);
        if (i == text.size()) {
            c.column = column;
            return i;
        }
        shown.keep("\n");
        c = line_feed(c, ink);
        done = i + 1;
    }
    return done;
}

void Console::print(std::string_view text) {
    const Ink ink = this->ink();
    const Cursor start = cursor(ink);
    Cursor c = start;
    PrintedText shown(text, shown_);
    // Most PRINTs are rows that fit where they start; a row that does not,
    // and all after it, take the general way, as does every row in a
    // graphics mode or after a character in the last column.
    size_t i = pending_wrap_ == c || ink.graphics ? 0 : put_whole_rows(text, ink, c, shown);
    for (; i < text.size(); ++i) {
        const auto character = uint8_t(text[i]);
        if (character == bel) {
            shown.change_at(i);
            pc_.frontend().bell();
        } else if (character == tab) {
            c = take_pending_wrap(c);
            const int count = std::min((c.column / tab_stop + 1) * tab_stop, ink.width) - c.column;
            const std::string_view blanks = std::string_view(tab_blanks).substr(0, size_t(count));
            put_characters(c, blanks, ink);
            shown.put(i, blanks);
        } else if (character == cr || character == lf) {
            if (character == cr) shown.change_at(i);
            if (character == cr && i + 1 < text.size() && text[i + 1] == char(lf)) ++i;
            c = line_feed(take_pending_wrap(c), ink);
            shown.keep("\n");
        } else {
            // A run of characters that show their glyphs, put a row at a time.
            const size_t end = end_of_glyphs(text, i + 1);
            const std::string_view run = text.substr(i, end - i);
            put_characters(c, run, ink);
            shown.keep(run);
            i = end - 1;
        }
    }
    send_written(shown.text(), start, c);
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
    const Cursor start = c;
    put_characters(c, blanks, ink());
    send_written(blanks, start, c);
    set_cursor(c);
}

void Console::next_zone() {
    const Cursor c = take_pending_wrap(cursor());
    const int next = (c.column / zone_width + 1) * zone_width;
    put_blanks_to(next < columns() ? c : line_end(c), next < columns() ? next : 0);
}

void Console::tab_to(int column) {
    column = std::clamp(column, 1, columns());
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

void Console::color(const std::optional<int>& foreground, const std::optional<int>& background,
                    const std::optional<int>& border) {
    if (foreground) checked_range(*foreground, 0, max_foreground);
    if (background) checked_range(*background, 0, max_background);
    if (border) checked_range(*border, 0, max_border);
    foreground_ = foreground.value_or(foreground_);
    background_ = background.value_or(background_);
    if (border) set_border(uint8_t(*border));
}

void Console::set_border(uint8_t colour) {
    constexpr uint8_t border_colour = 0;  // BH of INT 10h 0Bh; 1 picks a graphics palette
    Regs r;
    r.set_ah(int10::set_colour_palette);
    r.set_bh(border_colour);
    r.set_bl(colour);
    pc_.interrupt(int10::vector, r);
}

void Console::cls() {
    blank_rows(view_top_ - 1, view_bottom_ - 1);
}

void Console::cls_screen() {
    blank_rows(0, rows() - 1);
    if (key_line_shown_) draw_key_line();
}

void Console::blank_rows(int first, int last) {
    const int saved_foreground = foreground_;
    foreground_ &= 15;  // the blanks do not blink
    for (int row = first; row <= last; ++row) blank_row(row, attribute());
    foreground_ = saved_foreground;
    end_stream_line();
    pending_wrap_.reset();
    set_cursor({view_top_ - 1, 0});
}

void Console::view_print(int top_row, int bottom_row) {
    checked_range(top_row, 1, text_rows());
    checked_range(bottom_row, top_row, text_rows());
    view_lowered_for_keys_ = false;
    view_top_ = top_row;
    view_bottom_ = bottom_row;
    end_stream_line();
    pending_wrap_.reset();
    set_cursor({view_top_ - 1, 0});
}

void Console::view_print_all() {
    view_print(1, text_rows());
    view_lowered_for_keys_ = key_line_shown_;
}

void Console::width(std::optional<int> columns, std::optional<int> screen_rows) {
    // A graphics mode keeps its own grid: WIDTH may only name it.
    if (in_graphics()) {
        if ((columns && *columns != this->columns()) || (screen_rows && *screen_rows != rows()))
            illegal();
        return;
    }
    const int new_columns = columns.value_or(this->columns());
    const int new_rows = screen_rows.value_or(rows());
    if (!text_mode_possible(new_columns, new_rows)) illegal();
    if (new_columns == this->columns() && new_rows == rows()) return;
    select_text_mode(new_columns, new_rows);
    end_stream_line();
    pending_wrap_.reset();
    page_ = 0;
    view_top_ = 1;
    view_bottom_ = rows();
    view_lowered_for_keys_ = false;
    if (key_line_shown_) show_key_line(true);  // on the new bottom row
}

bool Console::text_mode_possible(int columns, int screen_rows) const {
    const platform::Adapter adapter = pc_.config().adapter;
    const bool monochrome = adapter == platform::Adapter::mda;
    const bool columns_fit = columns == wide_columns || (columns == narrow_columns && !monochrome);
    const bool ega_class = adapter == platform::Adapter::ega || adapter == platform::Adapter::vga;
    const bool rows_fit = screen_rows == platform::video::rows ||
                          (screen_rows == ega_rows && ega_class) ||
                          (screen_rows == vga_rows && adapter == platform::Adapter::vga);
    return columns_fit && rows_fit;
}

// As the BIOS is asked for it: on a VGA the scan lines first (350 for 43
// rows, 400 for 25 and 50), then the mode, then for more than 25 rows the
// 8x8 font, whose rows the scan lines then hold.
void Console::select_text_mode(int columns, int screen_rows) {
    constexpr uint8_t lines_350 = 1, lines_400 = 2;  // AL of INT 10h 12h / BL=30h
    if (pc_.config().adapter == platform::Adapter::vga) {
        Regs r;
        r.set_ah(int10::alternate_select);
        r.set_bl(int10::alt::scan_lines);
        r.set_al(screen_rows == ega_rows ? lines_350 : lines_400);
        pc_.interrupt(int10::vector, r);
    }
    Regs r;
    r.set_ah(int10::video_state);
    pc_.interrupt(int10::vector, r);
    // The black-and-white modes 0 and 2 keep their kind, as the colour ones do.
    const bool black_and_white = r.al() == 0 || r.al() == 2;
    r = {};
    r.set_ah(int10::set_mode);
    r.set_al(columns == narrow_columns ? (black_and_white ? 0 : 1) : (black_and_white ? 2 : 3));
    pc_.interrupt(int10::vector, r);
    if (screen_rows != platform::video::rows) {
        r = {};
        r.set_ah(int10::character_generator);
        r.set_al(int10::font::load_8x8);
        pc_.interrupt(int10::vector, r);
    }
}

void Console::screen_mode(int mode, std::optional<int> active_page,
                          std::optional<int> visual_page) {
    if (mode != 0) illegal();  // the graphics modes are Graphics::screen's
    const int active = active_page.value_or(page_);
    // The visual page follows a new active page unless it is given too.
    const int visual = visual_page.value_or(active_page ? active : bios_data(pc_).active_page());
    checked_range(active, 0, pages() - 1);
    checked_range(visual, 0, pages() - 1);
    if (active != page_) end_stream_line();  // the cursor is the other page's
    page_ = active;
    pending_wrap_.reset();
    if (visual == bios_data(pc_).active_page()) return;
    Regs r;
    r.set_ah(int10::select_page);
    r.set_al(uint8_t(visual));
    pc_.interrupt(int10::vector, r);
}

int Console::pages() const {
    return platform::direct_video::pages_of(pc_, bios_data(pc_).page_bytes());
}

// --- screen

int Console::screen(int row, int column, bool attribute) const {
    if (in_graphics())
        return graphics_screen(row_argument(row), column_argument(column), attribute);
    const uint16_t offset = cell_offset(row_argument(row), column_argument(column));
    return pc_.memory().read8(pc_.video_segment(), uint16_t(offset + (attribute ? 1 : 0)));
}

void Console::beep() {
    if (host_.has_runtime()) {
        host_.runtime().sound().beep();
    } else {
        pc_.frontend().bell();
    }
}

}  // namespace qbkit::host
