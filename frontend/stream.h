// The stream frontend, for pipes and tests: draws nothing, writes the console
// text to its output as UTF-8 and reads keys from its input as a script.
#pragma once

#include <chrono>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "frontend/key_decoder.h"
#include "frontend/screen.h"
#include "platform/frontend_link.h"

namespace qbkit::platform {
class Pc;
}

namespace qbkit::frontend {

class Stream : public platform::FrontendLink {
  public:
    // A program that goes on polling while its output moves on is given
    // the next event of the script after this many polls in a row.
    static constexpr uint32_t working_polls_before_event = 10000;
    // After the end of the script, each waiting poll lets this much of the
    // program's clock pass, as a PC whose user has gone away ...
    static constexpr std::chrono::milliseconds waiting_poll_rest{10};
    // ... and the program ends with the end-of-input message once it has
    // been waiting for this long.
    static constexpr std::chrono::seconds end_of_input_patience{60};
    // Console text held back goes out at least this often while the
    // program is busy.
    static constexpr std::chrono::milliseconds flush_interval{100};

    // How reading the script behaves: from a file (or /dev/null, or a string
    // in a test) a read never waits, so a glance may read ahead to find the
    // script's end; from a pipe or a terminal only waits for input read it.
    enum class Script : uint8_t { never_waits, may_wait };

    Stream(platform::Pc& pc, std::istream& in, std::ostream& out,
           Script script = Script::never_waits);
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    ~Stream() override;

    // The input is a script, not type-ahead: each event (a key or a mouse
    // report) is given when the program waits for input. A blocking wait
    // gets the next key (mouse reports before it are applied on the way).
    // A poll — of the keyboard or of the mouse driver — gets the next event
    // when it waits: it follows another poll, and since that poll the
    // program has written nothing to the screen, or written only in place
    // (the cursor where it stood, nothing scrolled: a game loop, a clock on
    // the screen); or the program has polled working_polls_before_event
    // times in a row without a wait. Any other poll — a single look, a
    // glance between the lines of a listing — gets nothing. After the end
    // of the script a waiting poll finds nothing and lets
    // waiting_poll_rest pass; a blocking wait, or polls that waited or
    // glanced without a scroll (an animation) for end_of_input_patience of
    // the program's clock, throw ProgramExit with end_of_input_status.
    void want_input(platform::InputWait wait) override;

    // Buffered: the text goes out before a byte of the script is read, when
    // 64 KiB have gathered, before a pause, a flush_interval after it was
    // written once the program is busy or shows something, and at flush(),
    // which the session calls at the end (before any message on standard
    // error). An output that refuses the text (a pipe closed by its reader,
    // a full disk) ends the program in order: ProgramExit with
    // output_failed_status and the reason, once; text after that is dropped.
    void console_text(std::string_view cp437) override;
    // Writes out the gathered text and flushes the output.
    void flush();
    void present() override;
    void present_now() override;
    void bell() override {}

  private:
    // What the screen looked like at a poll: the cursor as its BIOS data
    // words, worked out only when two polls' words differ.
    struct Look {
        uint64_t stores = 0;
        uint64_t scrolls = 0;
        CursorWords cursor;
    };
    Look look_now() const;
    bool waits(const Look& look) const;
    // Reads the script until an event is decoded; false at its end. A read
    // for a wait hands the program's text out first; a glance's read-ahead
    // (the script never waits) does not.
    enum class ReadFor : uint8_t { wait, glance };
    bool next_event_ready(ReadFor reading = ReadFor::wait);
    // Whether the script has no event left: known once a read met its end,
    // or found out by reading ahead when reading never waits.
    bool script_spent();
    // Gives the next event; false when there is none (the end of the
    // script) or the key does not fit in the BIOS ring now.
    bool give_next_event();
    // Gives events until a key has been given; false at the end.
    bool give_next_key();
    // A poll found nothing after the end of the script: one that waits lets
    // waiting_poll_rest pass. Waiting polls and glances that scrolled nothing
    // (an animation moving on the screen) end the program once
    // end_of_input_patience of its clock has passed since the first of them;
    // a glance after a scroll (a listing going on) starts the count again.
    void poll_after_end(bool waiting, bool scrolled);
    [[noreturn]] void end_of_input(const char* message);
    // Hands the gathered text to the output's buffer; false when the output
    // refused it (errno says why).
    bool write_pending();
    // The output failed with `error`: the first time, the program ends.
    void output_failed(int error);
    void flush_if_due();

    platform::Pc& pc_;
    std::istream& in_;
    std::ostream& out_;
    KeyDecoder decoder_;
    Script script_ = Script::never_waits;
    bool input_ended_ = false;
    bool held_with_key_ = false;     // 0040:0017 shows the modifiers of the key given last
    std::optional<Look> last_poll_;  // since the last blocking wait
    uint32_t working_polls_ = 0;     // polls in a row that did not wait
    std::optional<std::chrono::microseconds> waiting_since_;  // on the program's clock
    std::string pending_;       // console text as UTF-8, not yet handed to the output
    bool output_lost_ = false;  // the output failed: what is written is dropped
    std::chrono::steady_clock::time_point pending_since_{};
    std::chrono::nanoseconds pending_since_coarse_{};  // on the coarse clock
};

}  // namespace qbkit::frontend
