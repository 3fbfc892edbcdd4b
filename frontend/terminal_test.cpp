// The terminal frontend drawn into libvterm: what the frontend writes for the
// renderer is fed into an 80 x 25 terminal emulator whose cells, colours,
// blink and cursor are compared with video memory.
#include "frontend/terminal.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "frontend/cp437.h"
#include "frontend/test_support.h"
#include "platform/bda.h"
#include "platform/clock.h"
#include "platform/exit.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pc.h"
#include "platform/regs.h"
#include "platform/video_card.h"

namespace qbkit::frontend {
namespace {

namespace bda = platform::bda;
constexpr uint16_t colour_segment = 0xB800;

// CGA colour number -> the ANSI colour index a 16-colour terminal shows.
constexpr int ansi_of_cga[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

class TerminalScreen : public ::testing::Test {
  protected:
    explicit TerminalScreen(platform::PcConfig config = {}) : pc(std::move(config)) {}
    void SetUp() override { open_terminal(80, 25); }
    void TearDown() override {
        terminal.reset();
        if (out) std::fclose(out);
        if (in) std::fclose(in);
        if (keys_fd >= 0) close(keys_fd);
        if (vt) vterm_free(vt);
    }

    void open_terminal(int columns, int rows, const char* term = "xterm-256color") {
        setenv("COLUMNS", std::to_string(columns).c_str(), 1);
        setenv("LINES", std::to_string(rows).c_str(), 1);
        out = std::tmpfile();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        in = fdopen(fds[0], "r");
        keys_fd = fds[1];
        vt = vterm_new(rows, columns);
        vterm_set_utf8(vt, 1);
        vterm_screen = vterm_obtain_screen(vt);
        vterm_screen_enable_altscreen(vterm_screen, 1);
        callbacks.settermprop = &TerminalScreen::on_property;
        vterm_screen_set_callbacks(vterm_screen, &callbacks, this);
        vterm_screen_reset(vterm_screen, 1);
        terminal = std::make_unique<Terminal>(pc, out, in, term);
    }

    // Draws and feeds vterm what was written since; returns the byte count.
    size_t draw() {
        terminal->draw();
        return pump();
    }
    size_t pump() {
        std::fflush(out);
        std::string bytes;
        char chunk[4096];
        for (ssize_t n; (n = pread(fileno(out), chunk, sizeof chunk, off_t(fed))) > 0;) {
            bytes.append(chunk, size_t(n));
            fed += size_t(n);
        }
        vterm_input_write(vt, bytes.data(), bytes.size());
        return bytes.size();
    }

    void put(int row, int column, std::string_view text, uint8_t attribute,
             uint16_t segment = colour_segment, int columns = 80) {
        test_support::put_cells(pc.memory(), segment, uint16_t(2 * (row * columns + column)), text,
                                attribute);
    }
    void set_cursor(int row, int column, uint16_t shape) {
        pc.memory().write16(bda::segment, bda::cursor_pos, uint16_t(row << 8 | column));
        pc.memory().write16(bda::segment, bda::cursor_shape, shape);
    }

    void type(const std::string& bytes) {
        ASSERT_EQ(write(keys_fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // As INT 16h 00h does: asks the frontend until the ring has a key.
    uint16_t wait_key() {
        while (!pc.keyboard().has_key()) terminal->want_input(platform::InputWait::blocking);
        return pc.keyboard().pop();
    }

    VTermScreenCell cell(int row, int column) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(vterm_screen, VTermPos{row, column}, &c);
        return c;
    }
    std::string row_text(int row, int columns = 80) const {
        std::string text;
        for (int column = 0; column < columns; ++column) {
            const uint32_t ch = cell(row, column).chars[0];
            append_utf8(text, ch == 0 ? U' ' : char32_t(ch));
        }
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    VTermPos cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
        return pos;
    }

    // Every cell of the emulator against video memory: glyph, colours, blink.
    void expect_screen_matches(int columns = 80) {
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < columns; ++column) {
                const auto offset = uint16_t(2 * (row * columns + column));
                const uint8_t ch = pc.memory().read8(colour_segment, offset);
                const uint8_t attribute = pc.memory().read8(colour_segment, uint16_t(offset + 1));
                const VTermScreenCell shown = cell(row, column);
                const char32_t glyph = ch == 0 ? U' ' : cp437_glyph(ch);
                ASSERT_EQ(shown.chars[0] == 0 ? U' ' : char32_t(shown.chars[0]), glyph)
                    << row << "," << column;
                ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&shown.fg)) << row << "," << column;
                ASSERT_EQ(shown.fg.indexed.idx, ansi_of_cga[attribute & 0x0F])
                    << row << "," << column;
                ASSERT_EQ(shown.bg.indexed.idx, ansi_of_cga[attribute >> 4 & 7])
                    << row << "," << column;
                ASSERT_EQ(bool(shown.attrs.blink), bool(attribute & 0x80)) << row << "," << column;
            }
        }
    }

    static int on_property(VTermProp property, VTermValue* value, void* user) {
        auto* self = static_cast<TerminalScreen*>(user);
        if (property == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = value->boolean;
        if (property == VTERM_PROP_CURSORSHAPE) self->cursor_shape = value->number;
        if (property == VTERM_PROP_MOUSE) self->mouse_mode = value->number;
        return 1;
    }

    platform::Pc pc;
    std::FILE* out = nullptr;
    std::FILE* in = nullptr;
    int keys_fd = -1;
    VTerm* vt = nullptr;
    VTermScreen* vterm_screen = nullptr;
    VTermScreenCallbacks callbacks{};
    size_t fed = 0;
    bool cursor_visible = true;
    int cursor_shape = 0;
    int mouse_mode = VTERM_PROP_MOUSE_NONE;
    std::unique_ptr<Terminal> terminal;
};

TEST_F(TerminalScreen, CellsColoursBlinkAndCursorFollowVideoMemory) {
    for (int row = 0; row < 25; ++row) put(row, 0, std::string(80, ' '), 0x07);
    put(0, 0, "Hello, world", 0x1E);                                         // yellow on blue
    put(1, 0, "\xC9\xCD\xCD\xBB \x01\x02\x03 \xB0\xB1\xB2\xDB \x7F", 0x4F);  // box, symbols
    put(2, 10, "blinking", 0x8C);                                            // light red, blinking
    put(24, 70, "bottom row", 0x70);
    for (int colour = 0; colour < 16; ++colour) put(3, colour, "#", uint8_t(colour));
    for (int colour = 0; colour < 8; ++colour) put(4, colour, "x", uint8_t(colour << 4 | 0x0F));
    set_cursor(5, 10, 0x0607);
    draw();
    expect_screen_matches();
    EXPECT_EQ(row_text(1), "╔══╗ ☺☻♥ ░▒▓█ ⌂");
    EXPECT_EQ(cursor().row, 5);
    EXPECT_EQ(cursor().col, 10);
    EXPECT_TRUE(cursor_visible);
    EXPECT_EQ(cursor_shape, VTERM_PROP_CURSORSHAPE_UNDERLINE);

    // A few changes later: new cells, a block cursor elsewhere.
    put(0, 7, "qbkit", 0x2A);
    put(12, 40, "\xDA\xC4\xBF", 0x8E);
    set_cursor(12, 43, 0x0007);
    draw();
    expect_screen_matches();
    EXPECT_EQ(row_text(0), "Hello, qbkit");
    EXPECT_EQ(cursor().row, 12);
    EXPECT_EQ(cursor().col, 43);
    EXPECT_EQ(cursor_shape, VTERM_PROP_CURSORSHAPE_BLOCK);

    set_cursor(12, 43, 0x2000);  // hidden
    draw();
    EXPECT_FALSE(cursor_visible);
}

TEST_F(TerminalScreen, OnlyChangedCellsAreSent) {
    for (int row = 0; row < 25; ++row) put(row, 0, std::string(80, 'a' + row % 26), uint8_t(row));
    const size_t whole = draw();
    EXPECT_GT(whole, 2000u);
    const size_t again = draw();
    EXPECT_EQ(again, 0u);  // nothing changed, nothing sent
    put(10, 33, "Z", 0x4E);
    const size_t one_cell = draw();
    EXPECT_GT(one_cell, 0u);
    EXPECT_LE(one_cell, 40u);
    expect_screen_matches();
}

TEST_F(TerminalScreen, FortyColumns) {
    pc.memory().write16(bda::segment, bda::screen_columns, 40);
    for (int row = 0; row < 25; ++row) put(row, 0, std::string(40, '.'), 0x07, colour_segment, 40);
    put(0, 39, "R", 0x1F, colour_segment, 40);
    put(1, 0, "second row", 0x02, colour_segment, 40);
    draw();
    expect_screen_matches(40);
    EXPECT_EQ(row_text(1, 40), "second row" + std::string(30, '.'));
}

class MonochromeTerminal : public TerminalScreen {
  protected:
    MonochromeTerminal() : TerminalScreen(test_support::monochrome_config()) {}
};

TEST_F(MonochromeTerminal, MonochromeAttributes) {
    for (int row = 0; row < 25; ++row) put(row, 0, std::string(80, ' '), 0x07, 0xB000);
    put(0, 0, "N", 0x07, 0xB000);
    put(0, 1, "I", 0x0F, 0xB000);
    put(0, 2, "U", 0x01, 0xB000);
    put(0, 3, "R", 0x70, 0xB000);
    put(0, 4, "H", 0x00, 0xB000);
    put(0, 5, "B", 0x87, 0xB000);
    draw();
    EXPECT_EQ(row_text(0), "NIUR B");  // the invisible H shows as a blank
    EXPECT_EQ(cell(0, 0).fg.indexed.idx, 7);
    EXPECT_EQ(cell(0, 1).fg.indexed.idx, 15);
    EXPECT_TRUE(cell(0, 2).attrs.underline);
    EXPECT_FALSE(cell(0, 0).attrs.underline);
    EXPECT_EQ(cell(0, 3).fg.indexed.idx, 0);
    EXPECT_EQ(cell(0, 3).bg.indexed.idx, 7);
    EXPECT_TRUE(cell(0, 5).attrs.blink);
}

TEST_F(TerminalScreen, TypedKeysReachTheBiosRing) {
    const std::string typed = "\x1bOP\x1b[1;5Cx";  // F1, Ctrl+Right, x
    type(typed);
    EXPECT_EQ(wait_key(), 0x3B00);
    EXPECT_EQ(wait_key(), 0x7400);
    EXPECT_EQ(wait_key(), 0x2D78);
    type("\x03");
    try {
        // A program idling at INKEY$: the second look in a row with nothing
        // shown in between reads what was typed.
        for (int look = 0; look < 2; ++look) terminal->want_input(platform::InputWait::key_poll);
        ADD_FAILURE() << "Ctrl+C did not end the program";
    } catch (const platform::ProgramExit& exit) {
        EXPECT_EQ(exit.status, break_status);
    }
}

// A program that shows something between polls is never idle at the
// keyboard; the terminal is still read for it once a frame is due (here at
// once: nothing has been drawn yet), so Ctrl+C ends it.
TEST_F(TerminalScreen, CtrlCEndsAProgramThatShowsSomethingBetweenPolls) {
    type("\x03");
    try {
        for (int look = 0; look < 3; ++look) {
            put(0, look, "*", 0x07);
            terminal->want_input(platform::InputWait::key_poll);
        }
        ADD_FAILURE() << "Ctrl+C did not end the program";
    } catch (const platform::ProgramExit& exit) {
        EXPECT_EQ(exit.status, break_status);
    }
}

// A program that prints, looks at the keyboard once and then computes for
// a long while without a word to the frontend: the frame merged away by
// the print is drawn at that look, not left for after the computation.
TEST_F(TerminalScreen, AMergedFrameIsDrawnAtALoneLookAtTheKeyboard) {
    put(0, 0, "one", 0x07);
    draw();
    put(1, 0, "two", 0x07);
    terminal->present();  // so soon after the draw that it waits for the next frame
    terminal->want_input(platform::InputWait::key_poll);
    pump();
    EXPECT_EQ(row_text(1), "two");
}

// A program that prints and then computes without a word to the frontend
// but the interpreter's busy calls: what it printed is drawn a frame
// interval later, not at its next print or look.
TEST_F(TerminalScreen, AMergedFrameIsDrawnWhileTheProgramIsBusy) {
    put(0, 0, "one", 0x07);
    draw();
    put(1, 0, "Working...", 0x07);
    terminal->present();  // so soon after the draw that it waits for the next frame
    std::this_thread::sleep_for(Terminal::frame_interval);
    terminal->busy();
    pump();
    EXPECT_EQ(row_text(1), "Working...");
}

// A program that prints and then pauses (SLEEP, a tone): the frame merged
// away by the print is drawn before the pause, not after it.
TEST_F(TerminalScreen, AMergedFrameIsDrawnBeforeAPause) {
    put(0, 0, "one", 0x07);
    draw();
    put(1, 0, "two", 0x07);
    terminal->present();  // so soon after the draw that it waits for the next frame
    pc.set_frontend(terminal.get());
    pc.clock().wait(std::chrono::milliseconds(1));
    pc.set_frontend(nullptr);
    pump();
    EXPECT_EQ(row_text(1), "two");
}

// The pointer is reported as it moves, buttons held or not, as a PC mouse
// reports it to its driver.
TEST_F(TerminalScreen, MouseMovesAndClicksReachTheDriver) {
    pump();
    EXPECT_EQ(mouse_mode, VTERM_PROP_MOUSE_MOVE);
    struct Case {
        const char* report;
        uint16_t x, y, buttons;
    };
    const Case cases[] = {
        {"\x1b[<35;21;6M", 160, 40, 0},    // moved, no button held
        {"\x1b[<0;21;6M", 160, 40, 1},     // left pressed
        {"\x1b[<32;80;25M", 632, 192, 1},  // dragged
        {"\x1b[<2;80;25M", 632, 192, 3},   // right pressed, left still held
        {"\x1b[<0;80;25m", 632, 192, 2},   // left released
    };
    for (const auto& c : cases) {
        type(c.report);
        terminal->want_input(platform::InputWait::key_poll);
        platform::Regs regs;
        regs.ax = 3;  // position and buttons
        pc.mouse().service(regs);
        EXPECT_EQ(regs.cx, c.x) << c.report;
        EXPECT_EQ(regs.dx, c.y) << c.report;
        EXPECT_EQ(regs.bx, c.buttons) << c.report;
    }
    terminal->restore();
    pump();
    EXPECT_EQ(mouse_mode, VTERM_PROP_MOUSE_NONE);
}

TEST_F(TerminalScreen, MoreKeysThanTheRingHoldsAreKept) {
    const std::string typed = "abcdefghijklmnopqrstuvwxyz";  // the ring holds 15
    type(typed);
    terminal->present();  // reads the input as type-ahead
    std::string seen;
    for (size_t i = 0; i < typed.size(); ++i) seen += char(wait_key() & 0xFF);
    EXPECT_EQ(seen, typed);
}

// Keys typed ahead are in the BIOS ring as soon as the terminal is read,
// as the keyboard interrupt put them, so a program that empties the ring
// (CLRKBD, KBCLEAR) discards every one of them.
TEST_F(TerminalScreen, TypedAheadKeysAreInTheRingAndAClearDiscardsThem) {
    type("0123456789");
    terminal->present();
    platform::Regs regs;
    regs.set_ah(0x01);
    std::string waiting;
    for (uint16_t slot = pc.memory().read16(bda::segment, bda::kb_head);
         slot != pc.memory().read16(bda::segment, bda::kb_tail);
         slot = uint16_t(slot + 2 == bda::kb_ring_end ? bda::kb_ring : slot + 2))
        waiting += char(pc.memory().read8(bda::segment, slot));
    EXPECT_EQ(waiting, "0123456789");
    // KBCLEAR: the head takes the tail's low byte.
    pc.memory().write8(bda::segment, bda::kb_head, pc.memory().read8(bda::segment, bda::kb_tail));
    terminal->want_input(platform::InputWait::key_poll);
    EXPECT_FALSE(pc.keyboard().has_key());
}

// The text pointer is drawn over the cell under the mouse while the
// driver shows it, and never written into video memory.
TEST_F(TerminalScreen, TheMousePointerIsAnOverlay) {
    for (int row = 0; row < 25; ++row) put(row, 0, std::string(80, ' '), 0x07);
    put(5, 20, "P", 0x1E);
    platform::Regs regs;
    regs.ax = 1;  // show the pointer
    pc.mouse().service(regs);
    type("\x1b[<35;21;6M");  // moved over row 6, column 21
    terminal->want_input(platform::InputWait::mouse_poll);
    draw();
    EXPECT_EQ(cell(5, 20).chars[0], uint32_t('P'));
    EXPECT_EQ(cell(5, 20).fg.indexed.idx, ansi_of_cga[(0x0E & 7) ^ 7]);  // colours inverted
    EXPECT_EQ(cell(5, 20).bg.indexed.idx, ansi_of_cga[0x01 ^ 7]);
    EXPECT_EQ(pc.memory().read8(colour_segment, 2 * (5 * 80 + 20) + 1), 0x1E);

    type("\x1b[<35;22;6M");  // one cell on: the first cell is itself again
    terminal->want_input(platform::InputWait::mouse_poll);
    draw();
    EXPECT_EQ(cell(5, 20).fg.indexed.idx, ansi_of_cga[0x0E]);
    EXPECT_EQ(cell(5, 21).bg.indexed.idx, ansi_of_cga[7]);

    regs.ax = 2;  // hide it
    pc.mouse().service(regs);
    draw();
    EXPECT_EQ(cell(5, 21).bg.indexed.idx, ansi_of_cga[0]);
    expect_screen_matches();
}

TEST_F(TerminalScreen, RestoreLeavesTheTerminalAsItWas) {
    set_cursor(3, 3, 0x0007);
    draw();
    EXPECT_EQ(cursor_shape, VTERM_PROP_CURSORSHAPE_BLOCK);
    for (int row = 0; row < 25; ++row) put(row, 0, std::string(80, ' '), 0x07);
    put(0, 0, "first \x01", 0x1E);
    put(2, 0, "third", 0x07);
    terminal->restore();
    pump();
    EXPECT_TRUE(cursor_visible);
    // Back on the main screen, which keeps the text of the final screen.
    EXPECT_EQ(row_text(0), "first ☺");
    EXPECT_EQ(row_text(1), "");
    EXPECT_EQ(row_text(2), "third");
    EXPECT_EQ(cursor().row, 3);
    EXPECT_FALSE(cell(0, 0).attrs.blink);
    std::string all(fed, '\0');
    ASSERT_EQ(pread(fileno(out), all.data(), fed, 0), ssize_t(fed));
    EXPECT_NE(all.find("\x1b[?1000h"), std::string::npos);
    EXPECT_NE(all.find("\x1b[?1000l"), std::string::npos);
    EXPECT_NE(all.find("\x1b[0 q"), std::string::npos);
}

class SmallTerminal : public TerminalScreen {
  protected:
    void SetUp() override { open_terminal(70, 20); }
};

TEST_F(SmallTerminal, SaysSoInsteadOfDrawing) {
    put(0, 0, "garbage", 0x07);
    draw();
    EXPECT_EQ(row_text(0, 70), "terminal is 70x20; qbkit needs 80 columns");
    EXPECT_EQ(row_text(1, 70), "");
}

// The usual 80 x 24: one row short of the screen.
class ShortTerminal : public TerminalScreen {
  protected:
    void SetUp() override {
        open_terminal(80, 24);
        for (int row = 0; row < 25; ++row) put(row, 0, "row " + std::to_string(row + 1), 0x07);
    }
};

TEST_F(ShortTerminal, ShowsTheRowsOfTheCursorAndNamesTheHiddenOne) {
    set_cursor(3, 0, 0x0607);
    draw();
    EXPECT_EQ(row_text(0), "row 1");
    EXPECT_EQ(row_text(23), "row 24" + std::string(60, ' ') + " row 25 below");
    EXPECT_EQ(cursor().row, 3);
    // The cursor on row 25 takes the view down one row, and back up on row 1.
    set_cursor(24, 5, 0x0607);
    draw();
    EXPECT_EQ(row_text(0), "row 2");
    EXPECT_EQ(row_text(23).substr(0, 6), "row 25");
    EXPECT_TRUE(row_text(23).ends_with(" row 1 above")) << row_text(23);
    EXPECT_EQ(cursor().row, 23);
    EXPECT_EQ(cursor().col, 5);
    set_cursor(10, 0, 0x0607);  // within the view: it stays
    draw();
    EXPECT_EQ(row_text(0), "row 2");
    set_cursor(0, 0, 0x0607);
    draw();
    EXPECT_EQ(row_text(0), "row 1");
    EXPECT_TRUE(row_text(23).ends_with(" row 25 below")) << row_text(23);
}

TEST_F(ShortTerminal, ACellUnderTheNoteIsNotDrawnOverIt) {
    set_cursor(0, 0, 0x0607);
    draw();
    put(23, 75, "XXXXX", 0x07);
    put(23, 10, "seen", 0x07);
    draw();
    EXPECT_EQ(row_text(23).substr(10, 4), "seen");
    EXPECT_TRUE(row_text(23).ends_with(" row 25 below")) << row_text(23);
}

// A screen of 43 or 50 rows, as the BIOS makes one: 8x8 font after the mode set.
void set_rows(platform::Pc& pc, int rows) {
    platform::Regs regs;
    regs.ax = uint16_t(0x1200 | (rows == 43 ? 1 : 2));  // scan lines: 350 or 400
    regs.bx = 0x0030;
    pc.interrupt(0x10, regs);
    regs = {};
    regs.ax = 0x0003;
    pc.interrupt(0x10, regs);
    if (rows == 25) return;
    regs = {};
    regs.ax = 0x1112;
    pc.interrupt(0x10, regs);
}

// A window of 60 rows: a screen of 50 rows is shown whole, the rows below
// left empty; back in 25 rows the rows below 25 are empty again.
class TallTerminal : public TerminalScreen {
  protected:
    void SetUp() override { open_terminal(80, 60); }
    void number_rows(int rows) {
        for (int row = 0; row < rows; ++row) put(row, 0, "row " + std::to_string(row + 1), 0x07);
    }
};

TEST_F(TallTerminal, ShowsEveryRowOfFortyThreeAndFiftyRows) {
    for (const int rows : {43, 50, 25}) {
        set_rows(pc, rows);
        number_rows(rows);
        set_cursor(rows - 1, 7, 0x0607);
        draw();
        for (int row = 0; row < 60; ++row)
            EXPECT_EQ(row_text(row), row < rows ? "row " + std::to_string(row + 1) : "")
                << rows << " rows, row " << row + 1;
        EXPECT_EQ(cursor().row, rows - 1);
        EXPECT_EQ(cursor().col, 7);
    }
}

// Fifty rows in a window of 24: the rows holding the cursor, the others
// named in the note; a cursor within the view leaves it where it is.
TEST_F(ShortTerminal, FiftyRowsShowTheRowsOfTheCursor) {
    set_rows(pc, 50);
    for (int row = 0; row < 50; ++row) put(row, 0, "row " + std::to_string(row + 1), 0x07);
    // clang-format off
    const struct { int cursor_row; const char* first_shown; int shown_at; const char* note; } steps[] = {
    //   cursor  first shown  on the terminal's row  the note ending its last line
        {49,     "row 27",    23,                    " rows 1-26 above"},
        {30,     "row 27",    4,                     " rows 1-26 above"},
        {0,      "row 1",     0,                     " rows 25-50 below"},
    };
    // clang-format on
    for (const auto& step : steps) {
        set_cursor(step.cursor_row, 0, 0x0607);
        draw();
        EXPECT_EQ(row_text(0), step.first_shown) << step.cursor_row;
        EXPECT_TRUE(row_text(23).ends_with(step.note)) << row_text(23);
        EXPECT_EQ(cursor().row, step.shown_at) << step.cursor_row;
    }
}

// xterm's terminfo entry offers 8 colours and 64 pairs, as the Linux console does.
class EightColourTerminal : public TerminalScreen {
  protected:
    void SetUp() override { open_terminal(80, 25, "xterm"); }
};

TEST_F(EightColourTerminal, BrightForegroundsAreBold) {
    put(0, 0, "Y", 0x1E);  // yellow on blue
    put(0, 1, "g", 0x42);  // green on red
    put(0, 2, "W", 0x8F);  // blinking bright white on black
    draw();
    EXPECT_EQ(row_text(0).substr(0, 3), "YgW");
    EXPECT_EQ(cell(0, 0).fg.indexed.idx, 3);
    EXPECT_EQ(cell(0, 0).bg.indexed.idx, 4);
    EXPECT_TRUE(cell(0, 0).attrs.bold);
    EXPECT_EQ(cell(0, 1).fg.indexed.idx, 2);
    EXPECT_EQ(cell(0, 1).bg.indexed.idx, 1);
    EXPECT_FALSE(cell(0, 1).attrs.bold);
    EXPECT_EQ(cell(0, 2).fg.indexed.idx, 7);
    EXPECT_TRUE(cell(0, 2).attrs.bold);
    EXPECT_TRUE(cell(0, 2).attrs.blink);
}

// A graphics mode as a picture of true-colour symbols.
class PictureTerminal : public TerminalScreen {
  protected:
    void SetUp() override {
        open_terminal(80, 25);
        terminal =
            std::make_unique<Terminal>(pc, out, in, "xterm-256color", PictureProtocol::symbols);
    }
    void set_mode(uint8_t mode) {
        platform::Regs regs;
        regs.ax = mode;
        pc.interrupt(0x10, regs);
    }
    // The background of a cell as 0xRRGGBB (its foreground when shown in
    // reverse, as libchafa sends some blank cells); -1 when it is no RGB
    // colour.
    long background(int row, int column) const {
        const VTermScreenCell shown = cell(row, column);
        VTermColor colour = shown.attrs.reverse ? shown.fg : shown.bg;
        if (!VTERM_COLOR_IS_RGB(&colour)) return -1;
        return long(colour.rgb.red) << 16 | colour.rgb.green << 8 | colour.rgb.blue;
    }
    void fill_halves(uint8_t left, uint8_t right) {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                platform::write_pixel(pc, 0, x, y, x < 160 ? left : right);
    }
};

TEST_F(PictureTerminal, AGraphicsModeIsAPictureSentOnlyWhenItChanges) {
    set_mode(0x13);
    fill_halves(4, 1);
    EXPECT_GT(draw(), 0u);
    EXPECT_EQ(background(3, 5), 0xAA0000);
    EXPECT_EQ(background(3, 60), 0x0000AA);
    EXPECT_EQ(background(3, 79), 0x000000) << "the window beside the 4:3 picture is cleared";
    EXPECT_FALSE(cursor_visible);
    EXPECT_EQ(draw(), 0u) << "an unchanged picture is not sent again";
    pc.out(platform::vport::dac_write_index, 4);  // red becomes green
    for (uint8_t component : {uint8_t(0), uint8_t(63), uint8_t(0)})
        pc.out(platform::vport::dac_data, component);
    EXPECT_GT(draw(), 0u);
    EXPECT_EQ(background(3, 5), 0x00FF00);
    EXPECT_EQ(draw(), 0u);
    fill_halves(1, 1);
    draw();
    EXPECT_EQ(background(3, 5), 0x0000AA);
}

TEST_F(PictureTerminal, TheMousePointerIsDrawnOverThePicture) {
    set_mode(0x13);
    fill_halves(1, 1);
    platform::Regs regs;
    regs.ax = 0;  // reset: the pointer hidden in the middle
    pc.mouse().service(regs);
    draw();
    EXPECT_EQ(draw(), 0u);
    regs.ax = 1;  // show it
    pc.mouse().service(regs);
    EXPECT_GT(draw(), 0u);
    EXPECT_EQ(draw(), 0u);
    pc.mouse().move_to(0, 0);
    EXPECT_GT(draw(), 0u);
    EXPECT_NE(background(0, 0), 0x0000AA) << "the arrow's tip in the corner";
    regs.ax = 2;  // hide it
    pc.mouse().service(regs);
    draw();
    EXPECT_EQ(background(0, 0), 0x0000AA);
    EXPECT_EQ(platform::read_pixel(pc, 0, 0, 0), 1) << "video memory untouched";
}

TEST_F(PictureTerminal, BackToTextTheCellsAreDrawnAgain) {
    set_mode(0x13);
    fill_halves(4, 1);
    draw();
    set_mode(0x03);
    put(0, 0, "text again", 0x07);
    draw();
    EXPECT_EQ(row_text(0), "text again");
    EXPECT_EQ(background(3, 5), -1);
    expect_screen_matches();
}

TEST(PictureProtocolName, TheValuesOfTheVariable) {
    EXPECT_EQ(parse_picture_protocol("symbols"), PictureProtocol::symbols);
    EXPECT_EQ(parse_picture_protocol("sixels"), PictureProtocol::sixels);
    EXPECT_EQ(parse_picture_protocol("kitty"), PictureProtocol::kitty);
    EXPECT_EQ(parse_picture_protocol("iterm2"), PictureProtocol::iterm2);
    EXPECT_EQ(parse_picture_protocol("auto"), PictureProtocol::automatic);
    EXPECT_EQ(parse_picture_protocol("Sixel"), std::nullopt);
}

}  // namespace
}  // namespace qbkit::frontend
