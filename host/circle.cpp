// CIRCLE: circles, ellipses and arcs, with radii drawn to negative angles.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/drawing.h"
#include "host/errors.h"

namespace qbkit::host {

namespace {

constexpr double full_turn = 2 * std::numbers::pi;
constexpr double largest_radius = 32767;

[[noreturn]] void illegal() {
    throw BasicError{basic_error::illegal_function_call};
}

// An angle of CIRCLE: -2 pi to 2 pi, its size the angle, a minus sign a radius.
struct Angle {
    double radians = 0;
    bool radius = false;
};

Angle angle_argument(std::optional<double> a, double otherwise) {
    const double v = a.value_or(otherwise);
    // A little beyond 2 pi, as a program's 2 * 3.14159 rounds up in SINGLE.
    constexpr double slack = 1e-4;
    if (!(std::abs(v) <= full_turn + slack)) illegal();
    return {std::min(std::abs(v), full_turn), v < 0};
}

// Whether an angle from 0 to 2 pi lies on the arc from start to end, which
// goes anticlockwise and wraps through 0 when start is above end.
bool on_arc(double angle, double start, double end) {
    return start <= end ? angle >= start && angle <= end : angle >= start || angle <= end;
}

}  // namespace

void Drawing::circle(Point centre, double radius, std::optional<int> colour,
                     std::optional<double> start, std::optional<double> end,
                     std::optional<double> aspect) {
    const uint8_t c = colour_argument(colour, foreground_);
    const Angle from = angle_argument(start, 0), to = angle_argument(end, full_turn);
    const double ratio = aspect.value_or(mode_.aspect());
    if (!(ratio >= 0)) illegal();
    // The radius is along x in world units, or along y when the ellipse is
    // taller than wide.
    const double r = std::abs(radius) * (ratio > 1 ? scale_y() : scale_x());
    const double rx_exact = ratio > 1 ? r / ratio : r, ry_exact = ratio > 1 ? r : r * ratio;
    if (!(rx_exact <= largest_radius && ry_exact <= largest_radius))
        throw BasicError{basic_error::overflow};
    const int rx = int(std::nearbyint(rx_exact)), ry = int(std::nearbyint(ry_exact));
    const Pixel m = to_pixel(centre);
    const bool whole = !start && !end;
    // A point of the first quadrant (dx, dy up the screen), in all four,
    // each on the arc by its angle on the circle the ellipse is squeezed from.
    const auto put = [&](int dx, int dy) {
        const int sx[] = {1, -1, -1, 1}, sy[] = {1, 1, -1, -1};
        for (int q = 0; q < 4; ++q) {
            const int x = dx * sx[q], y = dy * sy[q];
            if (!whole) {
                double a = x == 0 && y == 0 ? from.radians
                                            : std::atan2(double(y) / std::max(ry, 1),
                                                         double(x) / std::max(rx, 1));
                if (a < 0) a += full_turn;
                if (!on_arc(a, from.radians, to.radians) &&
                    !(a == 0 && on_arc(full_turn, from.radians, to.radians)))
                    continue;
            }
            plot({m.x + x, m.y - y}, c);
        }
    };
    // Each column and each row of the quadrant once, so that the curve has
    // no gaps where it runs steep or flat.
    for (int dx = 0; dx <= rx; ++dx) {
        const double t = rx == 0 ? 0 : double(dx) / rx;
        put(dx, int(std::nearbyint(ry * std::sqrt(std::max(0.0, 1 - t * t)))));
    }
    for (int dy = 0; dy <= ry; ++dy) {
        const double t = ry == 0 ? 0 : double(dy) / ry;
        put(int(std::nearbyint(rx * std::sqrt(std::max(0.0, 1 - t * t)))), dy);
    }
    uint16_t solid = 0xFFFF;
    for (const Angle& a : {from, to})
        if (a.radius)
            line_pixels(m,
                        {m.x + int(std::nearbyint(rx * std::cos(a.radians))),
                         m.y - int(std::nearbyint(ry * std::sin(a.radians)))},
                        c, solid);
    last_ = centre;
}

}  // namespace qbkit::host
