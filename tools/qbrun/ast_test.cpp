// The containers of the program's tree: operand lists that keep two in
// place and move to a block of their own beyond, and the block store whose
// objects never move.
#include "tools/qbrun/ast.h"

#include <gtest/gtest.h>

#include <vector>

namespace qbkit::qbrun {
namespace {

// Nodes for a list to hold; the store keeps them where they are.
class Nodes {
  public:
    ExprPtr make(int line) {
        Expr& e = store_.add();
        e.pos.line = line;
        return ExprPtr(&e);
    }

  private:
    BlockStore<Expr, 4> store_;
};

std::vector<int> lines_of(const ExprList& list) {
    std::vector<int> lines;
    for (const ExprPtr& e : list) lines.push_back(e ? e->pos.line : 0);
    return lines;
}

ExprList list_of(Nodes& nodes, int count) {
    ExprList list;
    for (int i = 1; i <= count; ++i) list.push_back(nodes.make(i));
    return list;
}

TEST(ExprList, KeepsItsOperandsInOrderInPlaceAndBeyond) {
    Nodes nodes;
    for (int count : {0, 1, 2, 3, 5, 9}) {
        const ExprList list = list_of(nodes, count);
        std::vector<int> expected;
        for (int i = 1; i <= count; ++i) expected.push_back(i);
        EXPECT_EQ(lines_of(list), expected) << count;
        EXPECT_EQ(list.size(), size_t(count));
        EXPECT_EQ(list.empty(), count == 0);
        if (count > 0) {
            EXPECT_EQ(list.back()->pos.line, count);
        }
    }
}

TEST(ExprList, ResizesWithNullOperands) {
    Nodes nodes;
    ExprList list = list_of(nodes, 1);
    list.resize(4);
    EXPECT_EQ(lines_of(list), (std::vector<int>{1, 0, 0, 0}));
    list.resize(2);
    list.push_back(nodes.make(7));
    EXPECT_EQ(lines_of(list), (std::vector<int>{1, 0, 7}));
    // A dropped place is null again when the list grows back.
    list.resize(1);
    list.resize(3);
    EXPECT_EQ(lines_of(list), (std::vector<int>{1, 0, 0}));
}

TEST(ExprList, MovesLeaveTheSourceEmptyAndUsable) {
    Nodes nodes;
    for (int count : {2, 3, 6}) {
        ExprList from = list_of(nodes, count);
        ExprList moved(std::move(from));
        EXPECT_EQ(moved.size(), size_t(count));
        EXPECT_TRUE(
            from.empty());  // NOLINT(bugprone-use-after-move): moved-from state is specified
        from.push_back(nodes.make(42));
        EXPECT_EQ(lines_of(from), (std::vector<int>{42}));

        ExprList target = list_of(nodes, 5);
        target = std::move(moved);
        EXPECT_EQ(target.size(), size_t(count));
        EXPECT_EQ(target.back()->pos.line, count);
        EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move)
    }
}

TEST(BlockStore, ObjectsStayWhereTheyWereMade) {
    BlockStore<Value, 3> store;
    std::vector<Value*> made;
    for (int i = 0; i < 10; ++i) made.push_back(&store.add(Value::integer(i)));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(made[size_t(i)]->i, i);
    BlockStore<Value, 3> moved(std::move(store));
    EXPECT_EQ(made[9]->i, 9);  // a moved store keeps its blocks
}

}  // namespace
}  // namespace qbkit::qbrun
