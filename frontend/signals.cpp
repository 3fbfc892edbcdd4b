// The signal handlers of a session.
#include "frontend/signals.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/exit.h"
#include "platform/pending_output.h"

namespace qbkit::frontend {

namespace {

constexpr std::array<int, 4> ending_signals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 2> quiet_signals{SIGPIPE, SIGXFSZ};
constexpr unsigned grace_seconds = 1;
constexpr int signal_status_base = 128;

volatile std::sig_atomic_t pending_signal = 0;
volatile std::sig_atomic_t resized = 0;
bool reported = false;  // the ProgramExit for the pending signal was thrown
EmergencyRestore emergency_restore = nullptr;

void say(const char* text) {
    ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

const char* signal_name(int number) {
    switch (number) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        case SIGQUIT:
            return "SIGQUIT";
        default:
            return "a signal";
    }
}

// The program did not come to its orderly end in time: the terminal is
// restored, what the run time held back for its files is written, and the
// message says what may still be lost. Async-signal-safe calls only.
[[noreturn]] void exit_now(int number) {
    if (emergency_restore) emergency_restore();
    const int left_out = platform::PendingOutput::write_all_now();
    say("stopped by ");
    say(signal_name(number));
    say(" within an operation that did not end in time: the files' buffered lines were"
        " written; the screen dump, console text not yet shown");
    say(left_out != 0 ? " and the last lines of a file written at that moment" : "");
    say(" may be lost\n");
    _exit(signal_status_base + number);
}

// The first signal asks for the orderly end; a further one never cuts it
// short (the files and the dump would be lost) but makes sure the process
// is gone within the grace, also when the end is already under way.
void on_ending_signal(int number) {
    if (pending_signal == 0) pending_signal = number;
    const unsigned left = alarm(grace_seconds);
    if (left != 0) alarm(left);  // an earlier deadline stands
}

void on_alarm(int) {
    exit_now(pending_signal != 0 ? pending_signal : SIGALRM);
}

void on_resize(int) {
    resized = 1;
}

// An ending signal interrupts a wait for input (no SA_RESTART), so that a
// program waiting for a key ends at once and in order.
void handle(int number, void (*handler)(int), bool restart) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = restart ? SA_RESTART : 0;
    sigaction(number, &action, nullptr);
}

// Out of line and cold: throw_if_signalled runs after every screen update and
// key poll, and its test stays a load and a branch with nothing to save around it.
[[noreturn, gnu::noinline, gnu::cold]] void throw_signalled(int number) {
    reported = true;
    alarm(0);
    throw platform::ProgramExit{signal_status_base + number,
                                std::string("stopped by ") + signal_name(number)};
}

}  // namespace

void install_signal_handlers(EmergencyRestore restore) {
    emergency_restore = restore;
    pending_signal = 0;
    reported = false;
    for (const int number : ending_signals) handle(number, on_ending_signal, false);
    handle(SIGALRM, on_alarm, true);
    handle(SIGWINCH, on_resize, true);
    // A pipe closed by its reader and a file-size limit are errors of the
    // write that meets them (EPIPE, EFBIG), which end the program in order
    // or are Disk full in BASIC, never a silent death. Left so to the end.
    for (const int number : quiet_signals) handle(number, SIG_IGN, true);
}

void remove_signal_handlers() {
    alarm(0);
    for (const int number : ending_signals) handle(number, SIG_DFL, true);
    handle(SIGALRM, SIG_DFL, true);
    handle(SIGWINCH, SIG_DFL, true);
    emergency_restore = nullptr;
}

void throw_if_signalled() {
    const int number = pending_signal;
    if (number != 0 && !reported) throw_signalled(number);
}

bool take_resize() {
    if (!resized) return false;
    resized = 0;
    return true;
}

}  // namespace qbkit::frontend
