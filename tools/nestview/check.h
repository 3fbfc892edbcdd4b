// nestview --check: the nesting of BASIC sources checked without a screen,
// for scripts and CI. Each break is one "FILE:LINE: message" line.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "tools/nestview/lister.h"

namespace qbkit::nestview {

// clang-format off
inline constexpr int check_clean      = 0;  // every file nests as it should
inline constexpr int check_broken     = 1;  // a file breaks the nesting
inline constexpr int check_unreadable = 2;  // a file could not be read (this wins)
// clang-format on

// Checks each host file in turn, going on after every break as Enter does
// at nestview's question; the breaks go to `out`, a file that cannot be
// read to `errors`. The exit status.
int check_files(std::span<const std::string> files, Rule rule, std::ostream& out,
                std::ostream& errors);

}  // namespace qbkit::nestview
