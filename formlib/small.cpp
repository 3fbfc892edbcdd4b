// The small routines: CHRP's chirps, DLY's wait, ERRMSG's timed message,
// SCRNDUMP's text of the screen into a file, and CMDLINE's words of the
// command line.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>

#include "formlib/data.h"
#include "formlib/elapsed.h"
#include "formlib/formlib.h"
#include "host/runtime.h"
#include "platform/bda.h"
#include "platform/clock.h"
#include "platform/direct_video.h"

namespace qbkit::formlib {

namespace {

// --- CHRP

enum Direction : int16_t { falling = 0, rising = 1 };

// Tones from `from_hz` in steps of `step_hz` while not past `bound_hz`.
struct Chirp {
    double from_hz, step_hz, bound_hz;
};
// clang-format off
//                             from Hz  step Hz  bound Hz
constexpr Chirp rising_chirp {1500,     275,     4000};
constexpr Chirp falling_chirp{4000,    -275,     1500};
// clang-format on
constexpr double chirp_tone_ticks = 0.1;

void play_chirp(host::Sound& sound, const Chirp& chirp) {
    const auto within = [&](double hz) {
        return chirp.step_hz > 0 ? hz <= chirp.bound_hz : hz >= chirp.bound_hz;
    };
    for (double hz = chirp.from_hz; within(hz); hz += chirp.step_hz)
        sound.sound(hz, chirp_tone_ticks);
}

// --- DLY

constexpr std::chrono::microseconds shortest_rest{1000};

// Reads the timer until `seconds` have passed since the first reading,
// across midnight too. Between readings the clock is let run for the time
// still missing, so a wait keeps no processor busy and takes no time on the
// virtual clock.
void delay(host::Runtime& runtime, platform::Clock& clock, int seconds) {
    if (seconds <= 0) return;
    Elapsed elapsed(runtime);
    for (;;) {
        const double missing = seconds - elapsed.seconds();
        if (missing <= 0) return;
        clock.wait(std::max(shortest_rest, std::chrono::microseconds(int64_t(missing * 1e6))));
    }
}

// --- ERRMSG

constexpr std::string_view message_padding = "   ";
constexpr int screen_middle = 40;
constexpr int16_t chirp_sound = 1, buzz_sound = 2;
constexpr double buzz_hz = 85, buzz_ticks = 8;
constexpr int16_t message_seconds = 2;

// The part of a message that lies on the page when it starts in `column`
// of `row`: all of it within a row of `columns` characters, less what would
// stand left of column 1 or right of the last; nothing off the page.
struct Placed {
    int column = 1;
    std::string text;
};
Placed place_message(const std::string& message, int row, int column, int columns) {
    if (!platform::direct_video::row_on_screen(row)) return {};
    const int first = std::max(column, 1);
    const auto skipped = size_t(first - column);
    if (skipped >= message.size() || first > columns) return {};
    return {first, message.substr(skipped, size_t(columns - first + 1))};
}

// --- SCRNDUMP

constexpr int dump_rows = 24, dump_columns = 79;

// --- CMDLINE

constexpr char word_separator = ' ';

}  // namespace

void CHRP(host::Frame& frame) {
    host::Sound& sound = frame.host().runtime().sound();
    switch (frame.get_int(0)) {
        case rising:
            play_chirp(sound, rising_chirp);
            break;
        case falling:
            play_chirp(sound, falling_chirp);
            break;
        default:
            break;  // any other direction plays nothing
    }
}

void DLY(host::Frame& frame) {
    delay(frame.host().runtime(), frame.pc().clock(), frame.get_int(0));
}

void ERRMSG(host::Frame& frame) {
    const std::string message =
        std::string(message_padding) + frame.get_string(0) + std::string(message_padding);
    frame.assign_string(0, message);
    const int column = int(std::floor(screen_middle - message.size() * 0.5));
    const uint16_t buffer =
        frame.data_int(data::buffer_offset, int16_t(frame.data(data::screen_buffer)));
    frame.call("SVSCRN", {buffer});
    // A message too long for the row is cut to it, so nothing is written
    // past the row's ends or off the page.
    const Placed shown = place_message(message, frame.get_int(1), column,
                                       platform::direct_video::columns(frame.memory()));
    if (!shown.text.empty())
        frame.call("QUIKPRT",
                   {frame.data_string(data::message_line, data::message_line_text, shown.text),
                    frame.address(1), frame.data_int(data::message_column, int16_t(shown.column)),
                    frame.address(2)});
    switch (frame.get_int(3)) {
        case chirp_sound:
            frame.call("CHRP", {frame.data_int(data::message_chirp, rising)});
            break;
        case buzz_sound:
            frame.host().runtime().sound().sound(buzz_hz, buzz_ticks);
            break;
        default:
            break;
    }
    frame.call("DLY", {frame.data_int(data::message_seconds, message_seconds)});
    frame.call("RSTSCRN", {buffer});
}

void SCRNDUMP(host::Frame& frame) {
    host::Runtime& runtime = frame.host().runtime();
    const int file = frame.get_int(0);
    std::string line;
    for (int row = 1; row <= dump_rows; ++row) {
        line.clear();
        for (int column = 1; column <= dump_columns; ++column)
            line += char(runtime.console().screen(row, column));
        runtime.files().print_line(file, line);
    }
}

// Words past the array's last element are not lost: the last element takes
// the rest of the command line, blanks and all, and the count says how many
// elements were filled.
void CMDLINE(host::Frame& frame) {
    const std::string text = frame.host().runtime().command_line();
    if (text.empty()) return frame.set_int(1, 0);
    const host::ArrayDescriptor words = frame.get_array(0);
    uint16_t stored = 0;
    size_t start = 0;
    while (stored < words.count) {
        const bool last_element = stored + 1 == words.count;
        const size_t blank = last_element ? std::string::npos : text.find(word_separator, start);
        frame.host().assign(uint16_t(words.element0 + host::string_descriptor_bytes * stored),
                            std::string_view(text).substr(start, blank - start));
        ++stored;
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    frame.set_int(1, int16_t(stored));
}

}  // namespace qbkit::formlib
