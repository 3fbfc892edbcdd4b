// The first two serial ports: speed and line format programmed into the
// 8250, carrier detect read, DTR raised or dropped.
#include <optional>

#include "corelib/corelib.h"
#include "platform/bda.h"
#include "platform/pc.h"
#include "platform/uart.h"

namespace qbkit::corelib {

namespace {

namespace uart = platform::uart;

// Speed codes 0-7: 300 to 38400 baud, divisor 3 x 2^(7 - code).
constexpr uint8_t fastest_code = 7;
constexpr uint16_t fastest_divisor = 3;

// Port 1 and port 2 by number; any other number is no port.
std::optional<uint16_t> base_of(int16_t port) {
    switch (port) {
        case 1:
            return uart::com_bases[0];
        case 2:
            return uart::com_bases[1];
        default:
            return std::nullopt;
    }
}

uint8_t line_format(int16_t parity, uint8_t data_bits, uint8_t stop_bits) {
    uint8_t format = data_bits == 8 ? uart::lcr_eight_bits : uart::lcr_seven_bits;
    if (stop_bits == 2) format |= uart::lcr_two_stop_bits;
    if (parity == 1) format |= uart::lcr_odd_parity;
    if (parity != 0 && parity != 1) format |= uart::lcr_even_parity;
    return format;
}

}  // namespace

// SETCOMM (port%, speed code%, parity%, data bits%, stop bits%): the port
// argument becomes 0, and no port is touched, when it is neither 1 nor 2
// or when the speed code is above 7, for which no divisor exists (the
// divisor would be 0, which no 8250 can run at).
void SETCOMM(host::Frame& frame) {
    const std::optional<uint16_t> base = base_of(frame.get_int(0));
    const uint8_t code = frame.get_low_byte(1);
    if (!base || code > fastest_code) return frame.set_int(0, 0);
    const auto divisor = uint16_t(fastest_divisor << (fastest_code - code));
    const uint8_t format =
        line_format(frame.get_int(2), frame.get_low_byte(3), frame.get_low_byte(4));
    platform::Pc& pc = frame.pc();
    pc.cli();
    pc.out(uint16_t(*base + uart::line_control), uart::lcr_divisor_latch);
    pc.out(uint16_t(*base + uart::divisor_high), uint8_t(divisor >> 8));
    pc.out(uint16_t(*base + uart::divisor_low), uint8_t(divisor));
    pc.out(uint16_t(*base + uart::line_control), format);
    pc.sti();
}

// CARRIER (port%, flag%): 128 with carrier, else 0; 0 for any other port.
void CARRIER(host::Frame& frame) {
    const std::optional<uint16_t> base = base_of(frame.get_int(0));
    const uint8_t status = base ? frame.pc().in(uint16_t(*base + uart::modem_status)) : 0;
    frame.set_int(1, int16_t(status & uart::msr_carrier));
}

// DTR (port%, switch%): any other port changes nothing.
void DTR(host::Frame& frame) {
    const std::optional<uint16_t> base = base_of(frame.get_int(0));
    if (!base) return;
    platform::Pc& pc = frame.pc();
    const auto control_port = uint16_t(*base + uart::modem_control);
    const uint8_t control = pc.in(control_port);
    pc.out(control_port, frame.get_int(1) != 0 ? uint8_t(control | uart::mcr_dtr)
                                               : uint8_t(control & ~uart::mcr_dtr));
}

}  // namespace qbkit::corelib
