// Screen images and blocks: whole pages saved and restored (the SCRSAVE
// family), a row's text read back out of an image (GETLINE), rectangles of
// cells copied (GETSCREEN, PUTSCREEN), rectangles scrolled by the BIOS
// (SCROLL, BKSCROLL), bytes copied between far addresses (BLOCKMOVE), the
// BIOS screen print (PRINTSCREEN) and the monochrome mode test (GETCRT).
#include <algorithm>
#include <array>
#include <string>

#include "corelib/corelib.h"
#include "corelib/screen.h"
#include "host/in_place.h"

namespace qbkit::corelib {

namespace {
namespace dv = platform::direct_video;
using platform::Memory;
using screen::cell_bytes;

enum class Copy { to_buffer, to_screen };

// How each cell of a copy waits: not at all, the usual way, or with the
// wait for the end made while interrupts are still on.
enum class Wait { none, with_cli_first, with_cli_late };

// `cells` cells between the video segment at `screen_at` and the data
// segment at `buffer_at`, in ascending order; each in a retrace of its own
// unless the copy does not wait, then as one block.
void copy_cells(platform::Pc& pc, const dv::Video& video, Copy direction, uint16_t screen_at,
                uint16_t ds, uint16_t buffer_at, uint16_t cells, Wait wait) {
    Memory& memory = pc.memory();
    const auto [to_segment, to, from_segment, from] =
        direction == Copy::to_buffer ? std::array{ds, buffer_at, video.segment, screen_at}
                                     : std::array{video.segment, screen_at, ds, buffer_at};
    if (wait == Wait::none) {
        memory.copy_bytes(to_segment, to, from_segment, from, uint16_t(cells * cell_bytes));
        return;
    }
    for (uint16_t i = 0; i < cells; ++i) {
        const auto offset = uint16_t(i * cell_bytes);
        // Copies of the bindings: clang before 16 cannot capture structured bindings.
        const auto copy_cell = [&, to_segment = to_segment, to = to, from_segment = from_segment,
                                from = from] {
            memory.write16(to_segment, uint16_t(to + offset),
                           memory.read16(from_segment, uint16_t(from + offset)));
        };
        if (wait == Wait::with_cli_first)
            dv::during_retrace(pc, video.status_port, copy_cell);
        else
            dv::during_retrace_late_cli(pc, video.status_port, copy_cell);
    }
}

// The SCRSAVE family: 2000 cells between page `page` (on either segment)
// and the image at the offset in the 1st argument.
void copy_page(host::Frame& frame, Copy direction, int page, bool waits_on_colour) {
    const dv::Video video = dv::video(frame.memory());
    const Wait wait = waits_on_colour && !video.monochrome ? Wait::with_cli_first : Wait::none;
    copy_cells(frame.pc(), video, direction, dv::page_offset(page), frame.ds(),
               uint16_t(frame.get_int(0)), screen::page_cells, wait);
}

// GETSCREEN and PUTSCREEN: the rectangle row by row, 160 bytes a screen
// row, its cells packed in the buffer at the 1st argument's own address.
// An empty or inverted rectangle copies nothing, and of one that reaches
// past the page only the cells on the page are copied, each to or from
// its own place in the buffer.
void copy_block(host::Frame& frame, Copy direction) {
    const int top = frame.get_int(1), left = frame.get_int(2);
    const int bottom = frame.get_int(3), right = frame.get_int(4);
    if (top > bottom || left > right) return;
    const int first_row = std::max(top, 1), last_row = std::min(bottom, screen::page_rows);
    const int first_column = std::max(left, 1);
    const int last_column = std::min(right, screen::page_columns);
    if (first_row > last_row || first_column > last_column) return;

    const dv::Video video = dv::video(frame.memory());
    const bool no_wait = frame.get_low_byte(6) != 0;
    const Wait wait = no_wait || video.monochrome ? Wait::none : Wait::with_cli_late;
    const int width = right - left + 1;
    const auto cells = uint16_t(last_column - first_column + 1);
    for (int row = first_row; row <= last_row; ++row) {
        const auto screen_at =
            uint16_t(dv::page_offset(frame.get_int(5)) + (row - 1) * screen::row_bytes +
                     (first_column - 1) * cell_bytes);
        const auto buffer_at =
            uint16_t(frame.address(0) + ((row - top) * width + first_column - left) * cell_bytes);
        copy_cells(frame.pc(), video, direction, screen_at, frame.ds(), buffer_at, cells, wait);
    }
}

// SCROLL and BKSCROLL: the new lines take the attribute of the rectangle's
// top-left cell on the active page, where the cursor is left.
void scroll_rectangle(host::Frame& frame, bool up) {
    const auto coordinate = [&](int i) { return uint8_t(frame.get_low_byte(i) - 1); };
    const screen::Position top_left{coordinate(1), coordinate(0)};
    const screen::Position bottom_right{coordinate(3), coordinate(2)};
    platform::Pc& pc = frame.pc();
    const uint8_t page = screen::video_state(pc).page;
    screen::set_cursor(pc, page, top_left);
    const uint8_t fill = screen::cell_at_cursor(pc, page).attribute;
    screen::scroll(pc, up, frame.get_low_byte(4), fill, top_left, bottom_right);
}

}  // namespace

void SCRSAVE(host::Frame& frame) {
    copy_page(frame, Copy::to_buffer, 0, true);
}

void SCRREST(host::Frame& frame) {
    copy_page(frame, Copy::to_screen, 0, true);
}

void SCRSAVEP(host::Frame& frame) {
    copy_page(frame, Copy::to_buffer, frame.get_int(1), true);
}

void SCRRESTP(host::Frame& frame) {
    copy_page(frame, Copy::to_screen, frame.get_int(1), true);
}

void SCRSAVEPD(host::Frame& frame) {
    copy_page(frame, Copy::to_buffer, frame.get_int(1), false);
}

void SCRRESTPD(host::Frame& frame) {
    copy_page(frame, Copy::to_screen, frame.get_int(1), false);
}

// The row's characters without the trailing pad (zero bytes on row 25,
// spaces above it) go into the string, as many as it holds; the count is
// of those written. A row outside 1-25 writes nothing and counts 0.
void GETLINE(host::Frame& frame) {
    constexpr uint8_t row25_pad = 0;
    const int row = frame.get_int(1);
    if (row < 1 || row > screen::page_rows) {
        frame.set_int(3, 0);
        return;
    }
    const uint8_t pad = row == screen::page_rows ? row25_pad : screen::blank;
    const auto row_at = uint16_t(frame.get_int(0) + (row - 1) * screen::row_bytes);
    const Memory& memory = frame.memory();
    const auto character = [&](int column) {
        return memory.read8(frame.ds(), uint16_t(row_at + column * cell_bytes));
    };
    int length = screen::page_columns;
    while (length > 0 && character(length - 1) == pad) --length;
    std::string text(size_t(length), '\0');
    for (int column = 0; column < length; ++column) text[size_t(column)] = char(character(column));
    frame.set_int(3, int16_t(frame.write_in_place(2, 0, text)));
}

void GETSCREEN(host::Frame& frame) {
    copy_block(frame, Copy::to_buffer);
}

void PUTSCREEN(host::Frame& frame) {
    copy_block(frame, Copy::to_screen);
}

void SCROLL(host::Frame& frame) {
    scroll_rectangle(frame, true);
}

void BKSCROLL(host::Frame& frame) {
    scroll_rectangle(frame, false);
}

// Byte by byte in the direction asked, so that overlapping blocks behave as
// the caller chose; each offset wraps inside its own segment.
void BLOCKMOVE(host::Frame& frame) {
    const auto word = [&](int i) { return uint16_t(frame.get_int(i)); };
    const uint16_t from_segment = word(0), to_segment = word(2), count = word(4);
    uint16_t from = word(1), to = word(3);
    const uint16_t step = frame.get_int(5) == 0 ? 1 : 0xFFFF;
    Memory& memory = frame.memory();
    for (uint16_t i = 0; i < count; ++i, from = uint16_t(from + step), to = uint16_t(to + step))
        memory.write8(to_segment, to, memory.read8(from_segment, from));
}

void PRINTSCREEN(host::Frame& frame) {
    screen::print_screen(frame.pc());
}

void GETCRT(host::Frame& frame) {
    constexpr int16_t monochrome = 0, colour = -1;
    const bool mode7 = screen::video_state(frame.pc()).mode == screen::monochrome_mode;
    frame.set_int(0, mode7 ? monochrome : colour);
}

}  // namespace qbkit::corelib
