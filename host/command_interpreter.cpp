// Command lines: redirection, the built-in commands' table, batch files and
// their commands (GOTO, IF, FOR, SHIFT, CALL, PAUSE, REM), the prompt, and
// the small commands (CLS, DATE, TIME, ECHO, EXIT, PATH, SET, VER); the DOS
// calls every command shares.
#include "host/command_interpreter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <span>
#include <utility>

#include "host/command_words.h"
#include "host/console.h"
#include "host/dos_search.h"
#include "host/file_handles.h"
#include "host/host.h"
#include "host/runtime.h"
#include "host/scratch.h"
#include "host/text.h"
#include "platform/bda.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/pc.h"
#include "platform/regs.h"

namespace qbkit::host {

namespace {

namespace int21 = platform::int21;
using platform::Regs;
using namespace command_words;

// clang-format off
constexpr uint16_t transfer_bytes  = 512;   // one read or write through DOS
// start_batch refuses the push that would make the stack deeper than this and drops the whole
// chain, so a batch file that CALLs itself ends with a message instead of growing without limit.
constexpr size_t   max_batch_depth = 32;    // CALLs within CALLs before memory runs out
constexpr size_t   label_chars     = 8;     // DOS compares the first eight of a label
// Each nested COMMAND runs inside command() of its parent, on the native call stack, so this limit
// also bounds that recursion.
constexpr int      max_depth       = 8;     // COMMAND within COMMAND before memory runs out
constexpr uint8_t  read_access     = 0;
constexpr uint8_t  write_access    = 1;
constexpr uint8_t  seek_from_end   = 2;
constexpr uint8_t  date_refused    = 0xFF;  // AL of 2Bh / 2Dh for a date or time DOS refuses
constexpr int      century_split   = 80;    // two-digit years 80-99 are 19xx, the rest 20xx
// clang-format on

constexpr std::array<std::string_view, 7> weekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The redirections of a command line.
struct Redirections {
    // An empty string means the stream is not redirected. take_redirections refuses a missing
    // name, so emptiness cannot also stand for a bad one.
    std::string input, output;
    bool append = false;
};

// The line without its redirections; false for a < or > without a name.
bool take_redirections(std::string_view line, std::string& command, Redirections& found) {
    // Everything outside a redirection is copied to command in order, so one may stand anywhere:
    // "DIR>A.TXT /W" gives the command "DIR /W" and the output "A.TXT". If a direction is named
    // twice, the last name wins.
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c != '<' && c != '>') {
            command += c;
            continue;
        }
        // The second > is consumed here; otherwise it would be taken for a new redirection and the
        // name would come out empty.
        const bool append = c == '>' && i + 1 < line.size() && line[i + 1] == '>';
        if (append) ++i;
        size_t start = i + 1;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
        size_t end = start;
        while (end < line.size() && !separator(line[end]) && line[end] != '<' && line[end] != '>')
            ++end;
        if (end == start) return false;
        const std::string name(line.substr(start, end - start));
        if (c == '<') {
            found.input = name;
        } else {
            found.output = name;
            found.append = append;
        }
        // The loop's ++i then lands on the character that ended the name, which still has to be
        // copied or start the next redirection.
        i = end - 1;
    }
    return true;
}

// The command's name: its first letters, up to a separator, a switch, a
// backslash or a dot ("CD\", "CD..", "ECHO.", "DIR/W").
size_t name_end(std::string_view line) {
    // The end may be 0, as for "\GAMES\GO". The name is then empty, matches no entry of the table,
    // and dispatch hands the whole text to run_external, which splits it by its own rule.
    size_t end = 0;
    while (end < line.size() && !separator(line[end]) && line[end] != '/' && line[end] != '\\' &&
           line[end] != '.' && line[end] != '+' && line[end] != ':')
        ++end;
    return end;
}

// The lines of a batch file: CR LF, LF or CR ends one, Ctrl+Z ends the file.
std::vector<std::string> batch_lines(std::string_view text) {
    // Without a Ctrl+Z, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find(char(ascii::ctrl_z)));
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            current += c;
            continue;
        }
        // CR LF counts as one end of line. Blank lines are kept as empty strings, so "A", CR LF,
        // CR LF, "B" gives three lines.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        lines.push_back(current);
        current.clear();
    }
    // A last line without a line end still counts; a file that ends with one gets no extra empty
    // line.
    if (!current.empty()) lines.push_back(current);
    return lines;
}

// The whole text has to be a decimal number: empty text, trailing characters such as "12x", and
// values too large for an int all give nothing.
std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "3-15-90", "3/15/1990" or "3.15.90": month, day, year; nothing for other text.
std::optional<std::array<int, 3>> date_fields(std::string_view text) {
    std::array<int, 3> fields{};
    for (size_t i = 0; i < fields.size(); ++i) {
        // The first two fields need a separator after them, while the last takes all that is left.
        // "3-15-90" is cut into 3, 15 and 90; "3-15" fails because its second field finds no
        // separator.
        const size_t cut = i + 1 < fields.size() ? text.find_first_of("-/.") : text.size();
        if (cut == std::string_view::npos) return std::nullopt;
        const auto value = number(text.substr(0, cut));
        if (!value) return std::nullopt;
        fields[i] = *value;
        text.remove_prefix(std::min(text.size(), cut + 1));
    }
    // 90 becomes 1990 and 26 becomes 2026; a year of 100 or more is taken as typed. Whether the
    // date exists is left to DOS.
    if (fields[2] < 100) fields[2] += fields[2] < century_split ? 2000 : 1900;
    return fields;
}

// "10", "10:30", "10:30:15" or "10:30:15.50": hours, minutes, seconds,
// hundredths; nothing for other text.
std::optional<std::array<int, 4>> time_fields(std::string_view text) {
    std::array<int, 4> fields{};
    // Fields that are not given stay 0, so "10:30" means 10:30:00.00. The loop stops early when
    // the text runs out, unlike date_fields, which needs all its fields.
    for (size_t i = 0; i < fields.size() && !text.empty(); ++i) {
        const size_t cut = std::min(text.find_first_of(":."), text.size());
        const auto value = number(text.substr(0, cut));
        if (!value) return std::nullopt;
        fields[i] = *value;
        text.remove_prefix(std::min(text.size(), cut + 1));
    }
    if (!text.empty()) return std::nullopt;  // more fields than a time has
    return fields;
}

}  // namespace

// ---------------------------------------------------------------- the table

struct CommandInterpreter::Builtin {
    // Compared exactly with a name that dispatch has already put in upper case, so table entries
    // must be upper case too.
    std::string_view name;
    void (CommandInterpreter::*run)(std::string_view rest);
};

// One batch file that runs: its lines, where it stands, its parameters.
struct CommandInterpreter::BatchFrame {
    std::vector<std::string> lines;
    // Index of the line to run next. run_batches moves it on before the line runs, so GOTO can
    // overwrite it, and a caller resumes after its CALL.
    size_t next = 0;
    Words parameters;  // %0 the name as typed, %1 on
    // Added to the digit of %0-%9 in expand. SHIFT only raises this count and leaves the
    // parameters where they are.
    size_t shifted = 0;
};

// The redirections of one command, undone when it ends.
class CommandInterpreter::Redirected {
  public:
    // Remembers the shell's streams before open changes them. Redirected objects may nest, since a
    // command can run further lines, and each puts back exactly what it found.
    explicit Redirected(CommandInterpreter& shell)
        : shell_(shell),
          output_(shell.output_),
          input_(shell.input_),
          input_left_(shell.input_left_) {}
    ~Redirected() {
        // A handle is closed only if this object opened it; one inherited from an outer
        // redirection or a parent interpreter still belongs to that owner. This also closes an
        // input that was opened before the output failed.
        if (shell_.output_ != output_) shell_.close(*shell_.output_);
        if (shell_.input_ != input_) shell_.close(*shell_.input_);
        shell_.output_ = output_;
        shell_.input_ = input_;
        shell_.input_left_ = input_left_;
    }
    Redirected(const Redirected&) = delete;
    Redirected& operator=(const Redirected&) = delete;

    // Opens what the line names; false, with DOS's message, when it cannot.
    bool open(const Redirections& wanted) {
        if (!wanted.input.empty()) {
            const auto handle = shell_.open(wanted.input, read_access);
            if (!handle) {
                shell_.say("File not found");
                return false;
            }
            shell_.input_ = handle;
            // Bytes read ahead from the previous input must not be served as the start of the new
            // file. The destructor puts them back with the old handle.
            shell_.input_left_.clear();
        }
        if (wanted.output.empty()) return true;
        std::optional<uint16_t> handle;
        // For >> an existing file is opened first. If that fails, the handle is still empty and
        // the file is created below, as for a plain >.
        if (wanted.append) handle = shell_.open(wanted.output, write_access);
        if (handle) {
            // handle_request supplies the rest of the request; with AL set to 2 the move counts
            // from the end of the file, so new output follows the old.
            Regs r = file_handles::handle_request(int21::move_pointer, *handle);
            r.set_al(seek_from_end);
            dos_call(shell_.host_, r);
        } else {
            handle = shell_.create(wanted.output);
        }
        if (!handle) {
            shell_.say("File creation error");
            return false;
        }
        shell_.output_ = handle;
        return true;
    }

  private:
    CommandInterpreter& shell_;
    std::optional<uint16_t> output_, input_;
    std::string input_left_;
};

CommandInterpreter::CommandInterpreter(Host& host)
    : host_(host),
      console_(host.runtime().console()),
      buffer_(std::make_unique<Scratch>(host, transfer_bytes)) {
    // The environment is copied entry by entry, counting from 1, up to the first empty string.
    // SET, PATH and PROMPT change this copy.
    for (int i = 1;; ++i) {
        std::string entry = host.runtime().environ(i);
        if (entry.empty()) break;
        environment_.push_back(std::move(entry));
    }
}

CommandInterpreter::~CommandInterpreter() = default;

// ---------------------------------------------------------------- lines

void CommandInterpreter::run(std::string_view line) {
    // Starting a batch file only pushes a frame; its lines run in run_batches, after execute has
    // returned and undone the line's redirections. "GO > A.TXT" therefore does not redirect the
    // output of GO.BAT's lines, while "COMMAND /C GO > A.TXT" does, because the child runs to its
    // end inside the command.
    execute(line);
    run_batches();
}

void CommandInterpreter::interact() {
    while (!exit_) {
        if (blank_before_prompt_) line();
        // Set before the command runs, so that CLS can clear it and suppress the blank line for
        // just the next prompt.
        blank_before_prompt_ = true;
        const std::string typed = console_.line_input(echo_ ? prompt() : "");
        run(typed);
    }
}

// Used for typed and batch lines. Commands nested in IF, FOR or CALL go straight to dispatch
// instead, because the redirections of the line have already been taken out and cover it as a
// whole, even an IF whose condition fails.
void CommandInterpreter::execute(std::string_view text) {
    text = skip_blanks(text.substr(0, max_line));
    if (!text.empty() && text.front() == '@') text.remove_prefix(1);
    std::string command;
    Redirections redirections;
    if (!take_redirections(text, command, redirections)) {
        say("Syntax error");
        return;
    }
    // Lives until this function returns, so the streams are restored after dispatch and also when
    // open fails halfway.
    Redirected redirected(*this);
    if (!redirected.open(redirections)) return;
    dispatch(command);
}

// Expects text without redirections. The order is a drive letter, then a built-in command, then a
// batch file, so a batch file named like a built-in command does not run by its bare name.
void CommandInterpreter::dispatch(std::string_view text) {
    text = skip_blanks(text);
    if (trimmed(text).empty()) return;
    const size_t end = name_end(text);
    const std::string name = ascii_upper(text.substr(0, end));
    const std::string_view rest = text.substr(end);
    // "D:" alone makes drive D current.
    if (name.size() == 1 && rest.size() >= 1 && rest.front() == ':' &&
        trimmed(rest.substr(1)).empty() && std::isalpha(uint8_t(name.front()))) {
        Regs r;
        r.set_ah(int21::select_drive);
        // This call counts drives from 0 for A, whereas the one in current_directory counts from
        // 1.
        r.set_dl(uint8_t(name.front() - 'A'));
        dos_call(host_, r);
        // Selecting a drive reports no error in the carry flag, so the current drive is read back
        // to see whether the change took place.
        if (current_drive() != name.front()) say("Invalid drive specification");
        return;
    }
    // The external route gets the whole text, not name and rest, because a path such as
    // "C:\GAMES\GO.BAT" was cut at its colon by name_end.
    if (!run_builtin(name, rest)) run_external(text);
}

// The table's size is fixed, so it has to change with the entries: extra entries do not compile,
// and missing ones would leave empty names with null method pointers. Aliases such as CD and CHDIR
// share one method.
bool CommandInterpreter::run_builtin(std::string_view name, std::string_view rest) {
    // clang-format off
    static constexpr std::array<Builtin, 31> builtins{{
        {"CALL",    &CommandInterpreter::call},
        {"CD",      &CommandInterpreter::cd},
        {"CHDIR",   &CommandInterpreter::cd},
        {"CLS",     &CommandInterpreter::cls},
        {"COMMAND", &CommandInterpreter::command},
        {"COPY",    &CommandInterpreter::copy},
        {"DATE",    &CommandInterpreter::date},
        {"DEL",     &CommandInterpreter::del},
        {"DIR",     &CommandInterpreter::dir},
        {"ECHO",    &CommandInterpreter::echo},
        {"ERASE",   &CommandInterpreter::del},
        {"EXIT",    &CommandInterpreter::exit},
        {"FOR",     &CommandInterpreter::for_each},
        {"GOTO",    &CommandInterpreter::go_to},
        {"IF",      &CommandInterpreter::if_command},
        {"MD",      &CommandInterpreter::md},
        {"MKDIR",   &CommandInterpreter::md},
        {"PATH",    &CommandInterpreter::path},
        {"PAUSE",   &CommandInterpreter::pause},
        {"PROMPT",  &CommandInterpreter::prompt_command},
        {"RD",      &CommandInterpreter::rd},
        {"REM",     &CommandInterpreter::rem},
        {"REN",     &CommandInterpreter::ren},
        {"RENAME",  &CommandInterpreter::ren},
        {"RMDIR",   &CommandInterpreter::rd},
        {"SET",     &CommandInterpreter::set},
        {"SHIFT",   &CommandInterpreter::shift},
        {"TIME",    &CommandInterpreter::time},
        {"TYPE",    &CommandInterpreter::type},
        {"VER",     &CommandInterpreter::ver},
        {"VOL",     &CommandInterpreter::vol},
    }};
    // clang-format on
    for (const Builtin& builtin : builtins) {
        // rest still begins with whatever ended the name, such as a blank, a dot or a switch; each
        // command strips that itself.
        if (builtin.name != name) continue;
        (this->*builtin.run)(rest);
        return true;
    }
    return false;
}

// A name that is no built-in command: a batch file in the current folder or
// on the PATH. Programs (.COM, .EXE) and everything else are not run.
void CommandInterpreter::run_external(std::string_view text) {
    // Unlike name_end, this keeps backslashes, dots and colons, so the typed word includes its
    // path and extension and ends only at a separator or a switch.
    size_t end = 0;
    while (end < text.size() && !separator(text[end]) && text[end] != '/') ++end;
    const std::string_view typed = text.substr(0, end);
    // COMSPEC's C:\COMMAND.COM by its path: the interpreter itself.
    const std::string program = ascii_upper(typed.substr(name_start(typed)));
    if (program == "COMMAND" || program == "COMMAND.COM") {
        command(text.substr(end));
        return;
    }
    const auto batch = has_wildcards(typed) ? std::nullopt : find_batch(typed);
    if (!batch) {
        say("Bad command or file name");
        return;
    }
    // %0 is the name as typed, without an added .BAT or the folder where the file was found.
    Words parameters{std::string(typed)};
    for (std::string& word : words(text.substr(end))) parameters.push_back(std::move(word));
    start_batch(*batch, std::move(parameters));
}

// Only .BAT can be found: "GO" is looked for as GO.BAT, and "GO.EXE" fails at once. The current
// folder comes first, then the PATH folders from left to right. The result is a name that open can
// use, built from the upper-case text.
std::optional<std::string> CommandInterpreter::find_batch(std::string_view typed) {
    const std::string upper = ascii_upper(typed);
    const std::string_view name = std::string_view(upper).substr(name_start(upper));
    const NameParts parts = name_parts(name);
    if (!parts.extension.empty() && parts.extension != "BAT") return std::nullopt;
    const std::string file = parts.extension.empty() ? upper + ".BAT" : upper;
    const auto is_file = [&](const std::string& candidate) {
        // A folder that happens to be called GO.BAT has attributes too, so the directory bit must
        // be ruled out.
        const auto found = attributes(candidate);
        return found && !(*found & platform::dos_attr::directory);
    };
    if (is_file(file)) return file;
    if (name.size() != upper.size()) return std::nullopt;  // a path was given: there only
    const std::string search = variable("PATH").value_or("");
    for (size_t start = 0; start < search.size();) {
        // The last folder has no semicolon after it, and the min turns npos into the end of the
        // text. Empty entries, as in "C:\DOS;;C:\BAT", are passed over.
        const size_t end = std::min(search.find(';', start), search.size());
        const std::string folder = search.substr(start, end - start);
        if (!folder.empty() && is_file(joined(folder, file))) return joined(folder, file);
        start = end + 1;
    }
    return std::nullopt;
}

void CommandInterpreter::start_batch(const std::string& path, Words parameters) {
    // The flag is consumed at once, so it applies to this one start, whether or not the file can
    // be read.
    const bool called = std::exchange(calling_, false);
    // The whole file is read before it runs, so later changes to the file on disk do not reach a
    // running batch. A failed read returns before the stack is touched, and the caller goes on.
    const auto text = read_file(path);
    if (!text) {
        say("Batch file missing");
        return;
    }
    BatchFrame frame{batch_lines(*text), 0, std::move(parameters), 0};
    // Without CALL, a batch file named inside another takes its place.
    if (!called && !batches_.empty()) batches_.pop_back();
    if (batches_.size() == max_batch_depth) {
        say("Insufficient memory");
        // The callers are dropped as well, not just the file that did not fit, so the interpreter
        // returns to the prompt or to whoever called run.
        batches_.clear();
        return;
    }
    batches_.push_back(std::move(frame));
}

void CommandInterpreter::run_batches() {
    while (!batches_.empty() && !exit_) {
        // This reference is good only until execute is called, since a command may push, pop or
        // clear frames. Nothing below may use it after that.
        BatchFrame& frame = batches_.back();
        if (frame.next >= frame.lines.size()) {
            // Removing a finished frame makes its caller the top of the stack, and the loop
            // continues with that caller's next line.
            batches_.pop_back();
            continue;
        }
        host_.pc().frontend().busy();  // a batch that loops for ever stays stoppable
        // expand returns a string of its own, so the command stays valid even when GOTO, EXIT or
        // another batch file removes the frame it came from.
        const std::string text = expand(frame.lines[frame.next++]);
        std::string_view command = skip_blanks(text);
        // Labels are skipped before the echo, so they never show.
        if (!command.empty() && command.front() == ':') continue;  // a label
        const bool quiet = !command.empty() && command.front() == '@';
        if (echo_ && !quiet && !trimmed(command).empty()) {
            line();
            line(prompt() + std::string(command));
        }
        execute(command);
    }
}

// A batch line with its parameters (%0-%9), variables (%NAME%) and %% put in.
std::string CommandInterpreter::expand(std::string_view text) const {
    // Uses the top frame without a test, so it may be called only while a batch file runs.
    const BatchFrame& frame = batches_.back();
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[i + 1];
        // Must be tested first, because otherwise the second % would open a variable name. This is
        // how "%%F" in a FOR line reaches for_each as "%F".
        if (next == '%') {
            out += '%';
            ++i;
        } else if (std::isdigit(uint8_t(next))) {
            // With the parameters GO, A and B and one SHIFT, %0 gives A, %1 gives B, and %2 is
            // past the end and gives nothing.
            const size_t index = frame.shifted + size_t(next - '0');
            if (index < frame.parameters.size()) out += frame.parameters[index];
            ++i;
        } else if (const size_t close = text.find('%', i + 1); close != std::string_view::npos) {
            // An unknown variable is replaced by nothing, and both percent signs go with it. A %
            // with no partner later in the line stays as it is, in the branch below.
            out += variable(text.substr(i + 1, close - i - 1)).value_or("");
            i = close;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The PROMPT variable's text with its $ codes put in ("$N$G", C>, without one).
std::string CommandInterpreter::prompt() {
    const std::string form = variable("PROMPT").value_or("$N$G");
    std::string out;
    for (size_t i = 0; i < form.size(); ++i) {
        // A $ at the very end has no code after it and is shown as itself.
        if (form[i] != '$' || i + 1 == form.size()) {
            out += form[i];
            continue;
        }
        const char code = ascii_upper(form[++i]);
        switch (code) {
            case 'P': {
                const char drive = current_drive();
                // DOS gives the folder without the drive or the leading backslash, so both are
                // added here; in the root folder this shows "C:\".
                out += std::string(1, drive) + ":\\" + current_directory(drive).value_or("");
                break;
            }
            case 'N':
                out += current_drive();
                break;
            case 'G':
                out += '>';
                break;
            case 'L':
                out += '<';
                break;
            case 'B':
                out += '|';
                break;
            case 'Q':
                out += '=';
                break;
            case '$':
                out += '$';
                break;
            case '_':
                out += "\r\n";
                break;
            case 'H':
                out += char(ascii::backspace);
                break;
            case 'E':
                out += char(ascii::esc);
                break;
            case 'D':
                out += date_text();
                break;
            case 'T':
                out += time_text();
                break;
            case 'V':
                out += version_text();
                break;
            default:
                break;  // DOS shows nothing for a code it does not know
        }
    }
    return out;
}

// ---------------------------------------------------------------- output and input

void CommandInterpreter::write(std::string_view text) {
    // Without a redirection the text goes to the console directly and not through a DOS handle.
    if (!output_) {
        console_.print(text);
        return;
    }
    // A redirected file whose disk is full takes what fits, as on DOS.
    write_handle(*output_, text);
}

void CommandInterpreter::line(std::string_view text) {
    write(std::string(text) + "\r\n");
}

// Error messages bypass output_, so they show on the screen even when the command's output goes to
// a file.
void CommandInterpreter::say(std::string_view message) {
    console_.print(std::string(message) + "\r\n");
}

// From a file, this returns lines without their CR LF and nothing at the end. DOS delivers blocks
// that may hold several lines or a part of one, so what is left over waits in input_left_ for the
// next call; read_key takes from the same store.
std::optional<std::string> CommandInterpreter::read_line() {
    if (!input_) return console_.line_input("");
    for (;;) {
        const size_t end = input_left_.find('\n');
        if (end != std::string::npos) {
            std::string text = input_left_.substr(0, end);
            input_left_.erase(0, end + 1);
            if (!text.empty() && text.back() == '\r') text.pop_back();
            return text;
        }
        // No more bytes: a last line without a line end is still handed out, and the call after
        // that finds the store empty and reports the end.
        if (read(*input_, input_left_, transfer_bytes) == 0) {
            if (input_left_.empty()) return std::nullopt;
            return std::exchange(input_left_, {});
        }
    }
}

std::optional<char> CommandInterpreter::read_key() {
    if (!input_) return console_.wait_character();
    if (input_left_.empty() && read(*input_, input_left_, transfer_bytes) == 0) return std::nullopt;
    const char key = input_left_.front();
    input_left_.erase(0, 1);
    return key;
}

void CommandInterpreter::pause() {
    write("Strike a key when ready . . . ");
    // The key's value does not matter, and neither does the end of a redirected input, so a batch
    // file goes on when its input runs out.
    read_key();
    line();
}

// ---------------------------------------------------------------- DOS calls

std::optional<uint16_t> CommandInterpreter::open(std::string_view name, uint8_t mode) {
    // DOS takes the address of the name in DX, not the text, so the name is placed in memory DOS
    // can reach before the call. The other calls that take a name do the same.
    const DosName dos_name(host_, name);
    Regs r;
    r.set_ah(int21::open);
    r.set_al(mode);
    r.dx = dos_name.offset();
    const Regs result = dos_call(host_, r);
    if (result.cf) return std::nullopt;
    return result.ax;
}

// An existing file of this name is emptied, which is what a plain > relies on. CX of 0 asks for a
// file without special attributes.
std::optional<uint16_t> CommandInterpreter::create(std::string_view name) {
    const DosName dos_name(host_, name);
    Regs r;
    r.set_ah(int21::create);
    r.cx = 0;
    r.dx = dos_name.offset();
    const Regs result = dos_call(host_, r);
    if (result.cf) return std::nullopt;
    return result.ax;
}

void CommandInterpreter::close(uint16_t handle) {
    Regs r = file_handles::handle_request(int21::close, handle);
    dos_call(host_, r);
}

// Appends to into and returns the number of bytes added. The end of the file and a DOS error both
// give 0, and callers take either as the end.
uint16_t CommandInterpreter::read(uint16_t handle, std::string& into, uint16_t bytes) {
    Regs r = file_handles::handle_request(int21::read, handle);
    // DOS writes straight into the scratch buffer, so the request must not exceed its size.
    r.cx = std::min(bytes, buffer_->bytes());
    r.dx = buffer_->offset();
    const Regs result = dos_call(host_, r);
    if (result.cf) return 0;
    const size_t start = into.size();
    into.resize(start + result.ax);
    host_.memory().read_bytes(
        host_.ds(), buffer_->offset(),
        std::span(reinterpret_cast<uint8_t*>(into.data() + start), result.ax));
    return result.ax;
}

bool CommandInterpreter::write_handle(uint16_t handle, std::string_view bytes) {
    // Text longer than the buffer goes out in pieces. Empty text makes no call at all, which
    // matters because DOS takes a write of 0 bytes as an order to cut the file off at its current
    // position.
    while (!bytes.empty()) {
        const auto count = uint16_t(std::min<size_t>(bytes.size(), buffer_->bytes()));
        host_.memory().write_bytes(
            host_.ds(), buffer_->offset(),
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), count));
        Regs r = file_handles::handle_request(int21::write, handle);
        r.cx = count;
        r.dx = buffer_->offset();
        const Regs result = dos_call(host_, r);
        // DOS reports a full disk as a short count without the carry flag, so both must be tested.
        if (result.cf || result.ax < count) return false;
        bytes.remove_prefix(count);
    }
    return true;
}

// AL of 0 asks for the attributes, which come back in CX; callers also use a result with no value
// as the sign that the name does not exist.
std::optional<uint16_t> CommandInterpreter::attributes(std::string_view name) {
    const DosName dos_name(host_, name);
    Regs r;
    r.set_ah(int21::attributes);
    r.set_al(0);
    r.dx = dos_name.offset();
    const Regs result = dos_call(host_, r);
    if (result.cf) return std::nullopt;
    return result.cx;
}

// Serves calls that take one name and calls that take two: DX holds the first name, and ES:DI is
// where the DOS rename looks for the second. Returns 0 for success or the DOS error code.
uint16_t CommandInterpreter::name_call(uint8_t function, std::string_view name,
                                       std::string_view second) {
    const DosName first_name(host_, name);
    const DosName second_name(host_, second);
    Regs r;
    r.set_ah(function);
    r.dx = first_name.offset();
    r.es = host_.ds();
    r.di = second_name.offset();
    const Regs result = dos_call(host_, r);
    return result.cf ? result.ax : 0;
}

std::optional<std::string> CommandInterpreter::read_file(std::string_view name) {
    const auto handle = open(name, read_access);
    if (!handle) return std::nullopt;
    std::string text;
    while (read(*handle, text, transfer_bytes) != 0) {
    }
    close(*handle);
    return text;
}

char CommandInterpreter::current_drive() {
    Regs r;
    r.set_ah(int21::current_drive);
    // DOS answers 0 for A, 1 for B and so on.
    return char('A' + dos_call(host_, r).al());
}

std::optional<std::string> CommandInterpreter::current_directory(char drive) {
    Regs r;
    r.set_ah(int21::current_directory);
    // This call counts from 1 for A, because 0 stands for the current drive.
    r.set_dl(uint8_t(drive - 'A' + 1));
    r.si = buffer_->offset();
    if (dos_call(host_, r).cf) return std::nullopt;
    // The path is copied out at once because read, write_handle and this method share the one
    // buffer, and the next of them overwrites it.
    return buffer_->get_asciiz(0, platform::Dos::max_directory + 1);
}

std::vector<FoundEntry> CommandInterpreter::files_matching(std::string_view spec,
                                                           uint8_t attributes, uint16_t& error) {
    FoundEntries found = find_entries(host_, spec, attributes);
    // Set on each call, so the caller can tell a search that failed from one that listed entries.
    // FOR and IF EXIST look only at the entries.
    error = found.error;
    return std::move(found.entries);
}

// ---------------------------------------------------------------- environment

std::optional<std::string> CommandInterpreter::variable(std::string_view name) const {
    for (const std::string& entry : environment_) {
        const size_t equals = entry.find('=');
        // The name must match everything before the first =, so a value may itself contain that
        // sign. Entries without one are ignored.
        if (equals != std::string::npos &&
            same_upper(std::string_view(entry).substr(0, equals), name))
            return entry.substr(equals + 1);
    }
    return std::nullopt;
}

// Builds the new environment beside the old and swaps it in only if it fits, so a refusal changes
// nothing. An empty value removes the variable, and a changed one moves to the end of the list.
bool CommandInterpreter::set_variable(std::string_view name, std::string_view value) {
    std::vector<std::string> changed;
    for (const std::string& entry : environment_) {
        const size_t equals = entry.find('=');
        if (equals == std::string::npos ||
            !same_upper(std::string_view(entry).substr(0, equals), name))
            changed.push_back(entry);
    }
    if (!value.empty()) changed.push_back(ascii_upper(name) + "=" + std::string(value));
    size_t bytes = 1;  // the zero byte that ends the strings
    // Each string takes its length plus a zero byte: "PATH=C:\" alone counts 8 + 1, and 10 bytes
    // with the final zero.
    for (const std::string& entry : changed) bytes += entry.size() + 1;
    if (bytes > platform::memory_map::dos_environment_bytes) return false;
    environment_ = std::move(changed);
    return true;
}

// ---------------------------------------------------------------- small commands

void CommandInterpreter::cls(std::string_view) {
    console_.cls();
    blank_before_prompt_ = false;
}

// "Sun  3-15-2026", "10:30:00.00", "MS-DOS Version 3.30", from DOS.
std::string CommandInterpreter::date_text() {
    Regs r;
    r.set_ah(int21::get_date);
    const Regs now = dos_call(host_, r);
    char text[24];
    std::snprintf(text, sizeof text, "%s %2d-%02d-%04d",
                  std::string(weekdays[now.al() % weekdays.size()]).c_str(), now.dh(), now.dl(),
                  now.cx);
    return text;
}

std::string CommandInterpreter::time_text() {
    Regs r;
    r.set_ah(int21::get_time);
    const Regs now = dos_call(host_, r);
    char text[24];
    std::snprintf(text, sizeof text, "%2d:%02d:%02d.%02d", now.ch(), now.cl(), now.dh(), now.dl());
    return text;
}

std::string CommandInterpreter::version_text() {
    Regs r;
    r.set_ah(int21::version);
    const Regs version = dos_call(host_, r);
    char text[32];
    // AL holds the major version and AH the minor one; 3 and 30 give "3.30", and two digits turn a
    // minor version of 0 into "00".
    std::snprintf(text, sizeof text, "MS-DOS Version %d.%02d", version.al(), version.ah());
    return text;
}

void CommandInterpreter::date(std::string_view rest) {
    const std::string_view given = trimmed(rest);
    if (given.empty()) {
        line("Current date is " + date_text());
        return;
    }
    const auto fields = date_fields(given);
    Regs r;
    r.set_ah(int21::set_date);
    if (fields) {
        r.set_dh(uint8_t((*fields)[0]));
        r.set_dl(uint8_t((*fields)[1]));
        r.cx = uint16_t((*fields)[2]);
    }
    // When the text could not be read, the test stops at !fields and DOS is not called with
    // half-filled registers. DOS itself judges whether the numbers form a date.
    if (!fields || dos_call(host_, r).al() == date_refused) line("Invalid date");
}

void CommandInterpreter::time(std::string_view rest) {
    const std::string_view given = trimmed(rest);
    if (given.empty()) {
        line("Current time is " + time_text());
        return;
    }
    const auto fields = time_fields(given);
    Regs r;
    r.set_ah(int21::set_time);
    if (fields) {
        r.set_ch(uint8_t((*fields)[0]));
        r.set_cl(uint8_t((*fields)[1]));
        r.set_dh(uint8_t((*fields)[2]));
        r.set_dl(uint8_t((*fields)[3]));
    }
    // As in date, DOS is asked only after the text has been read as numbers, and it refuses values
    // out of range.
    if (!fields || dos_call(host_, r).al() == date_refused) line("Invalid time");
}

// ECHO, ECHO ON / OFF, ECHO text (the one character after the name, a blank
// or a dot, is not shown: "ECHO." shows an empty line).
void CommandInterpreter::echo(std::string_view rest) {
    if (trimmed(rest).empty()) {
        line(echo_ ? "ECHO is on" : "ECHO is off");
        return;
    }
    const std::string word = ascii_upper(trimmed(rest));
    if (word == "ON" || word == "OFF") {
        echo_ = word == "ON";
        return;
    }
    // There is at least one character here, since the blank case returned above. Only one is
    // dropped, so further blanks remain as indentation: two blanks before HI show " HI".
    line(rest.substr(1));
}

void CommandInterpreter::exit(std::string_view) {
    // Ends this interpreter only: interact stops asking, run_batches stops, and FOR leaves its
    // loop. A parent interpreter has a flag of its own and carries on.
    exit_ = true;
    batches_.clear();
}

// PATH shows the search path, PATH ; empties it, PATH folders sets it.
void CommandInterpreter::path(std::string_view rest) {
    const std::string_view given = trimmed(rest);
    // Tested on the untrimmed text, so that a lone semicolon is told apart from PATH with nothing
    // after it.
    const bool emptied = skip_blanks(rest).starts_with(';');
    if (given.empty() && !emptied) {
        const auto search = variable("PATH");
        line(search ? "PATH=" + *search : "No Path");
        return;
    }
    // The empty text removes the variable, so a later PATH answers "No Path".
    if (!set_variable("PATH", emptied ? "" : ascii_upper(given))) say("Out of environment space");
}

void CommandInterpreter::pause(std::string_view) {
    pause();
}

void CommandInterpreter::rem(std::string_view) {}

void CommandInterpreter::set(std::string_view rest) {
    const std::string_view given = skip_blanks(rest);
    if (given.empty()) {
        for (const std::string& entry : environment_) line(entry);
        return;
    }
    const size_t equals = given.find('=');
    // Without an =, substr gets npos and the name is the whole text; the test below then refuses
    // it.
    const std::string_view name = trimmed(given.substr(0, equals));
    if (equals == std::string_view::npos || name.empty()) {
        say("Syntax error");
        return;
    }
    // The value is not trimmed, so blanks after the = belong to it. "SET NAME=" has an empty value
    // and removes NAME.
    if (!set_variable(name, given.substr(equals + 1))) say("Out of environment space");
}

void CommandInterpreter::ver(std::string_view) {
    line();
    line(version_text());
}

void CommandInterpreter::prompt_command(std::string_view rest) {
    // Drops the character between PROMPT and its text, with the min guarding a bare PROMPT. That
    // case stores an empty value, which removes the variable, and prompt falls back to "$N$G".
    if (!set_variable("PROMPT", skip_blanks(rest.substr(std::min<size_t>(1, rest.size())))))
        say("Out of environment space");
}

// ---------------------------------------------------------------- batch commands

void CommandInterpreter::call(std::string_view rest) {
    // Tells start_batch to keep the current batch file on the stack. start_batch uses the flag up;
    // it is cleared again below for commands that start no batch file, or a later one would
    // wrongly count as called.
    calling_ = true;
    dispatch(rest);
    calling_ = false;
}

// FOR %V IN (set) DO command (%%V in a batch file, where %% stands for %).
void CommandInterpreter::for_each(std::string_view rest) {
    const std::string_view text = skip_blanks(rest);
    const size_t open = text.find('(');
    // The closing bracket is searched for after the opening one, so a ) earlier in the line is not
    // taken for it.
    const size_t close = text.find(')', open == std::string_view::npos ? 0 : open);
    const Words head = words(text.substr(0, std::min(open, text.size())));
    const Words tail = close == std::string_view::npos ? Words{} : words(text.substr(close + 1));
    if (open == std::string_view::npos || close == std::string_view::npos || head.size() != 2 ||
        head[0].size() != 2 || head[0][0] != '%' || ascii_upper(head[1]) != "IN" || tail.empty() ||
        ascii_upper(tail[0]) != "DO") {
        say("Syntax error");
        return;
    }
    const std::string_view after = text.substr(close + 1);
    // The test above made sure that the first word after the bracket is DO, so the first match is
    // that word and not letters inside the command.
    const size_t do_at = ascii_upper(after).find("DO");
    const std::string command(skip_blanks(after.substr(do_at + 2)));
    if (ascii_upper(command.substr(0, name_end(command))) == "FOR") {
        say("FOR cannot be nested");
        return;
    }
    Words items;
    for (const std::string& item : words(text.substr(open + 1, close - open - 1))) {
        if (!has_wildcards(item)) {
            items.push_back(item);
            continue;
        }
        // The list is complete before the first command runs, so files that the commands create or
        // delete do not change which names are visited. A pattern without matches adds nothing.
        uint16_t error = 0;
        // The search gives bare names, so the folder typed with the pattern is put back in front:
        // "A\*.TXT" yields names such as "A\X.TXT".
        const std::string folder = item.substr(0, name_start(item));
        for (const FoundEntry& entry : files_matching(item, 0, error))
            items.push_back(folder + entry.name);
    }
    for (const std::string& item : items) {
        std::string substituted = command;
        // The search continues behind the inserted text, so an item that itself contains the
        // variable's two characters is not replaced again. The match is exact, and %f is not %F.
        for (size_t at = substituted.find(head[0]); at != std::string::npos;
             at = substituted.find(head[0], at + item.size())) {
            substituted.replace(at, head[0].size(), item);
        }
        dispatch(substituted);
        if (exit_) return;
    }
}

// Searches from the top of the file, so a jump may go backwards and form a loop, and the first of
// several equal labels wins. Outside a batch file it does nothing.
void CommandInterpreter::go_to(std::string_view rest) {
    if (batches_.empty()) return;
    const Words target = words(rest);
    const std::string wanted =
        ascii_upper(target.empty() ? "" : std::string_view(target[0]).substr(target[0][0] == ':'));
    BatchFrame& frame = batches_.back();
    for (size_t i = 0; i < frame.lines.size(); ++i) {
        const std::string_view candidate = skip_blanks(frame.lines[i]);
        if (candidate.empty() || candidate.front() != ':') continue;
        const Words label = words(candidate.substr(1));
        if (!label.empty() &&
            ascii_upper(label[0]).substr(0, label_chars) == wanted.substr(0, label_chars)) {
            frame.next = i + 1;
            return;
        }
    }
    say("Label not found");
    // Ends only the batch file with the missing label; a caller below it on the stack goes on
    // after its CALL.
    batches_.pop_back();
}

// IF [NOT] ERRORLEVEL n command, IF [NOT] EXIST name command,
// IF [NOT] text1==text2 command. No program runs here, so the exit code is 0.
void CommandInterpreter::if_command(std::string_view rest) {
    std::string_view text = skip_blanks(rest);
    // Removes one word from the front of text and returns it. What is left at the end is the
    // command to run, so each condition must take exactly its own words.
    const auto take_word = [&] {  // up to a blank: "==" stays inside a word
        size_t end = 0;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
        const std::string word(text.substr(0, end));
        text = skip_blanks(text.substr(end));
        return word;
    };
    bool negated = false;
    std::string word = take_word();
    if (ascii_upper(word) == "NOT") {
        negated = true;
        word = take_word();
    }
    bool holds = false;
    const std::string keyword = ascii_upper(word);
    if (keyword == "ERRORLEVEL") {
        const auto level = number(take_word());
        if (!level) {
            say("Syntax error");
            return;
        }
        // ERRORLEVEL n holds for an exit code of n or more; with a code of 0, "ERRORLEVEL 0" holds
        // and "ERRORLEVEL 1" does not.
        holds = *level <= 0;
    } else if (keyword == "EXIST") {
        uint16_t error = 0;
        holds = !files_matching(take_word(), 0, error).empty();
    } else {
        // text1==text2: the comparison may stand in one word or around blanks.
        std::string comparison = word;
        // For "A == B ECHO HI" this joins "A" and "==" into "A==". The right side is then empty,
        // so the next word, "B", is taken for it and "ECHO HI" remains.
        while (comparison.find("==") == std::string::npos && !text.empty())
            comparison += take_word();
        size_t equals = comparison.find("==");
        if (equals == std::string::npos) {
            say("Syntax error");
            return;
        }
        std::string right = comparison.substr(equals + 2);
        if (right.empty()) right = take_word();
        // Upper and lower case differ here, unlike in the keywords NOT, EXIST and ERRORLEVEL.
        holds = comparison.substr(0, equals) == right;
    }
    // The remaining text goes through dispatch, so it can be another IF, which works as "and".
    if (holds != negated) dispatch(text);
}

// A second interpreter on this one's environment, output and input, as
// COMMAND.COM started from the prompt: /C runs the rest of the line (a batch
// file and its output redirected with it), without it the prompt runs
// until EXIT.
void CommandInterpreter::command(std::string_view rest) {
    if (depth_ == max_depth) {
        say("Insufficient memory");
        return;
    }
    CommandInterpreter child(host_);
    // The child works on a copy, so its SET, PATH and PROMPT are forgotten when it ends. The
    // current drive and folder are kept by DOS and stay changed.
    child.environment_ = environment_;
    // The handles are lent: the child closes only those that its own redirections open.
    child.output_ = output_;
    child.input_ = input_;
    child.depth_ = depth_ + 1;
    const std::string upper = ascii_upper(rest);
    const size_t switch_at = upper.find("/C");
    if (switch_at == std::string::npos) {
        child.interact();
    } else {
        // The position was found in the upper-case copy but fits rest, because changing case does
        // not change the length.
        child.run(rest.substr(switch_at + 2));
    }
}

void CommandInterpreter::shift(std::string_view) {
    // There is no upper limit: once shifted passes the last parameter, expand puts in nothing,
    // which is how a batch loop can notice that it has used them all.
    if (!batches_.empty()) ++batches_.back().shifted;
}

}  // namespace qbkit::host
