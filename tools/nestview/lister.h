// The listing logic of NESTVIEW, free of any run time: the clean-up of a
// source line, the nesting colours, and the walk through the file that keeps
// the stack of open IF blocks and decides where the indentation is wrong.
// The screen, the keyboard and the file are reached through ListingIo.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qbkit::nestview {

// --- clean-up of one line

inline constexpr int tab_blanks = 8;       // a tab is always 8 blanks, not a tab stop
inline constexpr size_t short_length = 7;  // shorter lines get 7 blanks appended

struct CleanLine {
    std::string text;  // what the listing shows
    int start = 1;     // P: the column of the first non-blank (the length when all blank)
};

// Tabs expanded, the start column taken, a comment from column 3 on cut off
// with the blanks before it, short lines padded, and the first "then",
// "Then", "end", "End", "if", "If" upper-cased. `raw` is not empty.
void clean_line(std::string_view raw, CleanLine& line);
CleanLine clean_line(std::string_view raw);

// --- colours of the nesting levels

inline constexpr int outer_colour = 2;  // the text outside every block
inline constexpr int last_colour = 15;  // after white comes green again
int next_colour(int colour);
int previous_colour(int colour);

// --- what the lister needs from the program around it

class ListingIo {
  public:
    virtual ~ListingIo() = default;
    // The next non-empty source line as read (a waiting key pauses the
    // listing first); false at the end of the file.
    virtual bool next_line(std::string& raw) = 0;
    // The same for the main loop, which tests the end of the file before
    // the keyboard, so the listing ends there without looking at it.
    virtual bool next_line_unless_at_end(std::string& raw) = 0;
    virtual void set_colour(int colour) = 0;
    // Prints the text in the colour in force and ends the line.
    virtual void print_line(std::string_view text) = 0;
    // Under the offending line just printed: blanks up to `start`,
    // "Error found. ", then the question "Continue? "; returns the answer.
    // `problem` says what breaks the nesting, for a report that has room.
    virtual std::string ask_continue(int start, std::string_view problem) = 0;
};

// --- the walk through the file

// How strictly a block's lines are placed. By default every line inside a
// block stands right of its IF; `modern` also lets ELSE, ELSEIF and CASE
// stand in the IF's own column, as programs are indented today.
enum class Rule : uint8_t { classic, modern };

class Lister {
  public:
    static constexpr int max_open_blocks = 100;
    static constexpr size_t max_continued_lines = 100;

    explicit Lister(ListingIo& io, Rule rule = Rule::classic);
    // Lists to the end of the file, or until the user declines to go on
    // after an error.
    void run();

    int level() const { return level_; }
    int colour() const { return colour_; }

  private:
    enum class Decision : uint8_t {
        opens_block,
        no_block,
        failed,    // an error was reported and the user goes on
        finished,  // the end of the file, or the user stopped
    };

    bool read(CleanLine& line);
    bool read_unless_at_end(CleanLine& line);  // for the main loop
    // Handles one line of the main loop; false when the listing ends.
    bool handle(CleanLine& line);
    Decision decide(CleanLine& line);
    Decision report_in_decision(const CleanLine& line);
    void print_kept();
    // The error report; false when the user answers "n".
    bool report(const CleanLine& line, std::string_view problem);
    bool in_the_blocks_column_by_rule(const CleanLine& line) const;
    void show(std::string_view text);

    ListingIo& io_;
    Rule rule_ = Rule::classic;
    std::array<int, max_open_blocks + 1> starts_{};  // slot 0 stands for the outside
    int level_ = 0;
    int colour_ = outer_colour;
    std::vector<std::string> kept_;  // the lines of a continued IF, at most 100
    std::string raw_;
};

}  // namespace qbkit::nestview
