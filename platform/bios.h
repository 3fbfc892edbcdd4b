// The BIOS of the modelled PC: what the Pc constructor sets up before a
// program runs. Private to platform/.
#pragma once

#include <cstdint>

namespace qbkit::platform {

class Pc;
struct Regs;

// The BIOS data area as the power-on self test leaves it for the
// configuration, and the adapter's memory cleared to blank cells.
void lay_out_bios_data(Pc& pc);

// Installers of the BIOS services, one per family.
void install_video_bios(Pc& pc);     // INT 10h, INT 05h
void install_system_bios(Pc& pc);    // INT 11h, 12h, 15h, 1Ah
void install_keyboard_bios(Pc& pc);  // INT 16h

// An EGA or VGA: the adapters whose BIOS has the EGA's functions and fields.
bool ega_class(const Pc& pc);

// Video state shared by the video BIOS and the data-area layout.
namespace video_mode {
inline constexpr uint8_t colour40 = 0x01;
inline constexpr uint8_t colour80 = 0x03;
inline constexpr uint8_t mono80 = 0x07;
}  // namespace video_mode
// Sets `mode` in the data area and clears the pages unless `keep_memory`.
// False when the adapter cannot show that mode.
bool set_video_mode(Pc& pc, uint8_t mode, bool keep_memory);

// The graphics half of the video BIOS (video_graphics.cpp).
struct GraphicsMode;
// Sets a graphics mode: data area, card registers and colours, memory
// cleared unless `keep_memory`. False when the adapter lacks the mode.
bool set_graphics_mode(Pc& pc, const GraphicsMode& mode, bool keep_memory);
// Leaves a graphics mode for a text mode: A000h plain memory again and the
// text colours loaded.
void show_text_mode(Pc& pc);
// In a graphics mode INT 10h draws characters in the colour of BL; bit 7
// XORs them in, except in mode 13h, where it is part of the colour.
bool draws_xor(const GraphicsMode& mode, uint8_t colour);
// The fonts where a BIOS keeps them: the 8x8 shapes of 00h-7Fh at
// F000:FA6E, as every PC has them, and on the EGA and VGA all three fonts
// in the adapter's ROM at C000h with the vectors of INT 1Fh and INT 43h.
void lay_out_video_rom(Pc& pc);
// INT 10h functions in a graphics mode, and those only a graphics-capable
// BIOS has; false when `regs` asks for none of them (the text services
// answer it).
bool graphics_video_service(Pc& pc, Regs& regs);

}  // namespace qbkit::platform
