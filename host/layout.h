// How the run time divides its 64 KiB data segment (DS = SS).
//
//   0000h-00FFh  never handed out, so that offset 0 can mean "no characters"
//   0100h-       near heap: variables, descriptors, arrays, library data
//        -EFFFh  string space: characters, each behind its back-pointer
//   F000h-FFFFh  the stack, growing down from FFFEh (CLEAR ,,n sizes it)
//
// The near heap and string space share the room between 0100h and the
// stack, as QuickBASIC's variables and strings share DGROUP: the heap grows
// up from the bottom, the strings are packed against the top, and whichever
// runs short takes the free room of the other. A variable fails only when
// the strings that live leave no room for it, and a string only when the
// variables and the other strings do.
//
// A library's private data is placed in the near heap when it is loaded,
// before the program's variables, as the linker placed a Quick Library's
// data in DGROUP: corelib takes about 4.4 KiB (most of it COPYFILE's
// buffer), formlib about 4.2 KiB (most of it ERRMSG's screen), errlib and
// daylib nothing, which leaves some 51 KiB for the program with all four
// loaded.
#pragma once

#include <cstdint>

namespace qbkit::host::layout {

inline constexpr uint16_t heap_begin = 0x0100;
inline constexpr uint16_t stack_top = 0xFFFE;  // SP when nothing is pushed
// The stack's room until CLEAR ,,n sets another; its lowest byte is where
// string space ends.
inline constexpr uint16_t default_stack_bytes = 0x1000;
inline constexpr uint32_t stack_end = 0x10000;  // one past the stack's highest byte
inline constexpr uint16_t default_stack_bottom = uint16_t(stack_end - default_stack_bytes);

// Far memory for dynamic arrays: the conventional memory above the data
// segment, to the end the BIOS reports.
inline constexpr uint16_t far_first_segment = 0x2000;  // above the data segment at 1000h
inline constexpr uint32_t paragraphs_per_kb = 64;

}  // namespace qbkit::host::layout
