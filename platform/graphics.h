// The graphics modes of the colour adapters: what each mode is, the pixels
// of its pages in the adapter's own memory, and the colours they show.
// Everything here reads and writes the memory and registers a program
// reaches with PEEK, POKE, INP and OUT, so a picture drawn through these
// functions and one drawn through the ports are the same picture.
#pragma once

#include <cstdint>

#include "platform/config.h"

namespace qbkit::platform {

class Pc;

// How a mode keeps its pixels.
enum class PixelLayout : uint8_t {
    cga_banks,  // B800h: even rows in the first 8 KB, odd rows in the second
    planar,     // A000h: four planes behind the sequencer and graphics controller
    linear,     // A000h: one byte a pixel (mode 13h)
};

// Where the odd rows of modes 4-6 start.
inline constexpr int cga_bank_bytes = 0x2000;

// What a graphics mode is; the numbers a real BIOS gives it.
struct GraphicsMode {
    uint8_t bios_mode = 0;  // INT 10h AH=00h mode number
    int width = 0, height = 0;
    int colors = 0;        // pixel values 0 .. colors - 1
    int pages = 0;         // on an adapter with 256 KB (EGA, VGA); 1 on a CGA
    int text_columns = 0;  // the BIOS's character grid
    int text_rows = 0;
    int char_height = 0;  // the font: 8 on 200 lines, 14 on 350, 16 on 480
    PixelLayout layout = PixelLayout::linear;
    uint16_t segment = 0;     // where the CPU sees the memory
    uint16_t page_bytes = 0;  // bytes of one page (of each plane, when planar)
    int bits_per_pixel = 0;   // in one byte (CGA, linear) or the planes that count
    int row_bytes = 0;        // bytes of one row (of each plane)
};

// The mode the BIOS data area says is set; nullptr in a text mode.
const GraphicsMode* graphics_mode(const Pc& pc);
// A graphics mode by its BIOS number; nullptr for a text or unknown mode.
const GraphicsMode* find_graphics_mode(uint8_t bios_mode);
// Whether `adapter` has the graphics mode `bios_mode`.
bool adapter_has_mode(Adapter adapter, uint8_t bios_mode);
// The pages of the current graphics mode on the configured adapter.
int graphics_pages(const Pc& pc);

// The page being shown (INT 10h 05h).
int visual_page(const Pc& pc);

// A pixel of `page` in the current graphics mode, as INT 10h 0Ch sets it
// (without its XOR bit): colour taken modulo the mode's colours. Outside the
// page, or with no graphics mode set, nothing happens.
void write_pixel(Pc& pc, int page, int x, int y, uint8_t colour);
// INT 10h 0Ch with AL bit 7: the colour is XORed into the pixel.
void xor_pixel(Pc& pc, int page, int x, int y, uint8_t colour);
// The pixel value; -1 outside the page or with no graphics mode set.
int read_pixel(const Pc& pc, int page, int x, int y);

// --- text in a graphics mode, on the BIOS's character grid
// Draws `character` at (column, row) of `page` in the mode's font: the
// shape's pixels in `colour`, the others 0; with `xor_colour` the shape's
// pixels are XORed with the colour and the others left alone (INT 10h 09h
// with BL bit 7). Outside the grid nothing happens.
void draw_character(Pc& pc, int page, int column, int row, uint8_t character, uint8_t colour,
                    bool xor_colour = false);
// The character whose shape stands at (column, row) of `page` (any pixel
// not 0 counts), as INT 10h 08h finds it; -1 when none matches.
int read_character(const Pc& pc, int page, int column, int row);
// Moves the pixel rows of the character rectangle [top, bottom] x [left,
// right] of `page` up (or down) by `lines` character rows, filling those
// that enter with `colour`; 0 lines, or more than the rectangle holds,
// fills it all. Corners beyond the grid are pulled onto it.
void scroll_characters(Pc& pc, int page, bool up, int lines, uint8_t colour, int top, int left,
                       int bottom, int right);

// 0xRRGGBB that a pixel value (a text attribute's colour nibble in a text
// mode) shows as now: through the CGA colour select register, the EGA
// attribute controller, or the VGA's attribute controller and DAC.
uint32_t palette_rgb(const Pc& pc, uint8_t colour);

// Counts every change that can alter the picture (video memory, palette,
// mode, shown page); the same count means the same picture.
uint64_t picture_changes(const Pc& pc);

}  // namespace qbkit::platform
