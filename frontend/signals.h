// SIGINT (Ctrl+C in the terminal), SIGTERM, SIGHUP and SIGQUIT end the
// program the orderly way (files closed, screen dump written, terminal
// restored) at its next screen update, key request, pause or busy call
// (FrontendLink::busy, which an interpreter makes every few thousand
// steps); if it does not get there within a second, the terminal is
// restored on the spot and the process exits. A second signal does not cut
// the orderly end short; it only holds it to the same second.
// SIGWINCH is noted for the terminal. SIGPIPE and SIGXFSZ are ignored: the
// write that meets a closed pipe or the file-size limit fails instead.
#pragma once

namespace qbkit::frontend {

// Restores the terminal from inside a signal handler: only async-signal-safe calls.
using EmergencyRestore = void (*)();

void install_signal_handlers(EmergencyRestore restore);
void remove_signal_handlers();
// Throws ProgramExit{128 + signal} when one of the ending signals came.
void throw_if_signalled();
// True once after each change of the terminal's size.
bool take_resize();

}  // namespace qbkit::frontend
