#include "platform/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace qbkit::platform {

namespace {

constexpr size_t read_chunk = 4096;

}  // namespace

SerialLine::SerialLine(const SerialConfig& config) : carrier_(config.carrier) {
    if (config.pseudo_terminal) open_pseudo_terminal();
    if (!config.transmit_file.empty()) {
        file_ = HostFd(open_output_file(config.transmit_file.string(), problem_));
        failed_ = !file_;
    }
    if (!config.receive_file.empty()) {
        std::ifstream in(config.receive_file, std::ios::binary);
        received_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
}

// The pseudo-terminal passes bytes unchanged both ways: its other end is
// raw (no echo, no line editing, no CR/LF translation) until a program there
// sets it otherwise.
void SerialLine::open_pseudo_terminal() {
    HostFd own(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!own || ::grantpt(own.get()) != 0 || ::unlockpt(own.get()) != 0) {
        pty_problem_ = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
        return;
    }
    const char* name = ::ptsname(own.get());
    HostFd other(name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1);
    termios raw{};
    if (!other || ::tcgetattr(other.get(), &raw) != 0) {
        pty_problem_ = std::string("cannot set up the pseudo-terminal: ") + std::strerror(errno);
        return;
    }
    ::cfmakeraw(&raw);
    ::tcsetattr(other.get(), TCSANOW, &raw);
    pty_name_ = name;
    pty_ = std::move(own);
}

bool SerialLine::ready_to_send() {
    if (!pty_) return true;
    pollfd p{pty_.get(), POLLOUT, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT);
}

void SerialLine::send(uint8_t byte) {
    const std::string_view bytes(reinterpret_cast<const char*>(&byte), 1);
    if (pty_)
        ::write(pty_.get(), bytes.data(), 1);  // nobody at the other end: it is lost, as on a wire
    // Straight to the file, unbuffered: what was sent is there even after a
    // forced exit.
    if (file_ && !failed_ && !write_all(file_.get(), bytes)) {
        failed_ = true;
        error_ = errno;
    }
}

void SerialLine::receive_arrived() {
    if (!pty_) return;
    char chunk[read_chunk];
    for (;;) {
        const ssize_t got = ::read(pty_.get(), chunk, sizeof chunk);
        if (got <= 0) return;  // nothing now (EAGAIN), or nobody at the other end (EIO)
        received_.insert(received_.end(), chunk, chunk + got);
    }
}

bool SerialLine::has_received() {
    if (received_.empty()) receive_arrived();
    return !received_.empty();
}

size_t SerialLine::waiting() {
    receive_arrived();
    return received_.size();
}

uint8_t SerialLine::take_received() {
    if (!has_received()) return 0;
    const uint8_t byte = received_.front();
    received_.pop_front();
    return byte;
}

bool SerialLine::partner_present() const {
    if (!pty_) return carrier_;
    pollfd p{pty_.get(), POLLIN, 0};
    return ::poll(&p, 1, 0) >= 0 && !(p.revents & POLLHUP);
}

}  // namespace qbkit::platform
