// The graphics statements of the run time that set the mode and its
// colours, on the PC's adapter: SCREEN with its pages, COLOR and PALETTE in
// each mode's meaning, PCOPY, CLS 0/1/2; and the drawing of the mode
// (drawing.h) on the pixels of the active page.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "host/drawing.h"

namespace qbkit::platform {
class Pc;
}

namespace qbkit::host {

class Host;

// A graphics statement in SCREEN 0, or a mode the PC's adapter lacks, is
// BasicError 5 (Illegal function call) when it runs, so a program's own
// ON ERROR fallback is taken.
class Graphics {
  public:
    explicit Graphics(Host& host);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // SCREEN mode[, colour switch][, active page][, visual page]: 0 is the
    // text mode, the others QuickBASIC's graphics modes. A mode set anew
    // clears the screen; the same mode again changes only the pages.
    void screen(int mode, std::optional<int> active_page, std::optional<int> visual_page);
    int screen_number() const { return mode_ ? mode_->screen : 0; }
    bool in_graphics() const { return drawing_ != nullptr; }
    // The drawing of the graphics mode; BasicError 5 in text mode.
    Drawing& drawing();

    // COLOR in a graphics mode: SCREEN 1 background, palette; 7-10
    // foreground, background; 12 and 13 foreground; none in 2 and 11.
    void color(std::optional<int> first, std::optional<int> second, std::optional<int> third);
    // PALETTE attribute, colour: an EGA colour number (0-15 in 200-line
    // modes, 0-63 in 350), or in SCREEN 11-13 65536 * blue + 256 * green
    // + red, each 0-63. -1 leaves the attribute as it is.
    void palette(int attribute, int32_t colour);
    void palette_reset();  // PALETTE alone: the mode's own colours again
    // PALETTE USING: a colour for each attribute from the first.
    void palette_using(std::span<const int32_t> colours);
    // PCOPY from, to: a whole page of the mode, text or graphics.
    void pcopy(int from, int to);
    // CLS [0 | 1 | 2]: the screen, the graphics view, the text view; alone,
    // the graphics view if VIEW set one, else the text view.
    void cls(std::optional<int> which);

  private:
    class PcCanvas;
    void set_text_mode(std::optional<int> active_page, std::optional<int> visual_page);
    void set_visual_page(int page);
    void save_palette();
    bool has_dac() const;
    uint8_t palette_register(int attribute) const;
    void set_palette_register(int attribute, uint8_t value);
    void set_dac(int entry, uint8_t red, uint8_t green, uint8_t blue);

    Host& host_;
    platform::Pc& pc_;
    std::unique_ptr<PcCanvas> canvas_;
    const ScreenMode* mode_ = nullptr;
    std::unique_ptr<Drawing> drawing_;
    int visual_page_ = 0;
    // The colours the mode set, for PALETTE alone.
    std::vector<uint8_t> saved_registers_;
    std::vector<uint8_t> saved_dac_;  // red, green, blue of each entry
};

}  // namespace qbkit::host
