// ERRMSG: a message in a row for two seconds over the saved screen, with a
// chirp or a buzz, through SVSCRN, QUIKPRT, CHRP, DLY and RSTSCRN.
#include <algorithm>
#include <cmath>
#include <string>

#include "formlib/data.h"
#include "formlib/formlib.h"
#include "host/runtime.h"
#include "platform/direct_video.h"

namespace qbkit::formlib {

namespace {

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

}  // namespace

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
            frame.call("CHRP", {frame.data_int(data::message_chirp, chirp_rising)});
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

}  // namespace qbkit::formlib
