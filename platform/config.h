// What PC to model. The defaults describe a plain colour PC: 640 KB, mode 3
// (80 x 25 colour), DOS 3.30, one printer, two serial ports, no EMS, a
// two-button mouse and drive C on the current folder.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qbkit::platform {

enum class Adapter : uint8_t {
    mda,  // monochrome display adapter: segment B000h, mode 7
    cga,  // colour graphics adapter: no EGA BIOS
    ega,  // EGA-class: answers INT 10h 12h / BL=10h
    vga,  // EGA-class as well
};

enum class RetraceModel : uint8_t {
    counted,  // deterministic: bit 0 of the status register flips every few reads
    timed,    // horizontal retrace at about 15.7 kHz from a monotonic clock
};

// A local date and time of day, as the virtual clock starts from.
struct LocalDateTime {
    int year = 1980, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

enum class ClockSource : uint8_t { real, virtual_clock };

struct DriveConfig {
    char letter = 'C';
    std::filesystem::path folder;  // the host folder that is the drive's root
};

// A serial adapter as the outside world sees it.
struct SerialConfig {
    bool carrier = false;                 // the modem status reports carrier detect
    std::filesystem::path transmit_file;  // receives what is sent; empty: sent nowhere
    std::filesystem::path receive_file;   // bytes the port receives, in order; empty: none
    bool pseudo_terminal = false;         // both ways through a host pseudo-terminal
};

struct PcConfig {
    Adapter adapter = Adapter::vga;
    uint16_t columns = 80;  // 80 or 40 on colour adapters
    uint16_t conventional_kb = 640;
    uint16_t extended_kb = 0;
    std::optional<uint16_t> ems_total_pages;  // EMS manager installed when set
    uint16_t ems_free_pages = 0;
    int mouse_buttons = 2;  // 0: no mouse driver; 2 or 3
    int printers = 1;
    int serial_ports = 2;
    std::filesystem::path printer_file;  // receives what is printed; empty: kept in memory only
    std::array<SerialConfig, 2> serial;  // COM1, COM2
    bool game_port = false;
    uint8_t dos_major = 3, dos_minor = 30;
    std::vector<DriveConfig> drives{{'C', std::filesystem::current_path()}};
    char current_drive = 'C';
    ClockSource clock = ClockSource::real;
    LocalDateTime clock_start;  // for the virtual clock
    RetraceModel retrace = RetraceModel::counted;
    uint32_t statements_per_second = 0;    // the run's modelled pace; 0: as fast as the host
    std::vector<std::string> environment;  // NAME=VALUE, the program's DOS environment
    std::string command_tail;              // what follows the program name
};

}  // namespace qbkit::platform
