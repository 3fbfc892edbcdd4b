// The mouse driver behind INT 33h, functions 0-8.
#pragma once

#include <cstdint>

namespace qbkit::platform {

class Pc;
struct Regs;

class Mouse {
  public:
    Mouse(Pc& pc, int buttons);  // 0 buttons: no driver installed
    bool installed() const;
    // The driver shows its pointer while the show/hide counter is 0.
    bool pointer_visible() const;
    // Frontends feed the pointer in the driver's virtual coordinates (8 per
    // text column and row) and the buttons (bit 0 left, 1 right, 2 middle);
    // presses and releases are counted per button.
    void move_to(int x, int y);
    int x() const { return x_.position; }
    int y() const { return y_.position; }
    void set_buttons(uint8_t pressed_mask);
    // The INT 33h service.
    void service(Regs& regs);

    static constexpr int max_x = 639, max_y = 199;  // the 25-row text screen's virtual size
    // The virtual screen's last row in the current mode: 8 units a text
    // row less one (199 of 25 rows, 343 of 43, 399 of 50), 199 on 200
    // lines, else the mode's last pixel row (349, 479); a reset takes it as
    // the vertical range. Columns are 0-639 in every mode.
    int last_row() const;
    // Virtual units a text cell spans: 8 a row, and 8 a column (16 on a
    // 40-column screen).
    static constexpr int units_per_row = 8;
    static constexpr int units_per_column(int columns) { return (max_x + 1) / columns; }

  private:
    struct Axis {
        int position = 0, minimum = 0, maximum = 0;
        void clamp();
    };
    struct Counter {
        uint16_t count = 0;
        int x = 0, y = 0;  // where it last happened
    };
    static constexpr int max_buttons = 3;

    void reset();
    void look();
    void count_events(Regs& regs, Counter (&counters)[max_buttons]);
    static void set_range(Axis& axis, int first, int second);

    Pc& pc_;
    int buttons_;
    int show_counter_ = -1;  // the pointer shows while this is 0
    Axis x_, y_;
    uint8_t pressed_ = 0;
    Counter presses_[max_buttons]{};
    Counter releases_[max_buttons]{};
};

}  // namespace qbkit::platform
