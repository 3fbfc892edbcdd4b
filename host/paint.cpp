// PAINT: a scan-line fill of the area a border closes, in a colour or a tile.
#include <vector>

#include "host/drawing.h"
#include "host/errors.h"

namespace qbkit::host {

namespace {

constexpr size_t longest_tile = 64;
constexpr int bits_per_byte = 8;

[[noreturn]] void illegal() {
    throw BasicError{basic_error::illegal_function_call};
}

}  // namespace

// A tile's pixel at p: rows of `planes` bytes repeat down the screen, and
// each byte's pixels (eight of one bit in a plane, four of two bits, one
// of eight) across it, the first pixel in the top bits.
uint8_t Drawing::tile_colour(const std::string& tile, Pixel p) const {
    const size_t planes = size_t(mode_.planes);
    const size_t rows = tile.size() / planes;
    const size_t row = size_t(p.y) % rows * planes;
    const int per_byte = bits_per_byte / mode_.bits_per_pixel;
    const int shift = (per_byte - 1 - p.x % per_byte) * mode_.bits_per_pixel;
    const int bits = (1 << mode_.bits_per_pixel) - 1;
    int colour = 0;
    for (size_t plane = 0; plane < planes; ++plane)
        colour |= ((uint8_t(tile[row + plane]) >> shift) & bits) << plane;
    return uint8_t(colour);
}

// Every pixel reached from `at` through pixels not of the border's colour,
// across and down, inside the view, takes the fill. Each pixel is taken
// once, so a fill that matches what is there already ends too.
void Drawing::paint(Point at, const PaintFill& fill, std::optional<int> border,
                    std::optional<std::string> background) {
    const bool tiled = fill.tile.has_value();
    if (tiled && (fill.tile->empty() || fill.tile->size() > longest_tile ||
                  fill.tile->size() < size_t(mode_.planes)))
        illegal();
    if (background && background->size() > longest_tile) illegal();
    const uint8_t colour = tiled ? 0 : colour_argument(fill.colour, foreground_);
    const uint8_t edge = border  ? colour_argument(border, 0)
                         : tiled ? uint8_t(foreground_)
                                 : colour;
    const Pixel seed = to_pixel(at);
    last_ = at;
    if (!clip_.contains(seed)) return;
    const int width = clip_.x2 - clip_.x1 + 1;
    std::vector<bool> taken(size_t(width) * size_t(clip_.y2 - clip_.y1 + 1));
    const auto index = [&](Pixel p) { return size_t(p.y - clip_.y1) * width + (p.x - clip_.x1); };
    const auto open = [&](Pixel p) {
        return !taken[index(p)] && canvas_.pixel(page_, p.x, p.y) != edge;
    };
    std::vector<Pixel> seeds{seed};
    while (!seeds.empty()) {
        const Pixel s = seeds.back();
        seeds.pop_back();
        if (!open(s)) continue;
        int left = s.x, right = s.x;
        while (left > clip_.x1 && open({left - 1, s.y})) --left;
        while (right < clip_.x2 && open({right + 1, s.y})) ++right;
        for (int x = left; x <= right; ++x) {
            taken[index({x, s.y})] = true;
            canvas_.set_pixel(page_, x, s.y, tiled ? tile_colour(*fill.tile, {x, s.y}) : colour);
        }
        // The start of each open run in the rows above and below the span.
        for (const int y : {s.y - 1, s.y + 1}) {
            if (y < clip_.y1 || y > clip_.y2) continue;
            bool in_run = false;
            for (int x = left; x <= right; ++x) {
                const bool o = open({x, y});
                if (o && !in_run) seeds.push_back({x, y});
                in_run = o;
            }
        }
    }
}

}  // namespace qbkit::host
