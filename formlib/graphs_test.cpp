#include <cstdint>
#include <string>
#include <vector>

#include "formlib/test_support.h"

namespace qbkit::formlib {
namespace {

constexpr char block = char(219);

class GraphsTest : public testing::FormlibTest {
  protected:
    // routine(values(), total, labels(), title) with `labels` of its own
    // length; the screen starts blank.
    void graph(std::string_view routine, const std::vector<int16_t>& values, int16_t total,
               const std::vector<std::string>& labels, std::string_view title = "Title") {
        console().cls();
        const uint16_t v = host.new_array(2, uint16_t(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            host.poke_int(host.element_address(v, uint32_t(2 * i)), values[i]);
        const uint16_t l = host.new_array(4, uint16_t(labels.size()), 0, true);
        for (size_t i = 0; i < labels.size(); ++i)
            host.assign(host.element_address(l, uint32_t(4 * i)), labels[i]);
        host::Arguments arguments;
        arguments.add_array(host.array(v)).add(int_var(total)).add_array(host.array(l));
        arguments.add(string_var(title));
        const host::CallResult result = host.call(routine, arguments);
        ASSERT_TRUE(result.ok) << result.message;
    }
    static std::vector<std::string> labels(size_t n) {
        std::vector<std::string> l;
        for (size_t i = 0; i < n; ++i) l.push_back("L" + std::to_string(i) + "x");
        return l;
    }
    std::string bar(int n) { return std::string(size_t(n), block); }
};

// --- HGRAPH

TEST_F(GraphsTest, HgraphDrawsTitleTotalScaleLabelsBarsAndValues) {
    graph("HGRAPH", {10, 40, 50}, 100, {"Jan", "February", "Ma"}, "Sales of the quarter");
    EXPECT_EQ(row_text(1), std::string(29, ' ') + "Sales of the quarter");
    EXPECT_EQ(row_text(2), std::string(34, ' ') + "Total =  100");
    EXPECT_EQ(row_text(24),
              std::string(24, ' ') + "25%             50%             75%            100%");
    EXPECT_EQ(row_text(5), "Jan " + bar(7) + "10");
    EXPECT_EQ(row_text(9), "Feb " + bar(28) + "40");
    EXPECT_EQ(row_text(13), "Ma  " + bar(35) + "50");
}

TEST_F(GraphsTest, HgraphAFullBarFillsColumnsFiveTo74) {
    graph("HGRAPH", {99}, 99, {"All"});
    EXPECT_EQ(row_text(5), "All " + bar(70) + "99");
}

TEST_F(GraphsTest, HgraphAValueOfZeroPrintsItsValueAtColumnFive) {
    graph("HGRAPH", {0, 5}, 10, {"a", "b"});
    EXPECT_EQ(row_text(5), "a    0");
}

TEST_F(GraphsTest, HgraphLaysOutTheRowsByTheNumberOfBars) {
    const struct {
        size_t bars;
        int first, step;
    } cases[] = {{10, 4, 2}, {9, 5, 2}, {8, 5, 2}, {7, 5, 3}, {6, 5, 4}, {3, 5, 4}, {1, 5, 4}};
    for (const auto& c : cases) {
        graph("HGRAPH", std::vector<int16_t>(c.bars, 1), 100, labels(c.bars));
        for (size_t i = 0; i < c.bars; ++i)
            EXPECT_EQ(row_text(c.first + int(i) * c.step).substr(0, 3), labels(c.bars)[i])
                << c.bars << " bars, bar " << i;
    }
}

TEST_F(GraphsTest, HgraphDrawsNoMoreThanTenBars) {
    graph("HGRAPH", std::vector<int16_t>(12, 1), 100, labels(12));
    EXPECT_EQ(row_text(22).substr(0, 3), "L9x");
    EXPECT_EQ(row_text(23), "");
    EXPECT_EQ(row_text(24).substr(0, 24), std::string(24, ' '));
}

TEST_F(GraphsTest, HgraphAValueTooWideForTwoDigitsIsShownWithAPercentSign) {
    graph("HGRAPH", {150, 850}, 1000, {"a", "b"});
    EXPECT_EQ(row_text(5), "a   " + bar(11) + "%150");
}

TEST_F(GraphsTest, HgraphABarPastTheRowEndsSoItsValueEndsInColumn80) {
    graph("HGRAPH", {95, 200}, 50, {"a", "b"});
    EXPECT_EQ(row_text(5), "a   " + bar(74) + "95");
    EXPECT_EQ(row_text(9), "b   " + bar(72) + "%200");
    EXPECT_EQ(row_text(6), "");
}

TEST_F(GraphsTest, HgraphWithNothingToScaleAgainstDrawsNoBars) {
    graph("HGRAPH", {3, -2}, 0, {"a", "b"});
    EXPECT_EQ(row_text(5), "a    3");
    EXPECT_EQ(row_text(9), "b   -2");
}

TEST_F(GraphsTest, HgraphWithFewerLabelsThanBarsLeavesTheRestUnlabelled) {
    graph("HGRAPH", {10, 20}, 100, {"one"});
    EXPECT_EQ(row_text(5), "one " + bar(7) + "10");
    EXPECT_EQ(row_text(9), "    " + bar(14) + "20");
}

TEST_F(GraphsTest, HgraphCentresTheTitle) {
    const struct {
        std::string title;
        int column;
    } cases[] = {{std::string(20, 'T'), 30},
                 {std::string(21, 'T'), 30},
                 {std::string(78, 'T'), 1},
                 {std::string(79, 'T'), 1}};
    for (const auto& c : cases) {
        graph("HGRAPH", {1}, 1, {"a"}, c.title);
        EXPECT_EQ(row_text(1), std::string(size_t(c.column - 1), ' ') + c.title) << c.title.size();
    }
}

TEST_F(GraphsTest, HgraphCutsATitleLongerThanTheRow) {
    graph("HGRAPH", {1}, 1, {"a"}, std::string(90, 'T'));
    EXPECT_EQ(row_text(1), std::string(80, 'T'));
    EXPECT_EQ(row_text(2), std::string(34, ' ') + "Total =  1");
}

TEST_F(GraphsTest, HgraphLeavesTheCursorAfterTheLastValue) {
    graph("HGRAPH", {10}, 100, {"a"});
    EXPECT_EQ(console().csrlin(), 5);
    EXPECT_EQ(console().pos(), 5 + 7 + 2);
}

// --- VGRAPH

TEST_F(GraphsTest, VgraphDrawsTitleTotalScaleLabelsColumnsAndValues) {
    graph("VGRAPH", {0, 11, 20}, 22, {"Jan", "February", "Ma"}, "Twenty characters...");
    EXPECT_EQ(row_text(1), std::string(29, ' ') + "Twenty characters...");
    EXPECT_EQ(chars(2, 1, 4), "100%");
    EXPECT_EQ(chars(2, 35, 12), "Total =  22 ");
    EXPECT_EQ(chars(7, 1, 4), "75% ");
    EXPECT_EQ(chars(12, 1, 4), "50% ");
    EXPECT_EQ(chars(17, 1, 4), "25% ");
    // Three bars: columns 15, 33 and 51.
    EXPECT_EQ(row_text(24), std::string(14, ' ') + "Jan" + std::string(15, ' ') + "Feb" +
                                std::string(15, ' ') + "Ma");
    // Value 0: one cell on row 23, its value on row 22.
    EXPECT_EQ(chars(23, 15, 3), bar(3));
    EXPECT_EQ(chars(22, 15, 3), " 0 ");
    // Value 11 of 22: eleven rows above the base, 12 cells, the value on row 11.
    for (int row = 12; row <= 23; ++row) EXPECT_EQ(chars(row, 33, 3), bar(3)) << row;
    EXPECT_EQ(chars(11, 33, 3), "11 ");
    // Value 20 of 22: 20 rows above the base.
    EXPECT_EQ(chars(3, 51, 3), bar(3));
    EXPECT_EQ(chars(2, 51, 2), "20");
}

TEST_F(GraphsTest, VgraphLaysOutTheColumnsByTheNumberOfBarsAndKeepsThemOnTheScreen) {
    const struct {
        size_t bars;
        int first, step;
    } cases[] = {{10, 8, 7},  {9, 10, 8},  {8, 10, 8},  {7, 11, 11},
                 {6, 11, 11}, {5, 12, 14}, {4, 15, 18}, {1, 15, 18}};
    for (const auto& c : cases) {
        graph("VGRAPH", std::vector<int16_t>(c.bars, 1), 100, labels(c.bars));
        for (size_t i = 0; i < c.bars; ++i) {
            const int column = c.first + int(i) * c.step;
            EXPECT_EQ(chars(24, column, 3), labels(c.bars)[i]) << c.bars << " bars, bar " << i;
            EXPECT_EQ(chars(23, column, 3), bar(3)) << c.bars << " bars, bar " << i;
        }
        EXPECT_LE(c.first + int(c.bars - 1) * c.step + 2, 80);
    }
}

TEST_F(GraphsTest, VgraphAColumnTooTallForTheScreenStopsAtRowTwoWithItsValueOnRowOne) {
    graph("VGRAPH", {50, 49}, 50, {"a", "b"}, "");
    for (int row = 2; row <= 23; ++row) EXPECT_EQ(chars(row, 15, 3), bar(3)) << row;
    EXPECT_EQ(chars(1, 15, 2), "50");
    // 49 of 50 rounds to 22 rows as well.
    EXPECT_EQ(chars(1, 33, 2), "49");
}

TEST_F(GraphsTest, VgraphANegativeValueDrawsTheBaseCell) {
    graph("VGRAPH", {-5}, 10, {"n"});
    EXPECT_EQ(chars(23, 15, 3), bar(3));
    EXPECT_EQ(chars(22, 15, 2), "-5");
}

TEST_F(GraphsTest, VgraphDrawsNoMoreThanTenBars) {
    graph("VGRAPH", std::vector<int16_t>(11, 1), 100, labels(11));
    EXPECT_EQ(chars(24, 71, 3), "L9x");
    EXPECT_EQ(row_text(24).size(), 73u);
}

}  // namespace
}  // namespace qbkit::formlib
