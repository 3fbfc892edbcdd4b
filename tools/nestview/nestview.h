// NESTVIEW on the QuickBASIC run time: opens the BASIC source named on the
// command line (or asked for), shows the start screen and lists the file
// through the Lister, pausing when a key is pressed.
#pragma once

#include <string_view>

#include "tools/nestview/lister.h"

namespace qbkit::host {
class Host;
}

namespace qbkit::nestview {

// Added to a file name without a ".".
inline constexpr std::string_view default_extension = ".BAS";

// The whole program on the run time attached to `host`; its exit status.
// A file that cannot be opened surfaces as session::NamedFileError.
int run(host::Host& host, Rule rule = Rule::classic);

}  // namespace qbkit::nestview
