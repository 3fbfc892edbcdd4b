// SCREEN, COLOR, PALETTE, PCOPY and CLS of the graphics modes, through the
// video BIOS and the adapter's pixels.
#include "host/graphics.h"

#include <vector>

#include "host/errors.h"
#include "host/host.h"
#include "host/runtime.h"
#include "platform/bda.h"
#include "platform/graphics.h"
#include "platform/interrupts.h"
#include "platform/pc.h"

namespace qbkit::host {

namespace {

using platform::Regs;
namespace int10 = platform::int10;
namespace pal = platform::int10::pal;

constexpr uint8_t keep_screen = 0x80;  // AL bit 7 of a mode set
constexpr uint8_t colour_text_mode = 3, mono_text_mode = 7;
constexpr int ega_colours = 64;                // colour numbers of a 350-line mode
constexpr int cga_colours = 16;                // of a 200-line mode and SCREEN 0's border
constexpr int mono_colours = 9;                // of SCREEN 10
constexpr int32_t dac_colour_mask = 0x3F3F3F;  // three six-bit levels
constexpr int text_attributes = 16;

[[noreturn]] void illegal() {
    throw BasicError{basic_error::illegal_function_call};
}

int checked(int value, int low, int high) {
    if (value < low || value > high) illegal();
    return value;
}

// A colour of the sixteen of a 200-line mode as its palette register holds
// it: the bright eight have the intensity bit 4, not bit 3.
uint8_t register_of_cga_colour(int colour) {
    constexpr int intensity = 8, intensity_register_bit = 0x10;
    return uint8_t(colour < intensity ? colour : colour - intensity + intensity_register_bit);
}

}  // namespace

// The pixels of the mode the PC's adapter has set.
class Graphics::PcCanvas final : public Canvas {
  public:
    explicit PcCanvas(platform::Pc& pc) : pc_(pc) {}
    uint8_t pixel(int page, int x, int y) const override {
        return uint8_t(platform::read_pixel(pc_, page, x, y));
    }
    void set_pixel(int page, int x, int y, uint8_t colour) override {
        platform::write_pixel(pc_, page, x, y, colour);
    }
    // A row of mode 13h's linear bytes is one block of memory.
    void read_row(int page, int x, int y, std::span<uint8_t> pixels) const override {
        if (const auto offset = linear_offset(page, x, y))
            return pc_.memory().read_bytes(platform::graphics_mode(pc_)->segment, *offset, pixels);
        Canvas::read_row(page, x, y, pixels);
    }
    void write_row(int page, int x, int y, std::span<const uint8_t> pixels) override {
        if (const auto offset = linear_offset(page, x, y))
            return pc_.memory().write_bytes(platform::graphics_mode(pc_)->segment, *offset, pixels);
        Canvas::write_row(page, x, y, pixels);
    }

  private:
    std::optional<uint16_t> linear_offset(int page, int x, int y) const {
        const platform::GraphicsMode* m = platform::graphics_mode(pc_);
        if (!m || m->layout != platform::PixelLayout::linear) return std::nullopt;
        return uint16_t(page * m->page_bytes + y * m->row_bytes + x);
    }

    platform::Pc& pc_;
};

Graphics::Graphics(Host& host)
    : host_(host), pc_(host.pc()), canvas_(std::make_unique<PcCanvas>(host.pc())) {}

Graphics::~Graphics() = default;

Drawing& Graphics::drawing() {
    if (!drawing_) illegal();
    return *drawing_;
}

// --- SCREEN

void Graphics::screen(int mode, std::optional<int> active_page, std::optional<int> visual_page) {
    if (mode == 0) return set_text_mode(active_page, visual_page);
    const ScreenMode* m = screen_mode(mode);
    if (!m || !platform::adapter_has_mode(pc_.config().adapter, m->bios_mode)) illegal();
    if (m != mode_) {
        // The pages are checked against the mode's before it is set.
        const platform::GraphicsMode* g = platform::find_graphics_mode(m->bios_mode);
        const int pages = pc_.config().adapter == platform::Adapter::cga || !g ? 1 : g->pages;
        if (active_page) checked(*active_page, 0, pages - 1);
        if (visual_page) checked(*visual_page, 0, pages - 1);
        Regs r;
        r.set_ah(int10::set_mode);
        r.set_al(m->bios_mode);
        pc_.interrupt(int10::vector, r);
        const platform::GraphicsMode* set = platform::graphics_mode(pc_);
        if (!set || set->bios_mode != m->bios_mode) illegal();
        mode_ = m;
        drawing_ = std::make_unique<Drawing>(*canvas_, *m);
        visual_page_ = 0;
        host_.runtime().console().after_mode_set(m->foreground);
    }
    const int pages = platform::graphics_pages(pc_);
    const int active = checked(active_page.value_or(drawing_->page()), 0, pages - 1);
    const int visual =
        checked(visual_page.value_or(active_page ? active : visual_page_), 0, pages - 1);
    drawing_->set_page(active);
    host_.runtime().console().set_graphics_page(active);
    if (visual != visual_page_) set_visual_page(visual);
}

void Graphics::set_text_mode(std::optional<int> active_page, std::optional<int> visual_page) {
    Console& console = host_.runtime().console();
    if (drawing_) {
        Regs r;
        r.set_ah(int10::set_mode);
        r.set_al(pc_.config().adapter == platform::Adapter::mda ? mono_text_mode
                                                                : colour_text_mode);
        pc_.interrupt(int10::vector, r);
        drawing_.reset();
        mode_ = nullptr;
        visual_page_ = 0;
        console.after_mode_set(console.text_foreground);
    }
    console.screen_mode(0, active_page, visual_page);
}

void Graphics::set_visual_page(int page) {
    Regs r;
    r.set_ah(int10::select_page);
    r.set_al(uint8_t(page));
    pc_.interrupt(int10::vector, r);
    visual_page_ = page;
}

// --- COLOR

void Graphics::color(std::optional<int> first, std::optional<int> second,
                     std::optional<int> third) {
    Console& console = host_.runtime().console();
    if (!mode_) return console.color(first, second, third);
    if (third) illegal();
    const auto foreground = [&](int colour) {
        checked(colour, 0, mode_->colours - 1);
        drawing_->set_foreground(colour);
        console.set_graphics_foreground(colour);
    };
    switch (mode_->screen) {
        case 1: {  // background, palette
            if (first) checked(*first, 0, cga_colours - 1);
            if (second) checked(*second, 0, 255);
            constexpr uint8_t background = 0, palette = 1;
            for (const auto& [value, which] : {std::pair{first, background}, {second, palette}}) {
                if (!value) continue;
                Regs r;
                r.set_ah(int10::set_colour_palette);
                r.set_bh(which);
                r.set_bl(uint8_t(which == palette ? *value & 1 : *value));
                pc_.interrupt(int10::vector, r);
            }
            break;
        }
        case 7:
        case 8:
        case 9:
        case 10:  // foreground, background (the colour of attribute 0)
            if (second) {
                const int colours = mode_->screen == 9    ? ega_colours
                                    : mode_->screen == 10 ? mono_colours
                                                          : cga_colours;
                checked(*second, 0, colours - 1);
            }
            if (first) foreground(*first);
            if (second)
                set_palette_register(0, mode_->screen == 9 || mode_->screen == 10
                                            ? uint8_t(*second)
                                            : register_of_cga_colour(*second));
            break;
        case 12:
        case 13:  // foreground only
            if (second) illegal();
            if (first) foreground(*first);
            break;
        default:  // SCREEN 2 and 11 have no COLOR
            illegal();
    }
}

// --- PALETTE

bool Graphics::has_dac() const {
    return mode_ && mode_->screen >= 11;
}

uint8_t Graphics::palette_register(int attribute) const {
    Regs r;
    r.set_ah(int10::palette);
    r.set_al(pal::read_register);
    r.set_bl(uint8_t(attribute));
    pc_.interrupt(int10::vector, r);
    return r.bh();
}

void Graphics::set_palette_register(int attribute, uint8_t value) {
    Regs r;
    r.set_ah(int10::palette);
    r.set_al(pal::set_register);
    r.set_bl(uint8_t(attribute));
    r.set_bh(value);
    pc_.interrupt(int10::vector, r);
}

void Graphics::set_dac(int entry, uint8_t red, uint8_t green, uint8_t blue) {
    Regs r;
    r.set_ah(int10::palette);
    r.set_al(pal::set_dac);
    r.bx = uint16_t(entry);
    r.set_dh(red);
    r.set_ch(green);
    r.set_cl(blue);
    pc_.interrupt(int10::vector, r);
}

void Graphics::palette(int attribute, int32_t colour) {
    if (pc_.config().adapter == platform::Adapter::cga ||
        pc_.config().adapter == platform::Adapter::mda)
        illegal();
    checked(attribute, 0, (mode_ ? mode_->colours : text_attributes) - 1);
    if (colour == -1) return;
    if (has_dac()) {
        if (colour < 0 || (colour & ~dac_colour_mask) != 0) illegal();
        constexpr int byte_bits = 8;
        const int entry = mode_->screen == 13 ? attribute : palette_register(attribute);
        set_dac(entry, uint8_t(colour), uint8_t(colour >> byte_bits),
                uint8_t(colour >> 2 * byte_bits));
        return;
    }
    const bool ega_numbers = !mode_ || mode_->screen == 9 || mode_->screen == 10;
    const int colours = !mode_ || mode_->screen == 9 ? ega_colours
                        : mode_->screen == 10        ? mono_colours
                                                     : cga_colours;
    checked(colour, 0, colours - 1);
    set_palette_register(attribute, ega_numbers ? uint8_t(colour) : register_of_cga_colour(colour));
}

void Graphics::palette_using(std::span<const int32_t> colours) {
    const size_t attributes = size_t(mode_ ? mode_->colours : text_attributes);
    if (colours.size() < attributes) illegal();
    for (size_t a = 0; a < attributes; ++a) palette(int(a), colours[a]);
}

// The mode set again over the screen it holds: the BIOS gives the mode its
// own colours; the pages and cursors stay as they were.
void Graphics::palette_reset() {
    if (pc_.config().adapter == platform::Adapter::cga ||
        pc_.config().adapter == platform::Adapter::mda)
        illegal();
    platform::BiosData data(pc_.memory());
    std::vector<uint16_t> cursors;
    for (int page = 0; page < platform::bda::cursor_slots; ++page)
        cursors.push_back(data.cursor_position(page));
    const uint8_t shown = data.active_page();
    Regs r;
    r.set_ah(int10::set_mode);
    r.set_al(uint8_t(data.video_mode() | keep_screen));
    pc_.interrupt(int10::vector, r);
    for (int page = 0; page < platform::bda::cursor_slots; ++page)
        data.set_cursor_position(page, cursors[size_t(page)]);
    r = {};
    r.set_ah(int10::select_page);
    r.set_al(shown);
    pc_.interrupt(int10::vector, r);
}

// --- PCOPY and CLS

void Graphics::pcopy(int from, int to) {
    if (!mode_) {
        const int pages = host_.runtime().console().pages();
        checked(from, 0, pages - 1);
        checked(to, 0, pages - 1);
        const platform::BiosDataView data(pc_.memory());
        const uint16_t bytes = data.page_bytes();
        pc_.memory().copy_bytes(pc_.video_segment(), uint16_t(to * bytes), pc_.video_segment(),
                                uint16_t(from * bytes), bytes);
        return;
    }
    const int pages = platform::graphics_pages(pc_);
    checked(from, 0, pages - 1);
    checked(to, 0, pages - 1);
    if (from == to) return;
    std::vector<uint8_t> row(size_t(mode_->width));
    for (int y = 0; y < mode_->height; ++y) {
        canvas_->read_row(from, 0, y, row);
        canvas_->write_row(to, 0, y, row);
    }
}

void Graphics::cls(std::optional<int> which) {
    constexpr int screen = 0, graphics_view = 1, text_view = 2;
    if (which) checked(*which, screen, text_view);
    Console& console = host_.runtime().console();
    if (!drawing_) {
        if (which == screen || which == graphics_view) return console.cls_screen();
        return console.cls();
    }
    if (!which) which = drawing_->has_view() ? graphics_view : text_view;
    if (*which == graphics_view && drawing_->has_view()) return drawing_->clear_view(0);
    if (*which == text_view) return console.cls();
    drawing_->clear_screen(0);
    console.cls_screen();
}

}  // namespace qbkit::host
