// The items of a PRINT statement as the run time lays them out, on the
// screen, in an open file or on the printer: strings as they stand, numbers in their print
// form, the , to the next zone, TAB(n), SPC(n), the line end, and PRINT
// USING. qbrun's PRINT, PRINT # and LPRINT and the library routines that print
// through the host use it.
#pragma once

#include <span>
#include <string_view>

#include "host/numbers.h"

namespace qbkit::host {

class Console;
class FileTable;
class Runtime;

// One statement's items go to one target, chosen on construction. On the
// screen, numbers are not split across rows, and TAB(n) and SPC(n) beyond
// the width count n modulo the width; in a file, columns count from the
// file's last line end and have no width.
class PrintItems {
  public:
    explicit PrintItems(Runtime& runtime);          // PRINT: the screen
    PrintItems(Runtime& runtime, int file_number);  // PRINT #: an open file
    static PrintItems printer(Runtime& runtime);    // LPRINT: as a file

    void text(std::string_view text);
    // A number: `number_text` as integer_text, single_text or double_text
    // give it, printed with a blank (or its minus sign) before and a blank after.
    void number(std::string_view number_text);
    void next_zone();  // the , between items
    // TAB(n): to column n (from 1; below 1 is 1), on the next line when the
    // print position is past it already.
    void tab(int column);
    void spc(int count);  // SPC(n): n blanks; none for n below 1
    void line_end();      // a PRINT that ends without ; or ,
    // PRINT USING `format`; `values`: see print_using.
    void using_format(std::string_view format, std::span<const UsingValue> values);

  private:
    int column();  // of the print position, from 0
    void blanks(int count);

    Console* console_ = nullptr;
    FileTable* files_ = nullptr;
    int file_number_ = 0;
    bool printer_ = false;
};

}  // namespace qbkit::host
