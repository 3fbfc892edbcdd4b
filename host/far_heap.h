// The far heap: blocks of whole paragraphs in conventional memory above the
// data segment, for the dynamic numeric and record arrays that QuickBASIC
// keeps outside DGROUP, each in a segment of its own and up to 64 KiB.
// First fit, freed neighbours merged again.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace qbkit::host {

class FarHeap {
  public:
    // The paragraphs (segments) from `first` up to `end`.
    FarHeap(uint16_t first, uint32_t end);

    static constexpr uint32_t max_block_bytes = 0x10000;

    // The segment of a free block of at least `bytes` (up to 64 KiB), or
    // nothing when no free block is large enough.
    std::optional<uint16_t> allocate(uint32_t bytes);
    // Returns a block made by allocate; anything else is a fault of the
    // caller (std::logic_error) and changes nothing.
    void release(uint16_t segment);
    // The free room, in bytes: FRE(-1).
    uint32_t free_bytes() const;

    static constexpr uint32_t paragraphs(uint32_t bytes) { return (bytes + 15) / 16; }

  private:
    std::map<uint32_t, uint32_t> free_;  // segment -> paragraphs, never touching
    std::map<uint32_t, uint32_t> used_;  // segment -> paragraphs
};

}  // namespace qbkit::host
