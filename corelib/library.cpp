// The routine table of corelib.
#include "corelib/corelib.h"
#include "corelib/data.h"
#include "corelib/reference.h"

namespace qbkit::corelib {

namespace {

constexpr host::RoutineRows row{reference::library};

// clang-format off
constexpr host::Routine routines[] = {
    row("QPRINT", QPRINT),
    // direct screen printing
    row("XQPRINT", XQPRINT),
    row("XQPRINTD", XQPRINTD),
    row("INSCHR", INSCHR),
    row("DELCHR", DELCHR),
    row("RECOLOR", RECOLOR),
    row("CALCATTR", CALCATTR),
    // screen images, blocks and scrolling
    row("SCRSAVE", SCRSAVE),
    row("SCRREST", SCRREST),
    row("SCRSAVEP", SCRSAVEP),
    row("SCRRESTP", SCRRESTP),
    row("SCRSAVEPD", SCRSAVEPD),
    row("SCRRESTPD", SCRRESTPD),
    row("GETLINE", GETLINE),
    row("GETSCREEN", GETSCREEN),
    row("PUTSCREEN", PUTSCREEN),
    row("SCROLL", SCROLL),
    row("BKSCROLL", BKSCROLL),
    row("BLOCKMOVE", BLOCKMOVE),
    row("PRINTSCREEN", PRINTSCREEN),
    row("GETCRT", GETCRT),
    // pop-up windows
    row("MAKEWINDOW", MAKEWINDOW),
    // the print window and output at the cursor
    row("MWINDOW", MWINDOW),
    row("MPRINT", MPRINT),
    row("MPRINTC", MPRINTC),
    row("MINSCHR", MINSCHR),
    row("MDELCHR", MDELCHR),
    row("XMPRINT", XMPRINT),
    row("DMPRINT", DMPRINT),
    row("CLREOL", CLREOL),
    row("BKSPACE", BKSPACE),
    // strings
    row("UPCASE", UPCASE),
    row("LOCASE", LOCASE),
    row("REVERSE", REVERSE),
    row("XLATE", XLATE),
    row("STRIP", STRIP),
    row("STRIPBLANKS", STRIPBLANKS),
    row("STRIPRANGE", STRIPRANGE),
    row("TINSTR", TINSTR),
    row("EXTRACT", EXTRACT),
    row("BSQ", BSQ),
    row("BUSQLEN", BUSQLEN),
    row("BUSQ", BUSQ),
    row("SOUNDEX", SOUNDEX),
    // numbers
    row("ANY2DEC", ANY2DEC),
    row("DEC2ANY", DEC2ANY),
    row("MULTIAND", MULTIAND),
    row("MULTIOR", MULTIOR),
    row("MULTIXOR", MULTIXOR),
    row("LROTATE", LROTATE),
    row("RROTATE", RROTATE),
    row("SHIFTL", SHIFTL),
    row("SHIFTR", SHIFTR),
    // bit fields
    row("READBITF", READBITF),
    row("WRITEBITF", WRITEBITF),
    row("ADDMATI", ADDMATI),
    row("SETMATI", SETMATI),
    // checksums
    row("CHECKSUM", CHECKSUM),
    row("CRC", CRC),
    // dates
    row("DATE2INT", DATE2INT),
    row("INT2DATE", INT2DATE),
    row("DATEN2S", DATEN2S),
    row("DATES2N", DATES2N),
    row("TIME2INT", TIME2INT),
    row("INT2TIME", INT2TIME),
    row("TIMEN2S", TIMEN2S),
    row("TIMES2N", TIMES2N),
    row("WEEKDAY", WEEKDAY),
    row("MONTH", MONTH),
    // file handles, copying and existence
    row("FOPEN", FOPEN),
    row("FCREATE", FCREATE),
    row("FCLOSE", FCLOSE),
    row("FREAD", FREAD),
    row("FWRITE", FWRITE),
    row("FSETREC", FSETREC),
    row("FSETEND", FSETEND),
    row("COPYFILE", COPYFILE),
    row("EXIST", EXIST),
    // directory search
    row("FINDFIRSTF", FINDFIRSTF),
    row("FINDNEXTF", FINDNEXTF),
    row("GETATTRF", GETATTRF),
    row("GETNAMEF", GETNAMEF),
    row("GETSIZEF", GETSIZEF),
    row("GETTIMEF", GETTIMEF),
    row("GETDATEF", GETDATEF),
    // file attributes, dates and times by name
    row("GETFATTR", GETFATTR),
    row("SETFATTR", SETFATTR),
    row("GETFDATE", GETFDATE),
    row("GETFTIME", GETFTIME),
    row("SETFTD", SETFTD),
    // directories
    row("MAKESUB", MAKESUB),
    row("DELSUB", DELSUB),
    row("SETSUB", SETSUB),
    row("GETSUB", GETSUB),
    row("SUBEXIST", SUBEXIST),
    // drives
    row("GETDRV", GETDRV),
    row("SETDRV", SETDRV),
    row("DRVSPACE", DRVSPACE),
    row("DISKSTAT", DISKSTAT),
    // keyboard
    row("GETKEY", GETKEY),
    row("KEYPRESS", KEYPRESS),
    row("DOSINKEY", DOSINKEY),
    row("CLRKBD", CLRKBD),
    row("GETKBD", GETKBD),
    row("SETKBD", SETKBD),
    // mouse
    row("MMCHECK", MMCHECK),
    row("MMCURSORON", MMCURSORON),
    row("MMCURSOROFF", MMCURSOROFF),
    row("MMGETLOC", MMGETLOC),
    row("MMSETLOC", MMSETLOC),
    row("MMBUTTON", MMBUTTON),
    row("MMCLICK", MMCLICK),
    row("MMSETRANGE", MMSETRANGE),
    // system facts and memory images
    row("GETDOSV", GETDOSV),
    row("EQUIPMENT", EQUIPMENT),
    row("GETEXTM", GETEXTM),
    row("GETLIMM", GETLIMM),
    row("DATASEG", DATASEG),
    row("MLOAD", MLOAD),
    // timing and sound
    row("DELAY", DELAY),
    row("DELAY18TH", DELAY18TH),
    row("SPEAKER", SPEAKER),
    // serial line
    row("SETCOMM", SETCOMM),
    row("CARRIER", CARRIER),
    row("DTR", DTR),
    // points
    row("SETPOINT", SETPOINT),
    row("RESETPOINT", RESETPOINT),
    row("TESTPOINT", TESTPOINT),
};
// clang-format on
}  // namespace

const host::Library& library() {
    static const host::Library table{"corelib", routines, data::bytes, data::initial_image};
    return table;
}

}  // namespace qbkit::corelib
