// The console statements of the run time: PRINT at the cursor in the current
// colours inside the VIEW PRINT rows, LOCATE, COLOR, CLS, CSRLIN/POS, INKEY$,
// INPUT / LINE INPUT and SCREEN(). Works on video memory and the BIOS cursor
// of the PC, reads keys through INT 16h (line_editor.cpp), and copies what it
// prints to the frontend's console text.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qbkit::platform {
class Pc;
}

namespace qbkit::host {

class Host;

// Rows and columns count from 1. Out-of-range arguments are BasicError 5
// (Illegal function call), as in QuickBASIC.
//
// The cursor wraps late, as QuickBASIC's does: a character in the last
// column leaves the cursor there, and only what is printed next (a
// character, a zone, a line end) first moves it to the next row; so a
// character can be put in the bottom right-hand corner without scrolling,
// and an 80-character line ended by PRINT leaves an empty row after it.
// A line end on the last row of the VIEW PRINT rows scrolls those rows, and
// only those; a line end on a row below them moves down without scrolling
// and stays on the last screen row. VIEW PRINT and CLS put the cursor at
// the top of the view.
//
// What is printed (prompts and typed lines too) also goes to the frontend's
// console text, with '\n' for each line end, and for a LOCATE or CLS that
// leaves a line unfinished.
class Console {
  public:
    static constexpr int zone_width = 14;
    static constexpr int tab_stop = 8;  // CHR$(9) in PRINT
    static constexpr size_t max_line_input = 255;

    explicit Console(Host& host);

    // --- PRINT
    // At the cursor in the current colours, wrapping and scrolling. CHR$(7)
    // rings the bell, CHR$(9) moves to the next tab stop, CR or LF (or CR LF)
    // ends the line; every other code shows its glyph.
    void print(std::string_view text);
    // A number of PRINT (its print form): numbers are not split across
    // rows, so one that does not fit in the rest of the row starts the next.
    void print_number(std::string_view text);
    void new_line();          // end of a PRINT without ; or ,
    void next_zone();         // the , of PRINT: next 14-column zone
    void tab_to(int column);  // from 1 to the width; on the next line when already past it
    // --- cursor and colours
    void locate(std::optional<int> row, std::optional<int> column, std::optional<int> visible = {},
                std::optional<int> start_line = {}, std::optional<int> stop_line = {});
    int csrlin() const;
    int pos() const;
    // Foreground 0-31 (16-31 blink), background 0-7, border 0-15 (set
    // through the video BIOS, INT 10h 0Bh; the monochrome adapter has none).
    // By reference: the parts of an optional are then read as they were
    // stored, where a copy in a register is read back whole from the stack.
    void color(const std::optional<int>& foreground, const std::optional<int>& background,
               const std::optional<int>& border = std::nullopt);
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    uint8_t attribute() const;  // the attribute byte PRINT writes
    void cls();                 // clears the VIEW PRINT rows; cursor to their top
    void view_print(int top_row, int bottom_row);
    void view_print_all();  // VIEW PRINT without rows
    // WIDTH [columns][, rows]: 40 or 80 columns (80 on a monochrome
    // screen), 25 rows, 43 on an EGA or VGA, 50 on a VGA; what is left out
    // stays. The screen is cleared, the view and the pages are reset, when
    // the mode changes.
    void width(std::optional<int> columns, std::optional<int> rows);
    // SCREEN 0 [, colour switch][, active page][, visual page]: the text
    // mode, output going to the active page while the visual page is shown
    // (a new active page is shown too unless a visual page is given); other
    // modes are BasicError 5. Each page keeps its own cursor.
    void screen_mode(int mode, std::optional<int> active_page, std::optional<int> visual_page);
    // --- graphics modes (graphics_text.cpp): text drawn in the mode's font
    static constexpr int text_foreground = 7;  // of SCREEN 0 as it starts
    // After a mode was set: the view of PRINT is the whole screen, the
    // cursor at its top, text in `foreground` on black.
    void after_mode_set(int foreground);
    // The attribute graphics COLOR gives text, and the page text is drawn on.
    void set_graphics_foreground(int colour) { foreground_ = colour; }
    void set_graphics_page(int page) { page_ = page; }
    // CLS 0: every row, also below the view; the cursor to the view's top.
    void cls_screen();
    int view_top() const { return view_top_; }
    int view_bottom() const { return view_bottom_; }
    int rows() const;
    int columns() const;
    int pages() const;  // of text the adapter holds in this text mode
    // --- keys
    std::string inkey();  // "", one character, or CHR$(0) + scan code
    bool key_waiting();   // a key is there, left for INKEY$
    // SLEEP: until a key is pressed (left for INKEY$), `woken` says an
    // event the program traps has occurred, or, when `seconds` is above 0,
    // until that many seconds have passed.
    void sleep(double seconds, const std::function<bool()>& woken = {});
    // INPUT$ from the keyboard: one character, waiting for a key. An
    // extended key gives CHR$(0) now and its scan code at the next read of
    // a key (this or INKEY$), as QuickBASIC's INPUT$(1) does.
    char wait_character();
    // Prints the prompt, then edits a line where the cursor stands (the
    // cursor shown meanwhile): typed characters are inserted, Backspace, Del,
    // Left, Right, Home and End edit, Esc clears; Enter ends and the line end
    // follows unless `stay_on_line` (LINE INPUT ;).
    std::string line_input(std::string_view prompt, bool stay_on_line = false);
    // --- function keys (function_keys.cpp): KEY n, text$ and KEY ON, OFF, LIST
    static constexpr int function_keys = 12;  // F1-F10, then F11 and F12 as 11 and 12
    static constexpr size_t max_key_text = 15;
    // The text function key `key` types into INKEY$, INPUT and LINE INPUT in
    // place of its own code, cut to 15 characters; "" gives the key its code
    // back. Library routines reading INT 16h still see the key itself.
    void set_function_key_text(int key, std::string_view text);
    const std::string& function_key_text(int key) const;
    // KEY ON / KEY OFF: the first six characters of the texts of F1-F10 on
    // the bottom row, which the view of PRINT then leaves alone.
    void show_key_line(bool shown);
    bool key_line_shown() const { return key_line_shown_; }
    void key_list();  // KEY LIST: each key's text on a line of its own
    // --- screen
    int screen(int row, int column, bool attribute = false) const;
    void beep();

  private:
    static constexpr uint16_t cursor_hidden = 0x2000;  // bit 5 of the start line

    struct Cursor {
        int row = 0, column = 0;  // from 0
        bool operator==(const Cursor&) const = default;
    };
    // What PRINT writes with, read once for a statement: the row width, the
    // attribute of the current colours, the screen's rows and whether a
    // graphics mode is in force.
    struct Ink {
        int width = 0;
        uint8_t attribute = 0;
        int rows = 0;
        bool graphics = false;
    };
    Ink ink() const { return {columns(), attribute(), rows(), in_graphics()}; }
    Cursor cursor() const;
    Cursor cursor(const Ink& ink) const;  // on the screen of the ink read already
    bool text_mode_possible(int columns, int screen_rows) const;  // on the PC's adapter
    void select_text_mode(int columns, int screen_rows);          // through the video BIOS
    void set_cursor(Cursor c);
    uint8_t active_page() const;
    uint16_t cell_offset(int row, int column) const;             // from 0, in the video segment
    uint16_t cell_offset(int row, int column, int width) const;  // in rows `width` cells wide
    void put_cell(int row, int column, uint8_t character);
    // Characters from row, column on, inside that row, in `attribute`.
    void put_cells(int row, int column, std::string_view characters, uint8_t attribute);
    // The same as put_cells in `ink`, held back to be stored with the cells
    // that follow them in the row as one block: by store_staged, which a
    // scroll and every cursor move call first (a PRINT ends with one).
    void stage_cells(int row, int column, std::string_view characters, Ink ink);
    // Inline: most calls find nothing staged.
    void store_staged() {
        if (staged_.count != 0) store_staged_cells();
    }
    void store_staged_cells();
    void blank_row(int row, uint8_t attribute);
    void blank_rows(int first, int last);  // from 0; then the cursor to the view's top
    // In a graphics mode: characters drawn from row, column on, rows
    // blanked in the background, the view scrolled by a row of text.
    bool in_graphics() const;
    void draw_characters(int row, int column, std::span<const uint8_t> cells);
    void blank_graphics_rows(int first, int last);
    void scroll_graphics(int top, int bottom);
    // SCREEN(row, column): the character the BIOS finds by its shape.
    int graphics_screen(int row, int column, bool attribute) const;
    class PrintedText;
    // The rows of `text` from its start that fit where they begin (glyphs
    // and tabs short of the last column, each row ended by a line end or
    // the end of the text), each row's cells stored as one block; returns
    // where it stopped: the end of the text or the first row that does not
    // fit, which PRINT's general way takes on.
    size_t put_whole_rows(std::string_view text, const Ink& ink, Cursor& c, PrintedText& shown);
    void scroll_view() { scroll_view(ink()); }
    void scroll_view(const Ink& ink);
    Cursor line_feed(Cursor c) { return line_feed(c, ink()); }
    Cursor line_feed(Cursor c, const Ink& ink);
    Cursor take_pending_wrap(Cursor c);
    // At the cursor in `ink`, wrapping late, a row at a time.
    void put_characters(Cursor& c, std::string_view characters, Ink ink);
    void put_blanks_to(Cursor c, int column);  // then the BIOS cursor follows
    Cursor line_end(Cursor c);                 // a line end from `c`, also in the text
    void send_text(std::string_view text);
    // Text written on the screen from `start` to `end`, for the stream.
    void send_written(std::string_view text, Cursor start, Cursor end);
    void end_stream_line();
    uint16_t read_key();  // INT 16h 00h: scan << 8 | character, or what a function key types
    // Queues what a function key read from the ring types; false for a key
    // without a text.
    bool type_function_key(uint16_t key);
    void draw_key_line();
    int text_rows() const;  // the rows VIEW PRINT may take: not the key line's
    uint16_t cursor_shape() const;
    void set_cursor_shape(uint16_t shape);
    void set_border(uint8_t colour);  // through INT 10h 0Bh
    int row_argument(int row) const;
    int column_argument(int column) const;

    Host& host_;
    platform::Pc& pc_;  // the host's, at hand: PRINT reads the BIOS data many times a line
    int foreground_ = 7;
    int background_ = 0;
    int page_ = 0;  // the active page: where output goes and whose cursor it follows
    int view_top_ = 1;
    int view_bottom_;
    // Set after a character went into the last column: where the cursor
    // stood then. Dropped when the cursor has moved since.
    std::optional<Cursor> pending_wrap_;
    Cursor stream_line_end_{};  // where the open stream line's text ends
    // The scan code of an extended key whose CHR$(0) went out alone.
    std::optional<char> pending_scan_;
    std::array<std::string, function_keys> key_texts_{};
    std::string typing_;  // what a function key still types
    bool key_line_shown_ = false;
    bool view_lowered_for_keys_ = false;  // KEY ON took the bottom row from the view
    // Reused buffers: the staged cells of a row, the console text of a PRINT.
    struct Staged {
        int row = 0, column = 0;
        // Of the first cell in the video segment, taken when the stage starts:
        // no cells stay staged past the statement that staged them.
        uint16_t offset = 0;
        size_t count = 0;
    } staged_;
    std::vector<uint8_t> cells_;
    std::string shown_;
    std::string row_;  // the characters of a row PRINT stores whole, its tabs made blanks
};

}  // namespace qbkit::host
