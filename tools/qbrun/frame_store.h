// The arrays that running units hold besides their frames on the BASIC
// stack (their slots, their FOR limits and SELECT values), taken and given
// back in stack order, as calls nest. They live in blocks that never move,
// so that an array stays where it is while later ones come and go, and
// once the deepest nesting has been reached no call asks the heap for
// anything.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace qbkit::qbrun {

template <typename T>
class FrameStore {
  public:
    // Where the store stood: give it back to release all taken since.
    struct Mark {
        size_t block = 0;
        size_t top = 0;
    };
    Mark mark() const { return {block_, top_}; }
    void release(Mark m) {
        block_ = m.block;
        top_ = m.top;
    }

    // `count` elements, each T{}, valid until the mark before them is
    // released.
    std::span<T> take(size_t count) {
        if (count == 0) return {};
        if (blocks_.empty() || top_ + count > blocks_[block_].size) next_block(count);
        const std::span<T> taken(blocks_[block_].elements.get() + top_, count);
        top_ += count;
        std::fill(taken.begin(), taken.end(), T{});
        return taken;
    }

  private:
    static constexpr size_t block_elements = 1024;
    struct Block {
        std::unique_ptr<T[]> elements;
        size_t size = 0;
    };
    // Moves to the block after the current one, made (or made larger) to
    // hold `count`: the blocks after the current one hold nothing taken.
    void next_block(size_t count) {
        const size_t next = blocks_.empty() ? 0 : block_ + 1;
        if (next == blocks_.size()) blocks_.emplace_back();
        Block& b = blocks_[next];
        if (b.size < count) {
            b.size = std::max(count, block_elements);
            b.elements = std::make_unique<T[]>(b.size);
        }
        block_ = next;
        top_ = 0;
    }

    std::vector<Block> blocks_;
    size_t block_ = 0;  // the block taken from last
    size_t top_ = 0;    // elements of it taken
};

}  // namespace qbkit::qbrun
