// Reading the active page and the cursor from video memory and the BIOS data area.
#include "frontend/screen.h"

#include "platform/bda.h"
#include "platform/direct_video.h"
#include "platform/memory.h"
#include "platform/pc.h"

namespace qbkit::frontend {

namespace {

constexpr int narrow_columns = 40;
constexpr uint8_t cursor_off_bit = 0x20;  // in the start line: no cursor
constexpr uint8_t scan_line_mask = 0x1F;
constexpr int colour_cell_lines = 8;
constexpr int mono_cell_lines = 14;

}  // namespace

ScreenView::ScreenView(const platform::Pc& pc) : memory_(pc.memory()) {
    const platform::BiosDataView bios_data(pc.memory());
    monochrome_ = pc.config().adapter == platform::Adapter::mda;
    segment_ = pc.video_segment();
    rows_ = platform::direct_video::screen_rows(pc);
    columns_ = shown_columns(bios_data.screen_columns());
    page_offset_ = bios_data.page_offset();
}

int ScreenView::shown_columns(uint16_t screen_columns) {
    return screen_columns <= narrow_columns ? narrow_columns : max_columns;
}

Cell ScreenView::cell(int row, int column) const {
    const auto offset = uint16_t(page_offset_ + 2 * (row * columns_ + column));
    return {memory_.read8(segment_, offset), memory_.read8(segment_, uint16_t(offset + 1))};
}

CursorState ScreenView::cursor() const {
    const platform::BiosDataView bios_data(memory_);
    return cursor_of(bios_data.cursor_position(bios_data.active_page()), bios_data.cursor_shape(),
                     columns_, rows_, monochrome_);
}

CursorWords ScreenView::cursor_words(const platform::Pc& pc) {
    const platform::BiosDataView bios_data(pc.memory());
    return {bios_data.cursor_position(bios_data.active_page()), bios_data.cursor_shape(),
            bios_data.screen_columns(), uint16_t(platform::direct_video::screen_rows(pc))};
}

CursorState ScreenView::cursor_of(const CursorWords& words, bool monochrome) {
    return cursor_of(words.position(), words.shape(), shown_columns(words.columns()), words.rows(),
                     monochrome);
}

CursorState ScreenView::cursor_of(uint16_t position, uint16_t shape, int columns, int rows,
                                  bool monochrome) {
    const auto start = uint8_t(shape >> 8), end = uint8_t(shape);
    const int start_line = start & scan_line_mask, end_line = end & scan_line_mask;
    const int cell_lines = monochrome ? mono_cell_lines : colour_cell_lines;
    CursorState cursor;
    cursor.row = position >> 8;
    cursor.column = position & 0xFF;
    cursor.visible = !(start & cursor_off_bit) && start_line <= end_line && cursor.row < rows &&
                     cursor.column < columns;
    cursor.block = start_line < cell_lines / 2;
    return cursor;
}

}  // namespace qbkit::frontend
