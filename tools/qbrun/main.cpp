// qbrun [-l LIBRARY]... [-e NAME=VALUE]... PROGRAM.BAS [command tail]
// Runs a QuickBASIC program on the emulated PC with the Quick Libraries loaded.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "frontend/cp437.h"
#include "host/errors.h"
#include "host/qb_library.h"
#include "host/runtime.h"
#include "host/text.h"
#include "platform/dos.h"
#include "platform/exit.h"
#include "session/command_line.h"
#include "session/session.h"
#include "tools/qbrun/include_files.h"
#include "tools/qbrun/interpreter.h"
#include "tools/qbrun/libraries.h"
#include "tools/qbrun/parser.h"

namespace {

using namespace qbkit;

// clang-format off
constexpr int program_error_status = 1;  // a syntax, CALL or run-time error of the program
constexpr int usage_status         = 2;  // a bad command line or an unreadable file
// clang-format on

// The variables every program finds in its DOS environment.
const std::vector<std::string> base_environment = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\",
                                                   "PROMPT=$P$G"};
// Taken from the caller's environment when set there.
constexpr const char* passed_variables[] = {"GWDW"};

struct Options {
    std::string question;  // "--help", "-h" or "--version": answered instead of a run
    std::vector<const host::Library*> libraries;
    bool libraries_named = false;  // by -l, in that order: the first named wins a shared name
    std::vector<std::string> environment = base_environment;
    std::string program;
    std::string command_tail;
};

constexpr const char* usage_lines =
    "usage: qbrun [-l LIBRARY]... [-e NAME=VALUE]... PROGRAM.BAS [command tail]\n"
    "  -l LIBRARY    load only the named libraries (corelib, formlib, errlib, daylib);\n"
    "                without -l all four are loaded; QuickBASIC's own INTERRUPT,\n"
    "                INTERRUPTX, INT86OLD, INT86XOLD and ABSOLUTE always are\n"
    "  -e NAME=VALUE add a variable to the program's DOS environment\n"
    "  -h, --help    this text; --version: qbkit's version\n";

int usage(const std::string& problem) {
    std::cerr << "qbrun: " << frontend::without_raw_controls(problem) << '\n' << usage_lines;
    return usage_status;
}

// The source of the program file `name`; what is wrong in `problem` when
// it cannot be read.
std::optional<std::string> read_source(const std::string& name, std::string& problem) {
    std::error_code error;
    if (name.empty()) {
        problem = "the program's name is empty";
        return std::nullopt;
    }
    if (std::filesystem::is_directory(name, error)) {
        problem = "cannot read " + name + ": it is a folder";
        return std::nullopt;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        problem = "cannot read " + name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Read in one piece into a string of the file's size: a large source
    // is held once, not again in a stream's buffer.
    std::string source;
    const auto bytes = std::filesystem::file_size(name, error);
    if (!error) source.reserve(size_t(bytes));
    source.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return source;
}

// Sets NAME=VALUE in the environment list, replacing an earlier NAME. The
// name is upper-cased, as DOS's SET stores it.
void set_variable(std::vector<std::string>& environment, const std::string& entry) {
    const size_t equals = entry.find('=');
    const std::string name = host::ascii_upper(entry.substr(0, equals + 1));
    std::erase_if(environment, [&](const std::string& e) { return e.starts_with(name); });
    environment.push_back(name + entry.substr(equals + 1));
}

// The program file: the name as given, or, when there is no such file and the
// name has no extension, the name with .BAS (or .bas), as QuickBASIC and
// CHAIN add it.
std::string program_file(const std::string& name) {
    std::error_code error;
    const std::filesystem::path path(name);
    if (name.empty() || std::filesystem::exists(path, error) || path.has_extension()) return name;
    for (const char* extension : {".BAS", ".bas"})
        if (std::filesystem::is_regular_file(name + extension, error)) return name + extension;
    return name;
}

std::optional<Options> parse_options(int argc, char** argv, std::string& problem) {
    Options o;
    for (const char* name : passed_variables)
        if (const char* value = std::getenv(name))
            set_variable(o.environment, std::string(name) + "=" + value);
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-l" || arg == "-e") {
            if (i + 1 >= argc) {
                problem = arg + " needs a value";
                return std::nullopt;
            }
            const std::string value = argv[++i];
            if (arg == "-l") {
                const host::Library* library = qbrun::library_named(value);
                if (!library) {
                    problem = "no library " + value;
                    return std::nullopt;
                }
                if (std::find(o.libraries.begin(), o.libraries.end(), library) == o.libraries.end())
                    o.libraries.push_back(library);
                o.libraries_named = true;
            } else {
                if (value.find('=') == std::string::npos || value.front() == '=') {
                    problem = "-e takes NAME=VALUE, not " + value;
                    return std::nullopt;
                }
                set_variable(o.environment, value);
            }
        } else if (arg == "--") {  // what follows is the program, even when it starts with -
            ++i;
            break;
        } else if (arg == "-h" || arg == "--help" || arg == "--version") {
            o.question = arg;
            return o;
        } else if (arg.starts_with("-") && arg.size() > 1) {
            problem = "unknown option " + arg;
            return std::nullopt;
        } else {
            break;
        }
    }
    if (i >= argc) {
        problem = "no program named";
        return std::nullopt;
    }
    o.program = program_file(argv[i++]);
    o.command_tail = session::command_tail(i, argc, argv);
    if (o.libraries.empty())
        for (const host::Library* library : qbrun::known_libraries())
            o.libraries.push_back(library);
    o.libraries.push_back(&host::qb_library());  // INTERRUPT and ABSOLUTE, always there
    return o;
}

// A source line with each TAB as the blanks to the next tab stop of 8, as an
// editor shows it, and how many columns stand before `column` (from 1) then.
std::pair<std::string, size_t> with_tabs_expanded(std::string_view line, int column) {
    constexpr size_t tab_stop = 8;
    std::string shown;
    size_t caret = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (int(i) == column - 1) caret = shown.size();
        if (line[i] == '\t')
            shown.append(tab_stop - shown.size() % tab_stop, ' ');
        else
            shown += line[i];
    }
    if (column - 1 >= int(line.size())) caret = shown.size() + size_t(column - 1) - line.size();
    return {shown, caret};
}

// "FILE:LINE:COLUMN: message", the source line, and a caret under the column.
// The message and the line show their bytes as the screen does, so that a
// control code in the source reaches the terminal as a glyph, never as a code.
std::string located(const qbrun::SourceLines& lines, const std::string& file, int line, int column,
                    const std::string& message) {
    std::ostringstream out;
    out << file << ':' << line;
    if (column > 0) out << ':' << column;
    out << ": " << frontend::cp437_to_utf8(message);
    if (line >= 1 && size_t(line) <= lines.size()) {
        const auto [shown, caret] = with_tabs_expanded(lines[size_t(line - 1)], column);
        out << "\n    " << frontend::cp437_to_utf8(shown);
        if (column > 0) out << "\n    " << std::string(caret, ' ') << '^';
    }
    return frontend::without_raw_controls(out.str());  // the file's name too
}

// The run-time error as QuickBASIC shows it on the screen, and the full
// message for the user's terminal.
[[noreturn]] void report_run_time_error(host::Host& host, const qbrun::Program& program, int code,
                                        const qbrun::Instr* at, std::string_view note) {
    const std::string& file = program.file_name;
    const int line = at ? at->pos.line : 0;
    const std::string text(host::error_text(code));
    try {
        host::Console& console = host.runtime().console();
        if (console.pos() != 1) console.new_line();
        console.print(text + " in line " + std::to_string(line) + " of " + file);
        console.new_line();
    } catch (const host::BasicError&) {
        // The console itself failed; the message still reaches stderr.
    }
    throw platform::ProgramExit{program_error_status,
                                located(program.lines, file, line, 0,
                                        "run-time error " + std::to_string(code) + ": " + text +
                                            (note.empty() ? "" : " (" + std::string(note) + ")"))};
}

// The program named on the command line, parsed; its DOS name is where it
// lies on a drive, so that its include files and the programs it CHAINs
// are found beside it (from the current directory when it lies on none).
// The program keeps the source's text as its lines.
qbrun::Program parse_program(host::Host& host, std::string& source, const std::string& file_name) {
    const std::string dos_name = host.pc().dos().dos_name_of(file_name).value_or("");
    try {
        qbrun::Program program = qbrun::parse_adopting(
            source, file_name, qbrun::include_reader(host, qbrun::dos_folder(dos_name)));
        program.dos_name = dos_name;
        return program;
    } catch (const qbrun::SyntaxError& e) {
        throw platform::ProgramExit{
            program_error_status, located(qbrun::source_lines(source), file_name, e.line, e.column,
                                          std::string("Syntax error: ") + e.what())};
    } catch (const std::bad_alloc&) {
        // Too large to begin parsing: where is not known.
        throw platform::ProgramExit{program_error_status,
                                    frontend::without_raw_controls(file_name) + ": Out of memory"};
    } catch (const std::exception& e) {
        // No thread for the parser: no room for its stack.
        throw platform::ProgramExit{program_error_status, e.what()};
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string problem;
    const auto options = parse_options(argc, argv, problem);
    if (!options) return usage(problem);
    if (!options->question.empty())
        return *session::answer_help_or_version(options->question, "qbrun", usage_lines);

    std::optional<std::string> source;
    try {
        source = read_source(options->program, problem);
    } catch (const std::bad_alloc&) {
        // Too large to read: where is not known.
        std::cerr << frontend::without_raw_controls(options->program) << ": Out of memory\n";
        return program_error_status;
    }
    const auto shared = options->libraries_named ? qbrun::SharedNames::first_named_wins
                                                 : qbrun::SharedNames::refused;
    std::vector<std::string> notes;  // shown once the run is over, not over its screen
    if (!source) {
        std::cerr << "qbrun: " << frontend::without_raw_controls(problem) << '\n';
        return usage_status;
    }

    platform::PcConfig config;
    config.environment = options->environment;
    config.command_tail = options->command_tail;
    const int status = session::run_session(std::move(config), [&](host::Host& host) {
        if (shared == qbrun::SharedNames::first_named_wins) host.prefer_first_loaded();
        // Parsed on the PC, so that its include files come from its drives.
        qbrun::Program program = parse_program(host, *source, options->program);
        if (const auto call_problem =
                qbrun::check_library_calls(program, options->libraries, shared, &notes))
            throw platform::ProgramExit{
                program_error_status,
                located(program.lines, program.file_name, call_problem->pos.line,
                        call_problem->pos.column, call_problem->message)};
        for (const host::Library* library : options->libraries) host.load(*library);
        // The program and those it CHAINs or RUNs; messages name the one that failed.
        qbrun::ProgramRunner runner(std::move(program), host, options->libraries);
        try {
            runner.run();
        } catch (const qbrun::RunError& e) {
            report_run_time_error(host, runner.current(), e.code, e.at, e.note);
        } catch (const qbrun::CallError& e) {
            throw platform::ProgramExit{program_error_status,
                                        located(runner.current().lines, runner.current().file_name,
                                                e.at ? e.at->pos.line : 0, 0, e.message)};
        } catch (const qbrun::LoadError& e) {
            throw platform::ProgramExit{program_error_status,
                                        located(runner.current().lines, runner.current().file_name,
                                                e.line, e.column, e.message)};
        }
        return 0;
    });
    for (const std::string& note : notes) std::cerr << "qbrun: note: " << note << '\n';
    return status;
}
