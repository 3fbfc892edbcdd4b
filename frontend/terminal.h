// The terminal frontend: shows the active page of the emulated screen in a
// terminal (one that terminfo knows, of the VT100 family) and feeds what is
// typed and clicked to the BIOS keyboard ring and the mouse driver.
#pragma once

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/key_decoder.h"
#include "frontend/picture_view.h"
#include "frontend/screen.h"
#include "frontend/vt_writer.h"
#include "platform/frontend_link.h"
#include "platform/picture.h"

namespace qbkit::platform {
class Pc;
}

namespace qbkit::frontend {

// Status when Ctrl+C (the terminal's Ctrl+Break) ends the program, as a
// shell reports an interrupted command.
inline constexpr int break_status = 130;

// Restores the terminal from a signal handler (async-signal-safe).
void terminal_emergency_restore();

class Terminal : public platform::FrontendLink {
  public:
    // Frames closer than this are merged: present() draws at most this often.
    static constexpr std::chrono::milliseconds frame_interval{15};

    // Takes over the terminal behind `out` and `in` (usually stdout and
    // stdin): raw input, the alternate screen, mouse reporting. `term` names
    // its type, nullptr for $TERM; a type terminfo does not know, or one
    // whose cursor addressing is not the VT100 family's, is refused
    // (std::runtime_error). `pictures`: how graphics modes are drawn.
    Terminal(platform::Pc& pc, std::FILE* out, std::FILE* in, const char* term = nullptr,
             PictureProtocol pictures = PictureProtocol::automatic);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // A blocking wait draws the screen and waits for a key; a poll takes
    // what has been typed without waiting (a little while when the program
    // only idles at the keyboard, so that an INKEY$ loop does not spin). A
    // program that shows something between polls has its screen drawn and
    // the terminal read once a frame interval, not at every poll, or at
    // once when the poll before was a frame interval ago.
    // Every look reads what has been typed: keys go into the BIOS ring as
    // they arrive, as the keyboard interrupt puts them, and only what does
    // not fit waits here; mouse reports move the driver's pointer at once.
    // Ctrl+C throws ProgramExit{break_status}; a blocking wait after the end
    // of piped input throws ProgramExit{end_of_input_status}.
    void want_input(platform::InputWait wait) override;
    // The screen shows the text already; its arrival is a cue to update.
    void console_text(std::string_view) override { present(); }
    void present() override;
    void present_now() override;
    void bell() override;

    // Draws what changed since the last draw, now.
    void draw();
    // Gives the terminal back: mouse reporting off, cursor shape reset, the
    // alternate screen left, the modes restored; then the final screen's text is written into the
    // terminal's own screen, so that the program's output stays in view as it
    // did under DOS. Safe to call twice.
    void restore();

  private:
    // Reads what arrives within `timeout_ms` (-1: until something does) and
    // delivers it; an escape sequence cut off by the read waits briefly for
    // its rest. Throws on Ctrl+C and when the terminal has gone away.
    void read_input(int timeout_ms);
    // Typed keys that did not fit in the BIOS ring (or came while port 61h
    // held the keyboard) go in as it takes them, so that nothing typed or
    // pasted is lost; the Shift, Ctrl and Alt of a key are let go after
    // their time. True when the ring holds a key afterwards.
    bool pass_typed_ahead();
    void leave_final_screen();
    void learn_terminal(const char* term);
    // Sends what the writer gathered.
    void flush_output();
    // A cell as the terminal is to show it: its glyph and rendition.
    struct Shown {
        std::string glyph;
        Rendition rendition;
    };
    Shown shown_as(Cell cell) const;
    Rendition rendition_of(uint8_t attribute, bool underline) const;
    void draw_row(int row, const std::vector<Cell>& cells);
    bool rewrite_gap(int row, int column, int next, const std::vector<Cell>& cells);
    // The cell under the mouse pointer (row * columns + column) while the
    // driver shows it: drawn over the screen, never stored in video memory.
    std::optional<int> pointer_cell(const ScreenView& screen) const;
    void show_cursor(const ScreenView& screen);
    // A graphics mode: the visual page as a picture, sent again only when
    // video memory, the palette or the window changed since it was sent.
    void draw_picture();
    // Back to text from a picture: the window cleared for the cells.
    void leave_picture();
    // The cells the picture covers, for mouse reports; none without one.
    PictureCells picture_cells() const;
    // Where the mouse pointer shows on the picture, in the mode's pixels.
    std::optional<std::pair<int, int>> picture_pointer() const;
    bool fits(const ScreenView& screen);
    void handle_resize();
    // On a terminal of fewer rows than the screen: the screen rows shown,
    // moved only as far as keeps the cursor's row in view.
    void follow_cursor(const ScreenView& screen);
    int terminal_row(int screen_row) const { return screen_row - view_top_; }
    InputEvent on_the_screen(InputEvent event) const;
    // The rows out of view named at the right end of the terminal's last
    // row ("row 25 below"); empty when every row is shown.
    std::string hidden_rows_note(const ScreenView& screen) const;
    void show_hidden_rows_note(bool redrawn);

    platform::Pc& pc_;
    std::FILE* out_;
    int in_fd_;
    bool active_ = false;
    // What the terminal offers: 16 foregrounds, 8 (bright ones drawn bold),
    // or no colours at all (attributes only).
    enum class Colours : uint8_t { none, eight, sixteen };
    Colours colours_ = Colours::none;
    std::string enter_screen_, leave_screen_;  // the alternate screen, where it has one
    int terminal_rows_ = platform::video::rows, terminal_columns_ = ScreenView::max_columns;
    VtWriter writer_;
    bool cursor_visible_ = true;  // as the terminal shows it
    KeyDecoder decoder_;
    std::deque<PcKey> typed_;
    bool held_shown_ = false;  // 0040:0017 shows modifiers that came with a key
    std::chrono::steady_clock::time_point held_until_{};
    std::array<Cell, ScreenView::max_rows * ScreenView::max_columns> shadow_{};
    bool shadow_valid_ = false;
    int shadow_columns_ = 0;
    int shadow_rows_ = 0;
    bool shadow_monochrome_ = false;
    int shape_sent_ = -1;  // DECSCUSR parameter last sent
    bool too_small_shown_ = false;
    int view_top_ = 0;                       // the screen row on the terminal's first row
    int view_rows_ = platform::video::rows;  // the screen rows the terminal shows
    std::string note_shown_;                 // the hidden rows' note on the last row
    bool frame_due_ = false;                 // a present() was merged into a later frame
    std::chrono::steady_clock::time_point last_frame_{};
    PictureProtocol picture_protocol_ = PictureProtocol::automatic;
    std::unique_ptr<PictureView> picture_view_;  // made at the first graphics mode
    platform::Picture picture_;
    bool picture_shown_ = false;
    uint64_t picture_changes_shown_ = 0;  // platform::picture_changes of what is shown
    TerminalGeometry picture_geometry_;   // the window it was drawn for
    std::optional<std::pair<int, int>> picture_pointer_shown_;
    bool input_ended_ = false;  // the input was a pipe and is exhausted
    bool last_was_poll_ = false;
    std::chrono::steady_clock::time_point last_poll_{};
    uint64_t stores_at_last_poll_ = 0;
};

}  // namespace qbkit::frontend
