// The held-back scroll and the watched range of the address space.
#include "platform/memory.h"

#include <bit>

namespace qbkit::platform {

namespace {

// `count` bytes of `pair`, `pair`, ...: a block of them at a time.
void fill_with_pair(uint8_t* bytes, size_t count, std::array<uint8_t, 2> pair) {
    // The pair twice as it lies in memory, made in a register.
    constexpr bool little_endian = std::endian::native == std::endian::little;
    const auto both = uint32_t(little_endian ? pair[0] | pair[1] << 8 : pair[0] << 8 | pair[1]);
    std::array<uint32_t, 8> block;
    block.fill(both | both << 16);
    constexpr size_t block_bytes = sizeof block;
    size_t done = 0;
    for (; done + block_bytes <= count; done += block_bytes)
        std::memcpy(bytes + done, block.data(), block_bytes);
    // A row of 80 cells is whole blocks: no call for an empty rest.
    if (done < count) std::memcpy(bytes + done, block.data(), count - done);
}

// Cells of `attribute` from the characters at `characters`, four at a time
// where the host is little-endian: each character spread to the even byte
// of a word, the attribute in the odd bytes.
void interleave_cells(uint8_t* cells, std::string_view characters, uint8_t attribute) {
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        const uint64_t attributes = uint64_t{attribute} * 0x0100010001000100;
        for (; i + 4 <= characters.size(); i += 4, cells += 8) {
            uint32_t four;
            std::memcpy(&four, characters.data() + i, sizeof four);
            uint64_t spread = four;
            spread = (spread | spread << 16) & 0x0000FFFF0000FFFF;
            spread = (spread | spread << 8) & 0x00FF00FF00FF00FF;
            spread |= attributes;
            std::memcpy(cells, &spread, sizeof spread);
        }
    }
    for (; i < characters.size(); ++i) {
        *cells++ = uint8_t(characters[i]);
        *cells++ = attribute;
    }
}

}  // namespace

void Memory::fill_pairs(uint16_t segment, uint16_t offset, uint32_t count,
                        std::array<uint8_t, 2> pair) {
    for_each_piece(segment, offset, count, [&](uint32_t address, size_t done, size_t n) {
        if (on_device(address, n)) {
            for (size_t i = 0; i < n; ++i) put(uint32_t(address + i), pair[(done + i) % 2]);
            return;
        }
        // A piece after an odd number of bytes starts with the pair's second byte.
        const std::array<uint8_t, 2> piece = done % 2 ? std::array{pair[1], pair[0]} : pair;
        fill_with_pair(writable(address, n, shown(n, piece.data())), n, piece);
        count_video_stores(address, n);
    });
}

void Memory::write_cells(uint16_t segment, uint16_t offset, std::string_view characters,
                         uint8_t attribute) {
    const size_t count = characters.size() * 2;
    if (count == 0) return;
    const uint32_t address = linear(segment, offset);
    if (!is_flat(offset, address, count) || on_device(address, count)) {
        std::vector<uint8_t> cells(count);
        interleave_cells(cells.data(), characters, attribute);
        return write_bytes(segment, offset, cells);
    }
    const std::array<uint8_t, 2> first{uint8_t(characters[0]), attribute};
    interleave_cells(writable(address, count, shown(count, first.data())), characters, attribute);
    count_video_stores(address, count);
}

void Memory::write_spaced(uint16_t segment, uint16_t offset, std::span<const uint8_t> bytes,
                          uint16_t stride) {
    if (bytes.empty()) return;
    const uint32_t address = linear(segment, offset);
    const size_t reach = (bytes.size() - 1) * stride + 1;
    const bool all_video = address >= video_first && address + reach <= video_end;
    if (!is_flat(offset, address, reach) || watched(address, reach) ||
        (!all_video && touches_video(address, reach))) {
        for (const uint8_t byte : bytes) {
            write8(segment, offset, byte);
            offset = uint16_t(offset + stride);
        }
        return;
    }
    uint8_t* at = &bytes_[address];
    for (const uint8_t byte : bytes) {
        *at = byte;
        at += stride;
    }
    if (all_video) video_stores_ += bytes.size();
}

void Memory::scroll_up(uint16_t segment, uint16_t first, uint16_t rows, uint16_t row_bytes,
                       std::array<uint8_t, 2> fill) {
    const uint32_t window_bytes = uint32_t{rows} * row_bytes;
    if (window_bytes == 0) return;
    ++scrolls_;
    const uint32_t window = linear(segment, first);
    if (!is_flat(first, window, window_bytes) || on_device(window, window_bytes))
        return scroll_wrapping(segment, first, row_bytes, window_bytes, fill);
    const bool same_window =
        is_held() && held_first_ == window && held_.rows == rows && held_.row_bytes == row_bytes;
    if (!same_window) {
        settle();
        held_.row_bytes = row_bytes;
        held_.rows = rows;
        held_.entered_rows = 0;
        held_.newest = rows - 1u;  // the first row to enter takes slot 0
        held_.entered.resize(window_bytes);
        held_first_ = window;
        held_end_ = window + window_bytes;
        watch();
    }
    held_.newest = held_.after(held_.newest);
    fill_with_pair(held_.newest_row(), row_bytes, fill);
    held_.entered_rows = std::min(held_.entered_rows + 1, held_.rows);
    count_video_stores(window, window_bytes);
    if (trace_ && touches_video(window, window_bytes))
        record(TraceKind::video_store, window, window_bytes, shown(window_bytes, &fill[0]));
}

void Memory::scroll_wrapping(uint16_t segment, uint16_t first, uint16_t row_bytes,
                             uint32_t window_bytes, std::array<uint8_t, 2> fill) {
    std::vector<uint8_t> kept(window_bytes - row_bytes), entering(row_bytes);
    read_bytes(segment, uint16_t(first + row_bytes), kept);
    write_bytes(segment, first, kept);
    fill_with_pair(entering.data(), entering.size(), fill);
    write_bytes(segment, uint16_t(first + kept.size()), entering);
}

void Memory::watch() const {
    watch_first_ = std::min(held_first_, device_first_);
    watch_end_ = std::max(held_end_, device_end_);
    if (trace_) {
        watch_first_ = std::min(watch_first_, video_first);
        watch_end_ = std::max(watch_end_, video_end);
    }
}

uint8_t Memory::load(uint32_t address) const {
    if (touches_held(address, 1)) settle();
    const uint8_t value =
        on_device(address, 1) ? device_->read(address - device_first_) : bytes_[address];
    if (trace_ && touches_video(address, 1)) record(TraceKind::video_read, address, 1, value);
    return value;
}

void Memory::put(uint32_t address, uint8_t value) {
    if (touches_video(address, 1)) ++video_stores_;
    if (!on_device(address, 1)) {
        *writable(address, 1, value) = value;
        return;
    }
    if (trace_) record_store(address, 1, value);
    device_->write(address - device_first_, value);
}

void Memory::read_device(uint32_t address, std::span<uint8_t> out) const {
    if (trace_ || address < device_first_ || address + out.size() > device_end_) {
        for (size_t i = 0; i < out.size(); ++i) out[i] = load(uint32_t(address + i));
        return;
    }
    device_->read_block(address - device_first_, out);
}

void Memory::write_device(uint32_t address, std::span<const uint8_t> in) {
    if (trace_ || address < device_first_ || address + in.size() > device_end_) {
        for (size_t i = 0; i < in.size(); ++i) put(uint32_t(address + i), in[i]);
        return;
    }
    count_video_stores(address, in.size());
    device_->write_block(address - device_first_, in);
}

void Memory::copy_through_device(uint16_t to_segment, uint16_t to, uint16_t from_segment,
                                 uint16_t from, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i)
        write8(to_segment, uint16_t(to + i), read8(from_segment, uint16_t(from + i)));
}

void Memory::record(TraceKind kind, uint32_t address, size_t count, uint16_t value) const {
    trace_->record_video(kind, address, uint32_t(count), value);
}

void Memory::read_watched(uint32_t address, size_t count) const {
    if (touches_held(address, count)) settle();
    if (trace_ && touches_video(address, count))
        record(TraceKind::video_read, address, count, shown(count, &bytes_[address]));
}

void Memory::record_store(uint32_t address, size_t count, uint16_t value) const {
    if (touches_video(address, count)) record(TraceKind::video_store, address, count, value);
}

void Memory::settle() const {
    if (!is_held()) return;
    const uint32_t row_bytes = held_.row_bytes, rows = held_.rows, held = held_.entered_rows;
    uint8_t* window = &bytes_[held_first_];
    held_first_ = none_held;  // from here on the array is the memory
    held_end_ = 0;
    watch();
    if (held < rows) std::memmove(window, window + held * row_bytes, (rows - held) * row_bytes);
    uint32_t slot = (held_.newest + 1 + rows - held) % rows;  // the oldest row not in place
    for (uint32_t row = rows - held; row < rows; ++row) {
        std::memcpy(window + row * row_bytes, &held_.entered[slot * row_bytes], row_bytes);
        slot = held_.after(slot);
    }
    held_.entered_rows = 0;
}

}  // namespace qbkit::platform
