// How the PC reaches whatever shows its screen and supplies its keys: the
// terminal, the stream frontend, or nothing in unit tests.
#pragma once

#include <string_view>

namespace qbkit::platform {

enum class KeyWait : uint8_t {
    blocking,  // the program cannot go on without a key (INT 16h 00h, INPUT)
    poll,      // the program only looks (INT 16h 01h, INKEY$)
};

class FrontendLink {
  public:
    virtual ~FrontendLink() = default;
    // The BIOS ring is empty and the program asks for a key: push keys into
    // the keyboard controller if there are any to give. May throw
    // ProgramExit (end of scripted input, Ctrl+Break).
    virtual void want_key(KeyWait wait) = 0;
    // Text the program wrote through the console (PRINT, prompts, echoed
    // lines), code page 437 bytes; '\n' ends a line.
    virtual void console_text(std::string_view cp437) = 0;
    // The screen may have changed: redraw what changed when it is due.
    virtual void present() = 0;
    // The program is about to pause (a delay, a tone): show the screen now,
    // a frame that present() held back included.
    virtual void present_now() { present(); }
    // The bell (BEL through the console, BEEP).
    virtual void bell() = 0;
};

}  // namespace qbkit::platform
