// What corelib's screen families share: the attribute rule, the 80 x 25
// page that the image routines assume, runs of cells stored straight into
// video memory, and the BIOS video calls of the routines that work at
// the cursor.
#pragma once

#include <cstdint>

#include "platform/attributes.h"
#include "platform/direct_video.h"
#include "platform/pc.h"

namespace qbkit::corelib::screen {

// --- cells and pages

inline constexpr uint8_t blank = ' ';
// The page of the image routines and RECOLOR: 80 columns by 25 rows.
using platform::direct_video::cell_bytes;
using platform::direct_video::page_cells;
using platform::direct_video::page_columns;
using platform::direct_video::page_rows;
inline constexpr uint16_t row_bytes = platform::direct_video::page_row_bytes;
inline constexpr uint16_t page_bytes = platform::direct_video::page_image_bytes;

// Foreground and background colour numbers as one attribute byte: the
// background's low three bits, the foreground's low four, and blink when
// the foreground is 16-31. Higher bits of either are ignored.
constexpr uint8_t attribute(int foreground, int background) {
    return platform::attr::of_colours(foreground, background);
}

using platform::direct_video::cell_word;

// Stores one cell at `offset` of the video segment; with `wait` during a
// retrace of its own.
void put_cell(platform::Pc& pc, const platform::direct_video::Video& video, uint16_t offset,
              uint16_t cell, bool wait);
// Stores `count` cells from `offset` on: the characters at ds:characters,
// each with `attribute`, each as put_cell does.
void put_cells(platform::Pc& pc, const platform::direct_video::Video& video, uint16_t offset,
               uint16_t ds, uint16_t characters, uint16_t count, uint8_t attribute, bool wait);

// --- the BIOS video services and the DOS console

// A screen position from 0, as the BIOS keeps it.
struct Position {
    uint8_t row = 0;
    uint8_t column = 0;
    bool operator==(const Position&) const = default;
};
struct Cell {
    uint8_t character = blank;
    uint8_t attribute = 0;
};
struct VideoState {
    uint8_t mode = 0;
    uint8_t columns = 0;
    uint8_t page = 0;  // the active page
};
inline constexpr uint8_t monochrome_mode = 7;

VideoState video_state(platform::Pc& pc);
Position cursor(platform::Pc& pc, uint8_t page);
void set_cursor(platform::Pc& pc, uint8_t page, Position at);
// The cell under the cursor of `page`.
Cell cell_at_cursor(platform::Pc& pc, uint8_t page);
// `count` copies of `cell` from the cursor on; the cursor stays.
void write_at_cursor(platform::Pc& pc, uint8_t page, Cell cell, uint16_t count);
// Scrolls the rectangle between the two corners up or down by `lines`
// (0 blanks it), the new lines blank in `fill`.
void scroll(platform::Pc& pc, bool up, uint8_t lines, uint8_t fill, Position top_left,
            Position bottom_right);
// Writes `character` at the cursor of `page` and moves the cursor on.
void teletype(platform::Pc& pc, uint8_t page, uint8_t character);
// The BIOS screen print.
void print_screen(platform::Pc& pc);

}  // namespace qbkit::corelib::screen
