// Devices behind the I/O ports: CRT status, port 61h with PIT channel 2 (the
// speaker), the 8250 serial adapters and the printer.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/bda.h"
#include "platform/config.h"
#include "platform/pc.h"
#include "platform/serial_line.h"

namespace qbkit::platform {

// CRT status register at CRTC base + 6; bit 0 = display retrace.
class CrtStatus : public PortDevice {
  public:
    // What the timed model reads the time from: the monotonic clock, or a
    // test's own.
    using TimeSource = std::function<std::chrono::steady_clock::time_point()>;

    explicit CrtStatus(RetraceModel model, TimeSource now = std::chrono::steady_clock::now);
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;
    // counted model: how many reads bit 0 keeps one value
    static constexpr int counted_reads_per_phase = 2;
    static constexpr int counted_phases_per_frame = 16;  // an odd phase last: a retrace
    // timed model: lines at about 15.7 kHz, the last fifth of each in
    // horizontal retrace; 262 lines a frame, the last 62 of them in vertical
    // retrace, which bit 3 reports and bit 0 includes.
    static constexpr double line_hz = 15700.0;
    static constexpr int lines_per_frame = 262;
    static constexpr int visible_lines = 200;
    static constexpr double visible_part_of_line = 0.8;
    static constexpr uint8_t vertical_retrace = 0x08;
    // Called by the timed model's reads once a frame, as a new frame starts,
    // so that a program drawing in step with the retrace has its screen shown.
    void set_frame_hook(std::function<void()> hook) { frame_hook_ = std::move(hook); }

  private:
    uint8_t counted_status();
    uint8_t timed_status();

    RetraceModel model_;
    uint64_t reads_ = 0;
    TimeSource now_;
    std::chrono::steady_clock::time_point start_;
    std::function<void()> frame_hook_;
    uint64_t frame_ = 0;  // the frame of the last read
};

// Port 61h and the PIT (channel 2 drives the speaker).
class SystemPort : public PortDevice {
  public:
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;
    static constexpr double pit_hz = 1193182.0;
    // The speaker sounds while both gate bits of 61h are set.
    bool speaker_on() const;
    double speaker_hz() const;  // from the channel 2 divisor (0 = 65536)
    // Told whenever the speaker starts, stops or changes pitch.
    void on_speaker_change(std::function<void(bool on, double hz)> listener);

  private:
    void notify();

    uint8_t control_ = sysb::keyboard_clock;  // port 61h
    uint8_t access_mode_ = 3;                 // channel 2: 1 low byte, 2 high byte, 3 low then high
    bool high_next_ = false;                  // the next low/high write is the high byte
    bool read_high_next_ = false;
    uint8_t pending_low_ = 0;
    uint16_t divisor_ = 0;
    bool last_on_ = false;
    double last_hz_ = 0;
    std::function<void(bool on, double hz)> listener_;
};

// Whether a host errno says a write found no room: a full disk, a quota,
// the file-size limit (SIGXFSZ is ignored, so the write fails with EFBIG).
// DOS cuts such a write short, which BASIC reports as Disk full.
bool no_room(int host_error);

// A host file that receives a device's output as it is written, so that
// nothing printed or sent is lost however the program ends.
class OutputFile {
  public:
    OutputFile() = default;
    // Creates (or empties) the file; an empty path is no file.
    explicit OutputFile(const std::filesystem::path& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // A file was named and cannot be written.
    bool failed() const { return failed_; }
    // Why it could not be opened ("" when it was, or none was named).
    const std::string& problem() const { return problem_; }
    // The errno of the first write that failed (0 for none, or when the
    // file could not be created at all).
    int error() const { return error_; }
    bool out_of_room() const { return no_room(error_); }
    // False when the file refused the bytes, now or before.
    bool write(std::string_view bytes);

  private:
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
    std::string problem_;
};

// An 8250 UART at 3F8h or 2F8h.
class Serial8250 : public PortDevice {
  public:
    explicit Serial8250(uint16_t base, const SerialConfig& config = {});
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;
    uint16_t divisor() const;  // latched while line control bit 7 was set
    uint8_t line_control() const;
    uint8_t modem_control() const;         // bit 0 DTR
    void set_modem_status(uint8_t value);  // what +6 reads, bit 7 carrier detect
    // The far end: a transmit file, received bytes, a pseudo-terminal.
    const SerialLine& line() const { return line_; }
    SerialLine& line() { return line_; }
    uint16_t base() const { return base_; }

  private:
    bool dlab() const;
    uint8_t modem_status();

    uint16_t base_;
    SerialLine line_;
    bool modem_status_set_ = false;  // set_modem_status() rules over the line
    uint16_t divisor_ = 0;
    uint8_t interrupt_enable_ = 0;
    uint8_t line_control_ = 0;
    uint8_t modem_control_ = 0;
    uint8_t modem_status_ = 0;
    uint8_t scratch_ = 0;
};

// The printer: INT 05h and writes to its data port end up here.
class Printer : public PortDevice {
  public:
    explicit Printer(const std::filesystem::path& file = {});
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;
    // False when the printer file refused the text; the status port then
    // shows an error.
    bool print(std::string_view text);
    const std::string& output() const;  // everything printed so far
    const OutputFile& file() const { return file_; }

  private:
    OutputFile file_;
    uint8_t data_ = 0;
    uint8_t control_ = 0;
    std::string output_;
};

}  // namespace qbkit::platform
