// corelib's routines as its users see them: the arguments of each, what it
// does and what it returns, by family, with an example per family. The
// routine table takes every argument list from here; CORELIB.BI and the
// reference pages are made from the same texts.
#pragma once

#include "host/reference.h"

namespace qbkit::corelib::reference {

using host::Family;
using host::RoutineReference;

// clang-format off
inline constexpr RoutineReference screen_printing[] = {
    {"QPRINT", "text$ in: the characters to show; row% in: from 1; column% in: from 1",
     "Writes the characters of text$ into video memory from row, column on, keeping the colours already on the screen. Text that runs past the last column goes on at the start of the next row. The cursor does not move; on a monochrome display each character waits for a retrace.",
     "Nothing is returned. An empty text writes nothing."},
    {"XQPRINT", "text$ in: the characters to show; row% in: from 1; column% in: from 1; attr% in byte: the colour of every cell written; page% in: display page, 0 first (colour displays only)",
     "Writes text$ with the attribute attr% into video memory at row, column of the given page. On a colour display each cell is written during a retrace, so there is no snow; the cursor does not move.",
     "Nothing is returned."},
    {"XQPRINTD", "text$ in: the characters to show; row% in: from 1; column% in: from 1; attr% in byte: the colour of every cell written; page% in: display page (colour displays only)",
     "Does what XQPRINT does without waiting for the retrace, at full speed.",
     "Nothing is returned."},
    {"INSCHR", "row% in: from 1; column% in: from 1",
     "Opens a gap of one cell at row, column: the cells from there to the end of the row move one to the right, and the last one is lost. The character at row, column becomes a blank in the colour that cell had.",
     "Nothing is returned."},
    {"DELCHR", "row% in: from 1; column% in: from 1",
     "Deletes the cell at row, column: the rest of the row moves one cell to the left, colours with their characters, and the last cell of the row becomes a blank.",
     "Nothing is returned."},
    {"RECOLOR", "old% in byte: the attribute to look for; new% in byte: the attribute to put in its place",
     "Changes every cell of page 0 (80 x 25) whose attribute is old% to new%, leaving the characters alone.",
     "Nothing is returned."},
    {"CALCATTR", "foreground% in: 0-15, or 16-31 for blinking; background% in: 0-7; attr% out: the attribute byte",
     "Makes the attribute byte of a foreground and a background colour, as COLOR numbers them: background x 16 + foreground, plus 128 for a blinking foreground.",
     "attr% receives 0-255; higher bits of the colours are ignored."},
};

inline constexpr RoutineReference screen_images[] = {
    {"SCRSAVE", "buffer% in offset: a 4000-byte screen image (VARPTR of an INTEGER array of 2000 elements)",
     "Copies page 0 of the text screen, 2000 cells of character and attribute, into the buffer. On a colour display each cell waits for a retrace.",
     "Nothing is returned."},
    {"SCRREST", "buffer% in offset: a 4000-byte screen image",
     "Copies a screen image saved by SCRSAVE back onto page 0.",
     "Nothing is returned."},
    {"SCRSAVEP", "buffer% in offset: a 4000-byte screen image; page% in: display page, 0 first",
     "Copies the given page of the text screen into the buffer, waiting for the retrace on a colour display.",
     "Nothing is returned."},
    {"SCRRESTP", "buffer% in offset: a 4000-byte screen image; page% in: display page",
     "Copies a screen image back onto the given page.",
     "Nothing is returned."},
    {"SCRSAVEPD", "buffer% in offset: a 4000-byte screen image; page% in: display page",
     "Does what SCRSAVEP does without waiting for the retrace.",
     "Nothing is returned."},
    {"SCRRESTPD", "buffer% in offset: a 4000-byte screen image; page% in: display page",
     "Does what SCRRESTP does without waiting for the retrace.",
     "Nothing is returned."},
    {"GETLINE", "buffer% in offset: a 4000-byte screen image; row% in: 1-25; text$ out: at least 80 characters; count% out: characters written",
     "Reads the text of one row out of a saved screen image into the front of text$, without the blanks that end the row (on row 25 trailing zero bytes are dropped instead).",
     "count% receives 0-80; the characters of text$ after them keep what they held."},
    {"GETSCREEN", "buffer% out buffer: first element of an INTEGER array of (bottom - top + 1) x (right - left + 1) elements; top% in: row, from 1; leftcol% in: column, from 1; bottom% in: row; rightcol% in: column; page% in: display page; fast% in byte: 0 waits for the retrace, anything else copies at once",
     "Copies a rectangle of the screen into the array, row after row, character and attribute in each element. Pass the array's first element, as buffer%(0), not its offset.",
     "Nothing is returned; an empty or inverted rectangle copies nothing."},
    {"PUTSCREEN", "buffer% in buffer: first element of an INTEGER array holding the block; top% in: row, from 1; leftcol% in: column, from 1; bottom% in: row; rightcol% in: column; page% in: display page; fast% in byte: 0 waits for the retrace, anything else copies at once",
     "Copies a block saved by GETSCREEN back onto the screen at the rectangle given, which may lie elsewhere than where it was taken.",
     "Nothing is returned."},
    {"SCROLL", "leftcol% in byte: from 1; top% in byte: from 1; rightcol% in byte; bottom% in byte; count% in byte: lines to scroll, 0 blanks the rectangle",
     "Scrolls a rectangle of the active page up by count lines through the BIOS. The new lines are blank in the colour of the rectangle's top-left cell, and the cursor is left at that cell.",
     "Nothing is returned."},
    {"BKSCROLL", "leftcol% in byte: from 1; top% in byte: from 1; rightcol% in byte; bottom% in byte; count% in byte: lines to scroll, 0 blanks the rectangle",
     "Scrolls a rectangle down, as SCROLL scrolls it up.",
     "Nothing is returned."},
    {"BLOCKMOVE", "fromseg% in segment: source segment; fromoff% in: source offset; toseg% in segment: destination segment; tooff% in: destination offset; count% in: bytes, 0-65535 unsigned; downward% in: 0 copies upward, anything else downward from the last byte",
     "Copies count% bytes between two far addresses anywhere in the first megabyte, one byte at a time. To move a block to a higher address within the same area, copy downward and give the addresses of the last bytes.",
     "Nothing is returned; offsets wrap within their segments."},
    {"PRINTSCREEN", "",
     "Prints the screen on the printer through the BIOS print-screen service, as the PrtSc key does.",
     "Nothing is returned."},
    {"GETCRT", "colour% out",
     "Tells a monochrome text mode from a colour one by asking the BIOS for the current video mode.",
     "colour% receives 0 in mode 7 (monochrome) and -1 in any other mode."},
};

inline constexpr RoutineReference windows[] = {
    {"MAKEWINDOW", "leftcol% in byte: left column of the inside; top% in byte: top row of the inside; rightcol% in byte; bottom% in byte; title$ in: empty for none; style% in byte: frame 0 blank, 1 single, 2 double, 3 double sides, 4 double top and bottom; effects% in byte: 0 plain, 1 exploding, 2 shadow, 3 both; foreground% in byte: 0-31; background% in byte: 0-7; page% in byte: display page (colour displays only)",
     "Draws a framed pop-up window straight into video memory: the inside blanked in the colours given, the frame one cell outside it, the title in brackets in the top border, and optionally a shadow to the lower left. An exploding window grows from its centre. Nothing beneath is saved: save the screen first with SCRSAVE.",
     "Nothing is returned. Keep the frame and shadow on the screen: left at least 2 (4 with a shadow), top at least 2, and an inside at most 78 wide."},
};

inline constexpr RoutineReference print_window[] = {
    {"MWINDOW", "leftcol% in byte: from 1; top% in byte: from 1; rightcol% in byte; bottom% in byte",
     "Sets the print window that MPRINT and its companions keep their text in. It starts as rows 1-24, columns 1-80; nothing on the screen changes.",
     "Nothing is returned."},
    {"MPRINT", "text$ in: the text to print; column% out: the cursor's column after it; row% out: the cursor's row",
     "Prints text$ at the cursor as a console does, keeping it inside the print window: it wraps at the window's right edge, scrolls the window at its bottom, clears it on a form feed, and acts on tab, backspace, carriage return, line feed and bell.",
     "column% and row% receive the cursor's position, from 1. Note the order: column first."},
    {"MPRINTC", "char$ in: at least one character; column% out; row% out",
     "Prints the first character of char$ as MPRINT prints each of its characters.",
     "column% and row% receive the cursor's position, from 1."},
    {"MINSCHR", "",
     "Inserts a blank at the cursor, moving the rest of the row up to the print window's right edge one cell to the right; the cell at the edge is lost.",
     "Nothing is returned."},
    {"MDELCHR", "",
     "Deletes the character at the cursor, moving the rest of the row up to the print window's right edge one cell to the left; a blank comes in at the edge.",
     "Nothing is returned."},
    {"XMPRINT", "char$ in/out: its first character is printed, and replaced by its translation; table$ in: 256 characters, the translation of each code; column% out; row% out",
     "Translates one character through table$, stores the translation back into char$ and prints it at the cursor with the whole screen as window: rows 1-24 scroll, row 25 stays. A translation of 0 or 255 prints nothing.",
     "column% and row% receive the cursor's position, from 1."},
    {"DMPRINT", "text$ in",
     "Writes text$ through DOS console output, so control characters act as they do on the console; character 255 is written as a blank.",
     "Nothing is returned."},
    {"CLREOL", "",
     "Blanks the cursor's row from the cursor to the last column, in the colour under the cursor, on the active page. The cursor does not move.",
     "Nothing is returned."},
    {"BKSPACE", "column% out; row% out",
     "Rubs out the character before the cursor (at the start of a row, the last one of the row above) and leaves the cursor just after the blanked cell.",
     "column% and row% receive the position of the blanked cell, from 1."},
};

inline constexpr RoutineReference strings[] = {
    {"UPCASE", "s$ in/out", "Turns the letters a-z of s$ into capitals, in place.", "Nothing else changes; the length stays."},
    {"LOCASE", "s$ in/out", "Turns the capitals A-Z of s$ into small letters, in place.", "Nothing else changes; the length stays."},
    {"REVERSE", "s$ in/out", "Reverses the order of the characters of s$, in place.", "Nothing is returned."},
    {"XLATE", "s$ in/out; table$ in: 256 characters, the translation of each code",
     "Replaces every character of s$ by the character of table$ at its code (code 0 takes the first character of table$).",
     "A character whose code lies past the end of a short table is left as it is."},
    {"STRIP", "s$ in/out; c$ in: its first character is the one to remove; n% out: characters left",
     "Removes every occurrence of one character from s$, moving the rest to the front. The string keeps its length: keep LEFT$(s$, n%).",
     "n% receives the number of meaningful characters; an empty c$ removes nothing."},
    {"STRIPBLANKS", "s$ in/out; mode% in byte: 1 leading, 2 trailing, 3 both; n% out: characters left",
     "Removes the blanks (codes up to 32, tabs included) from the front, the end or both ends of s$, moving what is left to the front.",
     "n% receives the number of meaningful characters: keep LEFT$(s$, n%)."},
    {"STRIPRANGE", "s$ in/out; low% in byte: lowest code to remove; high% in byte: highest code to remove; n% out: characters left",
     "Removes every character whose code lies from low% to high% from s$, moving the rest to the front.",
     "n% receives the number of meaningful characters; low% above high% removes nothing."},
    {"TINSTR", "s$ in; mask% in byte: the classes to look for, added together: 1 letters, 2 digits, 4 punctuation, 8 control codes, 16 codes 128-255, 32 the blank; position% out",
     "Finds the first character of s$ that belongs to one of the classes in the mask.",
     "position% receives its position from 1, or 0 when none is found."},
    {"EXTRACT", "s$ in: the text; d$ in: its first character is the delimiter; fieldno% in byte: the field wanted, from 1; start% out; length% out",
     "Finds where a field of a delimited text lies, the fields being the pieces of s$ between delimiters. Take the field with MID$(s$, start%, length%).",
     "start% and length% receive the field's position and length; past the last field start% is LEN(s$) + 1 and length% 0. An empty d$ gives length% -1."},
    {"BSQ", "s$ in/out; n% out: bytes of the squeezed text",
     "Squeezes the blanks out of s$ in place: a single blank becomes a bit of the character before it, two blanks one byte, longer runs two bytes. Meant for text of codes below 128.",
     "n% receives the length of the squeezed text, which is never longer than the text."},
    {"BUSQLEN", "c$ in: squeezed text; n% out",
     "Tells how long a text squeezed by BSQ will be when BUSQ expands it, so the result string can be sized first.",
     "n% receives the length, or -1 when c$ ends in the middle of a run of blanks."},
    {"BUSQ", "c$ in: squeezed text; expanded$ out: sized with BUSQLEN first",
     "Expands a text squeezed by BSQ into the front of expanded$.",
     "Nothing is returned; what does not fit in expanded$ is left out."},
    {"SOUNDEX", "s$ in; code$ out: exactly as long as s$; n% out: digits written",
     "Writes a sound code of s$ into code$: one digit for each letter that sounds different from the one before, vowels and the like left out, so similar-sounding names get the same digits.",
     "n% receives the number of digits; -1 when code$ is not as long as s$ (nothing is written)."},
};

inline constexpr RoutineReference numbers[] = {
    {"ANY2DEC", "text$ in: digits 0-9 and letters, with an optional leading -; radix% in: 2-35; value% out; status% out",
     "Reads an integer written in any base from 2 to 35. Values from 32768 to 65535 come back as the negative integers with the same bits.",
     "status% receives 0 and value% the number, or status% -1 (value% unchanged) for a bad digit, a bad base or a number out of range."},
    {"DEC2ANY", "value% in: taken as 0-65535; radix% in: 2-35; text$ out: sized first, the digits go right-aligned; count% out: digits written",
     "Writes an integer in any base from 2 to 35 into the end of text$; the characters before the digits are untouched. Take RIGHT$(text$, count%).",
     "count% receives the number of digits, or -1 when they do not fit (those that do stay) or the base is bad."},
    {"MULTIAND", "s$ in/out; mask% in byte", "ANDs every character of s$ with the low byte of mask%, in place.", "Nothing is returned."},
    {"MULTIOR", "s$ in/out; mask% in byte", "ORs every character of s$ with the low byte of mask%, in place.", "Nothing is returned."},
    {"MULTIXOR", "s$ in/out; mask% in byte", "XORs every character of s$ with the low byte of mask%, in place; XOR with 32 swaps the case of letters.", "Nothing is returned."},
    {"LROTATE", "s$ in/out", "Rotates the characters of s$ one place left: the first becomes the last.", "Nothing is returned."},
    {"RROTATE", "s$ in/out", "Rotates the characters of s$ one place right: the last becomes the first.", "Nothing is returned."},
    {"SHIFTL", "value% in/out; count% in byte: bits to shift", "Shifts the 16 bits of value% left by count% bits; zeros come in from the right.", "value% receives the result; counts of 16 and more give 0."},
    {"SHIFTR", "value% in/out; count% in byte: bits to shift", "Shifts the 16 bits of value% right by count% bits as an unsigned number; zeros come in from the left.", "value% receives the result; counts of 16 and more give 0."},
};

inline constexpr RoutineReference bit_fields[] = {
    {"READBITF", "buffer% in offset: the bytes of the fields; index% in: field number, from 0; bits% in/out: the width of every field, 1-8; value% out",
     "Reads field number index% of a buffer of packed bit fields, all bits% wide, the first field in the top bits of the first byte.",
     "value% receives the field; bits% becomes -1 (value% unchanged) for a width outside 1-8 or a field beyond bit 65535."},
    {"WRITEBITF", "buffer% in offset: the bytes of the fields; index% in: field number, from 0; bits% in/out: 1-8; value% in: its low bits% bits are written",
     "Writes field number index% of a buffer of packed bit fields; the other bits of the bytes keep their values.",
     "bits% becomes -1, and nothing is written, for a width outside 1-8 or a field beyond bit 65535."},
    {"ADDMATI", "buffer% in offset: the first of the integers (VARPTR of an array element); count% in: how many, unsigned; addend% in; status% out",
     "Adds addend% to count% consecutive integers, as a whole INTEGER array at once.",
     "status% receives 0, or -1 when a sum wrapped around the integer range or the run was cut at the end of the data segment (the rest is still added)."},
    {"SETMATI", "buffer% in offset: the first of the integers; count% in: how many, unsigned; value% in",
     "Sets count% consecutive integers to value%.",
     "Nothing is returned."},
};

inline constexpr RoutineReference checksums[] = {
    {"CHECKSUM", "s$ in; sum% out", "Adds up the codes of the characters of s$.", "sum% receives the total modulo 256; an empty string gives 0."},
    {"CRC", "s$ in; high% out; low% out",
     "Computes the 16-bit cyclic redundancy check of s$ with the CCITT polynomial (1021h). A text followed by two zero bytes gives the CRC-16/XMODEM value, and a block followed by its value, high byte first, gives 0.",
     "high% and low% receive the two bytes; an empty string gives 0 and 0."},
};

inline constexpr RoutineReference dates[] = {
    {"DATE2INT", "monthno% in; day% in; year% in: 1900-2027, or 0-127 for 1900 on; packed% out",
     "Packs a date into the bit fields of one integer: year - 1900, month - 1 and day - 1. Compared unsigned, packed dates sort in calendar order; their difference is not a number of days.",
     "packed% receives the packed date; nothing is checked (out-of-range parts are masked)."},
    {"INT2DATE", "monthno% out; day% out; year% out: the full year; packed% in",
     "Unpacks a date packed by DATE2INT.",
     "monthno%, day% and year% receive the parts."},
    {"DATEN2S", "monthno% in; day% in; year% in; text$ out: at least 8 characters",
     "Writes the date as MM/DD/YY into the first 8 characters of text$. Years from 2000 on have no two-digit form (2000 gives :0).",
     "Nothing is returned; a shorter text$ takes what fits."},
    {"DATES2N", "monthno% out; day% out; year% out; text$ in: MM/DD/YY, or MM/DD/YYYY when exactly 10 characters long",
     "Reads a date text; any character may stand between the fields. A year below 1900 counts from 1900, so 88 is 1988.",
     "monthno%, day% and year% receive the parts; the digits are not checked."},
    {"TIME2INT", "hours% in; minutes% in; seconds% in; packed% out",
     "Packs a time into one integer in the layout of the DOS file time: hours, minutes and seconds / 2.",
     "packed% receives the packed time; an odd second loses its last second."},
    {"INT2TIME", "hours% out; minutes% out; seconds% out: always even; packed% in",
     "Unpacks a time packed by TIME2INT or taken from a file's DOS time.",
     "hours%, minutes% and seconds% receive the parts."},
    {"TIMEN2S", "hours% in; minutes% in; seconds% in; text$ out: at least 8 characters",
     "Writes the time as HH:MM:SS into the first 8 characters of text$.",
     "Nothing is returned; a shorter text$ takes what fits."},
    {"TIMES2N", "hours% out; minutes% out; seconds% out; text$ in: HH:MM, or HH:MM:SS when exactly 8 characters long",
     "Reads a time text; any character may stand between the fields.",
     "hours%, minutes% and seconds% receive the parts; seconds are 0 unless the text is 8 characters long."},
    {"WEEKDAY", "dayofweek% out", "Asks DOS for today's day of the week.", "dayofweek% receives 1 for Sunday to 7 for Saturday."},
    {"MONTH", "monthname$ out: at least 9 characters; length% out; monthno% in: 1-12",
     "Writes the English name of a month into the front of monthname$. Keep LEFT$(monthname$, length%).",
     "length% receives the length of the name; 13 gives X and numbers outside 1-13 give 0."},
};

inline constexpr RoutineReference files[] = {
    {"FOPEN", "filename$ in: the name ended by CHR$(0); accessmode% in: 0 read, 1 write, 2 both; sharing% in: 0 compatibility, 1 deny all, 2 deny write, 3 deny read, 4 deny none; handle% out; errcode% out",
     "Opens an existing file through DOS and gives its handle, for FREAD, FWRITE and the rest.",
     "handle% receives the handle and errcode% 0, or handle% 0 and errcode% the DOS error (2 file not found, 3 path not found, 4 no handle left, 5 access denied)."},
    {"FCREATE", "filename$ in: ended by CHR$(0); attributes% in: 0 normal, 1 read-only, 2 hidden, 4 system, 32 archive; handle% out; errcode% out",
     "Creates a file, or empties an existing one, and opens it for reading and writing.",
     "handle% and errcode% as FOPEN gives them."},
    {"FCLOSE", "handle% in", "Closes a handle opened by FOPEN or FCREATE.", "Nothing is returned; a bad handle leaves no trace."},
    {"FREAD", "handle% in; buffer% in offset: where the bytes go (VARPTR of a variable or array, SADD of a string); count% in: bytes, unsigned; done% out; status% out",
     "Reads up to count% bytes from the file's current position into the buffer.",
     "done% receives the bytes read; status% 0 when all came, -1 when fewer did (end of file), or the DOS error with done% 0."},
    {"FWRITE", "handle% in; buffer% in offset: where the bytes come from; count% in: bytes, unsigned; done% out; status% out",
     "Writes count% bytes from the buffer at the file's current position.",
     "done% receives the bytes written; status% 0, -1 when fewer were written (disk full), or the DOS error."},
    {"FSETREC", "handle% in; recordlength% in: unsigned; record% in: from 1, unsigned",
     "Moves the file pointer to the start of a record: (record - 1) x record length bytes from the start, as a 32-bit position.",
     "Nothing is returned."},
    {"FSETEND", "handle% in", "Moves the file pointer to the end of the file, so that the next FWRITE appends.", "Nothing is returned."},
    {"COPYFILE", "source$ in: ended by CHR$(0); destination$ in: ended by CHR$(0); result% out",
     "Copies a file whole, 4096 bytes at a time, and gives the copy the source's date and time. An existing destination is replaced.",
     "result% receives 0; the DOS error when the source does not open; -1 when the destination cannot be created or is the source itself, or a read or write falls short."},
    {"EXIST", "filename$ in: ended by CHR$(0); found% out",
     "Tells whether a file can be opened for reading; it is closed again at once.",
     "found% receives -1 when it can, 0 when not: a directory, a locked file or one without read permission counts as absent."},
};

inline constexpr RoutineReference directory_search[] = {
    {"FINDFIRSTF", "pattern$ in: ended by CHR$(0), may hold ? and *; attributes% in: 0 plain files, add 2 hidden, 4 system, 8 the volume label, 16 directories; result% out",
     "Starts a directory search and finds its first entry, which GETNAMEF and its companions then read. The search keeps its own transfer area, so the program's file work between calls does not disturb it.",
     "result% receives 0 when an entry was found, the DOS error (2, 3 or 18) when none was, -1 for an empty pattern."},
    {"FINDNEXTF", "result% out", "Finds the next entry of the search FINDFIRSTF started.", "result% receives 0, or 18 when no entry is left."},
    {"GETATTRF", "attribute% out", "Gives the attribute byte of the entry found last.", "attribute% receives 1 read-only, 2 hidden, 4 system, 8 volume label, 16 directory, 32 archive, added together."},
    {"GETNAMEF", "filename$ out: at least 12 characters; length% out",
     "Writes the name of the entry found last, as NAME.EXT, into the front of filename$.",
     "length% receives the name's length, or -1 (nothing written) when filename$ is shorter than 12."},
    {"GETSIZEF", "low% out; high% out",
     "Gives the size of the entry found last as two 16-bit halves.",
     "size = high% x 65536 + low%, low% taken unsigned: in BASIC, high% * 65536& + (low% AND &HFFFF&)."},
    {"GETTIMEF", "hour% out; minute% out; second% out: always even", "Gives the time stamp of the entry found last.", "The three parts of the time."},
    {"GETDATEF", "monthno% out; day% out; year% out: the full year", "Gives the date stamp of the entry found last.", "The three parts of the date."},
};

inline constexpr RoutineReference file_info[] = {
    {"GETFATTR", "filename$ in: ended by CHR$(0); attributes% out", "Reads a file's attributes from DOS by its name.", "attributes% receives the attribute bits (as GETATTRF gives them), or -1 when DOS cannot find the name."},
    {"SETFATTR", "filename$ in: ended by CHR$(0); attributes% in: 1 read-only, 2 hidden, 4 system, 32 archive, added together", "Sets a file's attributes.", "Nothing is returned."},
    {"GETFDATE", "filename$ in: ended by CHR$(0); monthno% out; day% out; year% out", "Reads the date stamp of a file by its name.", "The parts of the date; monthno% -1 when the file cannot be opened."},
    {"GETFTIME", "filename$ in: ended by CHR$(0); hour% out; minute% out; second% out", "Reads the time stamp of a file by its name.", "The parts of the time; hour% -1 when the file cannot be opened."},
    {"SETFTD", "filename$ in: ended by CHR$(0); monthno% in/out; day% in; year% in: 1980 on, or 80-99; hour% in; minute% in; second% in",
     "Stamps a file with a date and time; the seconds are kept to even ones.",
     "monthno% becomes -1 when the file cannot be opened for writing (a read-only file, for one)."},
};

inline constexpr RoutineReference directories[] = {
    {"MAKESUB", "path$ in: ended by CHR$(0); failed% out", "Makes a directory.", "failed% receives 0 when it was made, 1 when not."},
    {"DELSUB", "path$ in: ended by CHR$(0); failed% out", "Removes an empty directory.", "failed% receives 0 when it was removed, 1 when not."},
    {"SETSUB", "path$ in: ended by CHR$(0); failed% out", "Changes the current directory.", "failed% receives 0 when it changed, 1 when not."},
    {"GETSUB", "path$ out: at least 64 characters; length% out",
     "Writes the current directory of the current drive into the front of path$, without the drive and the leading backslash (empty for the root), followed by a zero byte.",
     "length% receives the path's length, or -1 when path$ is too short for it."},
    {"SUBEXIST", "path$ in: ended by CHR$(0), may start with a drive; flag% out",
     "Tells whether a directory exists, by changing to it and back. The current drive and every current directory are as they were.",
     "flag% receives -1 when it exists, 0 when not."},
};

inline constexpr RoutineReference drives[] = {
    {"GETDRV", "drive$ out: at least 1 character", "Writes the current drive's letter into the first character of drive$.", "An empty drive$ is left as it is."},
    {"SETDRV", "drive$ in: its first character names the drive", "Makes the named drive current.", "Nothing is returned; a drive that does not exist changes nothing."},
    {"DRVSPACE", "drive$ in: its first character names the drive, a blank the current one; sectors% out: sectors per cluster; free% out: free clusters; bytes% out: bytes per sector",
     "Asks DOS for a drive's free space. Free bytes = sectors% x bytes% x free%, formed in a LONG.",
     "sectors% receives -1 for a drive that does not exist (the others then mean nothing)."},
    {"DISKSTAT", "drive$ in: its first character names the drive, a blank the current one; free% out: free clusters; total% out: total clusters; bytes% out: bytes per sector; sectors% out: sectors per cluster",
     "Asks DOS for a drive's free space and size.",
     "sectors% receives -1 for a drive that does not exist."},
};

inline constexpr RoutineReference keyboard[] = {
    {"GETKEY", "allowed$ in: the keys accepted, in capitals, or empty for any; pressed$ out: at least 1 character",
     "Waits for a key from the allowed list and writes it into the first character of pressed$ (and a zero byte into the second, when there is one). Small letters are made capitals before they are compared; function and cursor keys are skipped.",
     "Nothing else is returned; an empty pressed$ receives nothing."},
    {"KEYPRESS", "flag% out", "Tells whether a key is waiting; the key stays in the buffer.", "flag% receives -1 when one is, 0 when not."},
    {"DOSINKEY", "code% out; count% out", "Takes a key from the keyboard without waiting. Ctrl+C is a key like any other.",
     "count% receives 0 with code% 0 when no key waits, 1 with the character's code, or 2 with the scan code of an extended key (F1 gives 59)."},
    {"CLRKBD", "", "Empties the type-ahead buffer.", "Nothing is returned."},
    {"GETKBD", "insertstate% out; capslock% out; numlock% out; scrolllock% out", "Reads the Insert, Caps Lock, Num Lock and Scroll Lock states from the BIOS.", "Each receives -1 when on, 0 when off."},
    {"SETKBD", "insertstate% in; capslock% in; numlock% in; scrolllock% in", "Sets the Insert, Caps Lock, Num Lock and Scroll Lock states: non-zero on, 0 off. The Shift, Ctrl and Alt states stay.", "Nothing is returned."},
};

inline constexpr RoutineReference mouse[] = {
    {"MMCHECK", "buttons% out", "Resets the mouse driver (pointer hidden, centred, ranges reset) and tells whether one is installed. Call it once at the start.", "buttons% receives the number of buttons, or 0 without a mouse driver."},
    {"MMCURSORON", "", "Shows the mouse pointer. The driver counts shows and hides, so keep them balanced.", "Nothing is returned."},
    {"MMCURSOROFF", "", "Hides the mouse pointer.", "Nothing is returned."},
    {"MMGETLOC", "x% out; y% out", "Reads the pointer's position in the driver's coordinates: 8 units a column and 8 a row in an 80-column text mode.", "x% and y% receive the position; the column is x% \\ 8 + 1."},
    {"MMSETLOC", "x% in; y% in", "Moves the pointer to a position in the driver's coordinates.", "Nothing is returned."},
    {"MMBUTTON", "leftbutton% out; rightbutton% out", "Reads whether the left and right buttons are held down now.", "Each receives -1 when pressed, 0 when not."},
    {"MMCLICK", "leftbutton% out; rightbutton% out", "Counts the presses of each button since they were last counted.", "Each receives the number of presses; the counts start again."},
    {"MMSETRANGE", "minx% in; miny% in; maxx% in; maxy% in", "Keeps the pointer inside a rectangle given in the driver's coordinates.", "Nothing is returned."},
};

inline constexpr RoutineReference system_facts[] = {
    {"GETDOSV", "major% out; minor% out", "Asks DOS for its version.", "major% and minor% receive it: 3 and 30 for DOS 3.30; DOS 1 gives 1 and 0."},
    {"EQUIPMENT", "memory% out: KB of conventional memory; printers% out; serial% out; game% out", "Reads the BIOS equipment list.", "game% receives 1 when a game port is fitted, 0 when not."},
    {"GETEXTM", "kilobytes% out", "Asks the BIOS for the extended memory above 1 MB.", "kilobytes% receives it; 0 when the BIOS has no such service."},
    {"GETLIMM", "total% out: pages of 16 KB; free% out", "Asks the expanded-memory manager, when there is one, how many pages it has and how many are free.", "Both receive 0 when no manager is installed or it reports an error."},
    {"DATASEG", "segment% out", "Gives the program's data segment, as VARSEG of a variable does.", "segment% receives it."},
    {"MLOAD", "filename$ in: ended by CHR$(0)", "Loads a memory image saved by BSAVE back to the address recorded in its header.", "Nothing is reported: a file that does not open or is not such an image loads nothing."},
};

inline constexpr RoutineReference timing_sound[] = {
    {"DELAY", "seconds% in", "Waits seconds% x 18 ticks of the BIOS clock, a little short of as many seconds; a wait across midnight ends on time.", "Nothing is returned; 0 returns at once."},
    {"DELAY18TH", "ticks% in", "Waits ticks% ticks of the BIOS clock, 18.2 a second.", "Nothing is returned; 0 returns at once."},
    {"SPEAKER", "switch% in: non-zero on, 0 off", "Switches the speaker on or off at the pitch the timer was last set to (SOUND or PLAY leave it set).", "Nothing is returned."},
};

inline constexpr RoutineReference serial[] = {
    {"SETCOMM", "port% in/out: 1 or 2; speed% in byte: 0-7 for 300, 600, 1200, 2400, 4800, 9600, 19200, 38400 baud; parity% in: 0 none, 1 odd, 2 even; databits% in byte: 7 or 8; stopbits% in byte: 1 or 2",
     "Programs the speed and line settings of serial port 1 or 2.",
     "port% becomes 0, and no port is touched, for a port other than 1 or 2 or a speed code above 7."},
    {"CARRIER", "port% in: 1 or 2; flag% out", "Tells whether the serial port detects a carrier.", "flag% receives 128 with a carrier, 0 without, and 0 for any other port."},
    {"DTR", "port% in: 1 or 2; switch% in: non-zero raises DTR, 0 drops it", "Raises or drops the serial port's Data Terminal Ready line, as a modem program hangs up.", "Nothing is returned; any other port changes nothing."},
};

inline constexpr RoutineReference points[] = {
    {"SETPOINT", "x% in: 0-79; y% in: 0-49", "Sets a point of an 80 x 50 grid made of half blocks on the text screen: point x, y is the upper or lower half of the cell at column x + 1, row y \\ 2 + 1.", "Nothing is returned; a point off the grid changes nothing."},
    {"RESETPOINT", "x% in: 0-79; y% in: 0-49", "Clears a point of the grid; any other character in the cell is erased.", "Nothing is returned."},
    {"TESTPOINT", "x% in: 0-79; y% in: 0-49; flag% out", "Tells whether a point of the grid is set.", "flag% receives -1 when it is, 0 when not or off the grid."},
};

inline constexpr Family families[] = {
    {"Direct screen printing",
     "CALL CALCATTR(14, 1, attr%)                 ' yellow on blue\n"
     "CALL XQPRINT(\"Direct to video\", 1, 1, attr%, 0)\n"
     "CALL QPRINT(\"keeps the colours\", 1, 30)\n"
     "PRINT : PRINT \"attribute\"; attr%\n",
     screen_printing},
    {"Screen images, blocks and scrolling",
     "DIM image%(1999), block%(29)\n"
     "PRINT \"Hello, screen\"\n"
     "CALL SCRSAVE(VARPTR(image%(0)))\n"
     "CALL GETSCREEN(block%(0), 1, 1, 1, 5, 0, 1)   ' row 1, columns 1-5\n"
     "CLS\n"
     "CALL PUTSCREEN(block%(0), 3, 1, 3, 5, 0, 1)   ' shown on row 3\n"
     "row$ = SPACE$(80)\n"
     "CALL GETLINE(VARPTR(image%(0)), 1, row$, n%)\n"
     "LOCATE 5, 1: PRINT \"row 1 read \"; LEFT$(row$, n%)\n",
     screen_images},
    {"Pop-up windows",
     "DIM saved%(1999)\n"
     "CALL SCRSAVE(VARPTR(saved%(0)))\n"
     "CALL MAKEWINDOW(20, 8, 60, 14, \"Notice\", 2, 2, 15, 1, 0)\n"
     "CALL QPRINT(\"A window with a shadow\", 10, 30)\n"
     "CALL SCRREST(VARPTR(saved%(0)))\n",
     windows},
    {"The print window and output at the cursor",
     "CLS\n"
     "CALL MWINDOW(10, 5, 30, 8)                  ' columns 10-30, rows 5-8\n"
     "LOCATE 5, 10\n"
     "CALL MPRINT(\"Text that wraps at the edge of its window\", c%, r%)\n"
     "LOCATE 12, 1: PRINT \"cursor at column\"; c%; \"row\"; r%\n",
     print_window},
    {"Strings",
     "s$ = \"Hello, world\"\n"
     "CALL UPCASE(s$): PRINT s$\n"
     "CALL REVERSE(s$): PRINT s$\n"
     "t$ = \"a-b-c\"\n"
     "CALL STRIP(t$, \"-\", n%): PRINT LEFT$(t$, n%)\n"
     "CALL EXTRACT(\"one,two,three\", \",\", 2, start%, length%)\n"
     "PRINT MID$(\"one,two,three\", start%, length%)\n",
     strings},
    {"Number bases, masks and shifts",
     "CALL ANY2DEC(\"FF\", 16, v%, status%): PRINT v%, status%\n"
     "digits$ = SPACE$(8)\n"
     "CALL DEC2ANY(255, 2, digits$, n%): PRINT RIGHT$(digits$, n%)\n"
     "v% = 1: CALL SHIFTL(v%, 4): PRINT v%\n",
     numbers},
    {"Bit fields and runs of integers",
     "DIM flags%(3), totals%(9)\n"
     "CALL WRITEBITF(VARPTR(flags%(0)), 2, 3, 7)   ' field 2, 3 bits wide\n"
     "w% = 3: CALL READBITF(VARPTR(flags%(0)), 2, w%, v%): PRINT v%\n"
     "CALL SETMATI(VARPTR(totals%(0)), 10, 5)\n"
     "CALL ADDMATI(VARPTR(totals%(0)), 10, 1, status%): PRINT totals%(9), status%\n",
     bit_fields},
    {"Checksums",
     "CALL CHECKSUM(\"AB\", sum%): PRINT sum%\n"
     "CALL CRC(\"123456789\", hi%, lo%): PRINT HEX$(hi%); \" \"; HEX$(lo%)\n",
     checksums},
    {"Dates and times",
     "CALL DATE2INT(12, 31, 1999, d%)\n"
     "CALL INT2DATE(m%, dd%, y%, d%): PRINT m%; dd%; y%\n"
     "d$ = SPACE$(8): CALL DATEN2S(7, 4, 1988, d$): PRINT d$\n"
     "mname$ = SPACE$(9): CALL MONTH(mname$, n%, 9): PRINT LEFT$(mname$, n%)\n"
     "CALL WEEKDAY(w%): PRINT \"day of the week\"; w%\n",
     dates},
    {"File handles, copying and existence",
     "DIM buffer%(63)\n"
     "CALL FCREATE(\"NOTE.TXT\" + CHR$(0), 0, h%, e%)\n"
     "text$ = \"written through a handle\"\n"
     "CALL FWRITE(h%, SADD(text$), LEN(text$), done%, status%)\n"
     "CALL FCLOSE(h%)\n"
     "CALL COPYFILE(\"NOTE.TXT\" + CHR$(0), \"NOTE.BAK\" + CHR$(0), result%)\n"
     "CALL EXIST(\"NOTE.BAK\" + CHR$(0), found%)\n"
     "PRINT \"wrote\"; done%; \"copy\"; result%; \"exists\"; found%\n"
     "KILL \"NOTE.TXT\": KILL \"NOTE.BAK\"\n",
     files},
    {"Directory search",
     "OPEN \"A.TXT\" FOR OUTPUT AS #1: PRINT #1, \"hello\": CLOSE #1\n"
     "CALL FINDFIRSTF(\"*.TXT\" + CHR$(0), 0, result%)\n"
     "DO WHILE result% = 0\n"
     "    f$ = SPACE$(12): CALL GETNAMEF(f$, n%)\n"
     "    CALL GETSIZEF(lo%, hi%)\n"
     "    PRINT LEFT$(f$, n%), hi% * 65536& + (lo% AND &HFFFF&)\n"
     "    CALL FINDNEXTF(result%)\n"
     "LOOP\n"
     "KILL \"A.TXT\"\n",
     directory_search},
    {"File attributes, dates and times by name",
     "OPEN \"STAMP.TXT\" FOR OUTPUT AS #1: CLOSE #1\n"
     "CALL SETFTD(\"STAMP.TXT\" + CHR$(0), 7, 4, 1988, 12, 30, 0)\n"
     "CALL GETFDATE(\"STAMP.TXT\" + CHR$(0), m%, d%, y%)\n"
     "CALL GETFATTR(\"STAMP.TXT\" + CHR$(0), a%)\n"
     "PRINT m%; d%; y%; \"attributes\"; a%\n"
     "KILL \"STAMP.TXT\"\n",
     file_info},
    {"Directories",
     "CALL MAKESUB(\"WORK\" + CHR$(0), failed%)\n"
     "CALL SUBEXIST(\"WORK\" + CHR$(0), there%)\n"
     "CALL SETSUB(\"WORK\" + CHR$(0), failed%)\n"
     "p$ = SPACE$(64): CALL GETSUB(p$, n%): PRINT \"now in \\\"; LEFT$(p$, n%)\n"
     "CALL SETSUB(\"\\\" + CHR$(0), failed%)\n"
     "CALL DELSUB(\"WORK\" + CHR$(0), failed%)\n"
     "PRINT \"existed\"; there%; \"removed\"; failed%\n",
     directories},
    {"Drives",
     "d$ = \" \": CALL GETDRV(d$)\n"
     "CALL DRVSPACE(d$, sectors%, free%, bytes%)\n"
     "PRINT \"drive \"; d$; \":\"; CLNG(sectors%) * bytes% * (free% AND &HFFFF&); \"bytes free\"\n",
     drives},
    {"Keyboard",
     "CALL GETKBD(ins%, caps%, num%, scrl%): PRINT \"Caps Lock\"; caps%\n"
     "PRINT \"Go on (Y/N)? \";\n"
     "k$ = \" \": CALL GETKEY(\"YN\", k$): PRINT k$\n"
     "CALL DOSINKEY(code%, count%): PRINT \"waiting:\"; count%\n",
     keyboard},
    {"Mouse",
     "CALL MMCHECK(buttons%)\n"
     "IF buttons% = 0 THEN PRINT \"no mouse\": END\n"
     "CALL MMSETLOC(320, 96)                      ' column 41, row 13\n"
     "CALL MMGETLOC(x%, y%)\n"
     "PRINT buttons%; \"buttons, at column\"; x% \\ 8 + 1; \"row\"; y% \\ 8 + 1\n",
     mouse},
    {"System facts and memory images",
     "CALL GETDOSV(major%, minor%): PRINT \"DOS\"; major%; minor%\n"
     "CALL EQUIPMENT(kb%, printers%, ports%, game%)\n"
     "PRINT kb%; \"KB,\"; printers%; \"printer(s),\"; ports%; \"serial port(s)\"\n"
     "CALL GETLIMM(total%, free%): PRINT \"EMS pages\"; total%; free%\n",
     system_facts},
    {"Timing and sound",
     "CALL DELAY18TH(9)                           ' half a second\n"
     "SOUND 440, 0                                ' set the pitch\n"
     "CALL SPEAKER(1): CALL DELAY18TH(4): CALL SPEAKER(0)\n"
     "PRINT \"done\"\n",
     timing_sound},
    {"Serial line",
     "port% = 1\n"
     "CALL SETCOMM(port%, 5, 0, 8, 1)             ' 9600 baud, no parity, 8 bits, 1 stop\n"
     "CALL DTR(1, -1)\n"
     "CALL CARRIER(1, cd%): PRINT \"carrier\"; cd%\n",
     serial},
    {"Points of half blocks",
     "CLS\n"
     "FOR x% = 0 TO 79: CALL SETPOINT(x%, 25): NEXT\n"
     "CALL TESTPOINT(10, 25, set%): CALL TESTPOINT(10, 26, clear%)\n"
     "LOCATE 20, 1: PRINT set%; clear%\n",
     points},
};
// clang-format on

inline constexpr host::LibraryReference library{
    "corelib", "CORELIB.BI",
    "The core routine library: direct printing into video memory, screen images, pop-up windows, "
    "a print window with console-style output, strings, number bases, bits, checksums, dates, "
    "DOS file handles, directories and drives, keyboard, mouse, system facts, timing, sound, the "
    "serial line and points of half blocks.",
    families};

}  // namespace qbkit::corelib::reference
