// MAKEWINDOW: a pop-up window drawn straight into video memory: a blank
// interior in the window colour, one of five frames with an optional title,
// an optional shadow below and to the left, and optionally an explosion
// from the centre outward. What lay beneath is not saved.
#include <algorithm>
#include <array>

#include "corelib/corelib.h"
#include "corelib/data.h"
#include "corelib/screen.h"

namespace qbkit::corelib {

namespace {
namespace dv = platform::direct_video;
using screen::blank;
using screen::cell_bytes;

struct FrameStyle {
    uint8_t top_left, edge, top_right, side, bottom_left, bottom_right;
};

// clang-format off
// Code page 437 box characters; the edge runs along the top and the bottom.
constexpr std::array<FrameStyle, 5> frame_styles{{
//   top-left  edge  top-right  side  bottom-left  bottom-right
    {blank,    blank, blank,    blank, blank,      blank},  // 0 blank border
    {0xDA,     0xC4, 0xBF,      0xB3, 0xC0,        0xD9},   // 1 single
    {0xC9,     0xCD, 0xBB,      0xBA, 0xC8,        0xBC},   // 2 double
    {0xD6,     0xC4, 0xB7,      0xBA, 0xD3,        0xBD},   // 3 double sides, single top and bottom
    {0xD5,     0xCD, 0xB8,      0xB3, 0xD4,        0xBE},   // 4 and above: single sides, double top and bottom
}};
// clang-format on

// The options argument.
constexpr uint8_t exploding = 0x01;
constexpr uint8_t most_without_shadow = 1;
// The shadow keeps the foreground's colour bits on black, without blink.
constexpr uint8_t shadow_foreground = 0x0F;
// How far one step of an explosion moves the side and the top edges.
constexpr int side_step = 3, edge_step = 1;
// A line image holds 80 characters: the interior 78 and its two sides.
constexpr int line_image_chars = 80;
constexpr int frame_cells = 2;   // one each side of the interior
constexpr int shadow_shift = 2;  // columns left of the frame
constexpr int title_marks = 2;   // "[" and "]"

// The interior of a window, in screen columns and rows from 1.
struct Interior {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left + 1; }
    int line_cells() const { return width() + frame_cells; }
    bool operator==(const Interior&) const = default;
};

// What every pass of one call draws with, read once.
struct Window {
    host::Frame& frame;
    dv::Video video;
    uint8_t columns = 0;      // low byte of 0040:004A
    uint16_t page_start = 0;  // colour segment only
    uint8_t attribute = 0, shadow_attribute = 0;
    const FrameStyle& style;
    bool shadow = false;
    host::StringDescriptor title;  // its length cut to the low byte
};

// The three line images of one pass in the library's data: top, middle and
// bottom line, each the interior width and its two frame characters.
void build_lines(const Window& w, const Interior& in) {
    platform::Memory& memory = w.frame.memory();
    const uint16_t ds = w.frame.ds();
    const auto line = [&](const host::DataField& field, uint8_t first, uint8_t middle,
                          uint8_t last) {
        const uint16_t at = w.frame.data(field);
        memory.write8(ds, at, first);
        memory.fill(ds, uint16_t(at + 1), uint32_t(in.width()), middle);
        memory.write8(ds, uint16_t(at + 1 + in.width()), last);
    };
    const FrameStyle& s = w.style;
    line(data::top_line, s.top_left, s.edge, s.top_right);
    line(data::middle_line, s.side, blank, s.side);
    line(data::bottom_line, s.bottom_left, s.edge, s.bottom_right);
    // A title that leaves no room on the top line is not shown.
    const int length = w.title.length;
    if (length == 0 || length + title_marks >= in.width()) return;
    const uint16_t top = w.frame.data(data::top_line);
    memory.write8(ds, uint16_t(top + 1), '[');
    for (int i = 0; i < length; ++i)
        memory.write8(ds, uint16_t(top + 2 + i), memory.read8(ds, uint16_t(w.title.offset + i)));
    memory.write8(ds, uint16_t(top + 2 + length), ']');
}

// The cells of `count` that start at (row, column) and lie on the screen:
// rows 1-25, columns 1 to the row length, and within a line image.
struct Run {
    int first = 0, count = 0;  // index of the first cell drawn, cells drawn
};
Run on_screen(const Window& w, int row, int column, int count) {
    if (row < 1 || row > screen::page_rows) return {};
    const int first = std::max(0, 1 - column);
    const int last = std::min({count, w.columns - column + 1, line_image_chars}) - 1;
    return {first, std::max(0, last - first + 1)};
}

uint16_t offset_of(const Window& w, int row, int column) {
    return uint16_t(((row - 1) * w.columns + column - 1) * cell_bytes + w.page_start);
}

// `count` cells of a line image at (row, column) in the window attribute,
// each in a retrace of its own on the colour segment.
void put_line(const Window& w, const host::DataField& image, int row, int column, int count) {
    const Run run = on_screen(w, row, column, count);
    if (run.count == 0) return;
    screen::put_cells(w.frame.pc(), w.video, offset_of(w, row, column + run.first), w.frame.ds(),
                      uint16_t(w.frame.data(image) + run.first), uint16_t(run.count), w.attribute,
                      !w.video.monochrome);
}

// `count` blank cells of the shadow at (row, column).
void put_shadow(const Window& w, int row, int column, int count) {
    const Run run = on_screen(w, row, column, count);
    for (int i = 0; i < run.count; ++i)
        screen::put_cell(w.frame.pc(), w.video, offset_of(w, row, column + run.first + i),
                         screen::cell_word(blank, w.shadow_attribute), !w.video.monochrome);
}

// One drawing pass: the frame around the interior, line by line from the
// top, with the shadow cells of each row before its line.
void draw_pass(const Window& w, const Interior& in) {
    build_lines(w, in);
    const int n = in.line_cells(), frame_left = in.left - 1,
              shadow_left = frame_left - shadow_shift;
    put_line(w, data::top_line, in.top - 1, frame_left, n);
    for (int row = in.top; row <= in.bottom; ++row) {
        if (w.shadow) put_shadow(w, row, shadow_left, shadow_shift);
        put_line(w, data::middle_line, row, frame_left, n);
    }
    if (w.shadow) put_shadow(w, in.bottom + 1, shadow_left, shadow_shift);
    put_line(w, data::bottom_line, in.bottom + 1, frame_left, n);
    if (w.shadow) put_shadow(w, in.bottom + 2, shadow_left, n);
}

// The core an explosion grows from: one or two cells wide and high.
Interior centre_of(const Interior& target) {
    const int h = (target.right - target.left) / 2, v = (target.bottom - target.top) / 2;
    return {target.left + h, target.top + v, target.right - h, target.bottom - v};
}

// One step out towards the target: the sides three columns, the top and
// bottom edges one row, none past the target.
void step_towards(Interior& at, const Interior& target) {
    at.left = std::max(at.left - side_step, target.left);
    at.right = std::min(at.right + side_step, target.right);
    if (at.top != target.top) at.top -= edge_step;
    if (at.bottom != target.bottom) at.bottom += edge_step;
}

}  // namespace

// An empty or inverted interior, or one wider than a line image holds, draws
// nothing; of a window that reaches past the screen's edges only the cells
// on the screen are drawn.
void MAKEWINDOW(host::Frame& frame) {
    const auto byte = [&](int i) { return frame.get_low_byte(i); };
    const Interior target{byte(0), byte(1), byte(2), byte(3)};
    if (target.right < target.left || target.bottom < target.top ||
        target.line_cells() > line_image_chars)
        return;
    const uint8_t options = byte(6), foreground = byte(7), background = byte(8);
    platform::Memory& memory = frame.memory();
    const dv::Video video = dv::video(memory);
    host::StringDescriptor title = frame.get_descriptor(4);
    title.length = uint8_t(title.length);
    const Window window{frame,
                        video,
                        uint8_t(video.columns),
                        video.monochrome ? uint16_t(0) : dv::page_offset(byte(9)),
                        screen::attribute(foreground, background),
                        uint8_t(foreground & shadow_foreground),
                        frame_styles[std::min<size_t>(byte(5), frame_styles.size() - 1)],
                        options > most_without_shadow,
                        title};
    // Without the explosion the first pass is already the whole window;
    // with it, each pass is one step out and the last the whole window.
    Interior at = options & exploding ? centre_of(target) : target;
    do {
        step_towards(at, target);
        draw_pass(window, at);
    } while (at != target);
}

}  // namespace qbkit::corelib
