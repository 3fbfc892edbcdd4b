// What the command lines of qbrun, sidix and nestview share: --help and
// --version, and the file a program is given as a host path.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/files.h"
#include "host/host.h"
#include "platform/config.h"

namespace qbkit::session {

// --- help and version

// qbkit's version, as the build names it ("0.1").
std::string_view version();

// The program's own usage lines followed by the environment variables every
// program reads.
std::string usage_text(std::string_view usage);

// For an argument "--help" or "-h": usage_text(usage) on standard output;
// for "--version": the program's name and the version. The status to exit
// with (0), or nothing for any other argument.
std::optional<int> answer_help_or_version(std::string_view argument, std::string_view program,
                                          std::string_view usage);

// Whether a command-line argument is an option ("-x", "--word"; "-" alone is not).
bool is_option(std::string_view argument);

// "PROGRAM: unknown option OPTION" and the usage lines on standard error;
// the status to exit with (2).
int refuse_option(std::string_view program, std::string_view option, std::string_view usage);

// --- the file argument

// The file a program is given on its command line (sidix's list, nestview's
// source) as a host path: "LIST.TXT", "../src/LONGNAME.BAS", "/abs/PROG".
// Drive C becomes the file's folder and the command tail its DOS name there
// (an alias for a long name). A name without a "." that the folder does not
// hold is looked for with `default_extension` too, as the program will
// ("LongFileName" for nestview's "LongFileName.bas"); a name not found
// either way is passed as it stands. False, with a message on standard
// error, when the folder is not one or the path is a folder itself.
bool take_file_argument(platform::PcConfig& config, std::string_view path, std::string_view program,
                        std::string_view default_extension = {});

// The whole of a program that takes one file argument (sidix, nestview):
// --help and --version, the file argument, and `program` in its session.
// The exit status.
struct FileProgram {
    std::string_view name;               // "nestview"
    std::string_view usage;              // its own lines of the usage text
    std::string_view default_extension;  // added to a name without "." (".BAS"), or none
    std::function<int(host::Host&)> run;
};
int run_file_program(int argc, char** argv, const FileProgram& program);

// A file the user named that could not be opened: the session shows the
// run-time error `code` as it shows any other, and tells the user on
// standard error which host file it was.
struct NamedFileError {
    int code = 0;
    std::string file;  // the host path, relative to the current folder when below it
};

// Opens file `number` by a DOS name the user gave (on the command line, in a
// list file, at a prompt); a failure throws NamedFileError.
void open_named_file(host::Host& host, int number, std::string_view name, host::FileMode mode);

}  // namespace qbkit::session
