#include "tools/nestview/nestview.h"

#include <string>
#include <string_view>

#include "host/console.h"
#include "host/files.h"
#include "host/host.h"
#include "host/runtime.h"
#include "session/command_line.h"
#include "tools/nestview/lister.h"

namespace qbkit::nestview {

namespace {

constexpr int source_file = 1;
constexpr int status_colour = 15;  // the start screen and the pause texts
constexpr int background = 0;
constexpr int text_top_row = 1;
constexpr int text_bottom_row = 24;
constexpr int status_row = 25;
constexpr int first_listing_row = 2;

// clang-format off
// The texts of row 25 and the columns they start in.
constexpr int              hint_column  = 25;
constexpr std::string_view hint         = "    PRESS ANY KEY TO PAUSE DISPLAY    ";
constexpr int              pause_column = 20;
constexpr std::string_view paused       = "Enter to continue or Ctrl-Break to abort";
constexpr std::string_view resumed      = "     PRESS ANY KEY TO PAUSE DISPLAY.    ";
// clang-format on

constexpr std::string_view name_prompt = "file name? ";
constexpr std::string_view error_found = "Error found. ";
constexpr std::string_view continue_prompt = "Continue? ";

// The listing on the console, from the open source file.
class ConsoleListing final : public ListingIo {
  public:
    explicit ConsoleListing(host::Runtime& runtime)
        : console_(runtime.console()), files_(runtime.files()) {}

    bool next_line(std::string& raw) override {
        pause_if_key_waiting();
        return !files_.eof(source_file) && read_non_empty(raw);
    }

    bool next_line_unless_at_end(std::string& raw) override {
        if (files_.eof(source_file)) return false;
        pause_if_key_waiting();
        return read_non_empty(raw);
    }

    // COLOR only when the colour changes: most lines keep the one in force,
    // and setting it again would change nothing.
    void set_colour(int colour) override {
        if (colour != console_.foreground()) console_.color(colour, {});
    }

    // The line and its end in one PRINT: a line read from the file holds
    // no CR or LF of its own.
    void print_line(std::string_view text) override {
        line_.assign(text);
        line_ += '\n';
        console_.print(line_);
        shown_since_glance_ = true;
    }

    // One key answers: Enter, "1" or "n" as the question has them; any
    // other key goes on as Enter does. A printable key is echoed after
    // the question, and the listing goes on on the next row.
    std::string ask_continue(int start, std::string_view) override {
        console_.print(std::string(static_cast<size_t>(start - 1), ' '));
        console_.print(error_found);
        console_.print(continue_prompt);
        std::string answer;
        const char key = console_.wait_character();
        if (key == '\0') {
            console_.wait_character();  // an extended key's scan code: it goes on
        } else if (static_cast<unsigned char>(key) >= ' ') {
            answer = key;
            console_.print(answer);
        }
        console_.new_line();
        shown_since_glance_ = true;
        return answer;
    }

  private:
    // The next non-empty line of a file just found not at its end (a pause
    // reads nothing from it); false when only empty lines are left. Empty
    // lines are neither shown nor tested.
    bool read_non_empty(std::string& raw) {
        for (;;) {
            files_.line_input(source_file, raw);
            if (!raw.empty()) return true;
            if (files_.eof(source_file)) return false;
        }
    }

    // A key pressed during the listing holds it until the next key. The
    // keyboard is looked at once after each piece of output: looking again
    // with nothing shown in between (over skipped empty lines and the lines
    // of a continued IF) would look to the frontends like a program idling
    // at INKEY$, which the terminal slows down and the stream answers with
    // the next scripted key. A key pressed meanwhile is seen at the next look.
    void pause_if_key_waiting() {
        if (!shown_since_glance_) return;
        shown_since_glance_ = false;
        if (console_.inkey().empty()) return;
        const int row = console_.csrlin();
        console_.locate(status_row, pause_column);
        console_.color(status_colour, {});
        console_.print(paused);
        while (console_.inkey().empty()) {
        }
        console_.locate(status_row, pause_column);
        console_.print(resumed);
        console_.locate(row, 1);
    }

    host::Console& console_;
    host::FileTable& files_;
    bool shown_since_glance_ = true;  // the start screen counts
    std::string line_;                // reused for every printed line
};

std::string file_name(host::Runtime& runtime) {
    std::string name = runtime.command_line();
    if (name.empty()) name = runtime.console().line_input(name_prompt);
    if (name.find('.') == std::string::npos) name += default_extension;
    return name;
}

}  // namespace

int run(host::Host& host, Rule rule) {
    host::Runtime& runtime = host.runtime();
    host::Console& console = runtime.console();
    console.view_print(text_top_row, text_bottom_row);  // row 25 holds the status line
    const std::string name = file_name(runtime);
    session::open_named_file(host, source_file, name, host::FileMode::input);

    console.color(status_colour, background);
    console.locate(status_row, 1);
    console.print(name);
    console.new_line();
    console.locate(status_row, hint_column);
    console.print(hint);
    console.locate(first_listing_row, 1);

    ConsoleListing listing(runtime);
    Lister(listing, rule).run();
    runtime.files().close(source_file);
    return 0;
}

}  // namespace qbkit::nestview
