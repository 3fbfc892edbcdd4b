// The line work of SIDIX, free of any run time: which lines set up and
// release the BP frame, the lines inserted around them, and the names, the
// status line and the log line the program shows and writes.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qbkit::sidix {

// --- line classification

enum class LineKind : uint8_t {
    ordinary,
    frame_setup,    // MOV BP,SP: the pushes of SI and DI follow it
    frame_release,  // POP BP: the pops of DI and SI precede it
};

// The 1-based position of the first occurrence of `word` (upper case) in the
// line with its letters a-z upper-cased; 0 when it does not occur.
int find_upper(std::string_view line, std::string_view word);

// Whether two names are the same but for the case of a-z, as DOS reads them.
bool equal_ignoring_case(std::string_view a, std::string_view b);

// Compares only the first occurrences of POP, MOV, BP, "," and SP, so a
// comment holding them in that order counts as code.
LineKind classify(std::string_view line);

// --- inserted lines

// The two lines of one inserted set, in the order each side shows them.
struct InsertedSet {
    std::array<std::string_view, 2> file;    // TAB-separated, as written to the .QBA
    std::array<std::string_view, 2> screen;  // blank-separated, as echoed
};

// clang-format off
inline constexpr InsertedSet push_set{
    {"\tPUSH\tSI\t;SIDIX", "\tPUSH\tDI\t;SIDIX"},
    {"PUSH  SI        ;SIDIX", "PUSH  DI        ;SIDIX"}};
// The file pops DI first; the screen shows SI first, after the source line.
inline constexpr InsertedSet pop_set{
    {"\tPOP\tDI\t;SIDIX", "\tPOP\tSI\t;SIDIX"},
    {"POP  SI       ;SIDIX", "POP  DI       ;SIDIX"}};
// clang-format on

// The lines a frame release line becomes in the file: the pop of DI, the pop
// of SI, then the line. A label that starts the line ("OUT1:" in
// "OUT1:\tPOP\tBP", after any leading blanks or tabs) moves to the first pop,
// so that a jump to it runs both pops, and blanks of its width take its place
// in the line, so that its other columns stay where they were. A label is a
// MASM name (letters, digits, _ ? @ $, a "." only first, no digit first)
// followed by one or two colons.
struct ReleaseLines {
    std::string first_pop;
    std::string_view second_pop;
    std::string line;
};
ReleaseLines release_lines(std::string_view line);

// --- names

inline constexpr std::string_view source_extension = ".ASM";
inline constexpr std::string_view batch_extension = ".BAT";
inline constexpr std::string_view output_extension = ".QBA";

// A source name as typed or listed: without a ".", its trailing blanks go
// and ".ASM" is added; otherwise it is used as it stands.
std::string complete_source_name(std::string_view name);
// A batch-file name: ".BAT" added when it has no "." (blanks are kept).
std::string complete_batch_name(std::string_view name);
// The part of the source name before its first "." followed by ".QBA".
std::string output_name(std::string_view source);
// Whether a list line names a source: it compares (byte-wise) at least "A".
bool accepted(std::string_view name);
// "MASM TEST.QBA;" for the source TEST.ASM.
std::string batch_line(std::string_view source);

// --- texts on the screen and in the log

inline constexpr int name_field_width = 17;
// "Processing ### of ###: " (the file's number and the count of files, as
// a user counts them: 1 of 2, 2 of 2) and the name cut or padded to 17
// characters.
std::string status_line(int number, int count, std::string_view name);

inline constexpr std::string_view multiple_sets_warning =
    "Multiple Pop/Push Sets -- Possible error -- Refer to EXCEPTN.CNT";
inline constexpr std::string_view log_file_name = "Exceptn.Cnt";

// TIMER seconds since midnight as hh:mm:ss, the seconds rounded up from 50
// hundredths and carried into minutes and hours. A reading that would round
// up to midnight stays at 23:59:59, so that it still belongs to the date
// written beside it.
std::string rounded_time(double seconds_since_midnight);
// The log line for a file that received several sets.
std::string log_line(std::string_view output, std::string_view date, std::string_view time);

}  // namespace qbkit::sidix
