// Reading the QBKIT_CLOCK and QBKIT_PC forms.
#include "session/settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <type_traits>

#include "platform/text.h"

namespace qbkit::session {

namespace {

constexpr int first_dos_year = 1980, last_dos_year = 2099;

// Reads `digits` decimal digits at `at`, then expects `separator` (none: '\0').
std::optional<int> field(std::string_view text, size_t& at, size_t digits, char separator) {
    if (at + digits > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < digits; ++i) {
        const char c = text[at + i];
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    at += digits;
    if (separator != '\0') {
        if (at >= text.size() || text[at] != separator) return std::nullopt;
        ++at;
    }
    return value;
}

int days_in_month(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

using ClockSetting = Setting<platform::LocalDateTime>;
using PcSetting = Setting<platform::PcConfig>;

template <typename T>
Setting<T> refused(std::string problem) {
    return {std::nullopt, std::move(problem)};
}

// --- QBKIT_PC

// A whole decimal number, nothing around it.
std::optional<int> whole_number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// clang-format off
struct AdapterName {
    std::string_view name;
    platform::Adapter adapter;
};
constexpr AdapterName adapter_names[] = {
    {"mda", platform::Adapter::mda}, {"cga", platform::Adapter::cga},
    {"ega", platform::Adapter::ega}, {"vga", platform::Adapter::vga},
};
// clang-format on
constexpr int max_ems_pages = 2048;  // 32 MB of 16 KB pages, as LIM EMS 4.0 allows
constexpr int serial_count = 2;
constexpr int max_speed = 1'000'000'000;  // statements a second

// One key=value item applied to the configuration; the problem, or "".
using Apply = std::string (*)(std::string_view value, platform::PcConfig& config);

std::string apply_adapter(std::string_view value, platform::PcConfig& config) {
    for (const auto& entry : adapter_names) {
        if (!platform::same_upper(entry.name, value)) continue;
        config.adapter = entry.adapter;
        return "";
    }
    return "the adapter is one of mda, cga, ega, vga";
}

std::string apply_columns(std::string_view value, platform::PcConfig& config) {
    const auto columns = whole_number(value);
    if (!columns || (*columns != 40 && *columns != 80)) return "the screen has 40 or 80 columns";
    config.columns = uint16_t(*columns);
    return "";
}

std::string apply_ems(std::string_view value, platform::PcConfig& config) {
    if (platform::same_upper(value, "none")) {
        config.ems_total_pages.reset();
        return "";
    }
    const size_t slash = value.find('/');
    const auto total = whole_number(value.substr(0, slash));
    const auto free =
        slash == std::string_view::npos ? total : whole_number(value.substr(slash + 1));
    if (!total || !free || *total < 0 || *total > max_ems_pages || *free < 0)
        return "EMS is none, or TOTAL/FREE pages of 16 KB (TOTAL at most " +
               std::to_string(max_ems_pages) + ")";
    if (*free > *total) return "more free EMS pages than there are";
    config.ems_total_pages = uint16_t(*total);
    config.ems_free_pages = uint16_t(*free);
    return "";
}

std::string apply_mouse(std::string_view value, platform::PcConfig& config) {
    const auto buttons = whole_number(value);
    if (!buttons || (*buttons != 0 && *buttons != 2 && *buttons != 3))
        return "the mouse has 2 or 3 buttons, or 0 for no mouse driver";
    config.mouse_buttons = *buttons;
    return "";
}

std::string apply_drive(std::string_view value, platform::PcConfig& config) {
    if (value.size() < 3 || value[1] != ':' || !std::isalpha(static_cast<unsigned char>(value[0])))
        return "a drive is given as LETTER:FOLDER";
    const char letter = char(std::toupper(static_cast<unsigned char>(value[0])));
    const std::filesystem::path folder(value.substr(2));
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return "no folder " + folder.string() + " for drive " + letter + ":";
    auto& drives = config.drives;
    const auto same = [letter](const platform::DriveConfig& d) { return d.letter == letter; };
    drives.erase(std::remove_if(drives.begin(), drives.end(), same), drives.end());
    drives.push_back({letter, folder});
    return "";
}

std::string apply_printer(std::string_view value, platform::PcConfig& config) {
    if (value.empty()) return "the printer needs a file name";
    config.printer_file = std::filesystem::path(value);
    return "";
}

// A file that receives what the port sends, or "pty": a host pseudo-terminal
// both ways.
template <int port>
std::string apply_serial_file(std::string_view value, platform::PcConfig& config) {
    if (value.empty()) return "the serial port needs a file name, or pty";
    if (platform::same_upper(value, "pty"))
        config.serial[port].pseudo_terminal = true;
    else
        config.serial[port].transmit_file = std::filesystem::path(value);
    return "";
}

// A file of the bytes the port receives, in order.
template <int port>
std::string apply_serial_input(std::string_view value, platform::PcConfig& config) {
    if (value.empty()) return "the serial port's input needs a file name";
    config.serial[port].receive_file = std::filesystem::path(value);
    return "";
}

// A count or size from `least` to `most` into the configuration's `field`.
template <auto field, int least, int most>
std::string apply_number(std::string_view value, platform::PcConfig& config) {
    const auto n = whole_number(value);
    if (!n || *n < least || *n > most)
        return "a whole number from " + std::to_string(least) + " to " + std::to_string(most);
    using Field = std::remove_reference_t<decltype(config.*field)>;
    config.*field = static_cast<Field>(*n);
    return "";
}

// The DOS version as MAJOR.MINOR, the minor number in hundredths: 3.30, 5.0.
std::string apply_dos(std::string_view value, platform::PcConfig& config) {
    constexpr int last_major = 9, last_minor = 99;
    const size_t dot = value.find('.');
    const auto major = whole_number(value.substr(0, dot));
    const auto minor =
        dot == std::string_view::npos ? std::nullopt : whole_number(value.substr(dot + 1));
    if (!major || !minor || *major < 1 || *major > last_major || *minor < 0 ||
        *minor > last_minor || value.size() - dot - 1 > 2)
        return "the DOS version is MAJOR.MINOR, 1.0 to 9.99";
    config.dos_major = uint8_t(*major);
    config.dos_minor = uint8_t(*minor);
    return "";
}

std::string apply_carrier(std::string_view value, platform::PcConfig& config) {
    const auto port = whole_number(value);
    if (!port || *port < 0 || *port > serial_count)
        return "carrier is 1 or 2 (the serial port that detects one), or 0 for neither";
    for (int i = 0; i < serial_count; ++i) config.serial[size_t(i)].carrier = *port == i + 1;
    return "";
}

// clang-format off
struct SettingKey {
    std::string_view key;
    Apply apply;
    bool repeatable;          // may be given more than once (one drive each time)
    std::string_view value;   // what follows the "=", for --help
    std::string_view effect;  // and what it does
};
constexpr SettingKey pc_keys[] = {
    {"adapter",  apply_adapter,        false, "mda|cga|ega|vga", "the adapter, mda being monochrome; vga"},
    {"columns",  apply_columns,        false, "40|80",           "text columns of a colour adapter; 80"},
    {"ems",      apply_ems,            false, "TOTAL[/FREE]|none", "expanded memory in pages of 16 KB; none"},
    {"mouse",    apply_mouse,          false, "2|3|0",           "buttons of the mouse driver, 0 for none; 2"},
    {"drive",    apply_drive,          true,  "L:FOLDER",        "another drive on a host folder, once a letter"},
    {"printer",  apply_printer,        false, "FILE",            "the file that receives what is printed"},
    {"com1",     apply_serial_file<0>, false, "FILE|pty",        "the file that receives what COM1 sends, or pty: a host pseudo-terminal both ways"},
    {"com2",     apply_serial_file<1>, false, "FILE|pty",        "the same for COM2"},
    {"com1in",   apply_serial_input<0>, false, "FILE",           "the bytes COM1 receives, in order"},
    {"com2in",   apply_serial_input<1>, false, "FILE",           "the same for COM2"},
    {"carrier",  apply_carrier,        false, "0|1|2",           "the serial port with a carrier; 0, neither"},
    {"memory",   apply_number<&platform::PcConfig::conventional_kb, 16, 640>,  false, "KB",  "conventional memory, 16 to 640; 640"},
    {"extended", apply_number<&platform::PcConfig::extended_kb, 0, 65535>,     false, "KB",  "extended memory, 0 to 65535; 0"},
    {"printers", apply_number<&platform::PcConfig::printers, 0, 3>,            false, "N",   "printers in the equipment word, 0-3; 1"},
    {"serial",   apply_number<&platform::PcConfig::serial_ports, 0, 4>,        false, "N",   "serial ports in the equipment word, 0-4; 2"},
    {"game",     apply_number<&platform::PcConfig::game_port, 0, 1>,           false, "0|1", "1: a game port is fitted; 0"},
    {"dos",      apply_dos,                                                    false, "MAJOR.MINOR", "the DOS version, 1.0 to 9.99; 3.30"},
    {"speed",    apply_number<&platform::PcConfig::statements_per_second, 1, max_speed>, false, "N", "BASIC statements a second, as a PC of that pace runs them; as fast as the host"},
};
// clang-format on

std::string known_keys() {
    std::string names;
    for (const auto& entry : pc_keys) names += (names.empty() ? "" : ", ") + std::string(entry.key);
    return names;
}

}  // namespace

std::vector<std::string> pc_setting_keys() {
    std::vector<std::string> keys;
    for (const SettingKey& entry : pc_keys) keys.emplace_back(entry.key);
    return keys;
}

std::string pc_settings_help(std::string_view indent) {
    constexpr size_t key_width = 25;  // "adapter=mda|cga|ega|vga" and a blank, then the effect
    std::string text;
    for (const SettingKey& entry : pc_keys) {
        std::string item = std::string(entry.key) + "=" + std::string(entry.value) + " ";
        if (item.size() < key_width) item.resize(key_width, ' ');
        text += std::string(indent) + item + std::string(entry.effect) + "\n";
    }
    return text;
}

ClockSetting parse_clock_setting(std::string_view text) {
    constexpr auto refuse = refused<platform::LocalDateTime>;
    size_t at = 0;
    const auto year = field(text, at, 4, '-');
    const auto month = field(text, at, 2, '-');
    const auto day = field(text, at, 2, 'T');
    const auto hour = field(text, at, 2, ':');
    const auto minute = field(text, at, 2, ':');
    const auto second = field(text, at, 2, '\0');
    const std::string form = "not a date and time of the form YYYY-MM-DDTHH:MM:SS[.hh]";
    if (!year || !month || !day || !hour || !minute || !second) return refuse(form);
    int hundredths = 0;
    if (at < text.size()) {
        if (text[at] != '.') return refuse(form);
        ++at;
        const auto fraction = field(text, at, 2, '\0');
        if (!fraction || at != text.size()) return refuse(form);
        hundredths = *fraction;
    }
    if (*year < first_dos_year || *year > last_dos_year)
        return refuse("the year must lie in " + std::to_string(first_dos_year) + "-" +
                      std::to_string(last_dos_year) + ", as DOS dates do");
    if (*month < 1 || *month > 12 || *day < 1 || *day > days_in_month(*year, *month))
        return refuse("no such date");
    if (*hour > 23 || *minute > 59 || *second > 59) return refuse("no such time of day");
    return {platform::LocalDateTime{*year, *month, *day, *hour, *minute, *second, hundredths}, ""};
}

PcSetting parse_pc_setting(std::string_view text, platform::PcConfig base) {
    constexpr auto refuse = refused<platform::PcConfig>;
    std::vector<std::string> given;  // what each item set: its key, and a drive's letter
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
        if (item.empty()) continue;
        const size_t equals = item.find('=');
        const std::string_view key = item.substr(0, equals);
        const auto entry =
            std::find_if(std::begin(pc_keys), std::end(pc_keys),
                         [key](const SettingKey& k) { return platform::same_upper(k.key, key); });
        if (entry == std::end(pc_keys))
            return refuse("unknown setting " + std::string(key) + " (known: " + known_keys() + ")");
        if (equals == std::string_view::npos)
            return refuse(std::string(key) + " needs a value (" + std::string(key) + "=...)");
        const std::string_view value = item.substr(equals + 1);
        std::string what = std::string(entry->key);
        if (entry->repeatable && !value.empty())
            what += " " + std::string(1, char(std::toupper(static_cast<unsigned char>(value[0]))));
        if (std::find(given.begin(), given.end(), what) != given.end())
            return refuse(what + " is given twice");
        given.push_back(what);
        const std::string problem = entry->apply(value, base);
        if (!problem.empty()) return refuse(std::string(item) + ": " + problem);
    }
    if (base.adapter == platform::Adapter::mda && base.columns == 40)
        return refuse("the monochrome adapter shows 80 columns only");
    return {std::move(base), ""};
}

}  // namespace qbkit::session
