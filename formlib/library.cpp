// The routine table of formlib.
#include "formlib/data.h"
#include "formlib/formlib.h"
#include "formlib/reference.h"

namespace qbkit::formlib {

namespace {

constexpr host::RoutineRows row{reference::library};

// clang-format off
constexpr host::Routine routines[] = {
    // field editor
    row("FED", FED),
    // formatters
    row("NFRMAT", NFRMAT),
    row("DLRFRMAT", DLRFRMAT),
    row("TFRMAT", TFRMAT),
    row("DFRMAT", DFRMAT),
    row("STRIPL", STRIPL),
    row("STRIPR", STRIPR),
    row("STRIP", STRIP),
    // screen routines
    row("QUIKPRT", QUIKPRT),
    row("SVSCRN", SVSCRN),
    row("RSTSCRN", RSTSCRN),
    row("BOXES", BOXES),
    row("FADE", FADE),
    row("DSCROLL", DSCROLL),
    row("USCROLL", USCROLL),
    row("PRTSCRN", PRTSCRN),
    // chirp and delay, message box, screen dump, command line
    row("CHRP", CHRP),
    row("DLY", DLY),
    row("ERRMSG", ERRMSG),
    row("SCRNDUMP", SCRNDUMP),
    row("CMDLINE", CMDLINE),
    // bar graphs
    row("HGRAPH", HGRAPH),
    row("VGRAPH", VGRAPH),
    // window
    row("WDW", WDW),
    // keyboard locks and the key loop
    row("CLON", CLON),
    row("CLOFF", CLOFF),
    row("NLON", NLON),
    row("NLOFF", NLOFF),
    row("SCRLON", SCRLON),
    row("SCRLOFF", SCRLOFF),
    row("KBDISABLE", KBDISABLE),
    row("KBENABLE", KBENABLE),
    row("KBCLEAR", KBCLEAR),
    row("KBLOOP", KBLOOP),
    // text and system routines
    row("LCASE", LCASE),
    row("UCASE", UCASE),
    row("PCASE", PCASE),
    row("EXIST", EXIST),
    row("DATE", DATE),
    row("DOSV", DOSV),
    row("DRVSPACE", DRVSPACE),
    row("EXTMEM", EXTMEM),
    row("RAMFREE", RAMFREE),
    row("SINFO", SINFO),
};
// clang-format on
}  // namespace

const host::Library& library() {
    static const host::Library table{"formlib", routines, data::bytes};
    return table;
}

}  // namespace qbkit::formlib
