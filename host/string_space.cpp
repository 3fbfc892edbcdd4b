#include "host/string_space.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "host/errors.h"

namespace qbkit::host {

StringSpace::StringSpace(platform::Memory& memory, uint16_t segment, NearHeap& heap, uint32_t end)
    : memory_(memory),
      segment_(segment),
      bytes_(memory.plain_bytes(segment, 0, segment_bytes)),
      heap_(heap),
      end_(end),
      bottom_(end) {
    if (!bytes_) throw std::logic_error("string space in watched memory");
    scratch_.reserve(max_string_length);
}

bool StringSpace::owns(uint16_t back_pointer, uint32_t block) const {
    return back_pointer != 0 && word(uint16_t(back_pointer + 2)) == block + header_bytes;
}

uint32_t StringSpace::live_block_of(uint16_t descriptor) const {
    const uint16_t length = word(descriptor);
    const uint16_t characters = word(uint16_t(descriptor + 2));
    if (length == 0 || characters < bottom_ + header_bytes || characters >= end_) return 0;
    const uint32_t block = characters - header_bytes;
    if (word(uint16_t(block + 2)) != descriptor) return 0;
    return block_bytes(word(uint16_t(block)));
}

void StringSpace::release(uint16_t descriptor) {
    if (const uint32_t size = live_block_of(descriptor); size != 0) {
        const uint16_t characters = word(uint16_t(descriptor + 2));
        set_word(uint16_t(characters - 2), 0);
        live_bytes_ -= size;
    }
    set_word(descriptor, 0);
    set_word(uint16_t(descriptor + 2), 0);
}

void StringSpace::assign(uint16_t descriptor, std::string_view bytes) {
    if (bytes.size() > max_string_length) throw BasicError{basic_error::string_too_long};
    scratch_.assign(bytes);  // the source may be this very string
    const uint32_t need = scratch_.empty() ? 0 : block_bytes(uint32_t(scratch_.size()));
    const auto fits = [&] { return need <= free_bytes() + live_block_of(descriptor); };
    if (!fits()) {
        compact();  // drops blocks whose descriptors were freed without us
        if (!fits()) throw BasicError{basic_error::out_of_string_space};
    }
    release(descriptor);
    if (need == 0) return;
    if (bottom_ - begin() < need && !make_room(need))
        throw BasicError{basic_error::out_of_string_space};
    const uint32_t block = bottom_ - need;
    set_word(uint16_t(block), uint16_t(scratch_.size()));
    set_word(uint16_t(block + 2), descriptor);
    memory_.write_bytes(
        segment_, uint16_t(block + header_bytes),
        std::span(reinterpret_cast<const uint8_t*>(scratch_.data()), scratch_.size()));
    bottom_ = block;
    live_bytes_ += need;
    set_word(descriptor, uint16_t(scratch_.size()));
    set_word(uint16_t(descriptor + 2), uint16_t(block + header_bytes));
}

bool StringSpace::append(uint16_t descriptor, std::string_view bytes) {
    const uint32_t size = live_block_of(descriptor);
    const uint16_t length = word(descriptor);
    const size_t new_length = length + bytes.size();
    if (size == 0 || new_length > max_string_length) return false;
    const uint16_t characters = word(uint16_t(descriptor + 2));
    const uint32_t block = characters - header_bytes;
    const uint32_t new_end = block + block_bytes(uint32_t(new_length));
    const uint32_t room_end = dead_room_from(block + size, new_end);
    if (room_end == 0) return false;
    if (characters + new_length > segment_bytes) return false;  // it would wrap the segment
    // memmove: the bytes may be the string's own.
    std::memmove(bytes_ + characters + length, bytes.data(), bytes.size());
    if (room_end > new_end) {  // what is left over stays a dead block
        set_word(uint16_t(new_end), uint16_t(room_end - new_end - header_bytes));
        set_word(uint16_t(new_end + 2), 0);
    }
    set_word(uint16_t(block), uint16_t(new_length));
    set_word(descriptor, uint16_t(new_length));
    live_bytes_ += new_end - (block + size);
    return true;
}

uint32_t StringSpace::dead_room_from(uint32_t at, uint32_t need) const {
    while (at < need || (at > need && at - need < header_bytes)) {
        if (at + header_bytes > end_) return 0;
        const uint32_t size = block_bytes(word(uint16_t(at)));
        if (at + size > end_ || owns(word(uint16_t(at + 2)), at)) return 0;
        at += size;
    }
    return at;
}

// The heap's free top first, which costs nothing; compaction only when that
// is not enough.
bool StringSpace::make_room(uint32_t need) {
    if (take_from_heap(need - (bottom_ - begin()))) return true;
    compact();
    return bottom_ - begin() >= need || take_from_heap(need - (bottom_ - begin()));
}

bool StringSpace::take_from_heap(uint32_t shortfall) {
    const uint32_t available = begin() - heap_.free_top();
    if (available < shortfall) return false;
    heap_.move_end(begin() - std::min(available, std::max(shortfall, taken_bytes)));
    return true;
}

bool StringSpace::lend_to_heap(uint16_t bytes) {
    const uint32_t wanted = heap_.free_top() + NearHeap::rounded(bytes);
    if (wanted > bottom_) compact();
    if (wanted > bottom_) return false;
    heap_.move_end(std::min(bottom_, std::max(wanted, heap_.end() + taken_bytes)));
    return true;
}

bool StringSpace::move_end(uint32_t end) {
    compact();
    const uint32_t bottom = end - live_bytes_;
    if (end < live_bytes_ || bottom < heap_.free_top()) return false;
    if (bottom < heap_.end()) heap_.move_end(bottom);
    move_bytes(bottom_, bottom, live_bytes_);
    rewrite_descriptors(bottom);
    bottom_ = bottom;
    end_ = end;
    return true;
}

void StringSpace::move_bytes(uint32_t from, uint32_t to, uint32_t bytes) {
    if (from == to || bytes == 0) return;
    std::vector<uint8_t> copy(bytes);
    memory_.read_bytes(segment_, uint16_t(from), copy);
    memory_.write_bytes(segment_, uint16_t(to), copy);
}

void StringSpace::rewrite_descriptors(uint32_t bottom) {
    for (uint32_t at = bottom; at < bottom + live_bytes_;) {
        const uint16_t back_pointer = word(uint16_t(at + 2));
        set_word(uint16_t(back_pointer + 2), uint16_t(at + header_bytes));
        at += block_bytes(word(uint16_t(at)));
    }
}

void StringSpace::compact() {
    // The live blocks from the bottom up; then, from the top down, each
    // slides up against the one above it.
    struct Live {
        uint32_t at, size;
        uint16_t back_pointer;
    };
    std::vector<Live> live;
    for (uint32_t read = bottom_; read + header_bytes <= end_;) {
        const uint32_t size = block_bytes(word(uint16_t(read)));
        if (read + size > end_) break;  // a header overwritten from outside: stop here
        const uint16_t back_pointer = word(uint16_t(read + 2));
        if (owns(back_pointer, read)) live.push_back({read, size, back_pointer});
        read += size;
    }
    uint32_t write = end_;
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
        write -= it->size;
        if (write == it->at) continue;
        move_bytes(it->at, write, it->size);
        set_word(uint16_t(it->back_pointer + 2), uint16_t(write + header_bytes));
    }
    bottom_ = write;
    live_bytes_ = end_ - write;
}

}  // namespace qbkit::host
