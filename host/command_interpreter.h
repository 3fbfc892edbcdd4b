// The command interpreter SHELL runs: COMMAND.COM's built-in commands and
// batch files over the modelled DOS. Every name goes to DOS through INT 21h
// (so through the drive's resolver), what a command prints goes to the
// program's console or to the file it is redirected to, and no host program
// is ever started.
//
// Code map: command_interpreter.cpp (command lines, redirection, the prompt,
// batch files and their commands, the small commands), command_files.cpp
// (DIR, VOL, TYPE, COPY, DEL, REN, MD, CD, RD).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qbkit::host {

class Console;
class Host;
class Scratch;
struct FoundEntry;

class CommandInterpreter {
  public:
    // On the host's run time: its console, and a copy of its DOS environment.
    explicit CommandInterpreter(Host& host);
    ~CommandInterpreter();
    CommandInterpreter(const CommandInterpreter&) = delete;
    CommandInterpreter& operator=(const CommandInterpreter&) = delete;

    // SHELL cmd$: one command line, a batch file it names run to its end.
    void run(std::string_view line);
    // SHELL alone: the prompt on the console, a line read and run at a
    // time, until EXIT.
    void interact();

    static constexpr size_t max_line = 127;  // what DOS reads as one command line

  private:
    using Words = std::vector<std::string>;
    struct Builtin;
    struct BatchFrame;
    class Redirected;

    // --- lines (command_interpreter.cpp)
    void execute(std::string_view line);
    void dispatch(std::string_view line);
    bool run_builtin(std::string_view name, std::string_view rest);
    void run_external(std::string_view line);
    std::optional<std::string> find_batch(std::string_view name);
    void start_batch(const std::string& path, Words arguments);
    void run_batches();
    std::string expand(std::string_view line) const;  // %0-%9, %NAME%, %%
    std::string prompt();
    // --- output and input
    void write(std::string_view text);
    void line(std::string_view text = {});  // text and CR LF
    void say(std::string_view message);     // a message of the interpreter: on the screen
    // From the redirected input, or the keyboard; nothing at the input's end.
    std::optional<std::string> read_line();
    std::optional<char> read_key();
    void pause();  // "Strike a key when ready . . . "
    std::string date_text();
    std::string time_text();
    std::string version_text();
    // --- the DOS calls the commands share
    std::optional<uint16_t> open(std::string_view name, uint8_t mode);
    std::optional<uint16_t> create(std::string_view name);
    void close(uint16_t handle);
    // Up to `bytes` (a buffer's worth at most) appended to `into`: how many.
    uint16_t read(uint16_t handle, std::string& into, uint16_t bytes);
    // All of `bytes`; false when the disk took less.
    bool write_handle(uint16_t handle, std::string_view bytes);
    std::optional<uint16_t> attributes(std::string_view name);
    // A call with a name at DS:DX (and one at ES:DI): DOS's error, 0 for none.
    uint16_t name_call(uint8_t function, std::string_view name, std::string_view second = {});
    std::optional<std::string> read_file(std::string_view name);  // whole
    char current_drive();
    // "SUB\DEEP", "" at the root; nothing for a drive that is not there.
    std::optional<std::string> current_directory(char drive);
    // What find first / next give for `spec`; `error` is find first's.
    std::vector<FoundEntry> files_matching(std::string_view spec, uint8_t attributes,
                                           uint16_t& error);
    // --- the environment (a copy of the program's, as COMMAND.COM gets)
    std::optional<std::string> variable(std::string_view name) const;
    bool set_variable(std::string_view name, std::string_view value);

    // --- commands (command_interpreter.cpp)
    void cls(std::string_view rest);
    void date(std::string_view rest);
    void time(std::string_view rest);
    void echo(std::string_view rest);
    void exit(std::string_view rest);
    void path(std::string_view rest);
    void pause(std::string_view rest);
    void prompt_command(std::string_view rest);
    void rem(std::string_view rest);
    void set(std::string_view rest);
    void ver(std::string_view rest);
    void call(std::string_view rest);
    void for_each(std::string_view rest);
    void go_to(std::string_view rest);
    void if_command(std::string_view rest);
    void shift(std::string_view rest);
    void command(std::string_view rest);  // COMMAND [/C line]: a second interpreter
    // --- commands (command_files.cpp)
    void dir(std::string_view rest);
    void vol(std::string_view rest);
    void type(std::string_view rest);
    void copy(std::string_view rest);
    void del(std::string_view rest);
    void ren(std::string_view rest);
    void md(std::string_view rest);
    void cd(std::string_view rest);
    void rd(std::string_view rest);
    void volume_lines(char drive);
    // Whether a name stands for a folder: by its form ("SUB\\", "C:", "..")
    // or because DOS says it is one.
    bool is_folder(std::string_view name);
    void copied_line(int count);
    std::vector<std::string> copy_sources(const std::vector<std::string>& sources);
    bool copy_joined(const std::vector<std::string>& files, const std::string& target,
                     bool text_mode);
    std::optional<uint16_t> open_at_end(const std::string& name, bool text_mode);
    bool copy_into(uint16_t to, std::string_view from, bool ascii);
    bool copy_stamped(std::string_view from, std::string_view to);

    Host& host_;
    Console& console_;
    std::unique_ptr<Scratch> buffer_;       // the transfer buffer of reads and writes
    std::optional<uint16_t> output_;        // a DOS handle; the console when unset
    std::optional<uint16_t> input_;         // a DOS handle; the keyboard when unset
    std::string input_left_;                // what a redirected read had beyond its line
    std::vector<std::string> environment_;  // NAME=VALUE
    std::vector<BatchFrame> batches_;       // the batch files running, CALLed ones on top
    bool echo_ = true;
    bool exit_ = false;
    bool calling_ = false;             // CALL: the batch file named next runs nested
    int depth_ = 0;                    // how many interpreters run this one
    bool blank_before_prompt_ = true;  // cleared by CLS, as DOS leaves its top row
};

}  // namespace qbkit::host
