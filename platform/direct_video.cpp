#include "platform/direct_video.h"

#include <algorithm>

#include "platform/bios.h"
#include "platform/graphics.h"

namespace qbkit::platform::direct_video {

namespace {

// Far more reads than a line takes to end one horizontal retrace and begin
// the next. A wait for the end cut short inside a vertical retrace still
// writes inside a retrace.
constexpr uint32_t max_status_reads = 0x10000;

void wait_for_status(Pc& pc, uint16_t port, bool retrace) {
    for (uint32_t reads = 0; reads < max_status_reads; ++reads)
        if (((pc.in(port)&video::status_retrace) != 0) == retrace) return;
}

uint16_t segment_of(bool monochrome) {
    return monochrome ? video::mono_segment : video::colour_segment;
}

}  // namespace

bool monochrome(const Memory& memory) {
    return (BiosDataView(memory).equipment() & equip::video_mask) == equip::video_mono;
}

uint16_t video_segment(const Memory& memory) {
    return segment_of(monochrome(memory));
}

uint16_t columns(const Memory& memory) {
    return BiosDataView(memory).screen_columns();
}

uint16_t status_port(const Memory& memory) {
    return uint16_t(BiosDataView(memory).crtc_base() + video::status_from_crtc);
}

Video video(const Memory& memory) {
    const bool mono = monochrome(memory);
    return {mono, segment_of(mono), columns(memory), status_port(memory)};
}

int screen_rows(const Pc& pc) {
    if (const GraphicsMode* mode = graphics_mode(pc)) return mode->text_rows;
    if (!ega_class(pc)) return video::rows;
    return std::clamp(BiosDataView(pc.memory()).rows_minus_one() + 1, 1, video::max_rows);
}

int pages_of(const Pc& pc, uint32_t page_bytes) {
    return int(std::min<uint32_t>(pc.video_memory_bytes() / std::max<uint32_t>(page_bytes, 1),
                                  bda::cursor_slots));
}

int pages(const Pc& pc) {
    return pages_of(pc, video::colour_page_bytes);
}

bool page_exists(const Pc& pc, int page) {
    return page >= 0 && page < pages(pc);
}

PageRun run_on_page(uint16_t columns, int row, int column, uint16_t count) {
    if (!row_on_screen(row)) return {};
    constexpr int page_limit = video::colour_page_bytes / cell_bytes;
    const int first = (row - 1) * columns + (column - 1);
    const int start = std::max(first, 0);
    const int end = std::min({first + count, columns * page_rows, page_limit});
    if (start >= end) return {};
    return {uint16_t(start - first), uint16_t(end - start), uint16_t(start * cell_bytes)};
}

void wait_for_retrace_end(Pc& pc, uint16_t port) {
    wait_for_status(pc, port, false);
}

void wait_for_retrace_start(Pc& pc, uint16_t port) {
    wait_for_status(pc, port, true);
}

void put_char_in_retrace(Pc& pc, const Video& v, uint16_t offset, uint8_t character) {
    during_retrace(pc, v.status_port, [&] { pc.memory().write8(v.segment, offset, character); });
}

void put_cell_in_retrace(Pc& pc, const Video& v, uint16_t offset, uint8_t character,
                         uint8_t attribute) {
    during_retrace(pc, v.status_port, [&] {
        pc.memory().write16(v.segment, offset, cell_word(character, attribute));
    });
}

}  // namespace qbkit::platform::direct_video
