// Direct screen printing: text with an attribute (XQPRINT, XQPRINTD), a cell
// opened or closed inside a row (INSCHR, DELCHR), one attribute swapped for
// another over page 0 (RECOLOR), and the attribute of two colours
// (CALCATTR). Video memory is written straight; the cursor never moves.
#include "corelib/corelib.h"
#include "corelib/screen.h"
#include "host/in_place.h"

namespace qbkit::corelib {

namespace {
namespace dv = platform::direct_video;
using screen::cell_bytes;

// XQPRINT and XQPRINTD: the page counts on the colour segment only, and
// only XQPRINT waits there, once a cell. Only the cells that lie on the page
// are written, and nothing on a page the adapter does not have.
void print_with_attribute(host::Frame& frame, bool waits_on_colour) {
    const host::StringDescriptor text = frame.get_descriptor(0);
    const dv::Video video = dv::video(frame.memory());
    const int page = video.monochrome ? 0 : frame.get_int(4);
    if (!dv::page_exists(frame.pc(), page)) return;
    const dv::PageRun run =
        dv::run_on_page(video.columns, frame.get_int(1), frame.get_int(2), text.length);
    screen::put_cells(frame.pc(), video, uint16_t(dv::page_offset(page) + run.offset_bytes),
                      frame.ds(), uint16_t(text.offset + run.skipped), run.count,
                      frame.get_low_byte(3), waits_on_colour && !video.monochrome);
}

// The row and column of INSCHR and DELCHR, with the video they work on.
// A position off the screen leaves it alone.
struct RowEdit {
    dv::Video video;
    int row = 0;
    int column = 0;
    bool on_screen() const {
        return dv::row_on_screen(row) && column >= 1 && column <= video.columns;
    }
    uint16_t offset(int at_column) const { return dv::cell_offset(video.columns, row, at_column); }
    // Cells to the right of the column.
    int cells_right() const { return video.columns - column; }
};

RowEdit row_edit(host::Frame& frame) {
    return {dv::video(frame.memory()), frame.get_int(0), frame.get_int(1)};
}

// One whole cell copied during a retrace, read and stored inside it.
void move_cell(platform::Pc& pc, const dv::Video& video, uint16_t to, uint16_t from) {
    platform::Memory& memory = pc.memory();
    dv::during_retrace(pc, video.status_port, [&] {
        memory.write16(video.segment, to, memory.read16(video.segment, from));
    });
}

}  // namespace

void XQPRINT(host::Frame& frame) {
    print_with_attribute(frame, true);
}

void XQPRINTD(host::Frame& frame) {
    print_with_attribute(frame, false);
}

// The cells right of the column move one left, each in a retrace; the last
// cell's character becomes a space and keeps its attribute.
void DELCHR(host::Frame& frame) {
    const RowEdit edit = row_edit(frame);
    if (!edit.on_screen()) return;
    uint16_t at = edit.offset(edit.column);
    for (int n = edit.cells_right(); n > 0; --n, at = uint16_t(at + cell_bytes))
        move_cell(frame.pc(), edit.video, at, uint16_t(at + cell_bytes));
    dv::put_char_in_retrace(frame.pc(), edit.video, at, screen::blank);
}

// The cells from the column on move one right, the rightmost first, each in
// a retrace; the last column's cell is lost and the column's character
// becomes a space.
void INSCHR(host::Frame& frame) {
    const RowEdit edit = row_edit(frame);
    if (!edit.on_screen()) return;
    uint16_t at = edit.offset(edit.video.columns);
    for (int n = edit.cells_right(); n > 0; --n, at = uint16_t(at - cell_bytes))
        move_cell(frame.pc(), edit.video, at, uint16_t(at - cell_bytes));
    dv::put_char_in_retrace(frame.pc(), edit.video, at, screen::blank);
}

// Every cell of page 0 is read in a retrace; a match waits for a second
// one before its attribute is stored. Interrupts stay off across both.
void RECOLOR(host::Frame& frame) {
    const uint8_t wanted = frame.get_low_byte(0);
    const uint8_t replacement = frame.get_low_byte(1);
    platform::Pc& pc = frame.pc();
    platform::Memory& memory = pc.memory();
    const dv::Video video = dv::video(memory);
    for (uint16_t attribute_at = 1; attribute_at < screen::page_bytes; attribute_at += cell_bytes) {
        const dv::InterruptsOff off(pc);
        dv::wait_for_new_retrace(pc, video.status_port);
        if (memory.read8(video.segment, attribute_at) != wanted) continue;
        dv::wait_for_new_retrace(pc, video.status_port);
        memory.write8(video.segment, attribute_at, replacement);
    }
}

void CALCATTR(host::Frame& frame) {
    frame.set_int(2, screen::attribute(frame.get_int(0), frame.get_int(1)));
}

}  // namespace qbkit::corelib
