// The far heap's first-fit allocator.
#include "host/far_heap.h"

#include <algorithm>
#include <stdexcept>

namespace qbkit::host {

FarHeap::FarHeap(uint16_t first, uint32_t end) {
    if (end > first) free_.emplace(first, end - first);
}

std::optional<uint16_t> FarHeap::allocate(uint32_t bytes) {
    if (bytes > max_block_bytes) return std::nullopt;
    const uint32_t need = std::max<uint32_t>(paragraphs(bytes), 1);
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        if (it->second < need) continue;
        const auto [segment, size] = *it;
        free_.erase(it);
        if (size > need) free_.emplace(segment + need, size - need);
        used_.emplace(segment, need);
        return uint16_t(segment);
    }
    return std::nullopt;
}

void FarHeap::release(uint16_t segment) {
    const auto used = used_.find(segment);
    if (used == used_.end()) throw std::logic_error("far heap: no block at that segment");
    uint32_t start = segment, size = used->second;
    used_.erase(used);
    // Merged with the free neighbours on either side.
    if (const auto after = free_.find(start + size); after != free_.end()) {
        size += after->second;
        free_.erase(after);
    }
    if (auto before = free_.lower_bound(start); before != free_.begin()) {
        --before;
        if (before->first + before->second == start) {
            start = before->first;
            size += before->second;
            free_.erase(before);
        }
    }
    free_.emplace(start, size);
}

uint32_t FarHeap::free_bytes() const {
    uint32_t total = 0;
    for (const auto& [segment, size] : free_) total += size * 16;
    return total;
}

}  // namespace qbkit::host
