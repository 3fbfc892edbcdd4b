// The BIOS data area at 0040:0000 as the power-on self test leaves it.
#include "platform/bda.h"
#include "platform/bios.h"
#include "platform/pc.h"
#include "platform/uart.h"

namespace qbkit::platform {

namespace {

// clang-format off
//                                      LPT1   LPT2   LPT3
constexpr uint16_t printer_bases[] = {0x378, 0x278, 0x3BC};
// clang-format on

uint16_t equipment_word(const PcConfig& config) {
    uint16_t word = equip::diskettes;  // one diskette drive, A:
    if (config.adapter == Adapter::mda)
        word |= equip::video_mono;
    else
        word |= config.columns == 40 ? equip::video_colour40 : equip::video_colour80;
    word |= uint16_t(config.serial_ports << equip::serial_shift);
    if (config.game_port) word |= equip::game_port;
    word |= uint16_t(config.printers << equip::printer_shift);
    return word;
}

uint8_t initial_mode(const PcConfig& config) {
    if (config.adapter == Adapter::mda) return video_mode::mono80;
    return config.columns == 40 ? video_mode::colour40 : video_mode::colour80;
}

}  // namespace

void lay_out_bios_data(Pc& pc) {
    BiosData data(pc.memory());
    const PcConfig& config = pc.config();
    for (int i = 0; i < config.serial_ports; ++i)
        data.set_serial_port(i, uart::com_bases[size_t(i)]);
    for (int i = 0; i < config.printers; ++i) data.set_printer_port(i, printer_bases[i]);
    data.set_equipment(equipment_word(config));
    data.set_memory_kb(config.conventional_kb);
    data.set_kb_head(bda::kb_ring);
    data.set_kb_tail(bda::kb_ring);
    data.set_kb_ring_bounds(bda::kb_ring, bda::kb_ring_end);
    if (config.adapter == Adapter::vga) data.set_vga_flags(vgaflag::lines_400);
    set_video_mode(pc, initial_mode(config), false);
}

}  // namespace qbkit::platform
