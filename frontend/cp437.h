// Code page 437, the PC's character set, and Unicode: the glyph of every
// byte as the screen shows it (including the symbols at 01h-1Fh and 7Fh),
// UTF-8 text, and the way back for typed characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qbkit::frontend {

// The glyph the screen shows for `byte`; 00h is U+0000 (shown as a blank).
char32_t cp437_glyph(uint8_t byte);
// The CP437 byte whose glyph is `code_point`, if there is one.
std::optional<uint8_t> cp437_from_unicode(char32_t code_point);

// One code point as UTF-8.
void append_utf8(std::string& out, char32_t code_point);
// Screen text as UTF-8: every byte as its glyph, 00h as a blank.
std::string cp437_to_utf8(std::string_view cp437);
// Console text as UTF-8: like cp437_to_utf8, but '\n' stays a line end.
std::string console_to_utf8(std::string_view cp437);
// The same, appended to `out` (a buffer kept from call to call).
void append_console_utf8(std::string& out, std::string_view cp437);
// A message for standard error: every control code but the line end (00h-1Fh,
// 7Fh) as its glyph, so that none from a source or a name reaches the
// terminal raw; other bytes, UTF-8 among them, as they are.
std::string without_raw_controls(std::string_view text);

}  // namespace qbkit::frontend
