// The screen dump that QBKIT_SCREEN asks for: the final screen as text for
// tests and users to compare.
#pragma once

#include <string>
#include <vector>

namespace qbkit::platform {
class Pc;
}

namespace qbkit::frontend {

// The rows of the active page as UTF-8 text, 00h as a blank, trailing
// blanks removed (in a graphics mode, the characters found by their shapes).
std::vector<std::string> screen_text(const platform::Pc& pc);

// 25 lines of text (code page 437 as UTF-8, 00h as a blank, trailing blanks
// removed), then 25 lines of attributes, two upper-case hex digits per cell
// with nothing between them; each line ends with '\n'. The active page; a
// 40-column screen gives 40 cells a line in both halves. In a graphics mode
// the same of the visual page's character grid (30 lines each in the
// 480-line modes): the characters found there by their shapes, as INT 10h
// 08h finds them (pixels that are no character: a blank), and as the
// attribute the colour of each character's pixels (00 for a blank).
std::string screen_dump(const platform::Pc& pc);
// Writes it to the open file `fd`, or a PNG of the visual page when `name`
// ends in .png; false when the file refuses it.
bool write_screen_dump(const platform::Pc& pc, const std::string& name, int fd);
// The same into the file `path`, opened as platform::open_output_file opens
// one (never waiting on a FIFO).
bool write_screen_dump(const platform::Pc& pc, const std::string& path);

}  // namespace qbkit::frontend
