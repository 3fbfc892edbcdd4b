// Addresses of the PC: BIOS data area fields, video segments, ports, the
// memory map; and the one view of the BIOS data area its readers and writers
// go through.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/memory.h"

namespace qbkit::platform {

namespace bda {
inline constexpr uint16_t segment = 0x0040;
// clang-format off
//                                    offset    width  contents
inline constexpr uint16_t com_ports       = 0x00;  // 4 words: serial base ports
inline constexpr uint16_t lpt_ports       = 0x08;  // 3 words: printer base ports
inline constexpr uint16_t equipment       = 0x10;  // word: INT 11h equipment word
inline constexpr uint16_t memory_kb       = 0x13;  // word: conventional memory in KB
inline constexpr uint16_t keyboard_flags  = 0x17;  // byte: shift and lock states
inline constexpr uint16_t keyboard_flags2 = 0x18;  // byte: keys held down
inline constexpr uint16_t kb_head         = 0x1A;  // word: next key to read
inline constexpr uint16_t kb_tail         = 0x1C;  // word: next free slot
inline constexpr uint16_t kb_ring         = 0x1E;  // 16 words of (char, scan)
inline constexpr uint16_t kb_ring_end     = 0x3E;  // one past the ring
inline constexpr uint16_t video_mode      = 0x49;  // byte
inline constexpr uint16_t screen_columns  = 0x4A;  // word
inline constexpr uint16_t page_bytes      = 0x4C;  // word: size of one page
inline constexpr uint16_t page_offset     = 0x4E;  // word: start of the active page
inline constexpr uint16_t cursor_pos      = 0x50;  // 8 words: (column, row) per page
inline constexpr uint16_t cursor_shape    = 0x60;  // word: end line (lo), start line (hi)
inline constexpr uint16_t active_page     = 0x62;  // byte
inline constexpr uint16_t crtc_base       = 0x63;  // word: 3D4h colour, 3B4h mono
inline constexpr uint16_t crt_mode_ctl    = 0x65;  // byte
inline constexpr uint16_t crt_palette     = 0x66;  // byte: last value written to port 3D9h
inline constexpr uint16_t tick_count      = 0x6C;  // dword: ticks since midnight
inline constexpr uint16_t midnight_flag   = 0x70;  // byte: set when the count wrapped
inline constexpr uint16_t break_flag      = 0x71;  // byte: bit 7 = Ctrl+Break seen
inline constexpr uint16_t kb_ring_start   = 0x80;  // word: ring start (AT BIOS)
inline constexpr uint16_t kb_ring_stop    = 0x82;  // word: ring end (AT BIOS)
inline constexpr uint16_t screen_rows_m1  = 0x84;  // byte: rows - 1 (EGA and later)
inline constexpr uint16_t char_height     = 0x85;  // word: scan lines of a character (EGA and later)
inline constexpr uint16_t vga_flags       = 0x89;  // byte: bits 4 and 7 the text modes' scan lines (VGA)
inline constexpr uint16_t print_screen    = 0x100; // byte: INT 05h status (0050:0000)
// clang-format on
inline constexpr int cursor_slots = 8;  // cursor_pos holds one per page 0-7
}  // namespace bda

// Bits of bda::keyboard_flags.
namespace kbflag {
inline constexpr uint8_t right_shift = 0x01;
inline constexpr uint8_t left_shift = 0x02;
inline constexpr uint8_t ctrl = 0x04;
inline constexpr uint8_t alt = 0x08;
inline constexpr uint8_t scroll_lock = 0x10;
inline constexpr uint8_t num_lock = 0x20;
inline constexpr uint8_t caps_lock = 0x40;
inline constexpr uint8_t insert = 0x80;
// Bits 0-3: the Shift, Ctrl and Alt keys held down.
inline constexpr uint8_t held_keys = right_shift | left_shift | ctrl | alt;
}  // namespace kbflag

// Bits of the equipment word.
namespace equip {
inline constexpr uint16_t diskettes = 0x0001;
inline constexpr uint16_t video_mask = 0x0030;      // bits 4-5
inline constexpr uint16_t video_mono = 0x0030;      // 11b: monochrome adapter
inline constexpr uint16_t video_colour80 = 0x0020;  // 10b: colour, 80 columns
inline constexpr uint16_t video_colour40 = 0x0010;  // 01b: colour, 40 columns
inline constexpr uint16_t serial_shift = 9;         // bits 9-11: serial ports
inline constexpr uint16_t game_port = 0x1000;       // bit 12
inline constexpr uint16_t printer_shift = 14;       // bits 14-15: printers
// The counts the equipment word holds.
constexpr uint16_t serial_ports(uint16_t word) {
    return word >> serial_shift & 7;
}
constexpr uint16_t printers(uint16_t word) {
    return word >> printer_shift & 3;
}
}  // namespace equip

// Bits of bda::vga_flags: the scan lines the next text mode set gives a VGA,
// chosen by INT 10h 12h / BL=30h.
namespace vgaflag {
// clang-format off
inline constexpr uint8_t scan_lines_mask = 0x90;  // bits 7 and 4
inline constexpr uint8_t lines_350       = 0x00;
inline constexpr uint8_t lines_400       = 0x10;  // bit 4: what the BIOS starts with
inline constexpr uint8_t lines_200       = 0x80;  // bit 7
// clang-format on
}  // namespace vgaflag

// Bits of the CGA colour select register (port 3D9h), kept at bda::crt_palette.
namespace palreg {
// clang-format off
inline constexpr uint8_t border_colour      = 0x0F;  // bits 0-3: the border in text modes
inline constexpr uint8_t intense_background = 0x10;  // bit 4
inline constexpr uint8_t graphics_palette   = 0x20;  // bit 5: 1 cyan/magenta/white, 0 green/red/brown
// clang-format on
}  // namespace palreg

namespace video {
inline constexpr uint16_t mono_segment = 0xB000;
inline constexpr uint16_t colour_segment = 0xB800;
inline constexpr uint16_t colour_page_bytes = 0x1000;  // pages lie 4096 bytes apart
inline constexpr uint16_t colour_crtc = 0x3D4;
inline constexpr uint16_t mono_crtc = 0x3B4;
inline constexpr uint16_t colour_select = 0x3D9;  // CGA colour select register, write-only
inline constexpr uint16_t status_from_crtc = 6;   // status register = CRTC base + 6
inline constexpr uint8_t status_retrace = 0x01;   // bit 0 of the status register
inline constexpr int rows = 25;                   // of every text mode as it is set
inline constexpr int max_rows = 50;               // with the 8x8 font on a VGA's 400 lines
}  // namespace video

namespace port {
inline constexpr uint16_t pit_channel2 = 0x42;
inline constexpr uint16_t pit_control = 0x43;
inline constexpr uint16_t system_b = 0x61;  // speaker gate, keyboard clear and clock
inline constexpr uint16_t lpt1 = 0x378;
}  // namespace port

// Bits of port 61h.
namespace sysb {
inline constexpr uint8_t timer2_gate = 0x01;
inline constexpr uint8_t speaker_data = 0x02;
inline constexpr uint8_t keyboard_clock = 0x40;  // PC/XT: enables the keyboard clock
inline constexpr uint8_t keyboard_clear = 0x80;  // PC/XT: holds the keyboard
}  // namespace sysb

// Where things live in the first megabyte.
namespace memory_map {
inline constexpr uint16_t bios_data_segment = 0x0040;
inline constexpr uint16_t dos_environment_segment = 0x0600;  // NAME=VALUE strings
inline constexpr uint16_t dos_environment_bytes = 0x1000;
inline constexpr uint16_t psp_segment = 0x0800;         // program segment prefix
inline constexpr uint16_t psp_command_tail = 0x80;      // count byte, text, CR
inline constexpr uint16_t ems_driver_segment = 0x0C00;  // INT 67h points here
inline constexpr uint16_t ems_name_offset = 10;         // "EMMXXXX0" in the header
inline constexpr uint16_t data_segment = 0x1000;        // the host's DS = SS
inline constexpr uint16_t bios_rom_segment = 0xF000;    // where vectors point
inline constexpr uint16_t vector_entries = 0xFF00;      // there: vector n's entry at + n
inline constexpr uint16_t cpu_return_offset = 0xFEFE;   // there: where machine code returns
}  // namespace memory_map

// The BIOS data area field by field, each in its width: BiosDataView reads
// (from a const Memory), BiosData also writes. Cursor positions are words
// with the row in the high byte and the column in the low, as stored; a
// page number picks its slot modulo the eight there are.
template <typename MemoryType>
class BasicBiosData {
    static constexpr bool writable = !std::is_const_v<MemoryType>;

  public:
    explicit BasicBiosData(MemoryType& memory) : memory_(memory) {}

    // --- equipment and memory
    uint16_t equipment() const { return word(bda::equipment); }
    uint16_t memory_kb() const { return word(bda::memory_kb); }
    uint16_t serial_port(int index) const { return word(uint16_t(bda::com_ports + 2 * index)); }
    uint16_t printer_port(int index) const { return word(uint16_t(bda::lpt_ports + 2 * index)); }
    void set_equipment(uint16_t value) requires writable { set_word(bda::equipment, value); }
    void set_memory_kb(uint16_t value) requires writable { set_word(bda::memory_kb, value); }
    void set_serial_port(int index, uint16_t base) requires writable {
        set_word(uint16_t(bda::com_ports + 2 * index), base);
    }
    void set_printer_port(int index, uint16_t base) requires writable {
        set_word(uint16_t(bda::lpt_ports + 2 * index), base);
    }

    // --- keyboard: flags and the type-ahead ring (head and tail are offsets
    // in the BIOS data segment)
    uint8_t keyboard_flags() const { return byte(bda::keyboard_flags); }
    uint16_t kb_head() const { return word(bda::kb_head); }
    uint16_t kb_tail() const { return word(bda::kb_tail); }
    uint16_t key_at(uint16_t slot) const { return word(slot); }
    void set_keyboard_flags(uint8_t flags) requires writable {
        set_byte(bda::keyboard_flags, flags);
    }
    void set_kb_head(uint16_t slot) requires writable { set_word(bda::kb_head, slot); }
    void set_kb_tail(uint16_t slot) requires writable { set_word(bda::kb_tail, slot); }
    void set_key_at(uint16_t slot, uint16_t key) requires writable { set_word(slot, key); }
    void set_kb_ring_bounds(uint16_t start, uint16_t stop) requires writable {
        set_word(bda::kb_ring_start, start);
        set_word(bda::kb_ring_stop, stop);
    }

    // --- video
    uint8_t video_mode() const { return byte(bda::video_mode); }
    uint16_t screen_columns() const { return word(bda::screen_columns); }
    uint16_t page_bytes() const { return word(bda::page_bytes); }
    uint16_t page_offset() const { return word(bda::page_offset); }
    uint16_t cursor_position(int page) const { return word(cursor_slot(page)); }
    uint16_t cursor_shape() const { return word(bda::cursor_shape); }
    uint8_t active_page() const { return byte(bda::active_page); }
    uint16_t crtc_base() const { return word(bda::crtc_base); }
    uint8_t crt_mode_control() const { return byte(bda::crt_mode_ctl); }
    uint8_t crt_palette() const { return byte(bda::crt_palette); }
    uint8_t rows_minus_one() const { return byte(bda::screen_rows_m1); }
    uint16_t char_height() const { return word(bda::char_height); }
    uint8_t print_screen_status() const { return byte(bda::print_screen); }
    uint8_t vga_flags() const { return byte(bda::vga_flags); }
    void set_video_mode(uint8_t mode) requires writable { set_byte(bda::video_mode, mode); }
    void set_screen_columns(uint16_t columns) requires writable {
        set_word(bda::screen_columns, columns);
    }
    void set_page_bytes(uint16_t bytes) requires writable { set_word(bda::page_bytes, bytes); }
    void set_page_offset(uint16_t offset) requires writable { set_word(bda::page_offset, offset); }
    void set_cursor_position(int page, uint16_t position) requires writable {
        set_word(cursor_slot(page), position);
    }
    void set_cursor_shape(uint16_t shape) requires writable { set_word(bda::cursor_shape, shape); }
    void set_active_page(uint8_t page) requires writable { set_byte(bda::active_page, page); }
    void set_crtc_base(uint16_t port) requires writable { set_word(bda::crtc_base, port); }
    void set_crt_mode_control(uint8_t value) requires writable {
        set_byte(bda::crt_mode_ctl, value);
    }
    void set_crt_palette(uint8_t value) requires writable { set_byte(bda::crt_palette, value); }
    void set_rows_minus_one(uint8_t rows) requires writable { set_byte(bda::screen_rows_m1, rows); }
    void set_char_height(uint16_t lines) requires writable { set_word(bda::char_height, lines); }
    void set_print_screen_status(uint8_t status) requires writable {
        set_byte(bda::print_screen, status);
    }
    void set_vga_flags(uint8_t flags) requires writable { set_byte(bda::vga_flags, flags); }

    // --- clock
    uint32_t tick_count() const { return memory_.read32(bda::segment, bda::tick_count); }
    uint8_t midnight_flag() const { return byte(bda::midnight_flag); }
    void set_tick_count(uint32_t ticks) requires writable {
        memory_.write32(bda::segment, bda::tick_count, ticks);
    }
    void set_midnight_flag(uint8_t flag) requires writable { set_byte(bda::midnight_flag, flag); }

    // Where the cursor position of `page` is kept.
    static constexpr uint16_t cursor_slot(int page) {
        return uint16_t(bda::cursor_pos + 2 * (page & (bda::cursor_slots - 1)));
    }

  private:
    uint8_t byte(uint16_t field) const { return memory_.read8(bda::segment, field); }
    uint16_t word(uint16_t field) const { return memory_.read16(bda::segment, field); }
    void set_byte(uint16_t field, uint8_t value) requires writable {
        memory_.write8(bda::segment, field, value);
    }
    void set_word(uint16_t field, uint16_t value) requires writable {
        memory_.write16(bda::segment, field, value);
    }

    MemoryType& memory_;
};

using BiosDataView = BasicBiosData<const Memory>;
using BiosData = BasicBiosData<Memory>;

}  // namespace qbkit::platform
