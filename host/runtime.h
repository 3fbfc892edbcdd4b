// The run-time services a program and formlib use, bundled and attached to
// the host: console, files, sound, and the system functions (TIMER, TIME$,
// DATE$, ENVIRON$, COMMAND$).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/console.h"
#include "host/files.h"
#include "host/graphics.h"
#include "host/sound.h"

namespace qbkit::host {

class Host;

class Runtime {
  public:
    explicit Runtime(Host& host);  // attaches itself to the host
    ~Runtime();                    // closes the files; detaches
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Console& console();
    Graphics& graphics();
    FileTable& files();
    Sound& sound();

    double timer();             // seconds since midnight, from the tick count
    std::string time_string();  // "hh:mm:ss" from DOS
    std::string date_string();  // "mm-dd-yyyy" from DOS
    // From the program's DOS environment; the name is matched without
    // regard to case; "" when it is not there.
    std::string environ(std::string_view name);
    std::string environ(int index);  // ENVIRON$(n): the n-th NAME=VALUE, from 1
    std::string command_line();      // the command tail, upper-cased, leading blanks removed
    // DATE$ = "mm-dd-yy" or "mm-dd-yyyy" (- or /), 1980 to 2099; TIME$ =
    // "hh", "hh:mm" or "hh:mm:ss"; DOS's clock reads from there. BasicError 5
    // for anything else.
    void set_date(std::string_view text);
    void set_time(std::string_view text);
    // ENVIRON "NAME=VALUE": replaces NAME's entry, or adds one; an empty
    // value removes it. BasicError 7 when the environment's room is full, 5
    // for an entry without a name.
    void set_environ(std::string_view entry);

  private:
    std::vector<std::string> environment_strings() const;
    uint16_t environment_segment() const;

    Host& host_;
    Console console_;
    Graphics graphics_;
    FileTable files_;
    Sound sound_;
};

}  // namespace qbkit::host
