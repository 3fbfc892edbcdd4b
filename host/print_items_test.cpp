// The items of PRINT on the screen and in a file.
#include "host/print_items.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/runtime_test_support.h"

namespace qbkit::host {
namespace {

struct ItemsCase {
    const char* name;
    std::function<void(PrintItems&)> items;
    std::vector<std::string> screen;  // rows from the top, trailing blanks cut
    std::string file;                 // with CR LF line ends
};

// clang-format off
const ItemsCase items_cases[] = {
    {"zones", [](PrintItems& p) { p.text("ab"); p.next_zone(); p.text("c"); p.line_end(); },
     {"ab            c"}, "ab            c\r\n"},
    {"zone_from_a_zone_boundary", [](PrintItems& p) { p.text(std::string(14, 'z')); p.next_zone(); p.text("y"); },
     {std::string(14, 'z') + std::string(14, ' ') + "y"}, std::string(14, 'z') + std::string(14, ' ') + "y"},
    {"numbers_in_print_form", [](PrintItems& p) { p.number("5"); p.number("-2.5"); p.text("|"); },
     {" 5 -2.5 |"}, " 5 -2.5 |"},
    {"tab_ahead", [](PrintItems& p) { p.text("ab"); p.tab(6); p.text("x"); },
     {"ab   x"}, "ab   x"},
    {"tab_already_past_goes_to_the_next_line", [](PrintItems& p) { p.text("abcdef"); p.tab(3); p.text("x"); },
     {"abcdef", "  x"}, "abcdef\r\n  x"},
    {"tab_at_its_column_stays", [](PrintItems& p) { p.text("ab"); p.tab(3); p.text("x"); },
     {"abx"}, "abx"},
    {"tab_below_one_is_one", [](PrintItems& p) { p.tab(-4); p.text("x"); },
     {"x"}, "x"},
    {"tab_beyond_the_width_counts_modulo_it_on_the_screen", [](PrintItems& p) { p.tab(85); p.text("x"); },
     {"    x"}, std::string(84, ' ') + "x"},
    {"spc", [](PrintItems& p) { p.text("a"); p.spc(2); p.text("b"); p.spc(-3); p.text("c"); },
     {"a  bc"}, "a  bc"},
    {"spc_beyond_the_width_counts_modulo_it_on_the_screen", [](PrintItems& p) { p.spc(83); p.text("x"); },
     {"   x"}, std::string(83, ' ') + "x"},
    {"using", [](PrintItems& p) {
         const UsingValue values[] = {{2.25, false}, {std::string("ok"), false}};
         p.using_format("##.# &", values); p.line_end(); },
     {" 2.3 ok"}, " 2.3 ok\r\n"},
};
// clang-format on

class PrintItemsTest : public testing::RuntimeFixture,
                       public ::testing::WithParamInterface<ItemsCase> {};

TEST_P(PrintItemsTest, OnTheScreen) {
    PrintItems items(runtime);
    GetParam().items(items);
    const std::vector<std::string>& rows = GetParam().screen;
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(row_text(int(i) + 1), rows[i]) << i;
    EXPECT_EQ(row_text(int(rows.size()) + 1), "");
}

TEST_P(PrintItemsTest, InAFile) {
    files().open(3, "OUT.TXT", FileMode::output);
    PrintItems items(runtime, 3);
    GetParam().items(items);
    files().close(3);
    EXPECT_EQ(folder.read("OUT.TXT"), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Items, PrintItemsTest, ::testing::ValuesIn(items_cases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace qbkit::host
