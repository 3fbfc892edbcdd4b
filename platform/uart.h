// The 8250 serial adapter: its registers (offsets from the adapter's base
// port), their bits, its clock and the base ports of COM1-COM4. The adapter
// model, the run time's COMn: files and the serial routines read them here.
#pragma once

#include <array>
#include <cstdint>

namespace qbkit::platform::uart {

// clang-format off
// Registers, from the base port.
inline constexpr uint16_t data             = 0;  // receive/transmit; divisor low byte while DLAB
inline constexpr uint16_t interrupt_enable = 1;  // divisor high byte while DLAB
inline constexpr uint16_t divisor_low      = data;
inline constexpr uint16_t divisor_high     = interrupt_enable;
inline constexpr uint16_t interrupt_id     = 2;
inline constexpr uint16_t line_control     = 3;
inline constexpr uint16_t modem_control    = 4;
inline constexpr uint16_t line_status      = 5;
inline constexpr uint16_t modem_status     = 6;
inline constexpr uint16_t scratch          = 7;
inline constexpr uint16_t registers        = 8;  // ports an adapter takes

// Line control: data bits 5-8 as 0-3, stop bits, parity, the divisor latch.
inline constexpr uint8_t lcr_seven_bits    = 0x02;
inline constexpr uint8_t lcr_eight_bits    = 0x03;
inline constexpr uint8_t lcr_two_stop_bits = 0x04;
inline constexpr uint8_t lcr_odd_parity    = 0x08;  // parity enabled
inline constexpr uint8_t lcr_even_parity   = 0x18;  // enabled and even
inline constexpr uint8_t lcr_mark_parity   = 0x28;  // stuck at 1
inline constexpr uint8_t lcr_space_parity  = 0x38;  // stuck at 0
inline constexpr uint8_t lcr_divisor_latch = 0x80;  // DLAB

// Modem control.
inline constexpr uint8_t mcr_dtr           = 0x01;
inline constexpr uint8_t mcr_rts           = 0x02;
inline constexpr uint8_t mcr_bits          = 0x1F;  // DTR, RTS, OUT1, OUT2, loop

// Line status.
inline constexpr uint8_t lsr_data_ready    = 0x01;
inline constexpr uint8_t lsr_holding_empty = 0x20;  // a byte may be written
inline constexpr uint8_t lsr_shift_empty   = 0x40;  // and the last one has gone

// Modem status.
inline constexpr uint8_t msr_cts           = 0x10;
inline constexpr uint8_t msr_dsr           = 0x20;
inline constexpr uint8_t msr_ring          = 0x40;
inline constexpr uint8_t msr_carrier       = 0x80;

// Interrupt identification: no interrupt pending.
inline constexpr uint8_t iir_none_pending  = 0x01;

inline constexpr uint32_t clock_hz         = 115200;  // a divisor of 1 is this many baud

//                                                 COM1   COM2   COM3   COM4
inline constexpr std::array<uint16_t, 4> com_bases{0x3F8, 0x2F8, 0x3E8, 0x2E8};
// clang-format on

}  // namespace qbkit::platform::uart
