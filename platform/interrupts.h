// The interrupt vectors of the PC's services and their function numbers, as
// one table: each service switches on these and every caller names them from
// here. A function number goes in AH, the mouse's in AX.
#pragma once

#include <cstdint>

namespace qbkit::platform {

// INT 05h: print screen (no functions).
namespace int05 {
inline constexpr uint8_t vector = 0x05;
}

// INT 10h: video.
namespace int10 {
inline constexpr uint8_t vector = 0x10;
// clang-format off
inline constexpr uint8_t set_mode            = 0x00;  // bit 7 of AL: keep the screen
inline constexpr uint8_t set_cursor_shape    = 0x01;
inline constexpr uint8_t set_cursor_position = 0x02;
inline constexpr uint8_t read_cursor         = 0x03;  // position and shape
inline constexpr uint8_t select_page         = 0x05;
inline constexpr uint8_t scroll_up           = 0x06;
inline constexpr uint8_t scroll_down         = 0x07;
inline constexpr uint8_t read_cell           = 0x08;  // character and attribute at the cursor
inline constexpr uint8_t write_cell          = 0x09;  // character and attribute, cursor unmoved
inline constexpr uint8_t write_character     = 0x0A;  // character only, cursor unmoved
inline constexpr uint8_t set_colour_palette  = 0x0B;  // BH 0: border colour, BH 1: graphics palette
inline constexpr uint8_t write_pixel         = 0x0C;  // AL colour (bit 7: XOR), BH page, CX x, DX y
inline constexpr uint8_t read_pixel          = 0x0D;  // BH page, CX x, DX y: AL colour
inline constexpr uint8_t teletype            = 0x0E;
inline constexpr uint8_t video_state         = 0x0F;
inline constexpr uint8_t palette             = 0x10;  // EGA/VGA palette registers and DAC, by AL
inline constexpr uint8_t character_generator = 0x11;  // EGA/VGA fonts, by AL
inline constexpr uint8_t font_information    = 0x30;  // AL of 11h: BH which font: ES:BP, CX, DL
inline constexpr uint8_t alternate_select    = 0x12;  // by BL: 10h EGA information, 30h scan lines
// clang-format on
// AL of function 11h that load a ROM font into a text mode and fit the
// screen's rows to it (the scan lines stay; the rows are what they hold).
namespace font {
// clang-format off
inline constexpr uint8_t load_8x14 = 0x11;  // 25 rows on 350 lines
inline constexpr uint8_t load_8x8  = 0x12;  // 43 rows on 350 lines, 50 on 400
inline constexpr uint8_t load_8x16 = 0x14;  // 25 rows on 400 lines (VGA)
// clang-format on
}  // namespace font
// BL of function 12h.
namespace alt {
// clang-format off
inline constexpr uint8_t ega_information = 0x10;  // BH colour/mono, BL memory, CH, CL switches
inline constexpr uint8_t scan_lines      = 0x30;  // AL 0: 200, 1: 350, 2: 400 at the next text mode set (VGA)
inline constexpr uint8_t done            = 0x12;  // AL on return from a function a VGA has
// clang-format on
}  // namespace alt
// AL of function 10h.
namespace pal {
// clang-format off
inline constexpr uint8_t set_register    = 0x00;  // BL register, BH value
inline constexpr uint8_t set_border      = 0x01;  // BH value
inline constexpr uint8_t set_all         = 0x02;  // ES:DX 16 registers and the border
inline constexpr uint8_t blink_intensity = 0x03;  // BL 0 intensity, 1 blink
inline constexpr uint8_t read_register   = 0x07;  // BL register: BH value (VGA)
inline constexpr uint8_t read_border     = 0x08;  // BH value (VGA)
inline constexpr uint8_t read_all        = 0x09;  // ES:DX 17 bytes (VGA)
inline constexpr uint8_t set_dac         = 0x10;  // BX entry, DH red, CH green, CL blue
inline constexpr uint8_t set_dac_block   = 0x12;  // BX first, CX count, ES:DX red, green, blue ...
inline constexpr uint8_t read_dac        = 0x15;  // BX entry: DH, CH, CL
inline constexpr uint8_t read_dac_block  = 0x17;  // BX first, CX count, to ES:DX
// clang-format on
}  // namespace pal
}  // namespace int10

// INT 1Fh and INT 43h are no services: their vectors point at fonts, the
// 8x8 shapes of 80h-FFh and the font of the current graphics mode.
namespace int1f {
inline constexpr uint8_t vector = 0x1F;
}
namespace int43 {
inline constexpr uint8_t vector = 0x43;
}

// INT 11h: equipment word; INT 12h: memory size (no functions).
namespace int11 {
inline constexpr uint8_t vector = 0x11;
}
namespace int12 {
inline constexpr uint8_t vector = 0x12;
}

// INT 15h: system services.
namespace int15 {
inline constexpr uint8_t vector = 0x15;
inline constexpr uint8_t extended_memory = 0x88;
}  // namespace int15

// INT 16h: keyboard.
namespace int16 {
inline constexpr uint8_t vector = 0x16;
// clang-format off
inline constexpr uint8_t read_key    = 0x00;  // wait for a key and take it
inline constexpr uint8_t key_status  = 0x01;  // is a key waiting? ZF set when not
inline constexpr uint8_t shift_flags = 0x02;
inline constexpr uint8_t store_key   = 0x05;  // CH scan, CL character
// clang-format on
}  // namespace int16

// INT 1Ah: time of day.
namespace int1a {
inline constexpr uint8_t vector = 0x1A;
inline constexpr uint8_t read_ticks = 0x00;  // and the midnight flag, clearing it
inline constexpr uint8_t set_ticks = 0x01;
}  // namespace int1a

// INT 21h: MS-DOS.
namespace int21 {
inline constexpr uint8_t vector = 0x21;
// clang-format off
inline constexpr uint8_t terminate            = 0x00;
inline constexpr uint8_t input_with_echo      = 0x01;
inline constexpr uint8_t output               = 0x02;
inline constexpr uint8_t direct_console       = 0x06;
inline constexpr uint8_t raw_input            = 0x07;  // no echo, no Ctrl-C check
inline constexpr uint8_t input_no_echo        = 0x08;
inline constexpr uint8_t print_string         = 0x09;  // '$'-terminated
inline constexpr uint8_t buffered_input       = 0x0A;
inline constexpr uint8_t input_status         = 0x0B;
inline constexpr uint8_t select_drive         = 0x0E;
inline constexpr uint8_t current_drive        = 0x19;
inline constexpr uint8_t set_transfer_area    = 0x1A;
inline constexpr uint8_t set_vector           = 0x25;
inline constexpr uint8_t get_date             = 0x2A;
inline constexpr uint8_t set_date             = 0x2B;
inline constexpr uint8_t get_time             = 0x2C;
inline constexpr uint8_t set_time             = 0x2D;
inline constexpr uint8_t get_transfer_area    = 0x2F;
inline constexpr uint8_t version              = 0x30;
inline constexpr uint8_t get_vector           = 0x35;
inline constexpr uint8_t free_space           = 0x36;
inline constexpr uint8_t make_directory       = 0x39;
inline constexpr uint8_t remove_directory     = 0x3A;
inline constexpr uint8_t change_directory     = 0x3B;
inline constexpr uint8_t create               = 0x3C;  // or truncate
inline constexpr uint8_t open                 = 0x3D;
inline constexpr uint8_t close                = 0x3E;
inline constexpr uint8_t read                 = 0x3F;
inline constexpr uint8_t write                = 0x40;
inline constexpr uint8_t remove               = 0x41;
inline constexpr uint8_t move_pointer         = 0x42;
inline constexpr uint8_t attributes           = 0x43;  // get / set
inline constexpr uint8_t device_control       = 0x44;
inline constexpr uint8_t current_directory    = 0x47;
inline constexpr uint8_t exit                 = 0x4C;  // terminate with a status
inline constexpr uint8_t find_first           = 0x4E;
inline constexpr uint8_t find_next            = 0x4F;
inline constexpr uint8_t rename               = 0x56;
inline constexpr uint8_t file_date_time       = 0x57;  // get / set
inline constexpr uint8_t create_new           = 0x5B;
inline constexpr uint8_t lock_region          = 0x5C;  // AL 0 lock, 1 unlock
// clang-format on
}  // namespace int21

// INT 33h: mouse driver; the function number goes in AX.
namespace int33 {
inline constexpr uint8_t vector = 0x33;
// clang-format off
inline constexpr uint16_t reset            = 0x0000;  // and status
inline constexpr uint16_t show_pointer     = 0x0001;
inline constexpr uint16_t hide_pointer     = 0x0002;
inline constexpr uint16_t position         = 0x0003;  // and buttons
inline constexpr uint16_t set_position     = 0x0004;
inline constexpr uint16_t press_info       = 0x0005;
inline constexpr uint16_t release_info     = 0x0006;
inline constexpr uint16_t horizontal_range = 0x0007;
inline constexpr uint16_t vertical_range   = 0x0008;
// clang-format on
}  // namespace int33

// INT 67h: expanded-memory manager.
namespace int67 {
inline constexpr uint8_t vector = 0x67;
// clang-format off
inline constexpr uint8_t status      = 0x40;
inline constexpr uint8_t page_frame  = 0x41;  // segment
inline constexpr uint8_t page_counts = 0x42;  // unallocated and total
inline constexpr uint8_t version     = 0x46;
// clang-format on
}  // namespace int67

}  // namespace qbkit::platform
