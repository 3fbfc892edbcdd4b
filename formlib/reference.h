// formlib's routines as its users see them: the arguments of each, what it
// does and what it returns, by family, with an example per family. The
// routine table takes every argument list from here; FORMLIB.BI and the
// reference pages are made from the same texts.
#pragma once

#include "host/reference.h"

namespace qbkit::formlib::reference {

using host::Family;
using host::RoutineReference;

// clang-format off
inline constexpr RoutineReference field_editor[] = {
    {"FED", "text$ in/out: the field's text, replaced by the edited text; fieldwidth% in: 1 or more, the field must fit on the cursor's row; exitcode% out: the key that ended the edit",
     "Edits one field at the cursor: the text is shown in the editing colours, filled with shade characters to the field's width, and edited with the cursor keys, Home, End, Ctrl+arrows, Del, Backspace, Ctrl+End, Ins (insert mode, with a block cursor), Ctrl+U (undo) and Ctrl+X (empty). Its settings come from the block COMMON SHARED /FEDVARS/ exitfg%, exitbg%, editfg%, editbg%, beep%, changed%, restrict%, allowed$, capitals%: the colours after and during the edit, a beep for refused keys, the changed flag FED sets to 1, whether only the characters of allowed$ (\"1234567890\" when empty) may be typed, and whether letters become capitals.",
     "text$ receives the edited text, whatever key ended the edit; exitcode% 0 Enter, 1-4 F1-F4, 5 Up, 6 Down, 7-10 F7-F10, 11 PgUp, 12 PgDn, 13 Ctrl+PgUp, 14 Ctrl+PgDn, 15 Esc. Esc does not undo: keep a copy to discard changes."},
};

inline constexpr RoutineReference formatters[] = {
    {"NFRMAT", "text$ in/out: the digits typed, replaced by the formatted text or a message; mode% in/out: 0 digits only, 1 digits and hyphens, 2 seven-digit telephone number, 3 ten-digit telephone number, 4 social-security number, 5 keep the digits, 6 hyphen before a digit; position% in: mode 6, the digit the hyphen goes before",
     "Checks and formats a number typed into a field: 5551234 becomes 555-1234 in mode 2, 8005551234 becomes (800) 555-1234 in mode 3 and 123456789 becomes 123-45-6789 in mode 4. Modes 2 to 6 take the digits and ignore anything else typed.",
     "On success mode% is unchanged. On failure text$ holds the message to show and mode% the code: 97 too few digits, 98 too many, 99 a bad character, 50 a bad mode."},
    {"DLRFRMAT", "amount$ in/out: the amount typed, replaced by the formatted amount or a message; dollar% in/out: 0 no $, 1 $ in front, 2 and 3 as 0 and 1 but a whole amount needs no point; decimals% in/out: 0 decide (two), 2 or 3",
     "Formats a money amount: 12.5 becomes $12.50 with dollar% 1, and with decimals% 0 a text without a point gets one before its last two digits (1234 gives 12.34). The fraction is padded or cut, not rounded, to the decimals; there are no thousands separators and no minus sign.",
     "On success dollar% is unchanged. On failure amount$ holds the message and dollar% the code: 97 no decimal point, 98 or 99 a bad character (decimals% then holds its position), 50 a bad switch or number of decimals."},
    {"TFRMAT", "suffix% in: 0 none, anything else am or pm; timetext$ out",
     "Gives the time of day on the 12-hour clock as a blank, the hour, a colon, the minutes and a blank, followed by am or pm when asked: \" 9:05 am\".",
     "timetext$ receives the text."},
    {"DFRMAT", "month% in: 1-12; day% in; year% in/out: a year below 1800 gets 1900 added, in the variable too; datetext$ out",
     "Writes a date out with its month's name: \" January 5, 1988 \", with a blank at each end.",
     "datetext$ receives the text."},
    {"STRIPL", "text$ in/out", "Removes the blanks and control characters (codes up to 32) from the front of text$.", "text$ receives the shorter text."},
    {"STRIPR", "text$ in/out", "Removes the blanks from the end of text$; a control character there stays.", "text$ receives the shorter text."},
    {"STRIP", "text$ in/out", "Does STRIPL, then STRIPR: blanks and control characters off the front, blanks off the end.", "text$ receives the shorter text."},
};

inline constexpr RoutineReference screen_routines[] = {
    {"QUIKPRT", "text$ in; row% in: from 1; column% in: from 1; attr% in byte",
     "Writes text$ with one attribute straight into video memory on page 0, waiting for the retrace on a colour display. The cursor does not move.",
     "Nothing is returned."},
    {"SVSCRN", "buffer% in offset: a 4000-byte screen image (VARPTR of an INTEGER array of 2000 elements)", "Copies the whole 80 x 25 page 0 into the buffer.", "Nothing is returned."},
    {"RSTSCRN", "buffer% in offset: a 4000-byte screen image", "Copies a screen image saved by SVSCRN back onto page 0.", "Nothing is returned."},
    {"BOXES", "frame% in byte: 1 left half, 2 right half, 3 upper part, 4 lower part, 5 whole screen, anything else centred; style% in byte: 0 blank, 1 double, 2 double across, 3 single, anything else double down; colour% in byte: foreground 0-15, plus 16 to blink",
     "Draws one of six fixed frames on a black background and blanks its inside.",
     "Nothing is returned."},
    {"FADE", "", "Dissolves the text on the screen: every character steps towards the blank until the whole page is blank.", "Nothing is returned."},
    {"DSCROLL", "count% in byte: lines, 0 blanks the rectangle; top% in byte: from 1; leftcol% in byte; bottom% in byte; rightcol% in byte",
     "Scrolls a rectangle of the screen down through the BIOS; the new lines are blank.", "Nothing is returned."},
    {"USCROLL", "count% in byte: lines, 0 blanks the rectangle; top% in byte: from 1; leftcol% in byte; bottom% in byte; rightcol% in byte",
     "Scrolls a rectangle of the screen up through the BIOS; the new lines are blank.", "Nothing is returned."},
    {"PRTSCRN", "", "Prints the screen on the printer through the BIOS, as the PrtSc key does.", "Nothing is returned."},
};

inline constexpr RoutineReference small_routines[] = {
    {"CHRP", "direction% in: 1 rising, 0 falling", "Plays a short chirp of ten tones on the speaker.", "Nothing is returned; other values play nothing."},
    {"DLY", "seconds% in", "Waits whole seconds by the timer; a wait across midnight ends on time.", "Nothing is returned; 0 or less returns at once."},
    {"ERRMSG", "message$ in/out: three blanks are added at each end; row% in: from 1; attr% in byte; tone% in: 1 a chirp, 2 a low buzz, anything else silent",
     "Shows a message centred on a row for two seconds, with an optional sound, and then puts the screen back as it was. The cursor does not move.",
     "message$ receives the message with its blanks."},
    {"SCRNDUMP", "filenum% in: a file open for output", "Writes the text of rows 1-24, columns 1-79 of the screen to the file, one line a row.", "Nothing is returned."},
    {"CMDLINE", "words$() out: a STRING array with an element for each word; count% out",
     "Splits the program's command line into its blank-separated words, the first into element 0 (with OPTION BASE 0). Each blank ends a word, so two blanks give an empty word between them.",
     "count% receives the number of words, 0 for an empty command line; words that do not fit in the array are left out."},
};

inline constexpr RoutineReference bar_graphs[] = {
    {"HGRAPH", "values%() in: up to ten values, from element 0; total% in: above 0, 100% of a bar; labels$() in: a label for each value, three characters shown; title$ in",
     "Draws a bar graph with a horizontal bar per value on the cleared screen: the title, the total, each bar's label and value, and a percentage scale on row 24. A value equal to the total makes a bar 70 columns long.",
     "Nothing is returned."},
    {"VGRAPH", "values%() in: up to ten values, from element 0; total% in: above 0; labels$() in: a label for each value; title$ in",
     "Draws a bar graph with a vertical column per value standing on row 23, its label below and its value above, and a percentage scale on the left. A column grows a row for each 1/22 of the total.",
     "Nothing is returned."},
};

inline constexpr RoutineReference window[] = {
    {"WDW", "top% in: top row of the inside; leftcol% in: left column of the inside; bottom% in; rightcol% in; chirp% in/out: 1 chirps first, set to 0 when GWDW=/Q is in the environment; explode% in: 0 at once, 1 grows from the centre; style% in: 1 double, 2 double across, 3 single, 4 double down; attr% in byte: the colour of it all; title$ in: empty for none",
     "Draws a framed window: the border one cell outside the rectangle, the inside blanked, the title in brackets in the top border. It does not save what it covers (see SVSCRN) and does not move the cursor.",
     "Nothing is returned. Keep the border on the screen: top and left at least 2."},
};

inline constexpr RoutineReference keyboard[] = {
    {"CLON", "", "Turns Caps Lock on.", "Nothing is returned."},
    {"CLOFF", "", "Turns Caps Lock off.", "Nothing is returned."},
    {"NLON", "", "Turns Num Lock on.", "Nothing is returned."},
    {"NLOFF", "", "Turns Num Lock off.", "Nothing is returned."},
    {"SCRLON", "", "Turns Scroll Lock on.", "Nothing is returned."},
    {"SCRLOFF", "", "Turns Scroll Lock off.", "Nothing is returned."},
    {"KBDISABLE", "", "Holds the keyboard of a PC or XT clear through port 61h, so that no key is received.", "Nothing is returned."},
    {"KBENABLE", "", "Lets the keyboard of a PC or XT receive keys again.", "Nothing is returned."},
    {"KBCLEAR", "", "Empties the BIOS type-ahead buffer.", "Nothing is returned."},
    {"KBLOOP", "keys$ in/out: its length is the number of keys to collect; seconds% in/out: the time limit, at least 3 (raised in the variable); fallback$ in: the text given when the time runs out",
     "Collects a fixed number of keystrokes within a time limit, for a question that must not wait for ever.",
     "keys$ receives the keys typed, or fallback$ when the time ran out, in capitals."},
};

inline constexpr RoutineReference text_system[] = {
    {"LCASE", "text$ in/out", "Turns the capitals A-Z of text$ into small letters, in place.", "The length stays."},
    {"UCASE", "text$ in/out", "Turns the small letters a-z of text$ into capitals, in place.", "The length stays."},
    {"PCASE", "text$ in/out", "Makes the first letter and each letter after a blank a capital and the others small, in place: mIXED case becomes Mixed Case.", "The length stays."},
    {"EXIST", "filename$ in: the whole string is the name, no CHR$(0) needed; found% out", "Tells whether a file can be opened.", "found% receives -1 when it can, 0 when not."},
    {"DATE", "month% out byte: into the low byte; day% out byte; year% out; weekday% out: 1 Sunday to 7 Saturday", "Gives today's date from DOS with its day of the week.", "Month and day go into the low bytes only: keep the variables at 0-255 before the call."},
    {"DOSV", "version% out", "Gives the DOS version as one number.", "version% receives major x 100 + minor: 330 for DOS 3.30."},
    {"DRVSPACE", "drive% in/out: 0 the current drive, 1 A, 2 B, ...; free% out: free clusters; bytes% out: bytes per sector; total% out: total clusters",
     "Asks DOS for a drive's clusters and free space; drive% is overwritten with the sectors per cluster.",
     "drive% receives the sectors per cluster, or -1 for a drive that does not exist."},
    {"EXTMEM", "kilobytes% out", "Gives the extended memory above 1 MB as the BIOS reports it.", "kilobytes% receives it; 0 when the BIOS has no such service."},
    {"RAMFREE", "kilobytes% out", "Gives the size of conventional memory (not what is free of it).", "kilobytes% receives it."},
    {"SINFO", "memory% out: KB of conventional memory; serial% out; printers% out; egacode% out byte: 0-3 for 64-256 KB of EGA memory, 16 without an EGA", "Gives the machine's memory, ports and EGA memory in one call.", "egacode% goes into the low byte only."},
};

inline constexpr Family families[] = {
    {"Field editor",
     "COMMON SHARED /FEDVARS/ exitfg%, exitbg%, editfg%, editbg%, beep%, changed%, restrict%, allowed$, capitals%\n"
     "exitfg% = 7: exitbg% = 0: editfg% = 0: editbg% = 7: capitals% = -1\n"
     "CLS: PRINT \"Name: \";\n"
     "text$ = \"\"\n"
     "CALL FED(text$, 20, code%)\n"
     "LOCATE 3, 1: PRINT \"got \"; text$; \" exit code\"; code%; \"changed\"; changed%\n",
     field_editor},
    {"Formatters and trimming",
     "t$ = \"5551234\": mode% = 2: CALL NFRMAT(t$, mode%, 0): PRINT t$\n"
     "a$ = \"12.5\": sw% = 1: dec% = 2: CALL DLRFRMAT(a$, sw%, dec%): PRINT a$\n"
     "a$ = \"12x\": sw% = 1: dec% = 2: CALL DLRFRMAT(a$, sw%, dec%): PRINT a$; sw%\n"
     "y% = 88: CALL DFRMAT(1, 5, y%, d$): PRINT d$; y%\n"
     "s$ = \"   padded   \": CALL STRIP(s$): PRINT \"[\"; s$; \"]\"\n",
     formatters},
    {"Screen routines",
     "DIM saved%(1999)\n"
     "CALL SVSCRN(VARPTR(saved%(0)))\n"
     "CALL BOXES(0, 1, 14)                        ' the centred frame, double lines\n"
     "CALL QUIKPRT(\"Inside the box\", 10, 30, &H1E)\n"
     "CALL RSTSCRN(VARPTR(saved%(0)))\n",
     screen_routines},
    {"Small routines",
     "DIM words$(9)\n"
     "CALL CMDLINE(words$(), n%)\n"
     "PRINT n%; \"word(s)\"\n"
     "m$ = \"Saved\": CALL ERRMSG(m$, 12, &H4F, 3)\n"
     "PRINT \"[\"; m$; \"]\"\n",
     small_routines},
    {"Bar graphs",
     "DIM votes%(2), names$(2)\n"
     "votes%(0) = 5: votes%(1) = 3: votes%(2) = 2\n"
     "names$(0) = \"Ann\": names$(1) = \"Bob\": names$(2) = \"Cy\"\n"
     "CLS: CALL HGRAPH(votes%(), 10, names$(), \"Votes\")\n",
     bar_graphs},
    {"Window",
     "CLS\n"
     "chirp% = 0\n"
     "CALL WDW(5, 10, 10, 50, chirp%, 0, 1, &H1F, \"Window\")\n"
     "CALL QUIKPRT(\"drawn by WDW\", 7, 12, &H1F)\n",
     window},
    {"Keyboard locks and the key loop",
     "CALL CLON: CALL NLOFF\n"
     "keys$ = SPACE$(1): secs% = 3\n"
     "PRINT \"Answer Y or N: \";\n"
     "CALL KBLOOP(keys$, secs%, \"N\")\n"
     "PRINT keys$\n"
     "CALL CLOFF\n",
     keyboard},
    {"Text and system routines",
     "t$ = \"mIXED case\": CALL PCASE(t$): PRINT t$\n"
     "CALL DOSV(v%): PRINT \"DOS\"; v%\n"
     "CALL EXIST(\"NOSUCH.TXT\", found%): PRINT \"exists\"; found%\n"
     "m% = 0: d% = 0: CALL DATE(m%, d%, y%, w%): PRINT m%; d%; y%; w%\n"
     "drive% = 0: CALL DRVSPACE(drive%, free%, bytes%, total%)\n"
     "PRINT CLNG(drive%) * bytes% * (free% AND &HFFFF&); \"bytes free\"\n",
     text_system},
};
// clang-format on

inline constexpr host::LibraryReference library{
    "formlib", "FORMLIB.BI",
    "The forms-and-formatting library: the field editor FED, the window routine WDW, formatters "
    "for telephone and social-security numbers, amounts, dates and times, trimming, bar graphs, "
    "keyboard locks and a timed key loop, a chirp, a timed message box, a screen dump, a "
    "command-line splitter, and small screen and system routines. FED, the formatters, the "
    "trimming routines, ERRMSG, KBLOOP and CMDLINE give their text by replacing the string "
    "variable, so it needs no sizing; LCASE, UCASE and PCASE change it in place.",
    families};

}  // namespace qbkit::formlib::reference
