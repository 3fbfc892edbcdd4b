// A serial port's far end: a file of bytes to receive, and a host
// pseudo-terminal both ways, seen through the 8250's registers.
#include "platform/serial_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/devices.h"
#include "platform/uart.h"

namespace qbkit::platform {
namespace {

constexpr uint16_t com1 = uart::com_bases[0];

// What the 8250 at COM1 has received, read as a program reads it: data
// while the line status says a byte is ready.
std::string received(Serial8250& port) {
    std::string bytes;
    while (port.in(com1 + uart::line_status) & uart::lsr_data_ready)
        bytes += char(port.in(com1 + uart::data));
    return bytes;
}

TEST(SerialLine, AFileOfBytesIsReceivedInOrder) {
    const auto file =
        std::filesystem::temp_directory_path() / ("qbkit-com1in-" + std::to_string(::getpid()));
    std::ofstream(file, std::ios::binary) << "ATZ\r\nOK\r\n";
    SerialConfig config;
    config.receive_file = file;
    Serial8250 port(com1, config);
    EXPECT_EQ(port.line().is_pseudo_terminal(), false);
    EXPECT_EQ(received(port), "ATZ\r\nOK\r\n");
    EXPECT_EQ(port.in(com1 + uart::line_status) & uart::lsr_data_ready, 0);
    EXPECT_EQ(port.in(com1 + uart::data), 0);  // nothing more arrives
    std::filesystem::remove(file);
}

// Reads what the pseudo-terminal's other end has, waiting a little for it.
std::string read_other_end(int fd, size_t bytes) {
    std::string got;
    while (got.size() < bytes) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) != 1) break;
        char c;
        if (::read(fd, &c, 1) != 1) break;
        got += c;
    }
    return got;
}

TEST(SerialLine, APseudoTerminalCarriesBothWaysAndItsModemLinesFollowTheOtherEnd) {
    SerialConfig config;
    config.pseudo_terminal = true;
    Serial8250 port(com1, config);
    ASSERT_TRUE(port.line().is_pseudo_terminal()) << port.line().pseudo_terminal_problem();
    const uint8_t all_lines = uart::msr_cts | uart::msr_dsr | uart::msr_carrier;
    EXPECT_EQ(port.in(com1 + uart::modem_status) & all_lines, 0);  // nobody there yet

    const int other = ::open(port.line().pseudo_terminal_name().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    EXPECT_EQ(port.in(com1 + uart::modem_status) & all_lines, all_lines);
    ASSERT_EQ(::write(other, "hi\r", 3), 3);
    std::string got;
    for (int tries = 0; tries < 200 && got.size() < 3; ++tries) {
        got += received(port);
        if (got.size() < 3) ::usleep(5000);
    }
    EXPECT_EQ(got, "hi\r");  // unchanged: no CR to LF, no echo
    for (const char c : std::string("ok\r\n")) port.out(com1 + uart::data, uint8_t(c));
    EXPECT_EQ(read_other_end(other, 4), "ok\r\n");
    EXPECT_EQ(received(port), "");  // what was sent does not come back

    ::close(other);
    EXPECT_EQ(port.in(com1 + uart::modem_status) & all_lines, 0);
}

}  // namespace
}  // namespace qbkit::platform
