// HGRAPH and VGRAPH: bar graphs of up to ten values, with a title, the
// total, a percentage scale, a label and a value for every bar, printed
// through the host at the cursor in the program's colours.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "formlib/formlib.h"
#include "host/print_items.h"
#include "host/runtime.h"

namespace qbkit::formlib {

namespace {

constexpr size_t most_bars = 10;
constexpr size_t label_characters = 3;
constexpr char block = char(219);
constexpr std::string_view value_format = "##";
constexpr int screen_columns = 80;
constexpr int title_row = 1, total_row = 2, total_column = 35;

// What both graphs draw: values and labels by bar, the total and the title.
struct Graph {
    std::vector<int16_t> values;  // at most ten
    std::vector<std::string> labels;
    int16_t total = 0;
    std::string title;
};

// Values through the host's element service; labels from the string
// descriptors after element 0, as many as the label array has (a bar
// without one is drawn unlabelled).
Graph read_graph(host::Frame& frame) {
    host::Host& host = frame.host();
    Graph g;
    const size_t bars = std::min<size_t>(frame.get_array(0).count, most_bars);
    const uint16_t values = frame.array_argument(0);
    for (size_t i = 0; i < bars; ++i) g.values.push_back(host.element_int(values, uint32_t(2 * i)));
    const host::ArrayDescriptor labels = frame.get_array(2);
    for (size_t i = 0; i < bars; ++i) {
        const std::string label =
            i < labels.count ? host.string_value(uint16_t(labels.element0 + 4 * i)) : std::string();
        g.labels.push_back(label.substr(0, label_characters));
    }
    g.total = frame.get_int(1);
    g.title = frame.get_string(3);
    return g;
}

// A value's share of the total in `full` steps, rounded, in single
// precision as the host computes; nothing to scale against gives 0.
int scaled(int16_t value, int16_t total, int full) {
    if (total <= 0) return 0;
    return int(std::lround(float(value) / float(total) * float(full)));
}

// A value in the "##" form, as PRINT USING shows it: "%" and the whole
// number when it does not fit.
std::string value_text(int16_t v) {
    const host::UsingValue item{double(v)};
    return host::print_using(value_format, {&item, 1});
}

class Printer {
  public:
    explicit Printer(host::Runtime& runtime) : runtime_(runtime) {}

    void at(int row, int column) { runtime_.console().locate(row, column); }
    void text(std::string_view text) { host::PrintItems(runtime_).text(text); }
    void value(int16_t v) { text(value_text(v)); }
    void line_end() { host::PrintItems(runtime_).line_end(); }

    // The title centred on row 1, cut to the row when it is longer.
    void title(const std::string& title) {
        const int column =
            std::max(1, int(std::lround((screen_columns - int(title.size())) * 0.5)));
        at(title_row, column);
        text(std::string_view(title).substr(0, size_t(screen_columns - column + 1)));
    }
    // "Total = " and the total in its print form, then the next row.
    void total(int16_t total) {
        at(total_row, total_column);
        host::PrintItems items(runtime_);
        items.text("Total = ");
        items.number(host::integer_text(total));
        items.line_end();
    }

  private:
    host::Runtime& runtime_;
};

// --- HGRAPH

struct RowLayout {
    int first_row, row_step;
};
RowLayout row_layout(size_t last) {
    if (last >= 9) return {4, 2};
    if (last >= 7) return {5, 2};
    if (last == 6) return {5, 3};
    return {5, 4};
}
constexpr int bar_column = 5;
constexpr int full_bar = 70;
constexpr int scale_row = 24, scale_column = 25;
constexpr std::string_view horizontal_scale = "25%             50%             75%            100%";

// --- VGRAPH

struct ColumnLayout {
    int first_column, column_step;
};
// Five and eight bars, which the spacing of their neighbours would carry past
// column 80, get a spacing of their own that stays on the screen.
ColumnLayout column_layout(size_t last) {
    switch (last) {
        case 9:
            return {8, 7};
        case 7:  // eight bars: the spacing of nine
        case 8:
            return {10, 8};
        case 5:
        case 6:
            return {11, 11};
        case 4:
            return {12, 14};  // five bars
        default:
            return {15, 18};
    }
}
constexpr int base_row = 23, label_row = 24;
constexpr int full_column = 22;
// The tallest column still has its value on row 1 above it.
constexpr int tallest_column = base_row - 2;
constexpr std::array<std::pair<int, std::string_view>, 4> vertical_scale{{
    {2, "100%"},
    {7, "75%"},
    {12, "50%"},
    {17, "25%"},
}};
constexpr int cell_width = 3;

}  // namespace

void HGRAPH(host::Frame& frame) {
    const Graph g = read_graph(frame);
    Printer out(frame.host().runtime());
    out.title(g.title);
    out.line_end();
    out.total(g.total);
    out.at(scale_row, scale_column);
    out.text(horizontal_scale);
    if (g.values.empty()) return;
    const RowLayout layout = row_layout(g.values.size() - 1);
    for (size_t i = 0; i < g.values.size(); ++i) {
        const int row = layout.first_row + int(i) * layout.row_step;
        // A bar longer than the row leaves room for its value up to column 80.
        const int room = screen_columns - (bar_column - 1) - int(value_text(g.values[i]).size());
        const int length = std::clamp(scaled(g.values[i], g.total, full_bar), 0, room);
        out.at(row, 1);
        out.text(g.labels[i]);
        out.at(row, bar_column);
        out.text(std::string(size_t(length), block));
        out.value(g.values[i]);
    }
}

void VGRAPH(host::Frame& frame) {
    const Graph g = read_graph(frame);
    Printer out(frame.host().runtime());
    out.title(g.title);
    out.total(g.total);
    for (const auto& [row, label] : vertical_scale) {
        out.at(row, 1);
        out.text(label);
    }
    if (g.values.empty()) return;
    const ColumnLayout layout = column_layout(g.values.size() - 1);
    const std::string cell(cell_width, block);
    for (size_t i = 0; i < g.values.size(); ++i) {
        const int column = layout.first_column + int(i) * layout.column_step;
        const int height = std::clamp(scaled(g.values[i], g.total, full_column), 0, tallest_column);
        out.at(label_row, column);
        out.text(g.labels[i]);
        for (int row = base_row; row >= base_row - height; --row) {
            out.at(row, column);
            out.text(cell);
        }
        out.at(base_row - 1 - height, column);
        out.value(g.values[i]);
    }
}

}  // namespace qbkit::formlib
