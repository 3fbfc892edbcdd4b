// The coordinates of VIEW, WINDOW and PMAP, points, lines and boxes, and the
// modes' table.
#include "host/drawing.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "host/errors.h"

namespace qbkit::host {

namespace {

// The QuickBASIC modes the graphics statements draw in.
// clang-format off
constexpr ScreenMode modes[] = {
//   SCREEN BIOS  width height colours bits planes columns rows foreground
    {1,     0x04, 320,  200,   4,      2,   1,     40,     25,  3},
    {2,     0x06, 640,  200,   2,      1,   1,     80,     25,  1},
    {7,     0x0D, 320,  200,   16,     1,   4,     40,     25,  15},
    {8,     0x0E, 640,  200,   16,     1,   4,     80,     25,  15},
    {9,     0x10, 640,  350,   16,     1,   4,     80,     25,  15},
    {10,    0x0F, 640,  350,   4,      1,   2,     80,     25,  3},
    {11,    0x11, 640,  480,   2,      1,   1,     80,     30,  1},
    {12,    0x12, 640,  480,   16,     1,   4,     80,     30,  15},
    {13,    0x13, 320,  200,   256,    8,   1,     40,     25,  15},
};
// clang-format on

constexpr int coordinate_limit = 32767;
constexpr int style_bits = 16;

[[noreturn]] void illegal() {
    throw BasicError{basic_error::illegal_function_call};
}

// A coordinate as QuickBASIC rounds it to a pixel (half to even), or
// Overflow. Truncation and a look at the fraction, which is what a PSET
// of whole numbers costs, rather than a call of the library's rounding.
int round_coordinate(double v) {
    constexpr double beyond = coordinate_limit + 1.0;
    if (!(v > -beyond - 1 && v < beyond)) throw BasicError{basic_error::overflow};
    int i = int(v);
    const double fraction = v - i;
    if (fraction > 0.5 || (fraction == 0.5 && (i & 1))) ++i;
    if (fraction < -0.5 || (fraction == -0.5 && (i & 1))) --i;
    if (i < -coordinate_limit - 1 || i > coordinate_limit) throw BasicError{basic_error::overflow};
    return i;
}

}  // namespace

const ScreenMode* screen_mode(int screen) {
    for (const ScreenMode& m : modes)
        if (m.screen == screen) return &m;
    return nullptr;
}

Drawing::Drawing(Canvas& canvas, const ScreenMode& mode)
    : canvas_(canvas),
      mode_(mode),
      foreground_(mode.foreground),
      clip_{0, 0, mode.width - 1, mode.height - 1} {
    reset_last_point();
}

// --- coordinates

void Drawing::view(int x1, int y1, int x2, int y2, bool screen, std::optional<int> fill,
                   std::optional<int> border) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const Rect whole{0, 0, mode_.width - 1, mode_.height - 1};
    if (!whole.contains({x1, y1}) || !whole.contains({x2, y2})) illegal();
    const uint8_t fill_colour = fill ? colour_argument(fill, 0) : 0;
    const uint8_t border_colour = border ? colour_argument(border, 0) : 0;
    clip_ = whole;
    if (border) {
        uint16_t style = 0xFFFF;
        const Rect around{x1 - 1, y1 - 1, x2 + 1, y2 + 1};
        line_pixels({around.x1, around.y1}, {around.x2, around.y1}, border_colour, style);
        line_pixels({around.x2, around.y1}, {around.x2, around.y2}, border_colour, style);
        line_pixels({around.x2, around.y2}, {around.x1, around.y2}, border_colour, style);
        line_pixels({around.x1, around.y2}, {around.x1, around.y1}, border_colour, style);
    }
    clip_ = {x1, y1, x2, y2};
    has_view_ = true;
    view_screen_ = screen;
    if (fill) fill_rect(clip_, fill_colour);
    reset_last_point();
}

void Drawing::view_all() {
    clip_ = {0, 0, mode_.width - 1, mode_.height - 1};
    has_view_ = false;
    view_screen_ = false;
    reset_last_point();
}

void Drawing::window(double x1, double y1, double x2, double y2, bool screen) {
    if (x1 == x2 || y1 == y2) illegal();
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    window_ = Window{x1, y1, x2, y2, screen};
    reset_last_point();
}

void Drawing::window_off() {
    window_.reset();
    reset_last_point();
}

Drawing::Pixel Drawing::origin() const {
    return view_screen_ ? Pixel{0, 0} : Pixel{clip_.x1, clip_.y1};
}

double Drawing::scale_x() const {
    return window_ ? (clip_.x2 - clip_.x1) / (window_->x2 - window_->x1) : 1.0;
}

double Drawing::scale_y() const {
    return window_ ? (clip_.y2 - clip_.y1) / (window_->y2 - window_->y1) : 1.0;
}

double Drawing::pmap(double value, int function) const {
    const Pixel o = origin();
    switch (function) {
        case 0:  // world x to the view's pixel
            if (!window_) return round_coordinate(value);
            return round_coordinate((value - window_->x1) * scale_x()) + clip_.x1 - o.x;
        case 1:
            if (!window_) return round_coordinate(value);
            return round_coordinate(window_->screen ? (value - window_->y1) * scale_y()
                                                    : (window_->y2 - value) * scale_y()) +
                   clip_.y1 - o.y;
        case 2:  // the view's pixel to world x
            if (!window_) return value;
            return window_->x1 + (value + o.x - clip_.x1) / scale_x();
        case 3:
            if (!window_) return value;
            return window_->screen ? window_->y1 + (value + o.y - clip_.y1) / scale_y()
                                   : window_->y2 - (value + o.y - clip_.y1) / scale_y();
        default:
            illegal();
    }
}

Drawing::Pixel Drawing::to_pixel(Point p) const {
    const Pixel o = origin();
    return {int(pmap(p.x, 0)) + o.x, int(pmap(p.y, 1)) + o.y};
}

Point Drawing::to_world(Pixel p) const {
    const Pixel o = origin();
    return {pmap(p.x - o.x, 2), pmap(p.y - o.y, 3)};
}

double Drawing::last_point(int function) const {
    switch (function) {
        case 0:
            return pmap(last_.x, 0);
        case 1:
            return pmap(last_.y, 1);
        case 2:
            return last_.x;
        case 3:
            return last_.y;
        default:
            illegal();
    }
}

void Drawing::reset_last_point() {
    last_ = to_world({(clip_.x1 + clip_.x2) / 2, (clip_.y1 + clip_.y2) / 2});
}

void Drawing::clear_view(int colour) {
    fill_rect(clip_, uint8_t(colour) & mask());
    reset_last_point();
}

void Drawing::clear_screen(int colour) {
    const Rect view = clip_;
    clip_ = {0, 0, mode_.width - 1, mode_.height - 1};
    fill_rect(clip_, uint8_t(colour) & mask());
    clip_ = view;
    reset_last_point();
}

// --- points and lines

uint8_t Drawing::colour_argument(std::optional<int> colour, int otherwise) const {
    const int c = colour.value_or(otherwise);
    if (c < 0 || c > coordinate_limit) illegal();
    return uint8_t(c & mask());
}

void Drawing::plot(Pixel p, uint8_t colour) {
    if (clip_.contains(p)) canvas_.set_pixel(page_, p.x, p.y, colour);
}

void Drawing::pset(Point p, std::optional<int> colour) {
    const uint8_t c = colour_argument(colour, foreground_);
    plot(to_pixel(p), c);
    last_ = p;
}

void Drawing::preset(Point p, std::optional<int> colour) {
    const uint8_t c = colour_argument(colour, 0);
    plot(to_pixel(p), c);
    last_ = p;
}

int Drawing::point(Point p) const {
    const Pixel px = to_pixel(p);
    return clip_.contains(px) ? canvas_.pixel(page_, px.x, px.y) : -1;
}

// Bresenham's line from a to b, both ends drawn; `style` turns one bit a
// pixel, drawn where its top bit is set, clipped ones too.
void Drawing::line_pixels(Pixel a, Pixel b, uint8_t colour, uint16_t& style) {
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int error = dx + dy;
    for (Pixel p = a;;) {
        const bool drawn = (style & 0x8000) != 0;
        style = uint16_t(style << 1 | style >> (style_bits - 1));
        if (drawn) plot(p, colour);
        if (p.x == b.x && p.y == b.y) break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.x += sx;
        }
        if (twice <= dx) {
            error += dx;
            p.y += sy;
        }
    }
}

void Drawing::fill_rect(Rect r, uint8_t colour) {
    const int x1 = std::max(r.x1, clip_.x1), x2 = std::min(r.x2, clip_.x2);
    const int y1 = std::max(r.y1, clip_.y1), y2 = std::min(r.y2, clip_.y2);
    if (x1 > x2) return;
    const std::vector<uint8_t> row(size_t(x2 - x1 + 1), colour);
    for (int y = y1; y <= y2; ++y) canvas_.write_row(page_, x1, y, row);
}

void Drawing::line(Point a, Point b, std::optional<int> colour, LineShape shape,
                   std::optional<int> style) {
    const uint8_t c = colour_argument(colour, foreground_);
    if (style && (*style < -32768 || *style > 0xFFFF)) illegal();
    uint16_t bits = style ? uint16_t(*style) : 0xFFFF;
    const Pixel p = to_pixel(a), q = to_pixel(b);
    switch (shape) {
        case LineShape::line:
            line_pixels(p, q, c, bits);
            break;
        case LineShape::box:
            line_pixels(p, {q.x, p.y}, c, bits);
            line_pixels({q.x, p.y}, q, c, bits);
            line_pixels(q, {p.x, q.y}, c, bits);
            line_pixels({p.x, q.y}, p, c, bits);
            break;
        case LineShape::filled_box:
            fill_rect(
                {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)},
                c);
            break;
    }
    last_ = b;
}

}  // namespace qbkit::host
