// The far end of a serial port: what the 8250 sends goes to it and what it
// receives comes from it. A host file that takes what is sent, a file of
// bytes to receive (a script of what a modem would say), or a host
// pseudo-terminal, both ways, whose other end a host program (screen,
// minicom) opens; its modem lines follow whether that end is open.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/config.h"
#include "platform/host_folder.h"

namespace qbkit::platform {

class SerialLine {
  public:
    explicit SerialLine(const SerialConfig& config);

    // --- sending
    // False when the line takes no byte now (a pseudo-terminal whose other
    // end reads nothing); the byte is then not sent.
    bool ready_to_send();
    // Sends one byte; a file that refuses it fails the line (failed()).
    void send(uint8_t byte);
    // A transmit file was named and refused what was sent, or could not be made.
    bool failed() const { return failed_; }
    // The errno of a refused write (0 when the file could not be made: then
    // problem() says why).
    int error() const { return error_; }
    const std::string& problem() const { return problem_; }

    // --- receiving
    // Whether a byte has arrived, and the first of them.
    bool has_received();
    uint8_t take_received();
    // How many bytes have arrived and wait to be taken.
    size_t waiting();

    // --- the modem lines
    // On a pseudo-terminal: whether a program has its other end open (CTS,
    // DSR and carrier follow it); elsewhere the configured carrier.
    bool partner_present() const;
    bool is_pseudo_terminal() const { return bool(pty_); }
    // The other end's host name ("/dev/pts/3"), for the user; or why none
    // could be made ("cannot ...") when one was asked for.
    const std::string& pseudo_terminal_name() const { return pty_name_; }
    const std::string& pseudo_terminal_problem() const { return pty_problem_; }

  private:
    void open_pseudo_terminal();
    void receive_arrived();

    bool carrier_ = false;
    HostFd file_;  // what is sent, when a file receives it
    HostFd pty_;   // the pseudo-terminal's own end
    std::string pty_name_, pty_problem_;
    std::string problem_;  // why the transmit file could not be made
    std::deque<uint8_t> received_;
    bool failed_ = false;
    int error_ = 0;
};

}  // namespace qbkit::platform
