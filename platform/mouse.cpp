// The mouse driver behind INT 33h, functions 0-8.
#include "platform/mouse.h"

#include <algorithm>

#include "platform/direct_video.h"
#include "platform/graphics.h"
#include "platform/interrupts.h"
#include "platform/pc.h"
#include "platform/regs.h"

namespace qbkit::platform {

namespace {

constexpr uint16_t driver_installed = 0xFFFF;

}  // namespace

void Mouse::Axis::clamp() {
    position = std::clamp(position, minimum, maximum);
}

Mouse::Mouse(Pc& pc, int buttons) : pc_(pc), buttons_(buttons) {
    reset();
}

bool Mouse::installed() const {
    return buttons_ > 0;
}

bool Mouse::pointer_visible() const {
    return show_counter_ == 0;
}

// Pointer hidden, in the centre of the screen, ranges the whole screen,
// counters cleared; the buttons stay as they are held.
void Mouse::reset() {
    show_counter_ = -1;
    x_ = {(max_x + 1) / 2, 0, max_x};
    y_ = {(last_row() + 1) / 2, 0, last_row()};
    for (auto& c : presses_) c = {};
    for (auto& c : releases_) c = {};
}

int Mouse::last_row() const {
    const GraphicsMode* mode = graphics_mode(pc_);
    return mode ? mode->height - 1 : direct_video::screen_rows(pc_) * units_per_row - 1;
}

void Mouse::move_to(int x, int y) {
    x_.position = x;
    y_.position = y;
    x_.clamp();
    y_.clamp();
}

void Mouse::set_buttons(uint8_t pressed_mask) {
    const unsigned changed = unsigned(pressed_ ^ pressed_mask);
    for (int b = 0; b < buttons_; ++b) {
        if (!(changed >> b & 1)) continue;
        Counter& counter = (pressed_mask >> b & 1) ? presses_[b] : releases_[b];
        ++counter.count;
        counter.x = x_.position;
        counter.y = y_.position;
    }
    pressed_ = pressed_mask & uint8_t((1 << buttons_) - 1);
}

void Mouse::set_range(Axis& axis, int first, int second) {
    axis.minimum = std::min(first, second);
    axis.maximum = std::max(first, second);
    axis.clamp();
}

// INT 33h 5 and 6: AX the buttons held; BX (in: which button) the count
// since the last call, CX, DX where the last one happened; the count restarts.
void Mouse::count_events(Regs& regs, Counter (&counters)[max_buttons]) {
    const int button = regs.bx;
    regs.ax = pressed_;
    regs.bx = regs.cx = regs.dx = 0;
    if (button >= buttons_) return;
    Counter& counter = counters[button];
    regs.bx = counter.count;
    regs.cx = uint16_t(counter.x);
    regs.dx = uint16_t(counter.y);
    counter.count = 0;
}

// The pointer and the buttons as they are now: the frontend reads what the
// user did since, as the keyboard services let it.
void Mouse::look() {
    pc_.frontend().want_input(InputWait::mouse_poll);
}

void Mouse::service(Regs& regs) {
    if (!installed()) {
        regs.ax = 0;
        return;
    }
    switch (regs.ax) {
        case int33::reset:  // reset and status
            reset();
            regs.ax = driver_installed;
            regs.bx = uint16_t(buttons_);
            break;
        case int33::show_pointer:
            if (show_counter_ < 0) ++show_counter_;
            break;
        case int33::hide_pointer:
            --show_counter_;
            break;
        case int33::position:  // position and buttons
            look();
            regs.bx = pressed_;
            regs.cx = uint16_t(x_.position);
            regs.dx = uint16_t(y_.position);
            break;
        case int33::set_position:
            move_to(int16_t(regs.cx), int16_t(regs.dx));
            break;
        case int33::press_info:
            look();
            count_events(regs, presses_);
            break;
        case int33::release_info:
            look();
            count_events(regs, releases_);
            break;
        case int33::horizontal_range:
            set_range(x_, int16_t(regs.cx), int16_t(regs.dx));
            break;
        case int33::vertical_range:
            set_range(y_, int16_t(regs.cx), int16_t(regs.dx));
            break;
        default:
            pc_.unhandled(int33::vector, regs);
            break;
    }
}

}  // namespace qbkit::platform
