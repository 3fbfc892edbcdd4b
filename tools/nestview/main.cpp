// nestview [FILE]: the file is a host path; its folder is drive C.
#include "session/command_line.h"
#include "tools/nestview/nestview.h"

namespace {

constexpr const char* usage =
    "usage: nestview [FILE[.BAS]]\n"
    "  Lists a BASIC source with one colour per IF ... END IF level and stops at\n"
    "  each line whose indentation breaks the nesting, asking whether to go on\n"
    "  (n stops, 1 starts the nesting afresh). Without FILE it asks for one.\n"
    "  Any key pauses the listing.\n";

}  // namespace

int main(int argc, char** argv) {
    return qbkit::session::run_file_program(
        argc, argv, {"nestview", usage, qbkit::nestview::default_extension, qbkit::nestview::run});
}
