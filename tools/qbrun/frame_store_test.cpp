/*
 * Tests a stack-like store of arrays: spans must keep their address and contents while later ones
 * are taken, and released room must be handed out again, cleared. Each test builds its own store,
 * so block layout starts afresh.
 */
#include "tools/qbrun/frame_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qbkit::qbrun {
namespace {

TEST(FrameStore, ArraysTakenLaterLeaveTheEarlierOnesWhereTheyAre) {
    FrameStore<int> store;
    std::vector<std::span<int>> taken;
    std::vector<FrameStore<int>::Mark> marks;
    // Deeper and deeper nesting, past several blocks, each array filled.
    for (int depth = 0; depth < 300; ++depth) {
        marks.push_back(store.mark());
        // Sizes cycle from 1 to 7, 1197 elements in all; a block has 1024, so the nesting crosses
        // into a second one.
        taken.push_back(store.take(size_t(depth % 7 + 1)));
        for (int& v : taken.back()) v = depth;
    }
    // Checked only after every take, so that a later array overlapping an earlier one would show.
    for (int depth = 0; depth < 300; ++depth)
        for (const int v : taken[size_t(depth)]) ASSERT_EQ(v, depth) << "at depth " << depth;
    // Back out in order; what is taken again comes where the released was.
    for (int depth = 299; depth >= 0; --depth) {
        store.release(marks[size_t(depth)]);
        const std::span<int> again = store.take(size_t(depth % 7 + 1));
        EXPECT_EQ(again.data(), taken[size_t(depth)].data());
        store.release(marks[size_t(depth)]);
    }
}

TEST(FrameStore, WhatIsTakenStartsEmptyEvenWhereSomethingWasBefore) {
    FrameStore<std::string> store;
    const FrameStore<std::string>::Mark start = store.mark();
    for (std::string& s : store.take(3)) s = "left over from an earlier call";
    store.release(start);
    // Same three elements as before the release; take() resets them to T{}.
    for (const std::string& s : store.take(3)) EXPECT_EQ(s, "");
    EXPECT_TRUE(store.take(0).empty());
}

TEST(FrameStore, AnArrayLargerThanABlockGetsOneOfItsOwn) {
    FrameStore<int> store;
    const std::span<int> small = store.take(10);
    small[0] = 7;
    // 10 + 5000 exceeds 1024, so a new block of exactly 5000 is made.
    const std::span<int> large = store.take(5000);
    ASSERT_EQ(large.size(), 5000u);
    large[4999] = 1;
    EXPECT_EQ(small[0], 7);
    const FrameStore<int>::Mark after = store.mark();
    // The large block is full, so even one element needs another block.
    const std::span<int> next = store.take(1);
    EXPECT_NE(next.data(), large.data());
    store.release(after);
}

}  // namespace
}  // namespace qbkit::qbrun
