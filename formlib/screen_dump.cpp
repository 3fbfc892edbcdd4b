// SCRNDUMP: the text of the screen's first 24 rows into an open file.
#include <string>

#include "formlib/formlib.h"
#include "host/runtime.h"

namespace qbkit::formlib {

namespace {

// --- SCRNDUMP

constexpr int dump_rows = 24, dump_columns = 79;

}  // namespace

void SCRNDUMP(host::Frame& frame) {
    host::Runtime& runtime = frame.host().runtime();
    const int file = frame.get_int(0);
    std::string line;
    for (int row = 1; row <= dump_rows; ++row) {
        line.clear();
        for (int column = 1; column <= dump_columns; ++column)
            line += char(runtime.console().screen(row, column));
        runtime.files().print_line(file, line);
    }
}

}  // namespace qbkit::formlib
