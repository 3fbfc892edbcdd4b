#include "tools/qbrun/builtin_includes.h"

#include <array>
#include <utility>
#include <vector>

#include "host/text.h"
#include "tools/reference/reference.h"

namespace qbkit::qbrun {

namespace {

// QB.BI: the records of CALL INTERRUPT and the DECLAREs of QuickBASIC's own
// routines, laid out as QuickBASIC 4.5 documents them.
constexpr std::string_view qb_bi =
    R"(' QB.BI - registers for CALL INTERRUPT and INTERRUPTX, and the DECLAREs
' of INTERRUPT, INTERRUPTX, INT86OLD, INT86XOLD and ABSOLUTE.

' The registers of INTERRUPT: set before the call, read after it.
TYPE RegType
    ax    AS INTEGER
    bx    AS INTEGER
    cx    AS INTEGER
    dx    AS INTEGER
    bp    AS INTEGER
    si    AS INTEGER
    di    AS INTEGER
    flags AS INTEGER
END TYPE

' The same with the segment registers of INTERRUPTX (-1: DGROUP).
TYPE RegTypeX
    ax    AS INTEGER
    bx    AS INTEGER
    cx    AS INTEGER
    dx    AS INTEGER
    bp    AS INTEGER
    si    AS INTEGER
    di    AS INTEGER
    flags AS INTEGER
    ds    AS INTEGER
    es    AS INTEGER
END TYPE

' An interrupt with AX-DI and BP from inreg; DS and ES are DGROUP.
DECLARE SUB INTERRUPT (intnum AS INTEGER, inreg AS RegType, outreg AS RegType)
' An interrupt with every register from inreg, DS and ES too.
DECLARE SUB INTERRUPTX (intnum AS INTEGER, inreg AS RegTypeX, outreg AS RegTypeX)
' The older forms: the registers in INTEGER arrays of 8 and 10 elements.
DECLARE SUB INT86OLD (intnum AS INTEGER, inarray() AS INTEGER, outarray() AS INTEGER)
DECLARE SUB INT86XOLD (intnum AS INTEGER, inarray() AS INTEGER, outarray() AS INTEGER)
' Machine code at DEF SEG:address. A routine that takes arguments gets them
' from CALL ABSOLUTE (arguments..., address), which this DECLARE lets pass.
DECLARE SUB ABSOLUTE (address AS INTEGER)
)";

// name (upper case) | text
// clang-format off
constexpr std::array<std::pair<std::string_view, std::string_view>, 1> files{{
    {"QB.BI", qb_bi},
}};
// clang-format on

// Each library's .BI, made once from its routines' reference texts.
std::optional<std::string_view> library_include(std::string_view wanted) {
    static const std::vector<std::pair<std::string_view, std::string>> made = [] {
        std::vector<std::pair<std::string_view, std::string>> texts;
        for (const host::LibraryReference* library : reference::libraries())
            texts.emplace_back(library->include_file, reference::include_file(*library));
        return texts;
    }();
    for (const auto& [file_name, text] : made)
        if (file_name == wanted) return text;
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> builtin_include(std::string_view name) {
    const std::string wanted = host::ascii_upper(name);
    for (const auto& [file_name, text] : files)
        if (file_name == wanted) return text;
    return library_include(wanted);
}

}  // namespace qbkit::qbrun
