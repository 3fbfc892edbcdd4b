// The text screen as the frontends show it: the active page of video memory,
// read from the BIOS data area as the CRT controller would be set up.
#pragma once

#include <cstdint>

#include "platform/bda.h"

namespace qbkit::platform {
class Memory;
class Pc;
}  // namespace qbkit::platform

namespace qbkit::frontend {

// A character cell: code page 437 byte and attribute.
struct Cell {
    uint8_t character = 0;
    uint8_t attribute = 0;
    bool operator==(const Cell&) const = default;
};

struct CursorState {
    int row = 0, column = 0;  // from 0
    bool visible = true;
    bool block = false;  // false: underline
    bool operator==(const CursorState&) const = default;
};

// The BIOS data words a CursorState is made of, side by side in one number
// (returned in a register): the same words give the same cursor, so a poll
// can compare them without working the cursor out.
struct CursorWords {
    uint64_t words = 0;
    CursorWords() = default;
    CursorWords(uint16_t position, uint16_t shape, uint16_t columns, uint16_t rows)
        : words(uint64_t(position) | uint64_t(shape) << 16 | uint64_t(columns) << 32 |
                uint64_t(rows) << 48) {}
    uint16_t position() const { return uint16_t(words); }       // of the active page (0050h)
    uint16_t shape() const { return uint16_t(words >> 16); }    // 0060h
    uint16_t columns() const { return uint16_t(words >> 32); }  // 004Ah
    uint16_t rows() const { return uint16_t(words >> 48); }     // the screen's, in force
    bool operator==(const CursorWords&) const = default;
};

class ScreenView {
  public:
    static constexpr int max_rows = platform::video::max_rows;
    static constexpr int max_columns = 80;

    // The screen of the PC's adapter, in the segment it decodes whatever
    // the equipment word claims; the geometry from the BIOS data area:
    // columns (004Ah: 40 or 80), rows (0084h on an EGA or VGA: 25, 43 or
    // 50), page offset (004Eh), active page.
    explicit ScreenView(const platform::Pc& pc);

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    bool monochrome() const { return monochrome_; }
    Cell cell(int row, int column) const;
    // Cursor of the active page (0050h) and its shape (0060h): hidden when
    // bit 5 of the start line is set or the start line lies below the end
    // line; a block when it starts in the upper half of the character cell.
    CursorState cursor() const;
    // The words of the cursor as they stand, and the cursor they make on
    // the PC's adapter (monochrome or not).
    static CursorWords cursor_words(const platform::Pc& pc);
    static CursorState cursor_of(const CursorWords& words, bool monochrome);

  private:
    static int shown_columns(uint16_t screen_columns);
    static CursorState cursor_of(uint16_t position, uint16_t shape, int columns, int rows,
                                 bool monochrome);

    const platform::Memory& memory_;
    bool monochrome_ = false;
    int rows_ = platform::video::rows;
    int columns_ = max_columns;
    uint16_t segment_ = 0;
    uint16_t page_offset_ = 0;
};

}  // namespace qbkit::frontend
