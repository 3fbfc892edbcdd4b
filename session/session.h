// Running a program on the PC: the one way in for qbrun, sidix, nestview.
#pragma once

#include <functional>
#include <string>

#include "host/host.h"
#include "platform/config.h"

namespace qbkit::session {

// Builds the PC from `config` and the environment (QBKIT_CLOCK starts the
// virtual clock, QBKIT_SCREEN names the screen dump, QBKIT_WAV the sound
// file), attaches the host's run time, chooses the terminal frontend when
// standard output is a terminal and the stream frontend otherwise, and runs
// `program`; a NamedFileError it throws is reported as its run-time error,
// naming the file. Every way out — normal end, unhandled run-time error,
// ProgramExit, Ctrl+C, SIGTERM — closes the program's files, writes the
// screen dump and restores the terminal. Returns the exit status.
int run_session(platform::PcConfig config, const std::function<int(host::Host&)>& program);

// The command tail a program gets from its arguments argv[first..argc),
// joined by single blanks as DOS passes what follows the program's name.
std::string command_tail(int first, int argc, const char* const* argv);

}  // namespace qbkit::session
