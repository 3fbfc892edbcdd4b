// The visual page as a picture: what the monitor shows, one RGB value a
// pixel. The PNG dump and the terminal's image both come from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qbkit::platform {

class Pc;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row after row from the top left
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Text modes are drawn 640 pixels wide (a 40-column screen's cells twice as
// wide), 25 rows with the 8x16 font (640 x 400), 43 and 50 rows with the
// 8x8 font they are shown in (640 x 344, 640 x 400); blinking cells as they
// show when on, no cursor.
inline constexpr int text_picture_width = 640;
inline constexpr int text_picture_height = 400;  // of 25 rows
// The font height a text screen of `rows` rows is drawn with.
constexpr int text_picture_font_height(int rows) {
    return rows > 25 ? 8 : 16;
}

// The visual page in the mode's own resolution, pixel for pixel, in the
// colours of its palette now. `picture` is reused: no allocation when the
// size stays.
void render_visual_page(const Pc& pc, Picture& picture);
Picture render_visual_page(const Pc& pc);

}  // namespace qbkit::platform
