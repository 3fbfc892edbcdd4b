// BASIC's own devices in OPEN: SCRN:, CONS:, KYBD:, LPT1: to LPT3: and
// COM1: to COM4:. The screen and the keyboard go through the console, a
// printer through DOS's device, a serial port through its 8250's ports as
// the run time programs it: divisor, line control, modem control, and each
// character into the transmit register once it is empty.
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <vector>

#include "host/console.h"
#include "host/file_handles.h"
#include "host/files.h"
#include "host/host.h"
#include "host/runtime.h"
#include "host/text.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/uart.h"

namespace qbkit::host {

namespace {

namespace uart = platform::uart;
constexpr int polls_before_timeout = 65536;  // of the transmit register
// How long a read of a serial port waits for a byte, on the program's clock,
// and how long it rests between looks.
constexpr std::chrono::seconds serial_receive_patience{10};
constexpr std::chrono::milliseconds serial_receive_rest{10};

// QuickBASIC's defaults: 300 baud, even parity, 7 data bits, 1 stop bit.
struct SerialSettings {
    uint32_t speed = 300;
    uint8_t parity_bits = uart::lcr_even_parity;
    int data_bits = 7;
    bool two_stop = false;
    bool line_feeds = false;  // LF: a line feed after each CR
};

// clang-format off
struct Parity { char letter; uint8_t bits; };
constexpr std::array<Parity, 5> parities{{
    {'N', 0},                      {'O', uart::lcr_odd_parity},   {'E', uart::lcr_even_parity},
    {'M', uart::lcr_mark_parity},  {'S', uart::lcr_space_parity},
}};
constexpr std::array<uint32_t, 11> speeds{75, 110, 150, 300, 600, 1200, 1800, 2400, 4800, 9600, 19200};
// The options after the four settings; a number may follow each but the last four.
constexpr std::array<std::string_view, 11> serial_options{
    "RS", "CS", "DS", "CD", "OP", "RB", "TB", "LF", "PE", "ASC", "BIN"};
// clang-format on

[[noreturn]] void bad_name() {
    throw BasicError{basic_error::bad_file_name};
}

std::vector<std::string_view> comma_separated(std::string_view text) {
    std::vector<std::string_view> parts;
    for (size_t at = 0;;) {
        const size_t comma = text.find(',', at);
        std::string_view part = text.substr(at, comma - at);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        parts.push_back(part);
        if (comma == std::string_view::npos) return parts;
        at = comma + 1;
    }
}

bool all_digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

uint32_t number_of(std::string_view text) {
    uint32_t n = 0;
    if (text.empty() || !all_digits(text) ||
        std::from_chars(text.data(), text.data() + text.size(), n).ec != std::errc{})
        bad_name();
    return n;
}

// "9600,N,8,1,RS,CS0,LF": an empty setting keeps its default; an empty
// option is left out.
SerialSettings serial_settings(std::string_view text) {
    SerialSettings s;
    const std::vector<std::string_view> parts = comma_separated(text);
    const auto given = [&](size_t i) { return i < parts.size() && !parts[i].empty(); };
    if (given(0)) {
        s.speed = number_of(parts[0]);
        if (std::find(speeds.begin(), speeds.end(), s.speed) == speeds.end()) bad_name();
    }
    if (given(1)) {
        const auto p = std::find_if(parities.begin(), parities.end(), [&](const Parity& x) {
            return parts[1] == std::string_view(&x.letter, 1);
        });
        if (p == parities.end()) bad_name();
        s.parity_bits = p->bits;
    }
    if (given(2)) {
        s.data_bits = int(number_of(parts[2]));
        if (s.data_bits < 5 || s.data_bits > 8) bad_name();
    }
    if (given(3)) {
        if (parts[3] != "1" && parts[3] != "1.5" && parts[3] != "2") bad_name();
        s.two_stop = parts[3] != "1";
    }
    for (size_t i = 4; i < parts.size(); ++i) {
        const std::string_view option = parts[i];
        if (option.empty()) continue;  // "9600,N,8,1,": an empty option is none
        const auto known = std::find_if(serial_options.begin(), serial_options.end(),
                                        [&](std::string_view o) { return option.starts_with(o); });
        if (known == serial_options.end()) bad_name();
        const std::string_view rest = option.substr(known->size());
        if (!rest.empty() && (size_t(known - serial_options.begin()) >= 7 || !all_digits(rest)))
            bad_name();
        if (*known == "LF") s.line_feeds = true;
    }
    return s;
}

// "COM1" and the like: the device word and its number (0 when it has none).
struct DeviceName {
    std::string_view word;
    int index = 0;
};

DeviceName device_name(std::string_view upper_word) {
    for (const std::string_view word : {"SCRN", "CONS", "KYBD"})
        if (upper_word == word) return {word, 0};
    for (const std::string_view word : {"LPT", "COM"}) {
        if (upper_word.size() == 4 && upper_word.starts_with(word) && upper_word[3] >= '1' &&
            upper_word[3] <= (word == "LPT" ? '3' : '4'))
            return {word, upper_word[3] - '0'};
    }
    return {};
}

void refuse_mode_unless(bool allowed) {
    if (!allowed) throw BasicError{basic_error::bad_file_mode};
}

}  // namespace

bool FileTable::open_device(int number, std::string_view name, FileMode mode) {
    std::string_view trimmed = name.substr(std::min(name.find_first_not_of(' '), name.size()));
    const size_t colon = trimmed.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string upper = ascii_upper(trimmed);
    const DeviceName device = device_name(std::string_view(upper).substr(0, colon));
    if (device.word.empty()) return false;
    const std::string_view options = std::string_view(upper).substr(colon + 1);
    const platform::BiosDataView bios(host_.memory());
    const bool writes = mode != FileMode::input && mode != FileMode::binary;
    auto f = std::make_unique<OpenFile>();
    f->mode = mode;
    f->device = true;
    if (device.word == "LPT") {
        refuse_mode_unless(writes);
        if (bios.printer_port(device.index - 1) == 0)
            throw BasicError{basic_error::device_unavailable};
        f->mode = FileMode::output;
        f->handle = open_handle(upper.substr(0, colon), FileMode::output, {});
        f->width = printer_widths_[size_t(device.index - 1)];
    } else if (device.word == "COM") {
        refuse_mode_unless(mode != FileMode::binary);
        f->port = bios.serial_port(device.index - 1);
        if (f->port == 0) throw BasicError{basic_error::device_unavailable};
        const SerialSettings s = serial_settings(options);
        platform::Pc& pc = host_.pc();
        const auto divisor = uint16_t(uart::clock_hz / s.speed);
        const auto line =
            uint8_t((s.data_bits - 5) | (s.two_stop ? uart::lcr_two_stop_bits : 0) | s.parity_bits);
        pc.out(uint16_t(f->port + uart::line_control), uart::lcr_divisor_latch);
        pc.out(uint16_t(f->port + uart::data), uint8_t(divisor));
        pc.out(uint16_t(f->port + uart::divisor_high), uint8_t(divisor >> 8));
        pc.out(uint16_t(f->port + uart::line_control), line);
        pc.out(uint16_t(f->port + uart::modem_control), uint8_t(uart::mcr_dtr | uart::mcr_rts));
        f->basic = BasicDevice::serial;
        f->line_end = s.line_feeds ? "\r\n" : "\r";
        f->width = serial_widths_[size_t(device.index - 1)];
    } else {
        if (!options.empty()) bad_name();
        const bool keyboard = device.word == "KYBD";
        refuse_mode_unless(keyboard ? mode == FileMode::input || mode == FileMode::random : writes);
        f->basic = keyboard ? BasicDevice::keyboard : BasicDevice::screen;
        f->mode = keyboard ? FileMode::input : FileMode::output;
    }
    files_[size_t(number)] = std::move(f);
    return true;
}

void FileTable::set_device_width(std::string_view name, int width) {
    const std::string upper = ascii_upper(name);
    const size_t colon = upper.find(':');
    if (colon == std::string::npos || colon + 1 != upper.size()) bad_name();
    const DeviceName device = device_name(std::string_view(upper).substr(0, colon));
    if (device.word == "SCRN") return host_.runtime().console().width(width, {});
    if (device.word == "LPT")
        printer_widths_[size_t(device.index - 1)] = checked_width(width);
    else if (device.word == "COM")
        serial_widths_[size_t(device.index - 1)] = checked_width(width);
    else
        bad_name();
}

// What is written goes out at once, whole. A serial port's buffer may still
// hold the byte read last before what was written after it.
void FileTable::device_write(OpenFile& f) {
    std::string data = std::move(f.data);
    f.data.clear();
    if (f.basic == BasicDevice::serial) data.erase(0, std::min(f.pos, data.size()));
    f.pos = 0;
    if (f.basic == BasicDevice::screen) return host_.runtime().console().print(data);
    if (f.basic != BasicDevice::serial) throw BasicError{basic_error::bad_file_mode};
    platform::Pc& pc = host_.pc();
    for (const char c : data) {
        int polls = 0;
        while (!(pc.in(uint16_t(f.port + uart::line_status)) & uart::lsr_holding_empty))
            if (++polls == polls_before_timeout) throw BasicError{basic_error::device_timeout};
        pc.out(uint16_t(f.port + uart::data), uint8_t(c));
    }
    if (!data.empty()) check_serial_line(f.port);
}

// The modelled line writes what it sends to a host file; when that file
// refuses it, the text is lost, which the program hears of as it would of
// a full disk or a failing device.
void FileTable::check_serial_line(uint16_t base) {
    const platform::SerialLine* line = serial_line_at(base);
    if (!line || !line->failed()) return;
    throw BasicError{platform::no_room(line->error()) ? basic_error::disk_full
                                                      : basic_error::device_fault};
}

platform::SerialLine* FileTable::serial_line_at(uint16_t base) {
    platform::Pc& pc = host_.pc();
    for (int port = 0; port < platform::Pc::serial_adapters; ++port)
        if (pc.serial(port).base() == base) return &pc.serial(port).line();
    return nullptr;
}

// The keyboard gives one key at a time, waiting for it; a serial port one
// received byte at a time (the rest wait in the line), waiting for one with
// the clock running for at most serial_receive_patience: then Device timeout.
bool FileTable::device_read(OpenFile& f) {
    if (f.basic == BasicDevice::serial) {
        f.data.assign(1, char(received_byte(f.port)));
    } else {
        if (f.basic != BasicDevice::keyboard) throw BasicError{basic_error::device_timeout};
        f.data.assign(1, host_.runtime().console().wait_character());
    }
    f.pos = 0;
    return true;
}

uint8_t FileTable::received_byte(uint16_t base) {
    platform::Pc& pc = host_.pc();
    platform::Clock& clock = pc.clock();
    const auto since = clock.elapsed();
    while (!(pc.in(uint16_t(base + uart::line_status)) & uart::lsr_data_ready)) {
        if (clock.elapsed() - since >= serial_receive_patience)
            throw BasicError{basic_error::device_timeout};
        clock.wait(serial_receive_rest);
    }
    return pc.in(uint16_t(base + uart::data));
}

size_t FileTable::serial_waiting(const OpenFile& f) {
    platform::SerialLine* line = serial_line_at(f.port);
    return (line ? line->waiting() : 0) + (f.data.size() - std::min(f.pos, f.data.size()));
}

void FileTable::device_close(OpenFile& f) {
    if (f.basic == BasicDevice::serial) host_.pc().out(uint16_t(f.port + uart::modem_control), 0);
}

}  // namespace qbkit::host
