// formlib: the forms-and-formatting library: the field editor, windows,
// formatters, graphs, and small screen, keyboard and system routines.
// Entry points carry the routines' own names; the host reaches them through
// the table that library() returns.
#pragma once

#include "host/frame.h"
#include "host/library.h"

namespace qbkit::formlib {

// The routine table: name, argument words and entry of every routine.
const host::Library& library();

// --- field editor (settings and changed flag in COMMON /FEDVARS/)
void FED(host::Frame& frame);  // (text, width, exit code)
// --- number and dollar formatting
void NFRMAT(host::Frame& frame);    // (text, mode, hyphen position)
void DLRFRMAT(host::Frame& frame);  // (amount, dollar-sign switch, decimals)
// --- date and time formatting
void TFRMAT(host::Frame& frame);  // (suffix switch, time text)
void DFRMAT(host::Frame& frame);  // (month, day, year, date text)
// --- trimming
void STRIPL(host::Frame& frame);  // (text)
void STRIPR(host::Frame& frame);  // (text)
void STRIP(host::Frame& frame);   // (text)
// --- screen routines (page 0 of video memory, or the BIOS)
void QUIKPRT(host::Frame& frame);  // (text, row, column, attribute)
void SVSCRN(host::Frame& frame);   // (offset of a 4000-byte image)
void RSTSCRN(host::Frame& frame);  // (offset of a 4000-byte image)
void BOXES(host::Frame& frame);    // (frame, line style, colour)
void FADE(host::Frame& frame);     // ()
void DSCROLL(host::Frame& frame);  // (lines, top, left, bottom, right)
void USCROLL(host::Frame& frame);  // (lines, top, left, bottom, right)
void PRTSCRN(host::Frame& frame);  // ()
// --- chirp and delay, message box, screen dump, command line
void CHRP(host::Frame& frame);      // (direction)
void DLY(host::Frame& frame);       // (seconds)
void ERRMSG(host::Frame& frame);    // (message, row, attribute, sound)
void SCRNDUMP(host::Frame& frame);  // (file number)
void CMDLINE(host::Frame& frame);   // (words(), count)
// CHRP's directions; any other plays nothing.
inline constexpr int16_t chirp_falling = 0, chirp_rising = 1;
// --- bar graphs
void HGRAPH(host::Frame& frame);  // (values(), total, labels(), title)
void VGRAPH(host::Frame& frame);  // (values(), total, labels(), title)
// --- window
void WDW(host::Frame& frame);  // (top, left, bottom, right, sound, mode, style, attribute, title)
// --- keyboard locks and the key loop (the nine switches leave the current
// segment at the BIOS data area)
void CLON(host::Frame& frame);       // ()
void CLOFF(host::Frame& frame);      // ()
void NLON(host::Frame& frame);       // ()
void NLOFF(host::Frame& frame);      // ()
void SCRLON(host::Frame& frame);     // ()
void SCRLOFF(host::Frame& frame);    // ()
void KBDISABLE(host::Frame& frame);  // ()
void KBENABLE(host::Frame& frame);   // ()
void KBCLEAR(host::Frame& frame);    // ()
void KBLOOP(host::Frame& frame);     // (text, seconds, default)
// --- text and system routines
void LCASE(host::Frame& frame);     // (text)
void UCASE(host::Frame& frame);     // (text)
void PCASE(host::Frame& frame);     // (text)
void EXIST(host::Frame& frame);     // (name, found)
void DATE(host::Frame& frame);      // (month, day, year, weekday)
void DOSV(host::Frame& frame);      // (version)
void DRVSPACE(host::Frame& frame);  // (drive, free clusters, bytes per sector, total clusters)
void EXTMEM(host::Frame& frame);    // (kilobytes)
void RAMFREE(host::Frame& frame);   // (kilobytes)
void SINFO(host::Frame& frame);     // (memory, serial ports, printers, EGA memory code)

}  // namespace qbkit::formlib
