// sidix [LISTFILE]: the list file is a host path; its folder is drive C.
#include "session/command_line.h"
#include "tools/sidix/sidix.h"

namespace {

constexpr const char* usage =
    "usage: sidix [LISTFILE]\n"
    "  Writes a .QBA copy of each MASM source named in LISTFILE (one name a line)\n"
    "  that also saves and restores SI and DI; without LISTFILE it lists the *.ASM\n"
    "  files and asks for one. LISTFILE's folder is drive C: the sources, their\n"
    "  copies, EXCEPTN.CNT and the batch file are there.\n";

}  // namespace

int main(int argc, char** argv) {
    return qbkit::session::run_file_program(argc, argv, {"sidix", usage, {}, qbkit::sidix::run});
}
