#include "tools/sidix/convert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace qbkit::sidix {

namespace {

// The letters a-z upper-cased, every other byte as it is: a table, as
// classifying a line upper-cases each of its characters.
constexpr std::array<char, 256> upper_case = [] {
    std::array<char, 256> table{};
    for (size_t c = 0; c < table.size(); ++c) {
        table[c] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
    }
    return table;
}();

char upper(char c) {
    return upper_case[static_cast<unsigned char>(c)];
}

std::string without_trailing_blanks(std::string_view name) {
    const size_t end = name.find_last_not_of(' ');
    return std::string(name.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

std::string_view before_first_dot(std::string_view name) {
    return name.substr(0, name.find('.'));
}

bool has_dot(std::string_view name) {
    return name.find('.') != std::string_view::npos;
}

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A character MASM allows anywhere in a name.
bool is_name_char(char c) {
    return is_letter(c) || is_digit(c) || c == '_' || c == '?' || c == '@' || c == '$';
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

constexpr size_t max_label_colons = 2;  // "NAME::" is a label of MASM 5.1 as well

// The label that starts a line: its first character and its width, colons
// included; a width of 0 when the line has none.
struct Label {
    size_t start = 0;
    size_t width = 0;
};

Label leading_label(std::string_view line) {
    size_t at = 0;
    while (at < line.size() && is_blank(line[at])) ++at;
    const size_t start = at;
    if (at < line.size() && line[at] == '.') ++at;
    if (at == line.size() || !is_name_char(line[at]) || is_digit(line[at])) return {};
    while (at < line.size() && is_name_char(line[at])) ++at;
    size_t colons = 0;
    while (colons < max_label_colons && at < line.size() && line[at] == ':') {
        ++at;
        ++colons;
    }
    if (colons == 0) return {};
    return {start, at - start};
}

constexpr int seconds_per_minute = 60;
constexpr int seconds_per_hour = 3600;
constexpr long last_second_of_day = 24L * seconds_per_hour - 1;
constexpr long hundredths_per_second = 100;
constexpr long round_up_hundredths = 50;

}  // namespace

int find_upper(std::string_view line, std::string_view word) {
    if (word.size() > line.size()) return 0;
    const size_t last_start = line.size() - word.size();
    for (size_t start = 0; start <= last_start; ++start) {
        if (upper(line[start]) != word[0]) continue;
        size_t i = 1;
        while (i < word.size() && upper(line[start + i]) == word[i]) ++i;
        if (i == word.size()) return static_cast<int>(start) + 1;
    }
    return 0;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return upper(x) == upper(y); });
}

LineKind classify(std::string_view line) {
    const int bp = find_upper(line, "BP");
    if (bp == 0) return LineKind::ordinary;  // both kinds need a BP after their word
    const int mov = find_upper(line, "MOV");
    if (mov > 1 && mov < bp) {
        const int comma = find_upper(line, ",");
        if (bp < comma && comma < find_upper(line, "SP")) return LineKind::frame_setup;
    }
    const int pop = find_upper(line, "POP");
    return (pop > 1 && pop < bp) ? LineKind::frame_release : LineKind::ordinary;
}

ReleaseLines release_lines(std::string_view line) {
    const Label label = leading_label(line);
    ReleaseLines lines{std::string(pop_set.file[0]), pop_set.file[1], std::string(line)};
    if (label.width == 0) return lines;
    lines.first_pop.insert(0, line.substr(0, label.start + label.width));
    lines.line.replace(label.start, label.width, label.width, ' ');
    return lines;
}

std::string complete_source_name(std::string_view name) {
    if (has_dot(name)) return std::string(name);
    return without_trailing_blanks(name) + std::string(source_extension);
}

std::string complete_batch_name(std::string_view name) {
    if (has_dot(name)) return std::string(name);
    return std::string(name) + std::string(batch_extension);
}

// The copy goes beside its source: the folder stays, and the first dot is
// looked for in the file's own name (SUB.D\C.ASM gives SUB.D\C.QBA).
std::string output_name(std::string_view source) {
    const size_t name_start = source.find_last_of("\\/:") + 1;  // 0 without a folder
    return std::string(source.substr(0, name_start)) +
           std::string(before_first_dot(source.substr(name_start))) + std::string(output_extension);
}

bool accepted(std::string_view name) {
    return name >= std::string_view("A");
}

std::string batch_line(std::string_view source) {
    return "MASM " + output_name(source) + ";";
}

std::string status_line(int number, int count, std::string_view name) {
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, "Processing %3d of %3d: ", number, count);
    std::string field(name.substr(0, name_field_width));
    field.resize(name_field_width, ' ');
    return numbers + field;
}

std::string rounded_time(double seconds_since_midnight) {
    const auto hundredths = static_cast<long>(std::floor(seconds_since_midnight * 100 + 1e-6));
    long seconds = hundredths / hundredths_per_second;
    if (hundredths % hundredths_per_second >= round_up_hundredths) ++seconds;
    if (seconds > last_second_of_day) seconds = last_second_of_day;
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / seconds_per_hour,
                  seconds % seconds_per_hour / seconds_per_minute, seconds % seconds_per_minute);
    return text;
}

std::string log_line(std::string_view output, std::string_view date, std::string_view time) {
    std::string line(output);
    line += " contains multiple Pop/Push error. ";
    line += date;
    line += ' ';
    line += time;
    return line;
}

}  // namespace qbkit::sidix
