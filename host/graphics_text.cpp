// The console in a graphics mode: characters drawn in the mode's font by
// the video BIOS on the page graphics draw on, rows blanked and scrolled
// as pixels.
#include "host/console.h"
#include "platform/bda.h"
#include "platform/graphics.h"
#include "platform/interrupts.h"
#include "platform/pc.h"

namespace qbkit::host {

namespace {

namespace int10 = platform::int10;
constexpr uint8_t background_colour = 0;

}  // namespace

bool Console::in_graphics() const {
    return platform::graphics_mode(pc_) != nullptr;
}

void Console::after_mode_set(int foreground) {
    end_stream_line();
    pending_wrap_.reset();
    view_top_ = 1;
    view_bottom_ = text_rows();
    foreground_ = foreground;
    background_ = 0;
    page_ = 0;
}

// Each character through INT 10h 09h at its place, in the graphics
// foreground over the background.
void Console::draw_characters(int row, int column, std::span<const uint8_t> cells) {
    const auto page = uint8_t(page_);
    platform::BiosData data(pc_.memory());
    const uint16_t cursor_before = data.cursor_position(page);
    for (size_t i = 0; i < cells.size(); i += 2, ++column) {
        platform::Regs r;
        r.set_ah(int10::set_cursor_position);
        r.set_bh(page);
        r.set_dh(uint8_t(row));
        r.set_dl(uint8_t(column));
        pc_.interrupt(int10::vector, r);
        r = {};
        r.set_ah(int10::write_cell);
        r.set_al(cells[i]);
        r.set_bl(uint8_t(foreground_));
        r.set_bh(page);
        r.cx = 1;
        pc_.interrupt(int10::vector, r);
    }
    data.set_cursor_position(page, cursor_before);
}

int Console::graphics_screen(int row, int column, bool attribute) const {
    const auto page = uint8_t(page_);
    platform::BiosData data(pc_.memory());
    const uint16_t cursor_before = data.cursor_position(page);
    data.set_cursor_position(page, uint16_t(row << 8 | column));
    platform::Regs r;
    r.set_ah(int10::read_cell);
    r.set_bh(page);
    pc_.interrupt(int10::vector, r);
    data.set_cursor_position(page, cursor_before);
    // An empty cell matches CHR$(0) first, whose glyph is empty too; a
    // program reads it as the blank it printed there.
    constexpr uint8_t empty_glyph = 0, blank = ' ';
    if (attribute) return r.ah();
    return r.al() == empty_glyph ? blank : r.al();
}

// Through the BIOS's character rows of pixels, on the page text is drawn on.
void Console::blank_graphics_rows(int first, int last) {
    constexpr int all_lines = 0;
    platform::scroll_characters(pc_, page_, true, all_lines, background_colour, first, 0, last,
                                columns() - 1);
}

void Console::scroll_graphics(int top, int bottom) {
    platform::scroll_characters(pc_, page_, true, 1, background_colour, top, 0, bottom,
                                columns() - 1);
}

}  // namespace qbkit::host
