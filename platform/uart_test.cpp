// The 8250's registers and bits against the values of its data sheet and of
// the PC's serial ports.
#include "platform/uart.h"

#include <gtest/gtest.h>

namespace qbkit::platform::uart {
namespace {

struct Literal {
    const char* name;
    uint32_t value, expected;
};

// clang-format off
const Literal literals[] = {
    {"receive/transmit",         data,              0},
    {"divisor low (DLAB)",       divisor_low,       0},
    {"interrupt enable",         interrupt_enable,  1},
    {"divisor high (DLAB)",      divisor_high,      1},
    {"interrupt id",             interrupt_id,      2},
    {"line control",             line_control,      3},
    {"modem control",            modem_control,     4},
    {"line status",              line_status,       5},
    {"modem status",             modem_status,      6},
    {"scratch",                  scratch,           7},
    {"7 data bits",              lcr_seven_bits,    0x02},
    {"8 data bits",              lcr_eight_bits,    0x03},
    {"2 stop bits",              lcr_two_stop_bits, 0x04},
    {"odd parity",               lcr_odd_parity,    0x08},
    {"even parity",              lcr_even_parity,   0x18},
    {"mark parity",              lcr_mark_parity,   0x28},
    {"space parity",             lcr_space_parity,  0x38},
    {"DLAB",                     lcr_divisor_latch, 0x80},
    {"DTR",                      mcr_dtr,           0x01},
    {"RTS",                      mcr_rts,           0x02},
    {"data ready",               lsr_data_ready,    0x01},
    {"holding register empty",   lsr_holding_empty, 0x20},
    {"transmitter empty",        lsr_shift_empty,   0x40},
    {"CTS",                      msr_cts,           0x10},
    {"DSR",                      msr_dsr,           0x20},
    {"ring",                     msr_ring,          0x40},
    {"carrier detect",           msr_carrier,       0x80},
    {"no interrupt pending",     iir_none_pending,  0x01},
    {"clock (divisor 1)",        clock_hz,          115200},
    {"COM1",                     com_bases[0],      0x3F8},
    {"COM2",                     com_bases[1],      0x2F8},
    {"COM3",                     com_bases[2],      0x3E8},
    {"COM4",                     com_bases[3],      0x2E8},
};
// clang-format on

TEST(Uart, RegistersAndBitsAreThoseOfThe8250) {
    for (const Literal& l : literals) EXPECT_EQ(l.value, l.expected) << l.name;
}

}  // namespace
}  // namespace qbkit::platform::uart
