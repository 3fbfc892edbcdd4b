// The terminal frontend: draws from video memory with a shadow copy of the
// cells shown, sending the fewest bytes (VtWriter) to a terminal that
// terminfo knows; DECSCUSR cursor shapes; raw input through the key decoder.
#include "frontend/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "frontend/cp437.h"
#include "frontend/screen_dump.h"
#include "frontend/signals.h"
#include "frontend/terminfo.h"
#include "platform/attributes.h"
#include "platform/clock.h"
#include "platform/exit.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "platform/pc.h"

namespace qbkit::frontend {

namespace {

// clang-format off
// Clicks, drags and every move (a PC mouse reports its position whether a
// button is held or not), in the SGR form.
constexpr char mouse_reporting_on[]  = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr char mouse_reporting_off[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
constexpr char cursor_shape_reset[]  = "\x1b[0 q";
constexpr char cursor_hidden[]       = "\x1b[?25l";
constexpr char cursor_shown[]        = "\x1b[?25h";
constexpr char clear_screen[]        = "\x1b[m\x1b[H\x1b[2J";  // in the terminal's own colours
constexpr char bell_byte[]           = "\a";
// What a signal handler sends after those two when the program cannot end in
// order: cursor shown, colours reset, back from the alternate screen.
constexpr char emergency_reset[]     = "\x1b[?25h\x1b[0m\x1b[?1049l\r\n";
// clang-format on
constexpr int decscusr_block = 2;      // steady block
constexpr int decscusr_underline = 4;  // steady underline

constexpr int escape_wait_ms = 25;     // for the rest of a sequence cut off by a read
constexpr int blocking_wake_ms = 250;  // a blocking wait looks at signals this often
constexpr int idle_poll_wait_ms = 10;  // an idle INKEY$ loop sleeps this long per poll
constexpr int read_chunk_bytes = 256;
// The terminal tells when Shift, Ctrl or Alt is held with a key, not when it
// is let go: the flags show it until another key comes or until this long
// after, a keyboard's delay before it repeats a key held down.
constexpr auto key_release_time = std::chrono::milliseconds(500);
// Unchanged cells between two changed ones on a row are written again,
// instead of a cursor move, when they are at most this many and cost less.
constexpr int rewrite_gap_cells = 4;
// The fewest rows that show part of the screen: below it, a message.
constexpr int min_view_rows = 2;

// CGA colour numbers (blue = 1, red = 4) as ANSI colours (red = 1, blue = 4).
constexpr uint8_t ansi_colours[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t sgr_foreground = 30, sgr_bright_foreground = 90, sgr_background = 40;
constexpr int bright = 8;
constexpr int colours_16 = 16, colours_8 = 8;

namespace attr = platform::attr;

// The mouse driver's text pointer: the cell's character with its attribute
// ANDed with the screen mask and XORed with the pointer mask (the
// driver's defaults, 77FFh and 7700h: both colours inverted, no blink).
constexpr uint8_t pointer_screen_mask = 0x77;
constexpr uint8_t pointer_cursor_mask = 0x77;
uint8_t pointer_look(uint8_t attribute) {
    return uint8_t((attribute & pointer_screen_mask) ^ pointer_cursor_mask);
}

// How the monochrome adapter shows an attribute, in colour terms.
struct MonoLook {
    uint8_t colour_attribute = 0x07;
    bool underline = false;
    bool invisible = false;
};

MonoLook mono_look(uint8_t attribute) {
    const uint8_t keep = attribute & (attr::blink | attr::intense);
    switch (attribute & attr::mono_shape) {
        case attr::mono_invisible:
            return {0x00, false, true};
        case attr::mono_reverse:
            return {uint8_t(attr::mono_reverse | (attribute & attr::blink)), false, false};
        default: {
            const bool underline =
                (attribute & attr::background) == attr::mono_underline_foreground;
            return {uint8_t(0x07 | keep), underline, false};
        }
    }
}

// Restoring from a signal handler.
struct Emergency {
    int out_fd = -1;
    int tty_fd = -1;  // where the terminal modes are set: the output, or else the input
    bool have_termios = false;
    termios saved{};
};
Emergency emergency;

template <size_t n>
void write_now(int fd, const char (&bytes)[n]) {
    [[maybe_unused]] const ssize_t written = write(fd, bytes, n - 1);
}

// Raw input, except that Ctrl+C (and Ctrl+\) still raise their signals: a
// program busy in a loop that neither draws nor reads keys can be stopped.
// Ctrl+Z is a key (character 1Ah) as it is to a DOS program, not a stop.
void enter_raw_mode() {
    if (!emergency.have_termios) return;
    termios modes = emergency.saved;
    modes.c_iflag &= tcflag_t(~(IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP | PARMRK | INPCK));
    modes.c_lflag &= tcflag_t(~(ICANON | ECHO | IEXTEN));
    modes.c_lflag |= ISIG;
    modes.c_cc[VSUSP] = _POSIX_VDISABLE;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(emergency.tty_fd, TCSANOW, &modes);
}

// The size of the terminal behind `fd`; without one (tests), $COLUMNS and
// $LINES, as curses programs take them.
std::pair<int, int> terminal_size(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        return {size.ws_row, size.ws_col};
    const auto from_environment = [](const char* name, int fallback) {
        const char* value = std::getenv(name);
        const int number = value ? std::atoi(value) : 0;
        return number > 0 ? number : fallback;
    };
    return {from_environment("LINES", platform::video::rows),
            from_environment("COLUMNS", ScreenView::max_columns)};
}

// The pixels of one cell, where the terminal tells its size in pixels.
std::pair<int, int> cell_pixels(int fd) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return {0, 0};
    return {size.ws_xpixel / size.ws_col, size.ws_ypixel / size.ws_row};
}

// The mouse pointer over a picture, as the driver draws it in a graphics
// mode: an arrow whose tip is at (x, y), its pixels inverted.
// clang-format off
constexpr std::array<uint16_t, 12> pointer_arrow{
    0b1000000000000000,
    0b1100000000000000,
    0b1110000000000000,
    0b1111000000000000,
    0b1111100000000000,
    0b1111110000000000,
    0b1111111000000000,
    0b1111100000000000,
    0b1101100000000000,
    0b1000110000000000,
    0b0000110000000000,
    0b0000011000000000,
};
// clang-format on

void draw_pointer(platform::Picture& picture, int x, int y) {
    constexpr uint32_t all_colour = 0xFFFFFF;
    for (int row = 0; row < int(pointer_arrow.size()) && y + row < picture.height; ++row)
        for (int column = 0; column < 16 && x + column < picture.width; ++column)
            if (pointer_arrow[size_t(row)] & 0x8000 >> column)
                picture.pixels[size_t(y + row) * picture.width + x + column] ^= all_colour;
}

}  // namespace

void terminal_emergency_restore() {
    if (emergency.out_fd < 0) return;
    write_now(emergency.out_fd, mouse_reporting_off);
    write_now(emergency.out_fd, cursor_shape_reset);
    write_now(emergency.out_fd, emergency_reset);
    if (emergency.have_termios) tcsetattr(emergency.tty_fd, TCSANOW, &emergency.saved);
}

Terminal::Terminal(platform::Pc& pc, std::FILE* out, std::FILE* in, const char* term,
                   PictureProtocol pictures)
    : pc_(pc), out_(out), in_fd_(fileno(in)), picture_protocol_(pictures) {
    learn_terminal(term);
    emergency.tty_fd = isatty(fileno(out)) ? fileno(out) : in_fd_;
    emergency.have_termios = tcgetattr(emergency.tty_fd, &emergency.saved) == 0;
    emergency.out_fd = fileno(out);
    active_ = true;
    enter_raw_mode();
    const auto [rows, columns] = terminal_size(fileno(out_));
    terminal_rows_ = rows;
    terminal_columns_ = columns;
    writer_.set_columns(columns);
    writer_.send(enter_screen_);
    writer_.send(clear_screen);
    writer_.send(mouse_reporting_on, true);
    flush_output();
}

Terminal::~Terminal() {
    restore();
}

// What terminfo says of the terminal: whether it is one of the family
// whose sequences VtWriter sends, its alternate screen and its colours.
void Terminal::learn_terminal(const char* term) {
    const auto type = look_up_terminal(term, fileno(out_));
    if (!type || !type->vt100_addressing) {
        const char* name = term ? term : std::getenv("TERM");
        throw std::runtime_error(
            "cannot drive this terminal (TERM=" + std::string(name ? name : "unset") + ")");
    }
    enter_screen_ = type->enter_screen;
    leave_screen_ = type->leave_screen;
    colours_ = type->colours >= colours_16  ? Colours::sixteen
               : type->colours >= colours_8 ? Colours::eight
                                            : Colours::none;
}

void Terminal::restore() {
    if (!active_) return;
    leave_picture();
    active_ = false;
    writer_.send(mouse_reporting_off, true);
    writer_.send(cursor_shape_reset, true);
    writer_.send(cursor_shown, true);
    writer_.set_rendition({});
    writer_.send(leave_screen_);
    flush_output();
    if (emergency.have_termios) tcsetattr(emergency.tty_fd, TCSANOW, &emergency.saved);
    emergency.out_fd = -1;
    leave_final_screen();
}

void Terminal::leave_final_screen() {
    auto rows = screen_text(pc_);
    // Of a picture only its text stays: areas filled with one colour read as
    // full blocks, which are not kept.
    if (platform::graphics_mode(pc_)) {
        constexpr std::string_view full_block = "\u2588";
        for (auto& row : rows) {
            for (size_t at; (at = row.find(full_block)) != std::string::npos;)
                row.replace(at, full_block.size(), " ");
            row.erase(row.find_last_not_of(' ') + 1);
        }
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    for (const auto& row : rows) std::fprintf(out_, "%s\r\n", row.c_str());
    std::fflush(out_);
}

void Terminal::flush_output() {
    const std::string bytes = writer_.take();
    if (bytes.empty()) return;
    std::fwrite(bytes.data(), 1, bytes.size(), out_);
    std::fflush(out_);
}

Rendition Terminal::rendition_of(uint8_t attribute, bool underline) const {
    int fg = attribute & attr::foreground;
    const int bg = attribute >> attr::background_shift & attr::background;
    Rendition rendition;
    rendition.blink = attribute & attr::blink;
    rendition.underline = underline;
    if (colours_ != Colours::sixteen && (fg & bright)) {
        rendition.bold = true;
        fg %= bright;
    }
    if (colours_ == Colours::none) {
        rendition.reverse = bg != 0;
        return rendition;
    }
    rendition.foreground = uint8_t(fg >= bright ? sgr_bright_foreground + ansi_colours[fg - bright]
                                                : sgr_foreground + ansi_colours[fg]);
    rendition.background = uint8_t(sgr_background + ansi_colours[bg]);
    return rendition;
}

Terminal::Shown Terminal::shown_as(Cell cell) const {
    MonoLook look{cell.attribute, false, false};
    if (shadow_monochrome_) look = mono_look(cell.attribute);
    const bool blank = look.invisible || cell.character == 0;
    std::string glyph;
    append_utf8(glyph, blank ? U' ' : cp437_glyph(cell.character));
    return {std::move(glyph), rendition_of(look.colour_attribute, look.underline)};
}

// Unchanged cells from `column` up to `next` (exclusive) are written again
// when that is cheaper than moving over them: they must show in the
// rendition in force.
bool Terminal::rewrite_gap(int row, int column, int next, const std::vector<Cell>& cells) {
    if (next - column > rewrite_gap_cells || !writer_.cursor_known() || !writer_.rendition())
        return false;
    std::array<Shown, rewrite_gap_cells> gap;
    const auto count = size_t(next - column);
    size_t gap_bytes = 0;
    for (size_t i = 0; i < count; ++i) {
        gap[i] = shown_as(cells[size_t(column) + i]);
        if (gap[i].rendition != *writer_.rendition()) return false;
        gap_bytes += gap[i].glyph.size();
    }
    if (gap_bytes >= writer_.move_cost(terminal_row(row), next)) return false;
    for (size_t i = 0; i < count; ++i) writer_.put(gap[i].glyph);
    return true;
}

bool Terminal::fits(const ScreenView& screen) {
    const int rows = terminal_rows_, columns = terminal_columns_;
    if (rows >= min_view_rows && columns >= screen.columns()) {
        view_rows_ = std::min(rows, screen.rows());
        if (too_small_shown_) {
            writer_.send(clear_screen);
            too_small_shown_ = false;
            shadow_valid_ = false;
        }
        return true;
    }
    if (!too_small_shown_) {
        const std::string message = "terminal is " + std::to_string(columns) + "x" +
                                    std::to_string(rows) + "; qbkit needs " +
                                    std::to_string(screen.columns()) + " columns";
        writer_.send(clear_screen);
        writer_.send(message.substr(0, size_t(columns)));
        writer_.send(cursor_hidden, true);
        cursor_visible_ = false;
        flush_output();
        too_small_shown_ = true;
        shadow_valid_ = false;
    }
    return false;
}

void Terminal::handle_resize() {
    const auto [rows, columns] = terminal_size(fileno(out_));
    terminal_rows_ = rows;
    terminal_columns_ = columns;
    writer_.set_columns(columns);
    writer_.send(clear_screen);
    too_small_shown_ = false;
    shadow_valid_ = false;
    note_shown_.clear();
}

// A mouse report names a terminal cell; in a text mode the screen row under
// it is lower by the rows scrolled out of view above.
InputEvent Terminal::on_the_screen(InputEvent event) const {
    if (auto* mouse = std::get_if<MouseReport>(&event); mouse && !platform::graphics_mode(pc_))
        mouse->row += view_top_;
    return event;
}

void Terminal::follow_cursor(const ScreenView& screen) {
    const int row = screen.cursor().row;
    int top = view_top_;
    if (row < top) top = row;
    if (row >= top + view_rows_) top = row - view_rows_ + 1;
    top = std::clamp(top, 0, screen.rows() - view_rows_);
    if (top == view_top_) return;
    view_top_ = top;
    shadow_valid_ = false;  // every row shown is another screen row now
}

std::string Terminal::hidden_rows_note(const ScreenView& screen) const {
    const auto rows = [](int first, int last) {
        return first == last ? "row " + std::to_string(first)
                             : "rows " + std::to_string(first) + "-" + std::to_string(last);
    };
    const int bottom = view_top_ + view_rows_;  // the first row below the view, from 0
    std::string note;
    if (view_top_ > 0) note = rows(1, view_top_) + " above";
    if (bottom < screen.rows())
        note += (note.empty() ? "" : ", ") + rows(bottom + 1, screen.rows()) + " below";
    return note.empty() ? note : " " + note + " ";
}

// Over the right end of the terminal's last row, in reverse video, after
// a redraw of every row: draw_row leaves the cells it covers alone, and a
// note that changes redraws them all.
void Terminal::show_hidden_rows_note(bool redrawn) {
    if (note_shown_.empty() || !redrawn) return;
    writer_.move_to(view_rows_ - 1, shadow_columns_ - int(note_shown_.size()));
    Rendition reverse;
    reverse.reverse = true;
    writer_.set_rendition(reverse);
    writer_.put(note_shown_);
}

void Terminal::show_cursor(const ScreenView& screen) {
    const CursorState cursor = screen.cursor();
    if (!cursor.visible) {
        if (cursor_visible_) writer_.send(cursor_hidden, true);
        cursor_visible_ = false;
        return;
    }
    writer_.move_to(terminal_row(cursor.row), cursor.column);
    if (!cursor_visible_) writer_.send(cursor_shown, true);
    cursor_visible_ = true;
    const int shape = cursor.block ? decscusr_block : decscusr_underline;
    if (shape != shape_sent_) {
        writer_.send("\x1b[" + std::to_string(shape) + " q", true);
        shape_sent_ = shape;
    }
}

void Terminal::draw() {
    if (!active_) return;
    if (take_resize()) handle_resize();
    last_frame_ = std::chrono::steady_clock::now();
    frame_due_ = false;
    if (platform::graphics_mode(pc_)) return draw_picture();
    leave_picture();
    const ScreenView screen(pc_);
    if (!fits(screen)) return;
    if (screen.columns() != shadow_columns_ || screen.rows() != shadow_rows_ ||
        screen.monochrome() != shadow_monochrome_) {
        shadow_columns_ = screen.columns();
        shadow_rows_ = screen.rows();
        shadow_monochrome_ = screen.monochrome();
        shadow_valid_ = false;
        writer_.send(clear_screen);
    }
    follow_cursor(screen);
    if (std::string note = hidden_rows_note(screen); note != note_shown_) {
        note_shown_ = std::move(note);
        shadow_valid_ = false;
    }
    const bool redrawn = !shadow_valid_;
    const std::optional<int> pointer = pointer_cell(screen);
    std::vector<Cell> cells(static_cast<size_t>(shadow_columns_));
    for (int row = view_top_; row < view_top_ + view_rows_; ++row) {
        for (int column = 0; column < shadow_columns_; ++column) {
            Cell cell = screen.cell(row, column);
            if (pointer == row * shadow_columns_ + column)
                cell.attribute = pointer_look(cell.attribute);
            cells[size_t(column)] = cell;
        }
        draw_row(row, cells);
    }
    show_hidden_rows_note(redrawn);
    shadow_valid_ = true;
    show_cursor(screen);
    flush_output();
}

PictureCells Terminal::picture_cells() const {
    if (!picture_shown_) return {};
    return {picture_view_->shown_columns(), picture_view_->shown_rows()};
}

void Terminal::draw_picture() {
    const auto [cell_width, cell_height] = cell_pixels(fileno(out_));
    const TerminalGeometry geometry{terminal_columns_, terminal_rows_, cell_width, cell_height};
    const uint64_t changes = platform::picture_changes(pc_);
    const std::optional<std::pair<int, int>> pointer = picture_pointer();
    if (picture_shown_ && changes == picture_changes_shown_ && geometry == picture_geometry_ &&
        pointer == picture_pointer_shown_)
        return;
    if (!picture_view_) picture_view_ = std::make_unique<PictureView>(picture_protocol_);
    if (!picture_shown_ || geometry != picture_geometry_) writer_.send(clear_screen);
    if (cursor_visible_) writer_.send(cursor_hidden, true);
    cursor_visible_ = false;
    platform::render_visual_page(pc_, picture_);
    if (pointer) draw_pointer(picture_, pointer->first, pointer->second);
    writer_.send(picture_view_->frame(picture_, geometry));
    flush_output();
    picture_shown_ = true;
    picture_changes_shown_ = changes;
    picture_pointer_shown_ = pointer;
    picture_geometry_ = geometry;
    shadow_valid_ = false;
}

void Terminal::leave_picture() {
    if (!picture_shown_) return;
    picture_shown_ = false;
    writer_.send(picture_view_->clearing());
    writer_.send(clear_screen);
    shadow_valid_ = false;
    shadow_columns_ = 0;
}

// The cells of a row that differ from what is shown, left to right; on the
// terminal's last row not those under the hidden rows' note.
void Terminal::draw_row(int row, const std::vector<Cell>& cells) {
    const bool under_note = terminal_row(row) == view_rows_ - 1;
    const int end = shadow_columns_ - (under_note ? int(note_shown_.size()) : 0);
    int written_to = -1;  // the column after the last cell written on this row
    for (int column = 0; column < end; ++column) {
        Cell& shown = shadow_[size_t(row * ScreenView::max_columns + column)];
        const Cell cell = cells[size_t(column)];
        if (shadow_valid_ && shown == cell) continue;
        if (written_to < 0 || !rewrite_gap(row, written_to, column, cells))
            writer_.move_to(terminal_row(row), column);
        const Shown look = shown_as(cell);
        writer_.set_rendition(look.rendition);
        writer_.put(look.glyph);
        shown = cell;
        written_to = column + 1;
    }
}

std::optional<std::pair<int, int>> Terminal::picture_pointer() const {
    const platform::Mouse& mouse = pc_.mouse();
    const platform::GraphicsMode* mode = platform::graphics_mode(pc_);
    if (!mode || !mouse.installed() || !mouse.pointer_visible()) return std::nullopt;
    return std::pair{mouse.x() * mode->width / (platform::Mouse::max_x + 1),
                     mouse.y() * mode->height / (mouse.last_row() + 1)};
}

std::optional<int> Terminal::pointer_cell(const ScreenView& screen) const {
    const platform::Mouse& mouse = pc_.mouse();
    if (!mouse.installed() || !mouse.pointer_visible()) return std::nullopt;
    const int row = mouse.y() / platform::Mouse::units_per_row;
    const int column = mouse.x() / platform::Mouse::units_per_column(screen.columns());
    if (row >= screen.rows() || column >= screen.columns()) return std::nullopt;
    return row * screen.columns() + column;
}

void Terminal::present() {
    throw_if_signalled();
    if (std::chrono::steady_clock::now() - last_frame_ < frame_interval) {
        frame_due_ = true;
        return;
    }
    read_input(0);
    draw();
}

void Terminal::present_now() {
    throw_if_signalled();
    draw();
}

void Terminal::want_input(platform::InputWait wait) {
    throw_if_signalled();
    if (wait == platform::InputWait::blocking) {
        last_was_poll_ = false;
        draw();
        if (pass_typed_ahead()) return;
        if (input_ended_) throw platform::ProgramExit{end_of_input_status, end_of_input_message};
        read_input(blocking_wake_ms);
        return;
    }
    const uint64_t stores = pc_.memory().video_stores();
    const bool idle = last_was_poll_ && stores == stores_at_last_poll_;
    last_was_poll_ = true;
    stores_at_last_poll_ = stores;
    // A program that glances at the keyboard between output gets a frame,
    // and its typed keys read, once a frame interval, as present() gives
    // it. One that idles at the keyboard sees its screen at once, and so
    // does one whose glances are a frame interval apart: a program that
    // looks once and goes on computing would otherwise be left with a
    // frame merged away until it next shows something.
    const auto now = std::chrono::steady_clock::now();
    const bool lone_glance = now - last_poll_ >= frame_interval;
    last_poll_ = now;
    const bool frame_time = lone_glance || now - last_frame_ >= frame_interval;
    if (idle || (frame_due_ && frame_time)) draw();
    const bool key_given = pass_typed_ahead() && wait == platform::InputWait::key_poll;
    if (key_given || !(idle || frame_time)) return;
    // On the virtual clock time passes only as the program reads it, so an
    // idle loop must not be slowed down there.
    const bool nap = idle && !pc_.clock().is_virtual();
    read_input(nap ? idle_poll_wait_ms : 0);
}

void Terminal::bell() {
    writer_.send(bell_byte, true);
    flush_output();
}

bool Terminal::pass_typed_ahead() {
    while (!typed_.empty() && deliver(pc_, typed_.front())) typed_.pop_front();
    if (held_shown_ && std::chrono::steady_clock::now() >= held_until_) {
        pc_.keyboard().set_held(decoder_.held_alone());
        held_shown_ = false;
    }
    return pc_.keyboard().has_key();
}

void Terminal::read_input(int timeout_ms) {
    pollfd ready{in_fd_, POLLIN, 0};
    int wait_ms = timeout_ms;
    while (!input_ended_) {
        if (poll(&ready, 1, wait_ms) <= 0) {
            if (decoder_.pending()) decoder_.finish();
            break;
        }
        char bytes[read_chunk_bytes];
        const ssize_t count = read(in_fd_, bytes, sizeof bytes);
        if (count == 0) {  // input from a pipe that has ended: no more keys
            input_ended_ = true;
            decoder_.finish();
            break;
        }
        if (count < 0) break;
        decoder_.feed(std::string_view(bytes, size_t(count)));
        if (!decoder_.pending()) break;
        wait_ms = escape_wait_ms;
    }
    while (decoder_.has_event()) {
        const InputEvent event = decoder_.take_event();
        const auto* key = std::get_if<PcKey>(&event);
        if (!key) {
            deliver(pc_, on_the_screen(event), picture_cells());  // the pointer moves at once
            continue;
        }
        if (*key == ctrl_c_key) {
            typed_.clear();
            throw platform::ProgramExit{break_status, ""};
        }
        typed_.push_back(*key);
        if (key->held != decoder_.held_alone()) {
            held_shown_ = true;
            held_until_ = std::chrono::steady_clock::now() + key_release_time;
        }
    }
    pass_typed_ahead();
    throw_if_signalled();
}

}  // namespace qbkit::frontend
