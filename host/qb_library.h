// QuickBASIC's own routines that programs reach by CALL, as its QB.LIB and
// QB.QLB gave them: INTERRUPT, INTERRUPTX, INT86OLD and INT86XOLD for the
// BIOS and DOS, ABSOLUTE for machine code. A host loads them as it loads a
// library; qbrun always does.
#pragma once

#include "host/library.h"

namespace qbkit::host {

// The table of the five routines, as the library "qb".
const Library& qb_library();

// --- the entries (interrupt_calls.cpp, absolute.cpp)

// INTERRUPT (intnum%, inregs AS RegType, outregs AS RegType): the registers
// from inregs, INT intnum through the PC's vector table, the registers and
// flags into outregs; DS and ES are DGROUP.
void INTERRUPT(Frame& frame);
// INTERRUPTX (intnum%, inregs AS RegTypeX, outregs AS RegTypeX): the same
// with DS and ES from inregs, where -1 stands for DGROUP.
void INTERRUPTX(Frame& frame);
// INT86OLD (intnum%, inarray%(), outarray%()) and INT86XOLD: the same with
// the registers in integer arrays of 8 and 10 elements.
void INT86OLD(Frame& frame);
void INT86XOLD(Frame& frame);
// ABSOLUTE ([argument, ...,] offset%): a far call of the machine code at
// DEF SEG:offset with the other arguments' addresses pushed in order.
void ABSOLUTE(Frame& frame);

}  // namespace qbkit::host
