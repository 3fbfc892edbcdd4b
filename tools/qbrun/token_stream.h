// The tokens of a program with its include files in their places, read as
// the parser asks for them. The parser looks ahead and back only within the
// lines it has not let go of, so that however large the program, only a
// few lines' tokens are held at a time.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/qbrun/lexer.h"
#include "tools/qbrun/parser.h"

namespace qbkit::qbrun::parsing {

// '$INCLUDE: 'file': the file's tokens stand after the line of the
// metacommand, so that its TYPEs, DECLAREs, CONSTs and procedures are known
// as if they stood there; each knows its file and its line there, and takes
// the metacommand's place in the program for messages.
class TokenStream {
  public:
    // The source must outlive the stream.
    explicit TokenStream(std::string_view source) : source_(source) { rewind(); }
    // Where include files come from; none is found without it.
    void read_includes_with(const IncludeReader& includes) { includes_ = &includes; }

    // The token `ahead` of the current one; end_of_file past the end.
    const Token& peek(size_t ahead = 0);
    // The current token, then the one after it is current (but at the end).
    const Token& next();
    // The index of the current token in the whole stream.
    size_t position() const { return at_; }
    // A token from the one before the current line on (see forget_read).
    const Token& at(size_t index);
    // Lets go of the tokens before the current one but the one just before
    // it. A reference to a token stays good until then.
    void forget_read();
    // Back to the program's first token. Include files are read once: a
    // second reading takes them as the first read them.
    void rewind();

    // " (in FILE.BI line 3)" for a token of an include file, else "".
    std::string where_included(const Token& t) const;

  private:
    // The program or an include file being read, and where its tokens stand.
    struct Source {
        Lexer lexer;
        int16_t include = -1;  // its number, or -1 for the program
        int line = 0;          // of the metacommand that included it
        int column = 0;
    };
    Token pull();  // the next token of the innermost source
    void include(const Token& metacommand);
    const std::string& text_of(const std::string& name, const Token& metacommand);
    [[noreturn]] void refuse(const Token& metacommand, const std::string& message);

    std::string_view source_;
    const IncludeReader* includes_ = nullptr;
    std::vector<Source> sources_;               // the program first
    std::optional<Token> included_after_line_;  // a $INCLUDE whose line has not ended yet
    std::map<std::string, std::string> texts_;  // the include files read, by name
    std::vector<std::string> include_names_;    // in the order they were included
    std::deque<Token> kept_;                    // the tokens read and not let go of
    size_t first_kept_ = 0;                     // the index of kept_.front()
    size_t at_ = 0;                             // the index of the current token
};

}  // namespace qbkit::qbrun::parsing
