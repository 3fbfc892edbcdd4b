// The video BIOS in graphics modes: setting them, pixels (INT 10h 0Ch/0Dh),
// pages, and the palette registers and DAC (INT 10h 10h).
#include <algorithm>

#include "platform/bda.h"
#include "platform/bios.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/interrupts.h"
#include "platform/palettes.h"
#include "platform/pc.h"
#include "platform/video_card.h"

namespace qbkit::platform {

namespace {

constexpr uint16_t graphics_cursor_shape = 0x0607;
constexpr uint8_t xor_bit = 0x80;  // INT 10h 0Ch: AL bit 7
constexpr uint32_t planes_first = 0xA0000, planes_end = 0xB0000;
constexpr uint16_t cga_memory_bytes = 0x4000;
constexpr uint32_t linear_memory_bytes = 0x10000;

// What the BIOS leaves at 0040:0065 and 0040:0066 for the CGA's modes.
struct CgaRegisters {
    uint8_t mode, mode_control, colour_select;
};
// clang-format off
constexpr CgaRegisters cga_registers[] = {
//   mode  mode control  colour select
    {0x04, 0x2A,         0x30},  // palette 1, intense
    {0x05, 0x2E,         0x30},
    {0x06, 0x1E,         0x3F},  // white on black
};
// clang-format on
constexpr uint8_t ega_mode_control = 0x29;  // what an EGA/VGA BIOS keeps there otherwise

const CgaRegisters* cga_registers_of(uint8_t mode) {
    for (const auto& entry : cga_registers)
        if (entry.mode == mode) return &entry;
    return nullptr;
}

void clear_graphics_memory(Pc& pc, const GraphicsMode& mode) {
    switch (mode.layout) {
        case PixelLayout::planar:
            pc.video_card().clear_planes();
            return;
        case PixelLayout::linear:
            pc.memory().fill(mode.segment, 0, linear_memory_bytes, 0);
            return;
        case PixelLayout::cga_banks:
            pc.memory().fill(mode.segment, 0, cga_memory_bytes, 0);
            return;
    }
}

// AH=0Ch: bit 7 of AL XORs the colour in.
void pixel_service(Pc& pc, Regs& regs) {
    if (regs.ah() == int10::write_pixel) {
        if (regs.al() & xor_bit)
            xor_pixel(pc, regs.bh(), regs.cx, regs.dx, regs.al() & ~xor_bit);
        else
            write_pixel(pc, regs.bh(), regs.cx, regs.dx, regs.al());
        return;
    }
    regs.set_al(uint8_t(std::max(read_pixel(pc, regs.bh(), regs.cx, regs.dx), 0)));
}

DacEntry dac_from_regs(const Regs& regs) {
    return {regs.dh(), regs.ch(), regs.cl()};
}

// AH=10h on an EGA or VGA; the reads and the DAC only on a VGA. False for a
// subfunction it lacks.
bool palette_service(Pc& pc, Regs& regs) {
    constexpr int with_border = attreg::palette_count + 1;
    VideoCard& card = pc.video_card();
    Memory& memory = pc.memory();
    const bool vga = pc.config().adapter == Adapter::vga;
    switch (regs.al()) {
        case int10::pal::set_register:
            if (regs.bl() < attreg::count) card.set_attribute(regs.bl(), regs.bh());
            return true;
        case int10::pal::set_border:
            card.set_attribute(attreg::overscan, regs.bh());
            return true;
        case int10::pal::set_all:
            for (int i = 0; i < with_border; ++i)
                card.set_attribute(i < attreg::palette_count ? i : attreg::overscan,
                                   memory.read8(regs.es, uint16_t(regs.dx + i)));
            return true;
        case int10::pal::blink_intensity: {
            const uint8_t control = card.attribute(attreg::mode_control);
            card.set_attribute(attreg::mode_control, regs.bl() & 1
                                                         ? uint8_t(control | attreg::mode_blink)
                                                         : uint8_t(control & ~attreg::mode_blink));
            return true;
        }
        default:
            break;
    }
    if (!vga) return false;
    switch (regs.al()) {
        case int10::pal::read_register:
            regs.set_bh(regs.bl() < attreg::count ? card.attribute(regs.bl()) : 0);
            return true;
        case int10::pal::read_border:
            regs.set_bh(card.attribute(attreg::overscan));
            return true;
        case int10::pal::read_all:
            for (int i = 0; i < with_border; ++i)
                memory.write8(regs.es, uint16_t(regs.dx + i),
                              card.attribute(i < attreg::palette_count ? i : attreg::overscan));
            return true;
        case int10::pal::set_dac:
            card.set_dac(regs.bx & 0xFF, dac_from_regs(regs));
            return true;
        case int10::pal::set_dac_block:
            pc.spend_steps(regs.cx);
            for (int i = 0; i < regs.cx; ++i) {
                const auto at = uint16_t(regs.dx + 3 * i);
                card.set_dac((regs.bx + i) & 0xFF,
                             {memory.read8(regs.es, at), memory.read8(regs.es, uint16_t(at + 1)),
                              memory.read8(regs.es, uint16_t(at + 2))});
            }
            return true;
        case int10::pal::read_dac: {
            const DacEntry& entry = card.dac(regs.bx & 0xFF);
            regs.set_dh(entry.red);
            regs.set_ch(entry.green);
            regs.set_cl(entry.blue);
            return true;
        }
        case int10::pal::read_dac_block:
            pc.spend_steps(regs.cx);
            for (int i = 0; i < regs.cx; ++i) {
                const DacEntry& entry = card.dac((regs.bx + i) & 0xFF);
                const auto at = uint16_t(regs.dx + 3 * i);
                memory.write8(regs.es, at, entry.red);
                memory.write8(regs.es, uint16_t(at + 1), entry.green);
                memory.write8(regs.es, uint16_t(at + 2), entry.blue);
            }
            return true;
        default:
            return false;
    }
}

// Where the fonts lie in the ROMs.
// clang-format off
constexpr uint16_t system_rom           = memory_map::bios_rom_segment;
constexpr uint16_t system_8x8_offset    = 0xFA6E;  // 00h-7Fh, as on every PC
constexpr uint16_t video_rom            = 0xC000;
constexpr uint16_t video_8x8_offset     = 0x1000;
constexpr uint16_t video_8x14_offset    = 0x1800;
constexpr uint16_t video_8x16_offset    = 0x2600;
constexpr uint16_t upper_half_8x8       = 128 * 8;  // 80h-FFh, where INT 1Fh points
// clang-format on

void point_vector_at(Memory& memory, uint8_t vector, uint16_t segment, uint16_t offset) {
    memory.write16(0, uint16_t(vector * 4), offset);
    memory.write16(0, uint16_t(vector * 4 + 2), segment);
}

uint16_t font_offset(int height) {
    switch (height) {
        case 8:
            return video_8x8_offset;
        case 14:
            return video_8x14_offset;
        default:
            return video_8x16_offset;
    }
}

// INT 43h: the font the mode draws with (8x8 in text modes).
void point_graphics_font(Pc& pc, const GraphicsMode* mode) {
    point_vector_at(pc.memory(), int43::vector, video_rom,
                    font_offset(mode ? mode->char_height : 8));
}

// AH=11h AL=30h: ES:BP the font BH names, CX the current character
// height, DL the rows less one.
bool font_information(Pc& pc, Regs& regs) {
    if (regs.al() != int10::font_information) return false;
    const Memory& memory = pc.memory();
    const auto vector_of = [&](uint8_t vector) {
        return std::pair{memory.read16(0, uint16_t(vector * 4 + 2)),
                         memory.read16(0, uint16_t(vector * 4))};
    };
    // clang-format off
    //                                            BH: 0 INT 1Fh, 1 INT 43h, 2 8x14, 3 8x8,
    //                                                4 8x8 80h-FFh, 5 9x14, 6 8x16, 7 9x16
    const std::pair<uint16_t, uint16_t> fonts[] = {
        vector_of(int1f::vector), vector_of(int43::vector),
        {video_rom, video_8x14_offset}, {video_rom, video_8x8_offset},
        {video_rom, uint16_t(video_8x8_offset + upper_half_8x8)}, {video_rom, video_8x14_offset},
        {video_rom, video_8x16_offset}, {video_rom, video_8x16_offset},
    };
    // clang-format on
    if (regs.bh() >= std::size(fonts)) return false;
    regs.es = fonts[regs.bh()].first;
    regs.bp = fonts[regs.bh()].second;
    const BiosDataView data(memory);
    regs.cx = data.char_height();
    regs.set_dl(data.rows_minus_one());
    return true;
}

// AH=05h in a graphics mode: the pages the mode has on this adapter.
void select_graphics_page(Pc& pc, const GraphicsMode& mode, uint8_t page) {
    if (page >= graphics_pages(pc)) return;
    BiosData data(pc.memory());
    data.set_active_page(page);
    data.set_page_offset(uint16_t(page * mode.page_bytes));
    pc.video_card().touch();
}

// AH=09h/0Ah: CX copies of AL from the cursor on, along its row.
void draw_characters(Pc& pc, const GraphicsMode& mode, const Regs& regs) {
    const uint16_t cursor = BiosDataView(pc.memory()).cursor_position(regs.bh());
    pc.spend_steps(regs.cx);
    for (int i = 0; i < regs.cx; ++i)
        draw_character(pc, regs.bh(), Regs::lo(cursor) + i, Regs::hi(cursor), regs.al(), regs.bl(),
                       draws_xor(mode, regs.bl()));
}

}  // namespace

bool draws_xor(const GraphicsMode& mode, uint8_t colour) {
    return colour & xor_bit && mode.colors < 256;
}

bool set_graphics_mode(Pc& pc, const GraphicsMode& mode, bool keep_memory) {
    if (!adapter_has_mode(pc.config().adapter, mode.bios_mode)) return false;
    Memory& memory = pc.memory();
    BiosData data(memory);
    data.set_video_mode(mode.bios_mode);
    data.set_screen_columns(uint16_t(mode.text_columns));
    data.set_page_bytes(mode.page_bytes);
    data.set_page_offset(0);
    for (int page = 0; page < bda::cursor_slots; ++page) data.set_cursor_position(page, 0);
    data.set_cursor_shape(graphics_cursor_shape);
    data.set_active_page(0);
    data.set_crtc_base(video::colour_crtc);
    const CgaRegisters* cga = cga_registers_of(mode.bios_mode);
    data.set_crt_mode_control(cga ? cga->mode_control : ega_mode_control);
    if (cga) {
        data.set_crt_palette(cga->colour_select);
        pc.out(video::colour_select, cga->colour_select);
    }
    VideoCard& card = pc.video_card();
    if (ega_class(pc)) {
        data.set_rows_minus_one(uint8_t(mode.text_rows - 1));
        data.set_char_height(uint16_t(mode.char_height));
        load_mode_colours(card, &mode, data.crt_palette());
        point_graphics_font(pc, &mode);
    }
    if (mode.layout == PixelLayout::planar)
        memory.map_device(&card, planes_first, planes_end);
    else
        memory.map_device(nullptr, 0, 0);
    if (!keep_memory) clear_graphics_memory(pc, mode);
    card.touch();
    return true;
}

void show_text_mode(Pc& pc) {
    pc.memory().map_device(nullptr, 0, 0);
    VideoCard& card = pc.video_card();
    if (ega_class(pc)) {
        load_mode_colours(card, nullptr, 0);
        point_graphics_font(pc, nullptr);
    }
    card.touch();
}

void lay_out_video_rom(Pc& pc) {
    Memory& memory = pc.memory();
    memory.write_bytes(system_rom, system_8x8_offset,
                       std::span(font_8x8_rows).first(upper_half_8x8));
    if (!ega_class(pc)) return;
    memory.write_bytes(video_rom, video_8x8_offset, font_8x8_rows);
    memory.write_bytes(video_rom, video_8x14_offset, font_8x14_rows);
    memory.write_bytes(video_rom, video_8x16_offset, font_8x16_rows);
    point_vector_at(memory, int1f::vector, video_rom, uint16_t(video_8x8_offset + upper_half_8x8));
    point_graphics_font(pc, graphics_mode(pc));
}

bool graphics_video_service(Pc& pc, Regs& regs) {
    switch (regs.ah()) {
        case int10::write_pixel:
        case int10::read_pixel:
            pixel_service(pc, regs);
            return true;
        case int10::palette:
            if (!ega_class(pc) || !palette_service(pc, regs)) pc.unhandled(int10::vector, regs);
            return true;
        case int10::character_generator:  // the text fonts are the text services'
            if (regs.al() != int10::font_information) break;
            if (!ega_class(pc) || !font_information(pc, regs)) pc.unhandled(int10::vector, regs);
            return true;
        default:
            break;
    }
    const GraphicsMode* mode = graphics_mode(pc);
    if (!mode) return false;
    switch (regs.ah()) {
        case int10::select_page:
            select_graphics_page(pc, *mode, regs.al());
            return true;
        case int10::scroll_up:
        case int10::scroll_down:
            scroll_characters(pc, visual_page(pc), regs.ah() == int10::scroll_up, regs.al(),
                              regs.bh(), regs.ch(), regs.cl(), regs.dh(), regs.dl());
            return true;
        case int10::read_cell: {  // the character whose shape is at the cursor, or 0
            const uint16_t cursor = BiosDataView(pc.memory()).cursor_position(regs.bh());
            regs.set_al(uint8_t(
                std::max(read_character(pc, regs.bh(), Regs::lo(cursor), Regs::hi(cursor)), 0)));
            regs.set_ah(0);
            return true;
        }
        case int10::write_cell:
        case int10::write_character:  // both draw in the colour of BL, cursor unmoved
            draw_characters(pc, *mode, regs);
            return true;
        default:
            return false;
    }
}

}  // namespace qbkit::platform
