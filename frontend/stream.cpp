// The stream frontend: console text out, scripted keys and mouse reports in.
#include "frontend/stream.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "frontend/cp437.h"
#include "frontend/signals.h"
#include "platform/clock.h"
#include "platform/exit.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pc.h"

namespace qbkit::frontend {

namespace {

// Console text is gathered to this size and handed over in one piece: a
// PRINT a line costs no call into the output's buffer, and a pipe gets a few
// large writes.
constexpr size_t pending_limit = 64 * 1024;

constexpr const char* keyboard_held_off_message =
    "waiting for a key while the keyboard is held off (port 61h)";

// The kernel's tick-updated monotonic clock, a tenth of the steady clock's
// cost to read: present() runs after every video call, and it only has to
// tell that text held back is not yet due. It lags the steady clock by
// less than its resolution; coarse_margin leaves room for a late tick.
#ifdef CLOCK_MONOTONIC_COARSE
std::chrono::nanoseconds coarse_now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

const std::chrono::nanoseconds coarse_margin = [] {
    timespec resolution{};
    clock_getres(CLOCK_MONOTONIC_COARSE, &resolution);
    return 2 *
           (std::chrono::seconds(resolution.tv_sec) + std::chrono::nanoseconds(resolution.tv_nsec));
}();
#else
std::chrono::nanoseconds coarse_now() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

constexpr std::chrono::nanoseconds coarse_margin{0};
#endif

}  // namespace

Stream::Stream(platform::Pc& pc, std::istream& in, std::ostream& out, Script script)
    : pc_(pc), in_(in), out_(out), script_(script) {
    pending_.reserve(pending_limit);
}

Stream::~Stream() {
    // What is still gathered goes out even when nobody flushed.
    write_pending();
}

Stream::Look Stream::look_now() const {
    const platform::Memory& memory = pc_.memory();
    // Stores into video memory, and in a graphics mode what reaches the
    // planes and the palette without them (the BIOS's pixels).
    return {platform::picture_changes(pc_), memory.scrolls(), ScreenView::cursor_words(pc_)};
}

bool Stream::waits(const Look& look) const {
    if (!last_poll_) return false;
    const bool idle = look.stores == last_poll_->stores;
    if (idle) return true;
    if (look.scrolls != last_poll_->scrolls) return false;
    if (look.cursor == last_poll_->cursor) return true;
    // Other words may still make the same cursor (a shape that hides it either way).
    const bool monochrome = pc_.config().adapter == platform::Adapter::mda;
    return ScreenView::cursor_of(look.cursor, monochrome) ==
           ScreenView::cursor_of(last_poll_->cursor, monochrome);
}

void Stream::want_input(platform::InputWait wait) {
    throw_if_signalled();
    // The Shift, Ctrl and Alt of the key given last are let go.
    if (held_with_key_) pc_.keyboard().set_held(decoder_.held_alone());
    held_with_key_ = false;
    if (wait == platform::InputWait::blocking) {
        last_poll_.reset();
        working_polls_ = 0;
        waiting_since_.reset();
        if (give_next_key()) return;
        end_of_input(input_ended_ ? end_of_input_message : keyboard_held_off_message);
    }
    const Look look = look_now();
    const bool waiting = waits(look);
    const bool scrolled = last_poll_ && look.scrolls != last_poll_->scrolls;
    last_poll_ = look;
    working_polls_ = waiting ? 0 : working_polls_ + 1;
    if (script_spent()) return poll_after_end(waiting, scrolled);
    if (!waiting) waiting_since_.reset();
    if (!waiting && working_polls_ < working_polls_before_event) return;
    if (give_next_event()) {
        working_polls_ = 0;
        waiting_since_.reset();
        return;
    }
    if (waiting) poll_after_end(waiting, scrolled);  // the script just ended
}

bool Stream::next_event_ready(ReadFor reading) {
    while (!decoder_.has_event()) {
        if (input_ended_) return false;
        // What the program wrote before it waits goes out before the next
        // byte is read: a partner at the other end of a pipe sees the
        // prompt first.
        if (reading == ReadFor::wait) flush();
        const int byte = in_.get();
        if (byte == std::char_traits<char>::eof()) {
            throw_if_signalled();  // the read was cut short by a signal
            input_ended_ = true;
            decoder_.finish();
        } else {
            decoder_.feed(std::string(1, char(byte)));
        }
    }
    return true;
}

bool Stream::script_spent() {
    if (decoder_.has_event()) return false;
    if (input_ended_) return true;
    return script_ == Script::never_waits && !next_event_ready(ReadFor::glance);
}

bool Stream::give_next_event() {
    if (!next_event_ready()) return false;
    flush();  // the prompt is out before its answer is given, read ahead or not
    if (!deliver(pc_, decoder_.peek_event())) return false;
    const InputEvent event = decoder_.take_event();
    if (const auto* key = std::get_if<PcKey>(&event))
        held_with_key_ = key->held != decoder_.held_alone();
    return true;
}

bool Stream::give_next_key() {
    while (next_event_ready()) {
        const bool key = std::holds_alternative<PcKey>(decoder_.peek_event());
        if (!give_next_event()) return false;
        if (key) return true;
    }
    return false;
}

void Stream::poll_after_end(bool waiting, bool scrolled) {
    platform::Clock& clock = pc_.clock();
    if (!waiting && scrolled) {  // a listing going on: it waits for nobody
        waiting_since_.reset();
        return;
    }
    if (!waiting_since_) waiting_since_ = clock.elapsed();
    if (waiting) clock.wait(waiting_poll_rest);
    if (clock.elapsed() - *waiting_since_ >= end_of_input_patience)
        end_of_input(end_of_input_message);
}

void Stream::end_of_input(const char* message) {
    throw platform::ProgramExit{end_of_input_status, message};
}

void Stream::console_text(std::string_view cp437) {
    if (pending_.empty()) {
        pending_since_ = std::chrono::steady_clock::now();
        pending_since_coarse_ = coarse_now();
    }
    append_console_utf8(pending_, cp437);
    if (pending_.size() >= pending_limit && !write_pending()) output_failed(errno);
}

bool Stream::write_pending() {
    if (pending_.empty() || output_lost_) {
        pending_.clear();
        return true;
    }
    // Straight to the buffer: no sentry is needed.
    const auto size = std::streamsize(pending_.size());
    errno = 0;
    const bool whole = out_.rdbuf()->sputn(pending_.data(), size) == size;
    pending_.clear();
    if (!whole) out_.setstate(std::ios::badbit);
    return whole;
}

void Stream::output_failed(int error) {
    if (output_lost_) return;
    output_lost_ = true;
    const std::string reason = error != 0 ? std::strerror(error) : "write error";
    throw platform::ProgramExit{output_failed_status, "standard output: " + reason};
}

void Stream::flush() {
    if (!write_pending()) return output_failed(errno);
    if (output_lost_) return;
    errno = 0;
    out_.flush();
    if (out_.fail()) output_failed(errno);
}

void Stream::flush_if_due() {
    if (pending_.empty()) return;
    // Short of the interval by more than the margin on the coarse clock is
    // short of it on the steady clock: the steady clock is read only near the time.
    if (coarse_now() - pending_since_coarse_ + coarse_margin < flush_interval) return;
    if (std::chrono::steady_clock::now() - pending_since_ >= flush_interval) flush();
}

void Stream::present() {
    throw_if_signalled();
    flush_if_due();
}

void Stream::present_now() {
    throw_if_signalled();
    flush();
}

}  // namespace qbkit::frontend
