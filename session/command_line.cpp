#include "session/command_line.h"

#include <filesystem>
#include <iostream>
#include <system_error>
#include <utility>
#include <vector>

#include "frontend/cp437.h"
#include "host/errors.h"
#include "host/runtime.h"
#include "host/text.h"
#include "platform/dos.h"
#include "session/session.h"
#include "session/settings.h"

namespace qbkit::session {

namespace fs = std::filesystem;

namespace {

constexpr int answered_status = 0;
constexpr int bad_argument_status = 2;

// clang-format off
// The environment variables every program reads, and what each does.
struct VariableHelp {
    const char*      name;
    std::string_view value;
    std::string_view effect;
};
const VariableHelp variable_help[] = {
    {screen_variable,   "FILE",                             "at the end, write the final screen to FILE: 25 lines of text, 25 of attributes"},
    {clock_variable,    "YYYY-MM-DDTHH:MM:SS",              "run on a virtual clock starting then (a delay takes no time)"},
    {wav_variable,      "FILE.wav",                         "write every tone and silence of BEEP, SOUND and PLAY to a WAV file"},
    {graphics_variable, "auto|symbols|sixels|kitty|iterm2", "how the terminal shows a graphics mode's picture"},
    {pc_variable,       "KEY=VALUE,...",                    "the PC to model, instead of a colour VGA PC with a two-button mouse:"},
};
// clang-format on

void complain(std::string_view program, std::string_view path, std::string_view problem) {
    std::cerr << program << ": cannot open " << frontend::without_raw_controls(path) << ": "
              << problem << '\n';
}

// The DOS name of the host entry `name` in `folder`; without one, and when
// `name` has no ".", of an entry that is `name` with the default extension
// in any case, as DOS would find it; `name` itself when there is neither.
std::string dos_name_in(const fs::path& folder, const std::string& name,
                        std::string_view default_extension) {
    const auto entries = platform::dos_names::list(folder);
    for (const platform::dos_names::Entry& entry : entries) {
        if (entry.host_name == name) return entry.dos_name;
    }
    if (default_extension.empty() || name.find('.') != std::string::npos) return name;
    const std::string completed = host::ascii_upper(name + std::string(default_extension));
    for (const platform::dos_names::Entry& entry : entries) {
        if (host::ascii_upper(entry.host_name) == completed) return entry.dos_name;
    }
    return name;
}

// Where a DOS name leads on the host, as the user would write it from here.
std::string shown_host_path(host::Host& host, std::string_view name) {
    const auto path = host.pc().dos().host_path(name);
    if (!path) return std::string(name);
    std::error_code error;
    const fs::path here = fs::current_path(error);
    return error ? path->string() : path->lexically_proximate(here).string();
}

}  // namespace

std::string_view version() {
    return QBKIT_VERSION;
}

std::string usage_text(std::string_view usage) {
    std::string text(usage);
    text += "environment:\n";
    for (const VariableHelp& variable : variable_help) {
        text += "  ";
        text += variable.name;
        text += '=';
        text += variable.value;
        text += "\n      ";
        text += variable.effect;
        text += '\n';
        if (std::string_view(variable.name) == pc_variable) text += pc_settings_help("        ");
    }
    return text;
}

bool is_option(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

int refuse_option(std::string_view program, std::string_view option, std::string_view usage) {
    std::cerr << program << ": unknown option " << option << '\n' << usage;
    return bad_argument_status;
}

std::optional<int> answer_help_or_version(std::string_view argument, std::string_view program,
                                          std::string_view usage) {
    if (argument == "--help" || argument == "-h") {
        std::cout << usage_text(usage);
    } else if (argument == "--version") {
        std::cout << program << " (qbkit) " << version() << '\n';
    } else {
        return std::nullopt;
    }
    std::cout.flush();
    return answered_status;
}

bool take_file_argument(platform::PcConfig& config, std::string_view argument,
                        std::string_view program, std::string_view default_extension) {
    std::error_code error;
    fs::path path(argument);
    if (fs::is_directory(path, error)) {
        complain(program, argument, "it is a folder");
        return false;
    }
    // A link is followed to its file, so that the file's own folder is the drive.
    if (fs::exists(path, error)) path = fs::canonical(path, error);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, error)) {
        complain(program, argument, "no folder " + folder.string());
        return false;
    }
    for (platform::DriveConfig& drive : config.drives) {
        if (drive.letter == 'C') drive.folder = fs::absolute(folder, error);
    }
    config.command_tail = dos_name_in(folder, path.filename().string(), default_extension);
    return true;
}

int run_file_program(int argc, char** argv, const FileProgram& program) {
    if (argc > 1) {
        if (const auto status = answer_help_or_version(argv[1], program.name, program.usage))
            return *status;
        if (is_option(argv[1])) return refuse_option(program.name, argv[1], program.usage);
    }
    platform::PcConfig config;
    const std::string file = command_tail(1, argc, argv);
    if (!file.empty() && !take_file_argument(config, file, program.name, program.default_extension))
        return bad_argument_status;
    return run_session(std::move(config), program.run);
}

void open_named_file(host::Host& host, int number, std::string_view name, host::FileMode mode) {
    try {
        host.runtime().files().open(number, name, mode);
    } catch (const host::BasicError& error) {
        throw NamedFileError{error.code, shown_host_path(host, name)};
    }
}

}  // namespace qbkit::session
