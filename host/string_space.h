// String space: the characters of every string variable, in the room of
// the data segment between the near heap and the stack, which it shares
// with the heap: blocks are packed against its top end, and the free room
// below them is the heap's to take when it runs short, as the heap's free
// room at its top is string space's. Each block is preceded by its length
// and by a back-pointer to the descriptor that owns it, so that compaction
// can slide live strings together and rewrite their descriptors.
//
//   block: [length word][back-pointer word][characters][pad to a word]
//
// A block whose back-pointer is 0, or whose descriptor no longer points at
// it, is dead and is dropped by the next compaction.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "host/near_heap.h"
#include "platform/memory.h"

namespace qbkit::host {

inline constexpr uint16_t max_string_length = 32767;

class StringSpace {
  public:
    // From the heap's end to `end`.
    StringSpace(platform::Memory& memory, uint16_t segment, NearHeap& heap, uint32_t end);

    // Gives the descriptor at `descriptor` a copy of `bytes` (which may be the
    // descriptor's own characters). Throws BasicError string_too_long past
    // 32767 bytes, out_of_string_space when the live strings and the new
    // value cannot all fit; the variable then keeps its old value.
    void assign(uint16_t descriptor, std::string_view bytes);
    // Adds `bytes` to the end of the descriptor's characters where they lie,
    // when the blocks right after its block are dead and give the room
    // (as the string's own older value does, left right above it when it
    // was last copied): the length grows and nothing is copied. False, and nothing changed, where
    // they do not, the string is empty, or it would pass 32767 bytes; the caller then assigns the
    // joined string.
    bool append(uint16_t descriptor, std::string_view bytes);
    // Frees the characters the descriptor owns and makes it empty.
    void release(uint16_t descriptor);
    // Slides the live strings to the top, so that all free room is one gap.
    void compact();
    // Bytes that strings may still take (headers included), as after
    // compaction: string space's own free room and the heap's at its top.
    uint32_t free_bytes() const { return end_ - heap_.free_top() - live_bytes_; }
    // Bytes below the lowest block down to the heap's free top: what
    // strings may take before a compaction.
    uint32_t gap_bytes() const { return bottom_ - heap_.free_top(); }
    // Bytes of string space's own room not held by live strings: what the
    // heap may take.
    uint32_t unused_bytes() const { return end_ - heap_.end() - live_bytes_; }
    // Lets the heap grow so that a block of `bytes` fits at its top, with
    // room string space gives up (compacting for it); false when there is
    // not that much.
    bool lend_to_heap(uint16_t bytes);
    // Moves the top end (where the stack begins), the live strings with it;
    // false, and nothing moved, when they would not fit above the heap.
    bool move_end(uint32_t end);

  private:
    static constexpr uint16_t header_bytes = 4;
    static constexpr uint32_t segment_bytes = 0x10000;
    static constexpr uint16_t last_offset = 0xFFFF;
    // Either side takes at least this much of the other's room, where there
    // is that much, so that one string or variable after another does not
    // move the boundary (or compact) each time.
    static constexpr uint32_t taken_bytes = 1024;
    static constexpr uint32_t block_bytes(uint32_t length) {
        return header_bytes + ((length + 1) & ~1u);
    }

    uint32_t begin() const { return heap_.end(); }
    // The descriptor at `back_pointer` still owns the block at `block`.
    bool owns(uint16_t back_pointer, uint32_t block) const;
    // Size of the live block behind `descriptor`'s characters, or 0.
    uint32_t live_block_of(uint16_t descriptor) const;
    // Room below the blocks for `need` bytes, from the heap's free top or by
    // compacting; false when it cannot be had.
    bool make_room(uint32_t need);
    // Takes `shortfall` bytes or more of the heap's free top; false when it
    // has not that much.
    bool take_from_heap(uint32_t shortfall);
    // The end of the dead blocks that start at `at`, taken until at least
    // `need` (a block boundary where nothing or a whole block of its own is
    // left over); 0 where a live block or the end of string space comes first.
    uint32_t dead_room_from(uint32_t at, uint32_t need) const;
    // Copies `bytes` from `from` to `to` as memmove does.
    void move_bytes(uint32_t from, uint32_t to, uint32_t bytes);
    // Points the descriptors of the live blocks packed from `bottom` on at
    // their blocks.
    void rewrite_descriptors(uint32_t bottom);

    // The word at an offset of the segment, read and written through the
    // host's pointer to it (string space is never watched memory).
    uint16_t word(uint16_t at) const {
        if (at == last_offset) return uint16_t(bytes_[at] | bytes_[0] << 8);
        uint16_t v = 0;
        std::memcpy(&v, bytes_ + at, sizeof v);  // little-endian, as the PC's
        return v;
    }
    void set_word(uint16_t at, uint16_t value) {
        bytes_[at] = uint8_t(value);
        bytes_[uint16_t(at + 1)] = uint8_t(value >> 8);
    }

    platform::Memory& memory_;
    uint16_t segment_;
    uint8_t* bytes_;  // the segment's first byte
    NearHeap& heap_;
    uint32_t end_;
    uint32_t bottom_;          // the lowest block; end_ when there is none
    uint32_t live_bytes_ = 0;  // bytes of live blocks, headers included
    std::string scratch_;      // the value being assigned, off the emulated memory
};

}  // namespace qbkit::host
