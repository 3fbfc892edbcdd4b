// A program's session: the PC, the run time and a frontend, and the orderly
// way out whatever way the program ends.
#include "session/session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "frontend/cp437.h"
#include "frontend/screen_dump.h"
#include "frontend/signals.h"
#include "frontend/stream.h"
#include "frontend/terminal.h"
#include "host/errors.h"
#include "host/runtime.h"
#include "platform/devices.h"
#include "platform/exit.h"
#include "platform/host_folder.h"
#include "session/command_line.h"
#include "session/settings.h"

namespace qbkit::session {

using frontend::install_signal_handlers, frontend::remove_signal_handlers;
using frontend::Stream, frontend::Terminal, frontend::terminal_emergency_restore;
using frontend::write_screen_dump;

namespace {

// A script from a file or a device such as /dev/null never makes a read wait;
// one from a pipe or a terminal may.
Stream::Script script_kind() {
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) != 0) return Stream::Script::may_wait;
    const bool never_waits =
        S_ISREG(st.st_mode) || (S_ISCHR(st.st_mode) && !::isatty(STDIN_FILENO));
    return never_waits ? Stream::Script::never_waits : Stream::Script::may_wait;
}

// clang-format off
constexpr int run_time_error_status   = 1;   // an unhandled BASIC run-time error
constexpr int bad_environment_status  = 2;   // a QBKIT_ setting unreadable, or its file unwritable
constexpr int internal_error_status   = 70;  // a fault of qbkit itself (EX_SOFTWARE)
// clang-format on

const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// How the program ended: its status and what to tell the user on stderr.
struct Ending {
    int status = 0;
    std::string message;
};

// Shows an unhandled run-time error where the program's output goes, on a
// line of its own, as the run time does.
void show_run_time_error(host::Runtime& runtime, int code) {
    try {
        host::Console& console = runtime.console();
        if (console.pos() != 1) console.new_line();
        console.print(host::error_text(code));
        console.new_line();
    } catch (...) {
        // The screen itself failed; stderr still gets the message.
    }
}

Ending run_program(host::Host& host, host::Runtime& runtime,
                   const std::function<int(host::Host&)>& program) {
    try {
        return {program(host), ""};
    } catch (const host::BasicError& error) {
        show_run_time_error(runtime, error.code);
        return {run_time_error_status, "run-time error " + std::to_string(error.code) + ": " +
                                           std::string(host::error_text(error.code))};
    } catch (const NamedFileError& error) {
        show_run_time_error(runtime, error.code);
        return {run_time_error_status,
                "cannot open " + error.file + ": " + std::string(host::error_text(error.code))};
    } catch (const platform::ProgramExit& exit) {
        return {exit.status, exit.message};
    } catch (const std::exception& error) {
        return {internal_error_status, std::string("internal error: ") + error.what()};
    } catch (...) {
        return {internal_error_status, "internal error"};
    }
}

// A message about the environment or a file it names, after the program's
// name as it was started: "qbrun: QBKIT_PC: ...".
std::string named(const std::string& message) {
    return std::string(program_invocation_short_name) + ": " + message;
}

void add_line(std::string& message, const std::string& line) {
    if (!message.empty()) message += '\n';
    message += line;
}

// A file the environment asked for could not be written: said, and a run
// that went well otherwise ends with the bad-environment status.
void output_failed(Ending& ending, const std::string& what) {
    add_line(ending.message, what);
    if (ending.status == 0) ending.status = bad_environment_status;
}

// The files QBKIT_SCREEN and QBKIT_WAV name, opened before the program
// starts: one that cannot be written (a FIFO nothing reads, a folder) is
// refused then, and the name cannot become another file by the end.
struct SessionOutputs {
    std::string dump_name;
    platform::HostFd dump;
    platform::HostFd wav;
};

// Opens them; the message for the user when one cannot be written.
std::string open_outputs(SessionOutputs& outputs) {
    std::string problem;
    if (const char* dump = environment(screen_variable)) {
        outputs.dump_name = dump;
        outputs.dump = platform::HostFd(platform::open_output_file(dump, problem));
        if (!outputs.dump)
            return std::string(screen_variable) + ": cannot write the screen dump " + dump + ": " +
                   problem;
    }
    if (const char* wav = environment(wav_variable)) {
        outputs.wav = platform::HostFd(platform::open_output_file(wav, problem));
        if (!outputs.wav)
            return std::string(wav_variable) + ": cannot write the sound file " + wav + ": " +
                   problem;
    }
    return "";
}

// The last steps of every session: files closed, screen dump and sound written.
void finish(platform::Pc& pc, host::Runtime& runtime, const SessionOutputs& outputs,
            Ending& ending) {
    try {
        runtime.files().close_all();
    } catch (const host::BasicError& error) {
        // What the program wrote is not all on disk: never a success.
        add_line(ending.message, "closing files: " + std::string(host::error_text(error.code)));
        if (ending.status == 0) ending.status = run_time_error_status;
    }
    if (outputs.dump && !write_screen_dump(pc, outputs.dump_name, outputs.dump.get()))
        output_failed(ending, named("cannot write the screen dump " + outputs.dump_name));
    if (outputs.wav && !runtime.sound().write_wav(outputs.wav.get()))
        output_failed(
            ending, named(std::string("cannot write the sound file ") + environment(wav_variable)));
}

// QBKIT_CLOCK and QBKIT_PC over the program's own configuration; the
// message for the user when one of them is wrong.
std::string apply_environment(platform::PcConfig& config) {
    if (const char* clock = environment(clock_variable)) {
        const auto start = parse_clock_setting(clock);
        if (!start.value) return std::string(clock_variable) + "=" + clock + ": " + start.problem;
        config.clock = platform::ClockSource::virtual_clock;
        config.clock_start = *start.value;
    }
    if (const char* pc = environment(pc_variable)) {
        auto chosen = parse_pc_setting(pc, std::move(config));
        if (!chosen.value) return std::string(pc_variable) + ": " + chosen.problem;
        config = std::move(*chosen.value);
    }
    return "";
}

// What is wrong with the device files and lines QBKIT_PC names, which the PC
// has just made: a file it cannot write or read, a pseudo-terminal it could
// not open; "" when nothing is.
std::string device_file_problem(platform::Pc& pc) {
    const platform::PcConfig& config = pc.config();
    auto why = [](const platform::OutputFile& file) {
        return file.problem().empty() ? "" : ": " + file.problem();
    };
    if (pc.printer().file().failed())
        return std::string(pc_variable) + ": cannot write the printer file " +
               config.printer_file.string() + why(pc.printer().file());
    for (int port = 0; port < platform::Pc::serial_adapters; ++port) {
        const platform::SerialLine& line = pc.serial(port).line();
        const std::string com = "COM" + std::to_string(port + 1);
        if (line.failed())
            return std::string(pc_variable) + ": cannot write the " + com + " file " +
                   config.serial[size_t(port)].transmit_file.string() +
                   (line.problem().empty() ? "" : ": " + line.problem());
        if (!line.pseudo_terminal_problem().empty())
            return std::string(pc_variable) + ": " + com + ": " + line.pseudo_terminal_problem();
        const auto& received = config.serial[size_t(port)].receive_file;
        std::error_code error;
        if (!received.empty() && !std::filesystem::is_regular_file(received, error))
            return std::string(pc_variable) + ": cannot read the " + com + " input file " +
                   received.string();
    }
    return "";
}

}  // namespace

std::string command_tail(int first, int argc, const char* const* argv) {
    std::string tail;
    for (int i = first; i < argc; ++i) {
        if (i > first) tail += ' ';
        tail += argv[i];
    }
    return tail;
}

int run_session(platform::PcConfig config, const std::function<int(host::Host&)>& program) {
    if (const std::string problem = apply_environment(config); !problem.empty()) {
        std::cerr << named(problem) << '\n';
        return bad_environment_status;
    }
    auto pictures = frontend::PictureProtocol::automatic;
    if (const char* value = environment(graphics_variable)) {
        const auto chosen = frontend::parse_picture_protocol(value);
        if (!chosen) {
            std::cerr << graphics_variable << "=" << value
                      << ": the pictures are sent as one of auto, symbols, sixels, kitty, iterm2\n";
            return bad_environment_status;
        }
        pictures = *chosen;
    }
    const bool on_terminal = isatty(STDOUT_FILENO) != 0;
    if (on_terminal) config.retrace = platform::RetraceModel::timed;

    platform::Pc pc(config);
    if (const std::string problem = device_file_problem(pc); !problem.empty()) {
        std::cerr << named(problem) << '\n';
        return bad_environment_status;
    }
    SessionOutputs outputs;
    if (const std::string problem = open_outputs(outputs); !problem.empty()) {
        std::cerr << named(problem) << '\n';
        return bad_environment_status;
    }
    // Where a host program finds the far end of a serial line.
    for (int port = 0; port < platform::Pc::serial_adapters; ++port)
        if (pc.serial(port).line().is_pseudo_terminal())
            std::cerr << "COM" << port + 1 << " is the pseudo-terminal "
                      << pc.serial(port).line().pseudo_terminal_name() << '\n';
    host::Host host(pc);
    host::Runtime runtime(host);
    std::unique_ptr<Terminal> terminal;
    std::unique_ptr<Stream> stream;
    try {
        if (on_terminal)
            terminal = std::make_unique<Terminal>(pc, stdout, stdin, nullptr, pictures);
    } catch (const std::exception& error) {
        std::cerr << error.what() << "; writing the console text instead\n";
    }
    if (!terminal) stream = std::make_unique<Stream>(pc, std::cin, std::cout, script_kind());
    pc.set_frontend(terminal ? static_cast<platform::FrontendLink*>(terminal.get()) : stream.get());
    install_signal_handlers(terminal ? terminal_emergency_restore : nullptr);

    Ending ending = run_program(host, runtime, program);
    try {
        finish(pc, runtime, outputs, ending);
    } catch (const std::exception& error) {
        add_line(ending.message, std::string("internal error: ") + error.what());
    }

    if (terminal) terminal->restore();
    try {
        // The last line of the console text ends before a message follows it.
        if (stream && !ending.message.empty()) pc.end_console_line();
        if (stream) stream->flush();  // the console text before any message
    } catch (const platform::ProgramExit& exit) {
        add_line(ending.message, exit.message);
        if (ending.status == 0) ending.status = exit.status;
    }
    std::cout.flush();
    remove_signal_handlers();
    pc.set_frontend(nullptr);
    if (!ending.message.empty())
        std::cerr << frontend::without_raw_controls(ending.message) << '\n';
    return ending.status;
}

}  // namespace qbkit::session
