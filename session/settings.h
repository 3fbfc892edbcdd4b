// The environment variables every program reads through its session.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/config.h"

namespace qbkit::session {

// clang-format off
inline constexpr const char* clock_variable  = "QBKIT_CLOCK";   // start of the virtual clock
inline constexpr const char* screen_variable = "QBKIT_SCREEN";  // file for the screen dump
inline constexpr const char* wav_variable    = "QBKIT_WAV";     // file for the sound
inline constexpr const char* pc_variable     = "QBKIT_PC";      // the PC to model
inline constexpr const char* graphics_variable = "QBKIT_GRAPHICS";  // how pictures reach the terminal
// clang-format on

// A setting read from the environment, or what is wrong with it.
template <typename T>
struct Setting {
    std::optional<T> value;
    std::string problem;  // when there is no value: what to tell the user
};

// "YYYY-MM-DDTHH:MM:SS" with an optional ".hh" (hundredths): a valid local
// date in DOS's years 1980-2099 and a time of day; nothing else.
Setting<platform::LocalDateTime> parse_clock_setting(std::string_view text);

// The QBKIT_PC list "key=value,key=value..." applied over `base`: adapter
// (mda cga ega vga), columns (40 80), ems (TOTAL/FREE pages, TOTAL, none),
// mouse (0 2 3 buttons), drive (L:folder, once per letter), printer (file),
// com1 / com2 (file receiving what is sent), carrier (1 or 2: that port
// detects a carrier; 0: neither), memory and extended (KB), printers (0-3),
// serial (ports 0-4), game (0 1), dos (MAJOR.MINOR).
// The keys QBKIT_PC knows, in the order --help lists them.
std::vector<std::string> pc_setting_keys();
// A line for each: "KEY=VALUE", padded, and what it does with its default,
// each line after `indent`.
std::string pc_settings_help(std::string_view indent);

Setting<platform::PcConfig> parse_pc_setting(std::string_view text, platform::PcConfig base);

}  // namespace qbkit::session
