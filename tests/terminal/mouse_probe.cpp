// A program for the terminal test: it fills the screen with dots, shows the
// mouse pointer and polls the mouse driver only (INT 33h 3) until the left
// button is pressed, says where, hides the pointer and waits for a key.
#include <string>

#include "host/console.h"
#include "host/runtime.h"
#include "platform/pc.h"
#include "platform/regs.h"
#include "session/session.h"

namespace {

using qbkit::platform::Regs;

constexpr uint8_t mouse_vector = 0x33;
constexpr uint16_t show_pointer = 1, hide_pointer = 2, position = 3;
constexpr uint16_t left_button = 1;
constexpr int units_per_cell = 8;

Regs mouse(qbkit::platform::Pc& pc, uint16_t function) {
    Regs regs;
    regs.ax = function;
    pc.interrupt(mouse_vector, regs);
    return regs;
}

int probe(qbkit::host::Host& host) {
    qbkit::platform::Pc& pc = host.pc();
    qbkit::host::Console& console = host.runtime().console();
    console.cls();
    for (int row = 2; row <= 24; ++row) {
        console.locate(row, 1);
        console.print(std::string(80, '.'));
    }
    console.locate(1, 1);
    console.print("Click with the left button");
    mouse(pc, show_pointer);
    Regs state;
    do state = mouse(pc, position);
    while (!(state.bx & left_button));
    mouse(pc, hide_pointer);
    console.locate(1, 1);
    console.print("Clicked at column " + std::to_string(state.cx / units_per_cell + 1) + " row " +
                  std::to_string(state.dx / units_per_cell + 1) + "; press a key");
    Regs key;
    key.set_ah(0x00);
    pc.interrupt(0x16, key);
    return 0;
}

}  // namespace

int main() {
    return qbkit::session::run_session(qbkit::platform::PcConfig{}, probe);
}
