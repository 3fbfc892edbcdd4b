// Devices behind the I/O ports: CRT status, port 61h and PIT channel 2, the
// 8250 serial adapters and the printer.
#include "platform/devices.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_folder.h"
#include "platform/uart.h"

namespace qbkit::platform {

// --- CRT status

CrtStatus::CrtStatus(RetraceModel model, TimeSource now)
    : model_(model), now_(std::move(now)), start_(now_()) {}

uint8_t CrtStatus::in(uint16_t) {
    return model_ == RetraceModel::counted ? counted_status() : timed_status();
}

void CrtStatus::out(uint16_t, uint8_t) {}  // read-only register

// Every so many retraces is a vertical one, so that a wait for bit 3 ends.
uint8_t CrtStatus::counted_status() {
    const uint64_t phase = reads_++ / counted_reads_per_phase;
    const bool retrace = phase % 2 == 1;
    const bool vertical = phase % counted_phases_per_frame == counted_phases_per_frame - 1;
    return uint8_t((retrace ? video::status_retrace : 0) | (vertical ? vertical_retrace : 0));
}

uint8_t CrtStatus::timed_status() {
    const std::chrono::duration<double> since = now_() - start_;
    const double lines = since.count() * line_hz;
    const auto line = static_cast<uint64_t>(lines);
    if (const uint64_t frame = line / lines_per_frame; frame != frame_) {
        frame_ = frame;
        if (frame_hook_) frame_hook_();
    }
    const bool vertical = int(line % lines_per_frame) >= visible_lines;
    const bool horizontal = lines - double(line) >= visible_part_of_line;
    return uint8_t((vertical ? vertical_retrace : 0) |
                   (vertical || horizontal ? video::status_retrace : 0));
}

// --- port 61h and PIT channel 2

namespace {

constexpr uint8_t speaker_gates = sysb::timer2_gate | sysb::speaker_data;
constexpr uint8_t pit_channel_2_select = 2;
enum : uint8_t { latch_command = 0, low_only = 1, high_only = 2, low_then_high = 3 };

}  // namespace

uint8_t SystemPort::in(uint16_t port) {
    switch (port) {
        case port::system_b:
            return control_;
        case port::pit_channel2: {
            const bool high =
                access_mode_ == high_only || (access_mode_ == low_then_high && read_high_next_);
            if (access_mode_ == low_then_high) read_high_next_ = !read_high_next_;
            return high ? Regs::hi(divisor_) : Regs::lo(divisor_);
        }
        default:
            return 0xFF;  // the control word cannot be read back
    }
}

void SystemPort::out(uint16_t port, uint8_t value) {
    switch (port) {
        case port::system_b:
            control_ = value;
            break;
        case port::pit_control:
            if (value >> 6 != pit_channel_2_select || ((value >> 4) & 3) == latch_command) return;
            access_mode_ = (value >> 4) & 3;
            high_next_ = read_high_next_ = false;
            return;
        case port::pit_channel2:
            if (access_mode_ == low_only) {
                divisor_ = value;
            } else if (access_mode_ == high_only) {
                divisor_ = uint16_t(value << 8);
            } else if (!high_next_) {
                pending_low_ = value;
                high_next_ = true;
                return;  // the count loads with its high byte
            } else {
                divisor_ = uint16_t(value << 8 | pending_low_);
                high_next_ = false;
            }
            break;
        default:
            return;
    }
    notify();
}

bool SystemPort::speaker_on() const {
    return (control_ & speaker_gates) == speaker_gates;
}

double SystemPort::speaker_hz() const {
    constexpr double full_count = 65536.0;
    return pit_hz / (divisor_ == 0 ? full_count : double(divisor_));
}

void SystemPort::on_speaker_change(std::function<void(bool on, double hz)> listener) {
    listener_ = std::move(listener);
}

void SystemPort::notify() {
    const bool on = speaker_on();
    const double hz = speaker_hz();
    if (on == last_on_ && (!on || hz == last_hz_)) return;
    last_on_ = on;
    last_hz_ = hz;
    if (listener_) listener_(on, hz);
}

// --- output files

OutputFile::OutputFile(const std::filesystem::path& path) {
    if (path.empty()) return;
    fd_ = open_output_file(path.string(), problem_);
    failed_ = fd_ < 0;
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Straight to the file, unbuffered: a device writes little at a time, and
// what it wrote must be there even after a forced exit.
bool no_room(int host_error) {
    return host_error == ENOSPC || host_error == EDQUOT || host_error == EFBIG;
}

bool OutputFile::write(std::string_view bytes) {
    if (failed_) return false;
    if (fd_ < 0 || write_all(fd_, bytes)) return true;
    failed_ = true;
    error_ = errno;
    return false;
}

// --- 8250 UART

Serial8250::Serial8250(uint16_t base, const SerialConfig& config) : base_(base), line_(config) {}

// CTS, DSR and carrier while the far end is there: the configured carrier,
// or a program at the pseudo-terminal's other end.
uint8_t Serial8250::modem_status() {
    if (modem_status_set_) return modem_status_;
    return line_.partner_present() ? uint8_t(uart::msr_cts | uart::msr_dsr | uart::msr_carrier)
                                   : uint8_t(0);
}

bool Serial8250::dlab() const {
    return line_control_ & uart::lcr_divisor_latch;
}

uint8_t Serial8250::in(uint16_t port) {
    switch (uint16_t(port - base_)) {
        case uart::data:
            return dlab() ? Regs::lo(divisor_) : line_.take_received();
        case uart::interrupt_enable:
            return dlab() ? Regs::hi(divisor_) : interrupt_enable_;
        case uart::interrupt_id:
            return uart::iir_none_pending;
        case uart::line_control:
            return line_control_;
        case uart::modem_control:
            return modem_control_;
        case uart::line_status:
            return uint8_t(
                (line_.ready_to_send() ? uart::lsr_holding_empty | uart::lsr_shift_empty : 0) |
                (line_.has_received() ? uart::lsr_data_ready : 0));
        case uart::modem_status:
            return modem_status();
        case uart::scratch:
            return scratch_;
        default:
            return 0xFF;
    }
}

void Serial8250::out(uint16_t port, uint8_t value) {
    switch (uint16_t(port - base_)) {
        case uart::data:
            if (dlab())
                divisor_ = Regs::with_lo(divisor_, value);
            else
                line_.send(value);
            break;
        case uart::interrupt_enable:
            if (dlab())
                divisor_ = Regs::with_hi(divisor_, value);
            else
                interrupt_enable_ = value & 0x0F;
            break;
        case uart::line_control:
            line_control_ = value;
            break;
        case uart::modem_control:
            modem_control_ = value & uart::mcr_bits;
            break;
        case uart::scratch:
            scratch_ = value;
            break;
        default:
            break;  // status registers are read-only
    }
}

uint16_t Serial8250::divisor() const {
    return divisor_;
}
uint8_t Serial8250::line_control() const {
    return line_control_;
}
uint8_t Serial8250::modem_control() const {
    return modem_control_;
}
void Serial8250::set_modem_status(uint8_t value) {
    modem_status_ = value;
    modem_status_set_ = true;
}

// --- printer

namespace {

constexpr uint8_t printer_ready = 0xD8;     // not busy, no acknowledge, selected, no error
constexpr uint8_t printer_no_error = 0x08;  // status bit 3, low on an error
constexpr uint8_t control_unused_bits = 0xE0;

}  // namespace

Printer::Printer(const std::filesystem::path& file) : file_(file) {}

uint8_t Printer::in(uint16_t port) {
    switch (port - port::lpt1) {
        case 0:
            return data_;
        case 1:
            return file_.failed() ? uint8_t(printer_ready & ~printer_no_error) : printer_ready;
        default:
            return uint8_t(control_ | control_unused_bits);
    }
}

void Printer::out(uint16_t port, uint8_t value) {
    switch (port - port::lpt1) {
        case 0:
            data_ = value;
            print(std::string_view(reinterpret_cast<const char*>(&value), 1));
            break;
        case 2:
            control_ = value & uint8_t(~control_unused_bits);
            break;
        default:
            break;  // the status register is read-only
    }
}

bool Printer::print(std::string_view text) {
    output_ += text;
    return file_.write(text);
}

const std::string& Printer::output() const {
    return output_;
}

}  // namespace qbkit::platform
