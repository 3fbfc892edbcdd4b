// The video BIOS: INT 10h text services and INT 05h print screen, working on
// the mode, page and cursor state in the BIOS data area.
#include <algorithm>
#include <string>

#include "platform/bda.h"
#include "platform/bios.h"
#include "platform/devices.h"
#include "platform/direct_video.h"
#include "platform/graphics.h"
#include "platform/interrupts.h"
#include "platform/palettes.h"
#include "platform/pc.h"
#include "platform/text.h"

namespace qbkit::platform {

namespace {

constexpr uint8_t blank = ' ';
constexpr uint8_t normal_attribute = 0x07;
constexpr uint16_t colour_cursor_shape = 0x0607;
constexpr uint16_t mono_cursor_shape = 0x0B0C;
constexpr uint32_t colour_memory_bytes = 0x8000;  // B800:0000-7FFF
constexpr uint32_t mono_memory_bytes = 0x1000;    // B000:0000-0FFF
// A page of text starts on a 256-byte boundary: 4000 bytes of 80 x 25 take
// 1000h, 8000 of 80 x 50 take 2000h.
constexpr uint16_t page_granule_bytes = 0x100;

// The scan lines of the text modes and the font each starts with: a VGA
// sets what INT 10h 12h / BL=30h chose, an EGA (with its enhanced display)
// 350, a CGA 200 and the monochrome adapter 350 of its own.
// clang-format off
struct ScanLines { uint8_t vga_flag; int lines; int font_height; };
constexpr ScanLines scan_line_choices[] = {
//   AL of 12h/30h: 0 200 lines     1 350 lines             2 400 lines
    {vgaflag::lines_200, 200, 8}, {vgaflag::lines_350, 350, 14}, {vgaflag::lines_400, 400, 16},
};
// clang-format on
constexpr int ega_font_height = 14;

struct ModeInfo {
    uint8_t mode;
    uint16_t columns;
    uint16_t page_bytes;
    uint8_t mode_control;  // CRT mode control register value kept at 0065h
    bool mono;
};
// clang-format off
constexpr ModeInfo modes[] = {
//   mode  columns  page bytes  mode control  mono
    {0x00, 40,      0x0800,     0x2C,         false},
    {0x01, 40,      0x0800,     0x28,         false},
    {0x02, 80,      0x1000,     0x2D,         false},
    {0x03, 80,      0x1000,     0x29,         false},
    {0x07, 80,      0x1000,     0x29,         true},
};
// clang-format on

const ModeInfo* find_mode(uint8_t mode) {
    for (const auto& info : modes)
        if (info.mode == mode) return &info;
    return nullptr;
}

// The font height a text mode set gives on an EGA-class adapter.
int text_font_height(const Pc& pc) {
    if (pc.config().adapter != Adapter::vga) return ega_font_height;
    const uint8_t flag = BiosDataView(pc.memory()).vga_flags() & vgaflag::scan_lines_mask;
    for (const ScanLines& choice : scan_line_choices)
        if (choice.vga_flag == flag) return choice.font_height;
    return ega_font_height;
}

uint16_t text_page_bytes(int rows, int columns) {
    const int bytes = rows * columns * 2;
    return uint16_t((bytes + page_granule_bytes - 1) / page_granule_bytes * page_granule_bytes);
}

// The text screen of the current mode as the BIOS data area describes it.
class Screen {
  public:
    explicit Screen(Pc& pc) : pc_(pc), memory_(pc.memory()), data_(memory_) {}

    // The BIOS works with the low byte of the column count: a cursor's
    // column is a byte, and INT 10h 0Fh hands the count back in AH. A word
    // a program scribbled there (FFFFh) thus never makes a scroll move
    // 65,535 cells a row.
    int columns() const { return data_.screen_columns() & 0xFF; }
    int rows() const { return direct_video::screen_rows(pc_); }
    uint8_t active_page() const { return data_.active_page(); }
    // As many pages of the mode as the adapter's memory holds, up to the
    // BIOS's eight cursor slots (one on the MDA, four of 80 columns on a CGA).
    int page_count() const { return direct_video::pages_of(pc_, data_.page_bytes()); }

    // (row, column) of the cursor of `page`, from 0.
    std::pair<int, int> cursor(uint8_t page) const {
        const uint16_t pos = data_.cursor_position(page);
        return {Regs::hi(pos), Regs::lo(pos)};
    }
    void set_cursor(uint8_t page, int row, int column) {
        data_.set_cursor_position(page, uint16_t(row << 8 | column));
    }

    uint16_t cell_offset(uint8_t page, int row, int column) const {
        return uint16_t((page & (bda::cursor_slots - 1)) * data_.page_bytes() +
                        (row * columns() + column) * 2);
    }
    uint8_t character(uint8_t page, int row, int column) const {
        return memory_.read8(pc_.video_segment(), cell_offset(page, row, column));
    }
    uint8_t attribute(uint8_t page, int row, int column) const {
        return memory_.read8(pc_.video_segment(), uint16_t(cell_offset(page, row, column) + 1));
    }
    // Writes `count` cells from (row, column) on, row after row; the
    // attribute only when one is given.
    void write(uint8_t page, int row, int column, uint8_t character, int attribute, int count) {
        uint16_t offset = cell_offset(page, row, column);
        for (int i = 0; i < count; ++i, offset = uint16_t(offset + 2)) {
            memory_.write8(pc_.video_segment(), offset, character);
            if (attribute >= 0)
                memory_.write8(pc_.video_segment(), uint16_t(offset + 1), uint8_t(attribute));
        }
    }

    // Scrolls the rectangle up (or down) by `lines`; 0 lines, or more than
    // the rectangle holds, blanks it all. Corners beyond the screen are
    // pulled back onto it. A scroll that moves rows is counted as one. Each
    // row's span is moved or blanked as one block, as the BIOS's REP MOVSW
    // and REP STOSW do it.
    void scroll(uint8_t page, bool up, int lines, uint8_t fill, int top, int left, int bottom,
                int right) {
        bottom = std::min(bottom, rows() - 1);
        right = std::min(right, columns() - 1);
        if (top > bottom || left > right) return;
        const int height = bottom - top + 1;
        if (lines == 0 || lines > height) lines = height;
        if (lines < height) memory_.count_scroll();
        const uint16_t segment = pc_.video_segment();
        const auto span_bytes = uint16_t((right - left + 1) * 2);
        for (int i = 0; i < height; ++i) {
            const int row = up ? top + i : bottom - i;
            const int source = up ? row + lines : row - lines;
            const bool keep = up ? source <= bottom : source >= top;
            const uint16_t to = cell_offset(page, row, left);
            if (keep)
                memory_.move_bytes(segment, to, cell_offset(page, source, left), span_bytes);
            else
                memory_.fill_pairs(segment, to, span_bytes, {blank, fill});
        }
    }

  private:
    Pc& pc_;
    Memory& memory_;
    BiosData data_;
};

// BEL, BS, CR and LF act; everything else is written with the attribute on
// screen (in a graphics mode: drawn in `colour`) and moves the cursor on,
// scrolling the page at the bottom.
void teletype(Pc& pc, uint8_t page, uint8_t character, uint8_t colour) {
    using ascii::bel, ascii::cr, ascii::lf;
    constexpr uint8_t bs = ascii::backspace;
    const GraphicsMode* graphics = graphics_mode(pc);
    Screen screen(pc);
    const int rows = screen.rows();
    auto [row, column] = screen.cursor(page);
    switch (character) {
        case bel:
            pc.frontend().bell();
            return;
        case bs:
            if (column > 0) --column;
            break;
        case cr:
            column = 0;
            break;
        case lf:
            ++row;
            break;
        default:
            if (graphics)
                draw_character(pc, page, column, row, character, colour,
                               draws_xor(*graphics, colour));
            else
                screen.write(page, row, column, character, -1, 1);
            if (++column >= screen.columns()) {
                column = 0;
                ++row;
            }
            break;
    }
    if (row >= rows) {
        row = rows - 1;
        if (graphics)
            scroll_characters(pc, page, true, 1, 0, 0, 0, row, screen.columns() - 1);
        else
            screen.scroll(page, true, 1, screen.attribute(page, row, column), 0, 0, row,
                          screen.columns() - 1);
    }
    screen.set_cursor(page, row, column);
}

// INT 10h 12h, BL=10h on an EGA-class adapter.
void ega_information(Pc& pc, Regs& regs) {
    constexpr uint8_t memory_256k = 3;
    constexpr uint8_t enhanced_colour_switches = 0x09;
    regs.set_bh(pc.config().adapter == Adapter::mda ? 1 : 0);
    regs.set_bl(memory_256k);
    regs.set_ch(0);  // feature bits
    regs.set_cl(enhanced_colour_switches);
}

// INT 10h 11h AL=11h/12h/14h on an EGA-class adapter in a text mode: the
// ROM font of that height, and the rows the screen's scan lines hold in it
// (43 of 8 lines on 350, 50 on 400; 25 again with the font of the mode),
// the page size and the page offset with them. False where the BIOS has no
// such function.
bool load_text_font(Pc& pc, uint8_t function) {
    // clang-format off
    struct FontLoad { uint8_t function; int height; bool vga_only; };
    constexpr FontLoad loads[] = {
        {int10::font::load_8x14, 14, false},
        {int10::font::load_8x8,   8, false},
        {int10::font::load_8x16, 16, true},
    };
    // clang-format on
    const auto load = std::find_if(std::begin(loads), std::end(loads),
                                   [&](const FontLoad& l) { return l.function == function; });
    if (load == std::end(loads) || !ega_class(pc) || graphics_mode(pc) ||
        (load->vga_only && pc.config().adapter != Adapter::vga))
        return false;
    BiosData data(pc.memory());
    const int scan_lines = direct_video::screen_rows(pc) * data.char_height();
    const int rows = std::clamp(scan_lines / load->height, 1, video::max_rows);
    data.set_char_height(uint16_t(load->height));
    data.set_rows_minus_one(uint8_t(rows - 1));
    data.set_page_bytes(text_page_bytes(rows, data.screen_columns()));
    data.set_page_offset(uint16_t(data.active_page() * data.page_bytes()));
    pc.video_card().touch();
    return true;
}

// INT 10h 12h, BL=30h on a VGA: the scan lines of the next text mode set.
bool select_scan_lines(Pc& pc, Regs& regs) {
    if (pc.config().adapter != Adapter::vga || regs.al() >= std::size(scan_line_choices))
        return false;
    BiosData data(pc.memory());
    data.set_vga_flags(uint8_t((data.vga_flags() & ~vgaflag::scan_lines_mask) |
                               scan_line_choices[regs.al()].vga_flag));
    regs.set_al(int10::alt::done);
    return true;
}

// INT 10h 0Bh: BH 0 sets the border colour from BL bits 0-3 and the
// intensity bit 4 with it, BH 1 the graphics palette from BL bit 0. The
// colour select register cannot be read back, so the BIOS keeps what it
// wrote there at 0040:0066 and changes only the bits the call names; the
// monochrome adapter has no such register. False for another BH.
bool set_colour_palette(Pc& pc, const Regs& regs) {
    constexpr uint8_t border_bits = palreg::border_colour | palreg::intense_background;
    constexpr uint8_t set_border = 0, select_palette = 1;
    uint8_t bits = 0, value = 0;
    switch (regs.bh()) {
        case set_border:
            bits = border_bits;
            value = regs.bl() & border_bits;
            break;
        case select_palette:
            bits = palreg::graphics_palette;
            value = regs.bl() & 1 ? palreg::graphics_palette : 0;
            break;
        default:
            return false;
    }
    if (pc.config().adapter == Adapter::mda) return true;
    BiosData data(pc.memory());
    const uint8_t palette = uint8_t((data.crt_palette() & ~bits) | value);
    pc.out(video::colour_select, palette);
    data.set_crt_palette(palette);
    const GraphicsMode* mode = graphics_mode(pc);
    if (ega_class(pc) && mode && mode->layout == PixelLayout::cga_banks)
        load_cga_palette(pc.video_card(), mode->bios_mode, palette);
    return true;
}

// Functions that change the screen or the cursor ask the frontend to show
// it; those that only read return straight away.
void video_service(Pc& pc, Regs& regs) {
    if (graphics_video_service(pc, regs)) {
        pc.frontend().present();
        return;
    }
    Screen screen(pc);
    BiosData data(pc.memory());
    switch (regs.ah()) {
        case int10::set_mode:  // set video mode (bit 7 of AL: keep the screen)
            if (!set_video_mode(pc, regs.al() & 0x7F, regs.al() & 0x80))
                pc.unhandled(int10::vector, regs);
            break;
        case int10::set_cursor_shape:
            data.set_cursor_shape(regs.cx);
            break;
        case int10::set_cursor_position:
            screen.set_cursor(regs.bh(), regs.dh(), regs.dl());
            break;
        case int10::read_cursor: {
            const auto [row, column] = screen.cursor(regs.bh());
            regs.set_dh(uint8_t(row));
            regs.set_dl(uint8_t(column));
            regs.cx = data.cursor_shape();
            return;
        }
        case int10::select_page:
            if (regs.al() < screen.page_count()) {
                data.set_active_page(regs.al());
                data.set_page_offset(screen.cell_offset(regs.al(), 0, 0));
            }
            break;
        case int10::scroll_up:
        case int10::scroll_down:
            screen.scroll(screen.active_page(), regs.ah() == int10::scroll_up, regs.al(), regs.bh(),
                          regs.ch(), regs.cl(), regs.dh(), regs.dl());
            break;
        case int10::read_cell: {  // read character and attribute at the cursor
            const auto [row, column] = screen.cursor(regs.bh());
            regs.set_al(screen.character(regs.bh(), row, column));
            regs.set_ah(screen.attribute(regs.bh(), row, column));
            return;
        }
        case int10::write_cell:         // write character and attribute, cursor unmoved
        case int10::write_character: {  // write character only, cursor unmoved
            const auto [row, column] = screen.cursor(regs.bh());
            screen.write(regs.bh(), row, column, regs.al(),
                         regs.ah() == int10::write_cell ? regs.bl() : -1, regs.cx);
            break;
        }
        case int10::set_colour_palette:
            if (!set_colour_palette(pc, regs)) {
                pc.unhandled(int10::vector, regs);
                return;
            }
            break;
        case int10::teletype:
            teletype(pc, regs.bh(), regs.al(), regs.bl());
            break;
        case int10::video_state:
            regs.set_al(data.video_mode());
            regs.set_ah(uint8_t(screen.columns()));
            regs.set_bh(screen.active_page());
            return;
        case int10::character_generator:
            if (!load_text_font(pc, regs.al())) {
                pc.unhandled(int10::vector, regs);
                return;
            }
            break;
        case int10::alternate_select:
            if (ega_class(pc) && regs.bl() == int10::alt::ega_information)
                ega_information(pc, regs);
            else if (regs.bl() != int10::alt::scan_lines || !select_scan_lines(pc, regs))
                pc.unhandled(int10::vector, regs);
            return;
        default:
            pc.unhandled(int10::vector, regs);
            return;
    }
    pc.frontend().present();
}

// INT 05h: the displayed page's text, a line per row without its trailing
// blanks, to the printer.
void print_screen(Pc& pc, Regs&) {
    constexpr uint8_t done = 0x00, failed = 0xFF;
    BiosData data(pc.memory());
    if (pc.config().printers == 0) {
        data.set_print_screen_status(failed);
        return;
    }
    Screen screen(pc);
    const uint8_t page = screen.active_page();
    std::string text;
    for (int row = 0; row < screen.rows(); ++row) {
        std::string line;
        for (int column = 0; column < screen.columns(); ++column)
            line += char(screen.character(page, row, column));
        line.erase(line.find_last_not_of(char(blank)) + 1);
        text += line + "\r\n";
    }
    data.set_print_screen_status(pc.printer().print(text) ? done : failed);
}

}  // namespace

bool set_video_mode(Pc& pc, uint8_t mode, bool keep_memory) {
    if (const GraphicsMode* graphics = find_graphics_mode(mode))
        return set_graphics_mode(pc, *graphics, keep_memory);
    const ModeInfo* info = find_mode(mode);
    const bool mono_adapter = pc.config().adapter == Adapter::mda;
    if (!info || info->mono != mono_adapter) return false;
    Memory& memory = pc.memory();
    BiosData data(memory);
    data.set_video_mode(mode);
    data.set_screen_columns(info->columns);
    data.set_page_bytes(info->page_bytes);
    data.set_page_offset(0);
    for (int page = 0; page < bda::cursor_slots; ++page) data.set_cursor_position(page, 0);
    data.set_cursor_shape(info->mono ? mono_cursor_shape : colour_cursor_shape);
    data.set_active_page(0);
    data.set_crtc_base(info->mono ? video::mono_crtc : video::colour_crtc);
    data.set_crt_mode_control(info->mode_control);
    if (ega_class(pc)) {
        data.set_rows_minus_one(video::rows - 1);
        data.set_char_height(uint16_t(text_font_height(pc)));
    }
    show_text_mode(pc);
    if (!keep_memory) {
        const uint32_t bytes = info->mono ? mono_memory_bytes : colour_memory_bytes;
        memory.fill_pairs(pc.video_segment(), 0, bytes, {blank, normal_attribute});
    }
    return true;
}

bool ega_class(const Pc& pc) {
    return pc.config().adapter == Adapter::ega || pc.config().adapter == Adapter::vga;
}

void install_video_bios(Pc& pc) {
    lay_out_video_rom(pc);
    pc.install(int10::vector, video_service);
    pc.install(int05::vector, print_screen);
}

}  // namespace qbkit::platform
