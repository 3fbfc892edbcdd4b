// The INT 21h dispatcher and the functions that need no files: program
// segment prefix and environment, console, date and time, version, vectors,
// drives and free space.
#include "platform/dos.h"

#include <fcntl.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <system_error>

#include "platform/bda.h"
#include "platform/clock.h"
#include "platform/exit.h"
#include "platform/interrupts.h"
#include "platform/pc.h"
#include "platform/text.h"

namespace qbkit::platform {

namespace fs = std::filesystem;
using ascii::bel, ascii::cr, ascii::lf, ascii::tab;
constexpr uint8_t bs = ascii::backspace;

namespace {

// clang-format off
constexpr uint8_t  string_end = '$';                // end of a 09h string
constexpr uint16_t max_console_string = 0xFFFF;     // 09h gives up after a segment
constexpr int      tab_columns = 8;
constexpr uint8_t  last_drive_default = 5;          // LASTDRIVE=E
constexpr uint16_t bytes_per_sector = 512;
constexpr uint16_t max_clusters = 0xFFFF;
constexpr uint16_t max_sectors_per_cluster = 64;    // 32 KiB clusters: 65535 of them stay under 2 GiB
constexpr uint16_t bad_drive = 0xFFFF;
constexpr int      first_year = 1980, last_year = 2099;
constexpr uint8_t  date_time_invalid = 0xFF;
constexpr uint16_t psp_top_of_memory = 0x02;        // word: first segment beyond the program
constexpr uint16_t psp_environment = 0x2C;          // word: environment segment
constexpr uint16_t psp_dos_call = 0x50;             // INT 21h, RETF
constexpr uint16_t psp_fcb1 = 0x5C, psp_fcb2 = 0x6C;
constexpr uint16_t psp_bytes = 0x100;
constexpr size_t   max_command_tail = 126;
constexpr uint16_t paragraphs_per_kb = 64;
constexpr uint16_t environment_strings_follow = 1;  // the word before the program name
constexpr std::string_view default_program = "PROGRAM.EXE";
constexpr uint8_t  direct_input = 0xFF;             // 06h: DL asking for a key
constexpr uint8_t  key_waiting = 0xFF;              // 0Bh: AL when a key is there
// clang-format on

// Whether a function names or looks at files and folders (every one from
// 36h on), so that what handles hold back must be on the disk first; a
// handle's own read and write settle only what they need.
bool looks_at_files(uint8_t function) {
    return function >= int21::free_space && function != int21::read && function != int21::write;
}

}  // namespace

Dos::Dos(Pc& pc) : pc_(pc) {
    const PcConfig& config = pc.config();
    for (const auto& d : config.drives) {
        std::error_code error;
        fs::path root = fs::canonical(d.folder, error);
        if (error || !fs::is_directory(root, error)) continue;  // no folder, no drive
        HostFd root_fd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!root_fd) continue;
        drives_.push_back(Drive{char(std::toupper(static_cast<unsigned char>(d.letter))), root,
                                std::move(root_fd), ""});
    }
    current_drive_ = char(std::toupper(static_cast<unsigned char>(config.current_drive)));
    if (!drive(current_drive_) && !drives_.empty()) current_drive_ = drives_.front().letter;
    program_name_ = std::string(1, current_drive_) + ":\\" + std::string(default_program);
    open_standard_handles();
    dta_segment_ = memory_map::psp_segment;
    dta_offset_ = memory_map::psp_command_tail;
    write_psp();
    write_environment();
}

Dos::~Dos() {
    close_all();
}

void Dos::fail(Regs& r, uint16_t error) {
    r.ax = error;
    r.cf = true;
}

void Dos::service(Regs& r) {
    r.cf = false;
    if (looks_at_files(r.ah())) settle_all();
    switch (r.ah()) {
        case int21::terminate:
            throw ProgramExit{0, ""};
        case int21::input_with_echo:
            r.set_al(read_key(true));
            break;
        case int21::output:
            console_out(r.dl());
            break;
        case int21::direct_console:
            direct_console(r);
            break;
        case int21::raw_input:      // console input, no echo, no Ctrl-C check
        case int21::input_no_echo:  // console input, no echo
            r.set_al(read_key(false));
            break;
        case int21::print_string:
            console_string(r);
            break;
        case int21::buffered_input:
            buffered_input(r);
            break;
        case int21::input_status:
            r.set_al(key_ready() ? key_waiting : 0);
            break;
        case int21::select_drive:
            select_drive(r);
            break;
        case int21::current_drive:
            r.set_al(uint8_t(current_drive_ - 'A'));
            break;
        case int21::set_transfer_area:
            dta_segment_ = r.ds;
            dta_offset_ = r.dx;
            break;
        case int21::set_vector:  // set interrupt vector (the table only)
            pc_.memory().write16(0, uint16_t(r.al() * 4), r.dx);
            pc_.memory().write16(0, uint16_t(r.al() * 4 + 2), r.ds);
            break;
        case int21::get_date:
            date(r);
            break;
        case int21::set_date:
            set_date(r);
            break;
        case int21::get_time:
            time(r);
            break;
        case int21::set_time:
            set_time(r);
            break;
        case int21::get_transfer_area:
            r.es = dta_segment_;
            r.bx = dta_offset_;
            break;
        case int21::version:
            version(r);
            break;
        case int21::get_vector:
            r.bx = pc_.memory().read16(0, uint16_t(r.al() * 4));
            r.es = pc_.memory().read16(0, uint16_t(r.al() * 4 + 2));
            break;
        case int21::free_space:
            free_space(r);
            break;
        case int21::make_directory:
            make_directory(r);
            break;
        case int21::remove_directory:
            remove_directory(r);
            break;
        case int21::change_directory:
            change_directory(r);
            break;
        case int21::create:  // create or truncate
            create(r);
            break;
        case int21::open:
            open(r);
            break;
        case int21::close:
            close(r);
            break;
        case int21::read:
            read(r);
            break;
        case int21::write:
            write(r);
            break;
        case int21::remove:  // delete
            remove(r);
            break;
        case int21::move_pointer:
            seek(r);
            break;
        case int21::attributes:  // get / set attributes
            file_attributes(r);
            break;
        case int21::device_control:
            device_control(r);
            break;
        case int21::current_directory:
            current_directory(r);
            break;
        case int21::exit:  // terminate with a status
            throw ProgramExit{r.al(), ""};
        case int21::find_first:
            find_first(r);
            break;
        case int21::find_next:
            find_next(r);
            break;
        case int21::rename:
            rename(r);
            break;
        case int21::file_date_time:  // get / set file date and time
            file_date_time(r);
            break;
        case int21::create_new:
            create_new(r);
            break;
        case int21::lock_region:
            lock_region(r);
            break;
        default:
            unknown(r);
            break;
    }
}

void Dos::unknown(Regs& r) {
    pc_.unhandled(int21::vector, r);
    fail(r, dos_error::invalid_function);
}

// ---------------------------------------------------------------- PSP and environment

void Dos::write_psp() {
    Memory& memory = pc_.memory();
    const uint16_t psp = memory_map::psp_segment;
    memory.fill(psp, 0, psp_bytes, 0);
    memory.write8(psp, 0, 0xCD);  // INT 20h, where a program may jump to end
    memory.write8(psp, 1, 0x20);
    memory.write16(psp, psp_top_of_memory,
                   uint16_t(pc_.config().conventional_kb * paragraphs_per_kb));
    memory.write16(psp, psp_environment, memory_map::dos_environment_segment);
    const std::array<uint8_t, 3> dos_call{0xCD, 0x21, 0xCB};
    memory.write_bytes(psp, psp_dos_call, dos_call);
    for (uint16_t fcb : {psp_fcb1, psp_fcb2}) memory.fill(psp, uint16_t(fcb + 1), 11, ' ');

    const std::string& tail = pc_.config().command_tail;
    size_t count = std::min(tail.size(), max_command_tail);
    memory.write8(psp, memory_map::psp_command_tail, uint8_t(count));
    for (size_t i = 0; i < count; ++i)
        memory.write8(psp, uint16_t(memory_map::psp_command_tail + 1 + i), uint8_t(tail[i]));
    memory.write8(psp, uint16_t(memory_map::psp_command_tail + 1 + count), cr);
}

void Dos::write_environment() {
    // NAME=VALUE\0 ... \0, then (from DOS 3 on) the word 0001h and the
    // program's name; strings that would not fit in the block are left out whole.
    std::string tail;
    if (pc_.config().dos_major >= 3) {
        tail += char(environment_strings_follow);
        tail += '\0';
        tail += program_name_;
        tail += '\0';
    }
    const size_t room = memory_map::dos_environment_bytes - 1 - tail.size();
    std::string block;
    for (const auto& entry : pc_.config().environment) {
        if (block.size() + entry.size() + 1 > room) continue;
        block += entry;
        block += '\0';
    }
    block += '\0';
    block += tail;
    Memory& memory = pc_.memory();
    memory.fill(memory_map::dos_environment_segment, 0, memory_map::dos_environment_bytes, 0);
    memory.write_bytes(memory_map::dos_environment_segment, 0,
                       std::span(reinterpret_cast<const uint8_t*>(block.data()), block.size()));
}

void Dos::set_program_name(std::string_view dos_name) {
    program_name_ = dos_name.substr(0, max_path);
    write_environment();
}

// ---------------------------------------------------------------- console

bool Dos::key_ready() {
    if (pending_scan_) return true;
    Regs k;
    k.set_ah(int16::key_status);
    pc_.interrupt(int16::vector, k);
    return !k.zf;
}

uint16_t Dos::bios_key() {
    Regs k;
    k.set_ah(int16::read_key);
    pc_.interrupt(int16::vector, k);
    return k.ax;
}

uint8_t Dos::read_key(bool echo) {
    if (pending_scan_) {
        uint8_t scan = *pending_scan_;
        pending_scan_.reset();
        return scan;
    }
    uint16_t key = bios_key();
    uint8_t character = Regs::lo(key);
    if (character == 0) {
        pending_scan_ = Regs::hi(key);  // an extended key: its scan code comes next
    } else if (echo) {
        console_out(character);
    }
    return character;
}

void Dos::direct_console(Regs& r) {
    if (r.dl() != direct_input) {
        console_raw(r.dl());  // raw: no tab expansion
        r.set_al(r.dl());
        return;
    }
    r.zf = !key_ready();
    r.set_al(r.zf ? 0 : read_key(false));
}

uint8_t Dos::active_page() const {
    return BiosDataView(pc_.memory()).active_page();
}

void Dos::console_out(uint8_t c, bool copy) {
    if (c != tab) return console_raw(c, copy);
    // Spaces up to the next tab stop, as DOS expands them.
    const BiosDataView data(pc_.memory());
    do {
        console_raw(' ', copy);
    } while (Regs::lo(data.cursor_position(active_page())) % tab_columns != 0);
}

void Dos::console_raw(uint8_t c, bool copy) {
    Regs v;
    v.set_ah(int10::teletype);
    v.set_al(c);
    v.set_bh(active_page());
    pc_.interrupt(int10::vector, v);
    if (copy && (c == lf || c >= ' ')) {
        const char text = char(c);
        pc_.console_text(std::string_view(&text, 1));
    }
}

void Dos::console_string(Regs& r) {
    for (uint16_t i = 0; i < max_console_string; ++i) {
        uint8_t c = pc_.memory().read8(r.ds, uint16_t(r.dx + i));
        if (c == string_end) break;
        console_out(c);
    }
    r.set_al(string_end);
}

std::string Dos::read_line(size_t max_chars) {
    // The echo is shown as typed; the frontend gets the finished line.
    std::string line;
    for (;;) {
        uint16_t key = bios_key();
        uint8_t c = Regs::lo(key);
        if (c == cr) {
            console_out(cr, false);
            pc_.console_text(line);
            return line;
        }
        if (c == 0) continue;  // extended keys do not edit a DOS line
        if (c == bs) {
            if (line.empty()) continue;
            line.pop_back();
            for (uint8_t rub : {bs, uint8_t(' '), bs}) console_out(rub, false);
        } else if (line.size() < max_chars) {
            line += char(c);
            console_out(c, false);
        } else {
            console_out(bel, false);
        }
    }
}

void Dos::buffered_input(Regs& r) {
    Memory& memory = pc_.memory();
    uint8_t size = memory.read8(r.ds, r.dx);
    if (size == 0) return;
    std::string line = read_line(size - 1u);
    memory.write8(r.ds, uint16_t(r.dx + 1), uint8_t(line.size()));
    for (size_t i = 0; i < line.size(); ++i)
        memory.write8(r.ds, uint16_t(r.dx + 2 + i), uint8_t(line[i]));
    memory.write8(r.ds, uint16_t(r.dx + 2 + line.size()), cr);
}

uint16_t Dos::console_read(std::span<uint8_t> out) {
    if (console_input_.empty()) {
        console_input_ = read_line(max_console_line) + "\r\n";
        console_out(lf);
    }
    size_t count = std::min(out.size(), console_input_.size());
    std::copy_n(console_input_.begin(), count, out.begin());
    console_input_.erase(0, count);
    return uint16_t(count);
}

// ---------------------------------------------------------------- date, time, version

void Dos::date(Regs& r) {
    LocalDateTime now = pc_.clock().now();
    using namespace std::chrono;
    const year_month_day day{year{now.year}, month{unsigned(now.month)},
                             std::chrono::day{unsigned(now.day)}};
    r.cx = uint16_t(now.year);
    r.set_dh(uint8_t(now.month));
    r.set_dl(uint8_t(now.day));
    r.set_al(uint8_t(weekday{sys_days{day}}.c_encoding()));
}

void Dos::set_date(Regs& r) {
    using namespace std::chrono;
    const year_month_day day{year{r.cx}, month{r.dh()}, std::chrono::day{r.dl()}};
    if (!day.ok() || r.cx < first_year || r.cx > last_year) {
        r.set_al(date_time_invalid);
        return;
    }
    pc_.clock().set_date(r.cx, r.dh(), r.dl());
    r.set_al(0);
}

void Dos::time(Regs& r) {
    LocalDateTime now = pc_.clock().now();
    r.set_ch(uint8_t(now.hour));
    r.set_cl(uint8_t(now.minute));
    r.set_dh(uint8_t(now.second));
    r.set_dl(uint8_t(now.hundredths));
}

void Dos::set_time(Regs& r) {
    if (r.ch() > 23 || r.cl() > 59 || r.dh() > 59 || r.dl() > 99) {
        r.set_al(date_time_invalid);
        return;
    }
    pc_.clock().set_time(r.ch(), r.cl(), r.dh(), r.dl());
    r.set_al(0);
}

void Dos::version(Regs& r) {
    const PcConfig& config = pc_.config();
    // DOS 1 knew no version function and left AL at 0.
    r.ax = config.dos_major < 2 ? 0 : uint16_t(config.dos_minor << 8 | config.dos_major);
    r.bx = 0;  // OEM 0 (IBM), no serial number
    r.cx = 0;
}

// ---------------------------------------------------------------- drives

void Dos::select_drive(Regs& r) {
    char letter = char('A' + r.dl());
    if (drive(letter)) current_drive_ = letter;
    uint8_t last = last_drive_default;
    for (const auto& d : drives_) last = std::max(last, uint8_t(d.letter - 'A' + 1));
    r.set_al(last);
}

FreeSpace free_space_figures(uint64_t capacity_bytes, uint64_t available_bytes) {
    uint64_t sectors_per_cluster = 1;
    auto clusters = [&](uint64_t bytes) {
        return bytes / (bytes_per_sector * sectors_per_cluster);
    };
    while (clusters(capacity_bytes) > max_clusters && sectors_per_cluster < max_sectors_per_cluster)
        sectors_per_cluster *= 2;
    FreeSpace figures;
    figures.sectors_per_cluster = uint16_t(sectors_per_cluster);
    figures.total_clusters = uint16_t(std::min<uint64_t>(clusters(capacity_bytes), max_clusters));
    figures.free_clusters =
        uint16_t(std::min<uint64_t>(clusters(available_bytes), figures.total_clusters));
    figures.bytes_per_sector = bytes_per_sector;
    return figures;
}

void Dos::free_space(Regs& r) {
    const Drive* d = drive_of(r.dl());
    struct statvfs space {};
    if (!d || ::fstatvfs(d->root_fd.get(), &space) != 0) {
        r.ax = bad_drive;
        return;
    }
    const FreeSpace figures = free_space_figures(uint64_t(space.f_blocks) * space.f_frsize,
                                                 uint64_t(space.f_bavail) * space.f_frsize);
    r.ax = figures.sectors_per_cluster;
    r.bx = figures.free_clusters;
    r.cx = figures.bytes_per_sector;
    r.dx = figures.total_clusters;
}

}  // namespace qbkit::platform
