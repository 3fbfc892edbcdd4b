// Parses BASIC source into a Program: every name resolved to a slot, every
// block statement turned into jumps, every label into an instruction index.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/qbrun/ast.h"
#include "tools/qbrun/lexer.h"

namespace qbkit::qbrun {

// The lines of the text QuickBASIC's loader reads of a source.
SourceLines source_lines(std::string_view source);

// What $INCLUDE finds under the name its metacommand gives: the file's
// text, or the message that stops the parse when there is none.
struct IncludeFile {
    std::optional<std::string> text;
    std::string problem;
};
using IncludeReader = std::function<IncludeFile(std::string_view name)>;

// Throws SyntaxError with the line and column of the first fault. Include
// files come from `includes`; without it none is found.
Program parse(std::string_view source, std::string file_name, const IncludeReader& includes = {});
// The same, keeping the text of `source` as the program's lines instead of
// a copy: it is moved there when the parse succeeds, and left as it was
// when it throws.
Program parse_adopting(std::string& source, std::string file_name,
                       const IncludeReader& includes = {});

}  // namespace qbkit::qbrun
