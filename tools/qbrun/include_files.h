// Where a program's include files and the programs it CHAINs are found: on
// its drives through DOS, beside the program; include files then in the
// folders of the program's INCLUDE variable, and last among the files qbrun
// carries itself.
#pragma once

#include <string>
#include <string_view>

#include "host/host.h"
#include "tools/qbrun/parser.h"

namespace qbkit::qbrun {

// The folder of a program's DOS name ("C:\SUB" of "C:\SUB\PROG.BAS", "C:"
// of "C:PROG.BAS"); "" for a program of no folder, whose relative names go
// from the current directory as DOS takes them.
std::string dos_folder(std::string_view dos_name);
// `name` as seen from `folder`: a name with a drive or from a root stays
// as it is, a relative one is taken from the folder.
std::string beside(std::string_view folder, std::string_view name);

// The reader of include files for a program in the DOS folder `folder`: a
// relative name from that folder, then from each folder of the program's
// INCLUDE variable (DOS folders, ';' between them), then a file qbrun
// carries; a name with a drive or from a root on its drive only. Every file
// is read through DOS.
IncludeReader include_reader(host::Host& host, std::string folder);

}  // namespace qbkit::qbrun
