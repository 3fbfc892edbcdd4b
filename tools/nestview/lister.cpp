#include "tools/nestview/lister.h"

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <string>

namespace qbkit::nestview {

namespace {

constexpr std::string_view end_if = "END IF";
constexpr std::string_view if_word = "IF";
constexpr std::string_view then_word = "THEN";
constexpr std::string_view continuation = "_";
constexpr std::string_view tab_expansion = "        ";
static_assert(tab_expansion.size() == tab_blanks);

// clang-format off
// Only these spellings, and only their first occurrences, are folded.
constexpr std::pair<std::string_view, std::string_view> keyword_folds[] = {
    {"then", "THEN"},
    {"Then", "THEN"},
    {"end",  "END"},
    {"End",  "END"},
    {"if",   "IF"},
    {"If",   "IF"},
};
// clang-format on

// Whether `word` stands at the 1-based column `start` (MID$(text, start, n) = word).
bool stands_at(std::string_view text, int start, std::string_view word) {
    const size_t from = static_cast<size_t>(start) - 1;
    // Compared in place: the words are a few letters, too short for a call.
    return from <= text.size() && word.size() <= text.size() - from &&
           std::equal(word.begin(), word.end(), text.begin() + std::ptrdiff_t(from));
}

// The words the modern rule lets stand in their block's own column.
constexpr std::string_view block_words[] = {"ELSE", "ELSEIF", "CASE"};

// Whether the line's first word, in any case, is `word`.
bool starts_word(const CleanLine& line, std::string_view word) {
    const size_t from = static_cast<size_t>(line.start) - 1;
    if (from + word.size() > line.text.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = line.text[from + i];
        if ((c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) != word[i]) return false;
    }
    const size_t after = from + word.size();
    if (after == line.text.size()) return true;
    const char next = line.text[after];
    return !((next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z') ||
             (next >= '0' && next <= '9') || next == '.' || next == '$' || next == '%');
}

bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

void replace_first(std::string& text, std::string_view from, std::string_view to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
}

constexpr size_t fold_count = std::size(keyword_folds);
using FoldSet = unsigned;  // bit i: fold i may apply

// Every spelling ends in a lower-case letter, and a fold writes only
// capitals: a line without that letter cannot hold the spelling, before or
// after the folds before it.
constexpr bool ends_in_lower_case(std::string_view word) {
    return !word.empty() && word.back() >= 'a' && word.back() <= 'z';
}
static_assert(std::all_of(std::begin(keyword_folds), std::end(keyword_folds),
                          [](const auto& fold) { return ends_in_lower_case(fold.first); }));

// What each character is to the pass over a raw line, told by one look-up:
// the folds whose spelling ends in it, or one of the two characters the
// pass acts on, in the bits above those of the folds.
using CharKind = FoldSet;
constexpr CharKind tab_kind = CharKind{1} << fold_count;
constexpr CharKind quote_kind = tab_kind << 1;
constexpr CharKind acted_on = tab_kind | quote_kind;
static_assert(fold_count + 2 <= sizeof(CharKind) * 8);

constexpr std::array<CharKind, 256> char_kinds = [] {
    std::array<CharKind, 256> table{};
    for (size_t i = 0; i < fold_count; ++i) {
        table[static_cast<unsigned char>(keyword_folds[i].first.back())] |= FoldSet{1} << i;
    }
    table['\t'] = tab_kind;
    table['\''] = quote_kind;
    return table;
}();

// The candidates in the order of the table: the lowest bit first.
void fold_keywords(std::string& text, FoldSet candidates) {
    for (; candidates != 0; candidates &= candidates - 1) {
        const auto& [from, to] = keyword_folds[std::countr_zero(candidates)];
        replace_first(text, from, to);
    }
}

// The column of the first non-blank once tabs are expanded, counted on the
// raw line: a leading tab is one character there and eight blanks in the
// text. The length for a line all blank.
size_t start_column(std::string_view raw, size_t length) {
    size_t column = 1;
    for (const char c : raw) {
        if (c == '\t') {
            column += tab_blanks;
        } else if (c == ' ') {
            ++column;
        } else {
            return column;
        }
    }
    return length;
}

}  // namespace

// One pass over the raw line finds the tabs and the first quote and notes
// which folds can apply; the runs between tabs are copied whole. Most
// characters are none of these and cost a look-up and a test.
void clean_line(std::string_view raw, CleanLine& line) {
    std::string& text = line.text;
    text.clear();
    size_t quote = std::string::npos;
    FoldSet seen = 0;
    FoldSet before_quote = 0;
    size_t run = 0;  // where the run of raw text not yet copied begins
    for (size_t at = 0; at < raw.size(); ++at) {
        const CharKind kind = char_kinds[static_cast<unsigned char>(raw[at])];
        if ((kind & acted_on) == 0) {
            seen |= kind;
        } else if (kind == tab_kind) {
            text.append(raw.substr(run, at - run)).append(tab_expansion);
            run = at + 1;
        } else if (quote == std::string::npos) {
            quote = text.size() + (at - run);
            before_quote = seen;
        }
    }
    text.append(raw.substr(run));
    const size_t length = text.size();
    line.start = static_cast<int>(start_column(raw, length));

    // A quote in column 1 or 2 leaves the line whole.
    FoldSet candidates = seen;
    if (quote != std::string::npos && quote > 1) {
        candidates = before_quote;
        size_t keep = quote;  // the column before the quote
        while (keep > 1 && text[keep - 1] == ' ') --keep;
        text.resize(keep);
    }
    if (length < short_length) text.append(short_length, ' ');
    fold_keywords(text, candidates);
}

CleanLine clean_line(std::string_view raw) {
    CleanLine line;
    clean_line(raw, line);
    return line;
}

int next_colour(int colour) {
    return colour == last_colour ? outer_colour : colour + 1;
}

int previous_colour(int colour) {
    return colour == outer_colour ? last_colour : colour - 1;
}

Lister::Lister(ListingIo& io, Rule rule) : io_(io), rule_(rule) {
    kept_.reserve(max_continued_lines);
}

void Lister::run() {
    CleanLine line;
    while (read_unless_at_end(line) && handle(line)) {
    }
}

bool Lister::read(CleanLine& line) {
    if (!io_.next_line(raw_)) return false;
    clean_line(raw_, line);
    return true;
}

bool Lister::read_unless_at_end(CleanLine& line) {
    if (!io_.next_line_unless_at_end(raw_)) return false;
    clean_line(raw_, line);
    return true;
}

bool Lister::handle(CleanLine& line) {
    const int top = starts_[level_];
    if (stands_at(line.text, line.start, end_if)) {
        if (level_ == 0) return report(line, "END IF without an IF");
        if (line.start != top)
            return report(line, "END IF in column " + std::to_string(line.start) +
                                    ", its IF in column " + std::to_string(top));
        --level_;
        show(line.text);  // in the colour of the block it closes
        colour_ = previous_colour(colour_);
        return true;
    }
    if (level_ > 0 && line.start == top && in_the_blocks_column_by_rule(line)) {
        show(line.text);
        return true;
    }
    if (top >= line.start)
        return report(line, "line starts in column " + std::to_string(line.start) +
                                ", not right of its IF in column " + std::to_string(top));
    if (stands_at(line.text, line.start, if_word)) {
        switch (decide(line)) {
            case Decision::opens_block:
                // A block beyond the stack's slots is reported, not opened.
                if (level_ == max_open_blocks)
                    return report(
                        line, "more than " + std::to_string(max_open_blocks) + " IF blocks open");
                starts_[++level_] = line.start;
                colour_ = next_colour(colour_);
                break;
            case Decision::no_block:
                break;
            case Decision::failed:
                return true;  // already shown with the report; the nesting stays
            case Decision::finished:
                return false;
        }
    }
    show(line.text);
    return true;
}

Lister::Decision Lister::decide(CleanLine& line) {
    const std::string_view text = line.text;
    if (text.ends_with(then_word)) return Decision::opens_block;
    if (contains(text, then_word)) return Decision::no_block;
    if (!text.ends_with(continuation)) return report_in_decision(line);

    kept_.clear();
    for (;;) {
        kept_.push_back(line.text);
        if (!read(line)) return Decision::finished;
        if (line.text.ends_with(then_word)) {
            io_.set_colour(next_colour(colour_));
            print_kept();
            return Decision::opens_block;
        }
        if (contains(line.text, then_word)) {
            print_kept();
            return Decision::no_block;
        }
        if (!line.text.ends_with(continuation) || kept_.size() == max_continued_lines) {
            print_kept();
            return report_in_decision(line);
        }
    }
}

Lister::Decision Lister::report_in_decision(const CleanLine& line) {
    return report(line, "IF without THEN") ? Decision::failed : Decision::finished;
}

bool Lister::in_the_blocks_column_by_rule(const CleanLine& line) const {
    if (rule_ != Rule::modern) return false;
    return std::any_of(std::begin(block_words), std::end(block_words),
                       [&](std::string_view word) { return starts_word(line, word); });
}

void Lister::print_kept() {
    for (const std::string& kept : kept_) io_.print_line(kept);
}

bool Lister::report(const CleanLine& line, std::string_view problem) {
    io_.print_line(line.text);
    const std::string answer = io_.ask_continue(line.start, problem);
    if (answer == "n" || answer == "N") return false;
    if (answer == "1") {
        level_ = 0;
        colour_ = outer_colour;
    }
    return true;
}

void Lister::show(std::string_view text) {
    io_.set_colour(colour_);
    io_.print_line(text);
}

}  // namespace qbkit::nestview
