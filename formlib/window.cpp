// WDW: a framed window in one of four border styles with an optional title,
// drawn at once or exploding from its centre, announced by a chirp unless
// GWDW=/Q. Every line goes to the screen through QUIKPRT, the chirp is
// CHRP's; both are called as a program calls them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "formlib/data.h"
#include "formlib/formlib.h"
#include "formlib/frames.h"
#include "host/runtime.h"

namespace qbkit::formlib {

namespace {

// Styles 1-4; any other draws the double lines of style 1.
const FrameStyle& border(int16_t style) {
    return style >= 1 && style <= int16_t(frame_styles.size()) ? frame_styles[size_t(style - 1)]
                                                               : frame_styles[0];
}

constexpr int16_t exploding = 1;  // mode 0 draws at once
constexpr int16_t chirp_on = 1, rising_chirp = 1;
constexpr std::string_view quiet_variable = "GWDW", quiet_value = "/Q";
constexpr int explode_columns = 3, explode_rows = 1;  // growth of a frame, each side
constexpr size_t title_room = 5;  // a title needs the line's width minus this, at most

// The inside of a window, rows and columns from 1.
struct Rectangle {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const Rectangle&) const = default;
    bool inverted() const { return top > bottom || left > right; }
};

int half_down(int difference) {
    return int(std::floor(difference * 0.5));
}

// The first rectangle of an explosion: the centre, one or two rows and
// columns each way.
Rectangle centre(const Rectangle& r) {
    const int across = half_down(r.right - r.left), down = half_down(r.bottom - r.top);
    return {r.top + down, r.left + across, r.bottom - down, r.right - across};
}

// One frame of an explosion: three columns to each side and a row up and
// down, never past the window.
Rectangle grow(Rectangle now, const Rectangle& full) {
    if (full.left < now.left) now.left = std::max(now.left - explode_columns, full.left);
    if (full.right > now.right) now.right = std::min(now.right + explode_columns, full.right);
    if (full.top < now.top) now.top -= explode_rows;
    if (full.bottom > now.bottom) now.bottom += explode_rows;
    return now;
}

class Window {
  public:
    explicit Window(host::Frame& frame)
        : frame_(frame),
          full_{frame.get_int(0), frame.get_int(1), frame.get_int(2), frame.get_int(3)},
          border_(border(frame.get_int(6))),
          title_(frame.get_string(8)) {}

    void show() {
        const bool explode = frame_.get_int(5) == exploding && !full_.inverted();
        remember(explode ? centre(full_) : full_);
        if (frame_.host().runtime().environ(quiet_variable) == quiet_value) frame_.set_int(4, 0);
        if (frame_.get_int(4) == chirp_on)
            frame_.call("CHRP", {frame_.data_int(data::window_chirp, rising_chirp)});
        // A mode other than 0 or 1 draws at once, and so does an inverted
        // rectangle, which an explosion would never reach.
        if (!explode) return draw(full_);
        Rectangle now = centre(full_);
        do {
            now = grow(now, full_);
            remember(now);
            draw(now);
        } while (now != full_);
    }

  private:
    // The current rectangle, kept in the library's data.
    void remember(const Rectangle& r) {
        frame_.data_int(data::window_top, int16_t(r.top));
        frame_.data_int(data::window_left, int16_t(r.left));
        frame_.data_int(data::window_bottom, int16_t(r.bottom));
        frame_.data_int(data::window_right, int16_t(r.right));
    }

    // The title in square brackets over the middle of the top line, when it
    // fits with the corners and a border character either side to spare.
    std::string with_title(std::string top) const {
        if (title_.empty() || title_.size() + title_room > top.size()) return top;
        const auto position = size_t(std::lround((top.size() - title_.size() - 2) * 0.5));
        top.replace(position - 1, title_.size() + 2, "[" + title_ + "]");
        return top;
    }

    // QUIKPRT of the line whose descriptor is at `text`, in the window's attribute.
    void put_line(uint16_t text, int row, int column) {
        frame_.call("QUIKPRT", {text, frame_.data_int(data::line_row, int16_t(row)),
                                frame_.data_int(data::line_column, int16_t(column)),
                                frame_.data_int(data::line_attribute, frame_.get_int(7))});
    }

    void draw(const Rectangle& r) {
        const int n = r.right - r.left + 1;
        const uint16_t top = frame_.data_string(data::top_line, data::top_line_text,
                                                with_title(top_line(border_, n)));
        const uint16_t side =
            frame_.data_string(data::side_line, data::side_line_text, side_line(border_, n));
        const uint16_t bottom =
            frame_.data_string(data::bottom_line, data::bottom_line_text, bottom_line(border_, n));
        put_line(top, r.top - 1, r.left - 1);
        for (int row = r.top; row <= r.bottom; ++row) put_line(side, row, r.left - 1);
        put_line(bottom, r.bottom + 1, r.left - 1);
    }

    host::Frame& frame_;
    Rectangle full_;
    const FrameStyle& border_;
    std::string title_;
};

}  // namespace

void WDW(host::Frame& frame) {
    Window(frame).show();
}

}  // namespace qbkit::formlib
