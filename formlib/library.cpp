// The routine table of formlib.
#include "formlib/data.h"
#include "formlib/formlib.h"

namespace qbkit::formlib {

namespace {
// clang-format off
//                                  name      arguments  entry
constexpr host::Routine routines[] = {
    // field editor
    {"FED",            3,    FED},
    // formatters
    {"NFRMAT",         3,    NFRMAT},
    {"DLRFRMAT",       3,    DLRFRMAT},
    {"TFRMAT",         2,    TFRMAT},
    {"DFRMAT",         4,    DFRMAT},
    {"STRIPL",         1,    STRIPL},
    {"STRIPR",         1,    STRIPR},
    {"STRIP",          1,    STRIP},
    // screen routines
    {"QUIKPRT",        4,    QUIKPRT},
    {"SVSCRN",         1,    SVSCRN},
    {"RSTSCRN",        1,    RSTSCRN},
    {"BOXES",          3,    BOXES},
    {"FADE",           0,    FADE},
    {"DSCROLL",        5,    DSCROLL},
    {"USCROLL",        5,    USCROLL},
    {"PRTSCRN",        0,    PRTSCRN},
    // chirp and delay, message box, screen dump, command line
    {"CHRP",           1,    CHRP},
    {"DLY",            1,    DLY},
    {"ERRMSG",         4,    ERRMSG},
    {"SCRNDUMP",       1,    SCRNDUMP},
    {"CMDLINE",        2,    CMDLINE,   host::whole_arrays(0)},
    // bar graphs
    {"HGRAPH",         4,    HGRAPH,    host::whole_arrays(0, 2)},
    {"VGRAPH",         4,    VGRAPH,    host::whole_arrays(0, 2)},
    // window
    {"WDW",            9,    WDW},
    // keyboard locks and the key loop
    {"CLON",           0,    CLON},
    {"CLOFF",          0,    CLOFF},
    {"NLON",           0,    NLON},
    {"NLOFF",          0,    NLOFF},
    {"SCRLON",         0,    SCRLON},
    {"SCRLOFF",        0,    SCRLOFF},
    {"KBDISABLE",      0,    KBDISABLE},
    {"KBENABLE",       0,    KBENABLE},
    {"KBCLEAR",        0,    KBCLEAR},
    {"KBLOOP",         3,    KBLOOP},
    // text and system routines
    {"LCASE",          1,    LCASE},
    {"UCASE",          1,    UCASE},
    {"PCASE",          1,    PCASE},
    {"EXIST",          2,    EXIST},
    {"DATE",           4,    DATE},
    {"DOSV",           1,    DOSV},
    {"DRVSPACE",       4,    DRVSPACE},
    {"EXTMEM",         1,    EXTMEM},
    {"RAMFREE",        1,    RAMFREE},
    {"SINFO",          4,    SINFO},
};
// clang-format on
}  // namespace

const host::Library& library() {
    static const host::Library table{"formlib", routines, data::bytes};
    return table;
}

}  // namespace qbkit::formlib
