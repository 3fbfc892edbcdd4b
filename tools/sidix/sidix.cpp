#include "tools/sidix/sidix.h"

#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

#include "host/console.h"
#include "host/directory.h"
#include "host/errors.h"
#include "host/files.h"
#include "host/host.h"
#include "host/runtime.h"
#include "platform/dos.h"
#include "session/command_line.h"
#include "tools/sidix/convert.h"

namespace qbkit::sidix {

namespace {

// clang-format off
// Colours: all on background 0.
constexpr int status_colour    = 12;  // light red
constexpr int echo_colour      = 7;   // light grey
constexpr int converted_colour = 31;  // blinking bright white
constexpr int warning_colour   = 13;  // light magenta
constexpr int question_colour  = 14;  // yellow
constexpr int background       = 0;

// File numbers, as the program opens them.
constexpr int list_file   = 1;
constexpr int source_file = 1;
constexpr int output_file = 2;
constexpr int log_file    = 3;
constexpr int batch_file  = 1;
// clang-format on

constexpr int text_top_row = 1;
constexpr int text_bottom_row = 24;
constexpr int status_row = 25;

constexpr int name_slots = 256;  // indices 0-255; slot 255 is only read, empty
constexpr int max_last_index = 255;

constexpr std::string_view source_prompt = "Enter Name of ASM file to Process? ";
constexpr std::string_view batch_prompt = "Enter name for .BAT file? ";
constexpr std::string_view another_question = "Process another? ";
constexpr std::string_view batch_question = "Create .BAT file to Assemble List of files? ";
constexpr std::string_view source_pattern = "*.ASM";
constexpr std::string_view bell = "\a";

class Sidix {
  public:
    explicit Sidix(host::Host& host)
        : host_(host), console_(host.runtime().console()), files_(host.runtime().files()) {}

    int run() {
        console_.view_print(text_top_row, text_bottom_row);  // row 25 holds the status line
        while (one_run()) reset();
        console_.locate({}, {}, 1);
        return 0;
    }

  private:
    // One pass: names, files, closing question; true when the user asks to
    // process another file.
    bool one_run() {
        gather_names();
        console_.locate({}, {}, 0);
        int index = 0;
        do {
            process(index);
            ++index;
        } while (index <= last_index_);
        set_colour(question_colour);
        if (last_index_ == 0) return ask_yes_no(another_question);
        if (ask_yes_no(batch_question)) write_batch();
        return false;
    }

    void reset() {
        files_.close_all();
        list_name_.clear();
        names_.fill({});
        converted_.fill(false);
        last_index_ = 0;
    }

    // --- the names, from the list file or typed

    void gather_names() {
        const std::string tail = host_.runtime().command_line();
        if (!tail.empty()) {
            gather_from_list(tail);
        } else {
            gather_interactively();
        }
    }

    void gather_from_list(const std::string& list) {
        list_name_ = list;
        open(list_file, list, host::FileMode::input);
        do {
            names_[last_index_] = complete_source_name(files_.line_input(list_file));
            if (accepted(names_[last_index_])) ++last_index_;
        } while (last_index_ != max_last_index && !files_.eof(list_file));
        if (!accepted(names_[last_index_])) --last_index_;
        files_.close(list_file);
    }

    void gather_interactively() {
        console_.cls();
        try {
            host::files(host_, console_, source_pattern);
        } catch (const host::BasicError& error) {
            // No source here yet is no reason to stop: the name may be typed.
            if (error.code != host::basic_error::file_not_found) throw;
        }
        names_[0] = complete_source_name(console_.line_input(source_prompt));
    }

    // --- one source file

    void process(int index) {
        current_ = index;
        const std::string& source = names_[index];
        set_colour(status_colour);
        console_.locate(status_row, 1);
        console_.print(status_line(index + 1, last_index_ + 1, source));  // counted from 1
        console_.locate(text_bottom_row, 1);
        console_.new_line();

        open(source_file, source, host::FileMode::input);
        const std::string output = output_name(source);
        if (const std::string_view input = input_of_the_run(output); !input.empty()) {
            files_.close(source_file);
            set_colour(warning_colour);
            echo({source + " not converted: its output " + output + " is " + std::string(input)});
            return;
        }
        open(output_file, output, host::FileMode::output);
        pushes_ = 0;
        pops_ = 0;
        do {
            files_.line_input(source_file, line_);
            convert(line_);
        } while (!files_.eof(source_file));
        converted_[index] = true;
        if (pushes_ > 1 || pops_ > 1) report_multiple_sets(output);
        files_.close_all();
    }

    // What the run reads or will read that creating `name` would write
    // over, as a phrase ("" for none): the list, a listed source, or a copy
    // the batch file assembles.
    std::string_view input_of_the_run(std::string_view name, bool copies_too = false) const {
        if (!list_name_.empty() && same_file(name, list_name_)) return "the list file";
        const int last = std::max(last_index_, current_);  // slot 0 is tried with N = -1
        for (int index = 0; index <= last; ++index) {
            if (names_[index].empty()) continue;
            if (same_file(name, names_[index]))
                return index == current_ ? "the file itself" : "a listed source";
            if (copies_too && converted_[index] && same_file(name, output_name(names_[index])))
                return "a converted copy";
        }
        return "";
    }

    // Whether creating `output` would truncate `source`: DOS names are
    // case-insensitive and cut to 8.3, so the two are compared as DOS
    // resolves them.
    bool same_file(std::string_view source, std::string_view output) const {
        if (equal_ignoring_case(source, output)) return true;
        const platform::Dos& dos = host_.pc().dos();
        const auto source_path = dos.host_path(source);
        const auto output_path = dos.host_path(output);
        if (!source_path || !output_path) return false;
        return *source_path == *output_path || dos.same_file(source, output);
    }

    void convert(const std::string& line) {
        switch (classify(line)) {
            case LineKind::ordinary:
                set_colour(echo_colour);
                files_.print_line(output_file, line);
                echo({line});
                break;
            case LineKind::frame_setup:
                files_.print_line(output_file, line);
                write_set(push_set);
                set_colour(converted_colour);
                echo({line, push_set.screen[0], push_set.screen[1]});
                ++pushes_;
                break;
            case LineKind::frame_release: {
                const ReleaseLines released = release_lines(line);
                files_.print_line(output_file, released.first_pop);
                files_.print_line(output_file, released.second_pop);
                files_.print_line(output_file, released.line);
                set_colour(converted_colour);
                echo({line, pop_set.screen[0], pop_set.screen[1]});
                ++pops_;
                break;
            }
        }
    }

    void write_set(const InsertedSet& set) {
        for (std::string_view line : set.file) files_.print_line(output_file, line);
    }

    // Lines and their ends in one PRINT: a line read from a file holds no
    // CR or LF of its own.
    void echo(std::initializer_list<std::string_view> lines) {
        echoed_.clear();
        for (std::string_view line : lines) {
            echoed_ += line;
            echoed_ += '\n';
        }
        console_.print(echoed_);
    }

    void report_multiple_sets(std::string_view output) {
        set_colour(warning_colour);
        echo({multiple_sets_warning});
        host::Runtime& runtime = host_.runtime();
        const std::string date = runtime.date_string();
        const std::string time = rounded_time(runtime.timer());
        open(log_file, log_file_name, host::FileMode::append);
        files_.print_line(log_file, log_line(output, date, time));
    }

    // A file that cannot be opened ends the program with a message naming it.
    void open(int number, std::string_view name, host::FileMode mode) {
        session::open_named_file(host_, number, name, mode);
    }

    // COLOR only when the colours change: most echoed lines keep the ones
    // in force, and setting them again would change nothing.
    void set_colour(int foreground) {
        if (foreground != console_.foreground() || background != console_.background()) {
            console_.color(foreground, background);
        }
    }

    // --- the closing questions

    // Waits for Y or N (either case), ringing the bell at any other key.
    bool ask_yes_no(std::string_view question) {
        console_.print(question);
        for (;;) {
            const std::string key = console_.inkey();
            if (key.empty()) continue;
            if (key == "Y" || key == "y") {
                echo({"Yes"});
                return true;
            }
            if (key == "N" || key == "n") {
                echo({"No"});
                return false;
            }
            console_.print(bell);
        }
    }

    // A name that would write over the list, a source or a copy is asked for again.
    void write_batch() {
        std::string name = complete_batch_name(console_.line_input(batch_prompt));
        for (std::string_view input; !(input = input_of_the_run(name, true)).empty();) {
            set_colour(warning_colour);
            echo({name + " not written: it is " + std::string(input)});
            set_colour(question_colour);
            name = complete_batch_name(console_.line_input(batch_prompt));
        }
        open(batch_file, name, host::FileMode::output);
        for (int index = 0; index <= last_index_; ++index) {
            if (converted_[index]) files_.print_line(batch_file, batch_line(names_[index]));
        }
        files_.close(batch_file);
    }

    host::Host& host_;
    host::Console& console_;
    host::FileTable& files_;
    std::array<std::string, name_slots> names_{};
    std::array<bool, name_slots> converted_{};  // left out of the batch when not
    int last_index_ = 0;                        // N: the last valid name
    int current_ = 0;                           // K: the name being processed
    std::string list_name_;                     // the list file's, when there is one
    int pushes_ = 0;
    int pops_ = 0;
    std::string line_;    // reused for every source line
    std::string echoed_;  // reused for every echo
};

}  // namespace

int run(host::Host& host) {
    return Sidix(host).run();
}

}  // namespace qbkit::sidix
