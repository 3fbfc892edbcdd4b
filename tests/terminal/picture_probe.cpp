// A program for the terminal test of pictures: mode 13h through INT 10h,
// the left half of the screen red and the right half blue (pixels and the
// DAC as the BIOS sets them), a key, then back to text mode with a line of
// text, and a key.
#include "host/console.h"
#include "host/runtime.h"
#include "platform/graphics.h"
#include "platform/pc.h"
#include "platform/regs.h"
#include "session/session.h"

namespace {

using qbkit::platform::Regs;

constexpr uint8_t video = 0x10, keyboard = 0x16;
constexpr uint8_t mode_13h = 0x13, text_mode = 0x03;
constexpr uint8_t red = 4, blue = 1;

void set_mode(qbkit::platform::Pc& pc, uint8_t mode) {
    Regs regs;
    regs.ax = mode;  // AH 00h: set mode
    pc.interrupt(video, regs);
}

void wait_key(qbkit::platform::Pc& pc) {
    Regs regs;
    pc.interrupt(keyboard, regs);  // AH 00h: read a key
}

int probe(qbkit::host::Host& host) {
    qbkit::platform::Pc& pc = host.pc();
    set_mode(pc, mode_13h);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            qbkit::platform::write_pixel(pc, 0, x, y, x < 160 ? red : blue);
    wait_key(pc);
    set_mode(pc, text_mode);
    host.runtime().console().print("Back in text mode");
    wait_key(pc);
    return 0;
}

}  // namespace

int main() {
    return qbkit::session::run_session(qbkit::platform::PcConfig{}, probe);
}
