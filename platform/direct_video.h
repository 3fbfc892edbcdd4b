// Direct video: what a routine that writes the text screen itself reads from
// the BIOS data area (adapter, segment, row length, CRT status port), where a
// cell lies, and the retrace wait in steps that every writing pattern is put
// together from.
#pragma once

#include <cstdint>

#include "platform/bda.h"
#include "platform/pc.h"

namespace qbkit::platform::direct_video {

// --- addressing

// What a direct-video routine reads from the BIOS data area before it writes.
struct Video {
    bool monochrome = false;  // equipment bits 4-5 both set
    uint16_t segment = video::colour_segment;
    uint16_t columns = 80;     // 0040:004A
    uint16_t status_port = 0;  // word at 0040:0063, plus 6
};

// Adapter test on the equipment byte; the video mode is never consulted.
bool monochrome(const Memory& memory);
uint16_t video_segment(const Memory& memory);
uint16_t columns(const Memory& memory);
uint16_t status_port(const Memory& memory);
Video video(const Memory& memory);

// A cell is its character byte, then its attribute byte; as a word, the
// character is the low byte.
inline constexpr uint16_t cell_bytes = 2;
constexpr uint16_t cell_word(uint8_t character, uint8_t attribute) {
    return uint16_t(character | attribute << 8);
}

// The page that screen images and whole-screen copies assume, whatever the
// BIOS says: 80 columns by 25 rows.
inline constexpr int page_columns = 80;
inline constexpr int page_rows = video::rows;
inline constexpr uint16_t page_row_bytes = page_columns * cell_bytes;
inline constexpr uint16_t page_cells = page_columns * page_rows;
inline constexpr uint16_t page_image_bytes = page_cells * cell_bytes;

// Start of display page n on the colour segment: n x 4096.
constexpr uint16_t page_offset(int page) {
    return uint16_t(page * video::colour_page_bytes);
}

// Byte offset of the cell at (row, column), both from 1, with `columns` cells
// per row, on `page`. Computed in 16 bits as the originals did: nothing is
// checked here, a position off the screen lands elsewhere in the segment;
// run_on_page below says which cells of a run a routine may write.
constexpr uint16_t cell_offset(uint16_t columns, int row, int column, int page = 0) {
    return uint16_t(((row - 1) * columns + (column - 1)) * cell_bytes + page_offset(page));
}

// --- the BIOS's screen

// The rows of the character grid in force, as the BIOS keeps them: a
// graphics mode's; in a text mode 0040:0084 plus 1 on an EGA or VGA (25,
// 43 or 50, never more than video::max_rows), 25 on the adapters whose
// BIOS has no such field. The run time's console and the frontends follow
// it; the library routines keep to their page of 25 rows.
int screen_rows(const Pc& pc);

// --- keeping to the page

// Rows 1-25: where a direct-video write may start.
constexpr bool row_on_screen(int row) {
    return row >= 1 && row <= page_rows;
}

// Pages 4096 bytes apart that the adapter's text memory holds: 1 on the
// monochrome adapter, 4 in a CGA's 16 KB, 8 in the 32 KB an EGA or VGA
// shows at B800h (the rule of pages_of).
int pages(const Pc& pc);
bool page_exists(const Pc& pc, int page);
// The rule both follow, the video BIOS for each mode too: as many pages of
// `page_bytes` as the adapter's text memory holds, up to the BIOS's eight
// cursor slots.
int pages_of(const Pc& pc, uint32_t page_bytes);

// The part of a run of `count` cells from (row, column), in rows of
// `columns` cells, that lies on one page of 25 such rows. The run goes on
// from a row's end into the next row, as cell_offset has it; the cells that
// would fall before the page's first cell or past its last are left out,
// and so is the whole run when it starts on a row off the screen. However
// wide the rows, a page ends where the next one begins.
struct PageRun {
    uint16_t skipped = 0;       // cells of the run left out before the page
    uint16_t count = 0;         // cells on the page, from the first on it
    uint16_t offset_bytes = 0;  // of that first cell, from the page's start
    bool operator==(const PageRun&) const = default;
};
PageRun run_on_page(uint16_t columns, int row, int column, uint16_t count);

// --- the retrace wait, step by step

// Interrupts off for the guard's lifetime, on again when it ends (also when
// the program is ended from inside).
class InterruptsOff {
  public:
    explicit InterruptsOff(Pc& pc) : pc_(pc) { pc_.cli(); }
    ~InterruptsOff() { pc_.sti(); }
    InterruptsOff(const InterruptsOff&) = delete;
    InterruptsOff& operator=(const InterruptsOff&) = delete;

  private:
    Pc& pc_;
};

// Status reads until bit 0 is 0: any retrace under way has ended. Bounded,
// as is the next one, so a status port with no adapter behind it cannot
// hang the program.
void wait_for_retrace_end(Pc& pc, uint16_t status_port);
// Status reads until bit 0 is 1: a retrace has begun.
void wait_for_retrace_start(Pc& pc, uint16_t status_port);
// Both, in that order: the start of a new retrace.
inline void wait_for_new_retrace(Pc& pc, uint16_t status_port) {
    wait_for_retrace_end(pc, status_port);
    wait_for_retrace_start(pc, status_port);
}

// --- the common patterns

// One access in a retrace, the usual way: interrupts off, wait for a new
// retrace, `access`, interrupts on.
template <typename Access>
void during_retrace(Pc& pc, uint16_t status_port, Access&& access) {
    const InterruptsOff off(pc);
    wait_for_new_retrace(pc, status_port);
    access();
}

// The same with the wait for the end made while interrupts are still on;
// they go off only for the wait for the start and the access.
template <typename Access>
void during_retrace_late_cli(Pc& pc, uint16_t status_port, Access&& access) {
    wait_for_retrace_end(pc, status_port);
    const InterruptsOff off(pc);
    wait_for_retrace_start(pc, status_port);
    access();
}

// One character byte, or one whole cell, stored during a retrace.
void put_char_in_retrace(Pc& pc, const Video& video, uint16_t offset, uint8_t character);
void put_cell_in_retrace(Pc& pc, const Video& video, uint16_t offset, uint8_t character,
                         uint8_t attribute);

}  // namespace qbkit::platform::direct_video
