// The real-mode address space: 1 MiB addressed as segment:offset.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <vector>

#include "platform/trace.h"

namespace qbkit::platform {

inline constexpr uint32_t memory_bytes = 1u << 20;
inline constexpr uint32_t video_first = 0xA0000;  // start of the adapters' memory
inline constexpr uint32_t video_end = 0xC0000;    // one past its end

// Memory that is not plain bytes: a device that answers the reads and stores
// of a window of the address space (the EGA/VGA planes behind A0000h in a
// planar mode, where a store goes through the graphics controller and a read
// loads its latches). Offsets are from the window's start.
class MemoryDevice {
  public:
    virtual uint8_t read(uint32_t offset) = 0;
    virtual void write(uint32_t offset, uint8_t value) = 0;
    // Runs of bytes inside the window, as the single accesses one after
    // another would make them; a device may do them faster.
    virtual void read_block(uint32_t offset, std::span<uint8_t> out) {
        for (size_t i = 0; i < out.size(); ++i) out[i] = read(uint32_t(offset + i));
    }
    virtual void write_block(uint32_t offset, std::span<const uint8_t> in) {
        for (size_t i = 0; i < in.size(); ++i) write(uint32_t(offset + i), in[i]);
    }

  protected:
    ~MemoryDevice() = default;
};

// linear = (segment x 16 + offset) mod 2^20, as on the 8086.
constexpr uint32_t linear(uint16_t segment, uint16_t offset) {
    return ((uint32_t{segment} << 4) + offset) & (memory_bytes - 1);
}

// Every byte a routine can touch lives here; no address a program supplies
// can reach outside it. Multi-byte accesses wrap inside their segment.
class Memory {
  public:
    // All bytes zero. Taken from the system already zeroed: pages a session
    // never touches cost it nothing. Linear 0 lies on a page of the host, so
    // that a block is aligned in the host as its linear address is in the
    // PC, and a block copy runs at the same speed in every session.
    Memory() : storage_(static_cast<uint8_t*>(std::calloc(memory_bytes + host_page_bytes, 1))) {
        if (!storage_) throw std::bad_alloc();
        const auto at = reinterpret_cast<uintptr_t>(storage_.get());
        bytes_ = storage_.get() + (host_page_bytes - at % host_page_bytes) % host_page_bytes;
    }

    uint8_t read8(uint16_t segment, uint16_t offset) const {
        const uint32_t address = linear(segment, offset);
        if (watched(address, 1)) return load(address);
        return bytes_[address];
    }
    void write8(uint16_t segment, uint16_t offset, uint8_t value) {
        store(linear(segment, offset), value);
    }
    // Little-endian word; the high byte sits at offset + 1 within the segment.
    uint16_t read16(uint16_t segment, uint16_t offset) const {
        const uint32_t address = linear(segment, offset);
        if (!is_flat(offset, address, 2) || on_device(address, 2))
            return uint16_t(read8(segment, offset) | read8(segment, uint16_t(offset + 1)) << 8);
        const uint8_t* word = readable(address, 2);
        return uint16_t(word[0] | word[1] << 8);
    }
    void write16(uint16_t segment, uint16_t offset, uint16_t value) {
        const uint32_t address = linear(segment, offset);
        if (!is_flat(offset, address, 2) || on_device(address, 2)) {
            write8(segment, offset, uint8_t(value));
            write8(segment, uint16_t(offset + 1), uint8_t(value >> 8));
            return;
        }
        uint8_t* word = writable(address, 2, value);
        word[0] = uint8_t(value);
        word[1] = uint8_t(value >> 8);
        count_video_stores(address, 2);
    }
    uint32_t read32(uint16_t segment, uint16_t offset) const {
        return read16(segment, offset) | uint32_t{read16(segment, uint16_t(offset + 2))} << 16;
    }
    void write32(uint16_t segment, uint16_t offset, uint32_t value) {
        write16(segment, offset, uint16_t(value));
        write16(segment, uint16_t(offset + 2), uint16_t(value >> 16));
    }
    // Byte ranges, wrapping inside the segment like the single accesses: a
    // block copy for each piece that wraps neither the segment nor 1 MiB.
    void read_bytes(uint16_t segment, uint16_t offset, std::span<uint8_t> out) const {
        for_each_piece(segment, offset, out.size(), [&](uint32_t address, size_t done, size_t n) {
            if (on_device(address, n))
                read_device(address, out.subspan(done, n));
            else
                std::memcpy(out.data() + done, readable(address, n), n);
        });
    }
    void write_bytes(uint16_t segment, uint16_t offset, std::span<const uint8_t> in) {
        if (in.empty()) return;  // an empty span may have no data to copy from
        const uint32_t address = linear(segment, offset);
        if (is_flat(offset, address, in.size())) return write_piece(address, in);  // most do
        for_each_piece(segment, offset, in.size(), [&](uint32_t at, size_t done, size_t n) {
            write_piece(at, in.subspan(done, n));
        });
    }
    // Copies `count` bytes from from_segment:from to to_segment:to, each
    // offset wrapping inside its own segment; the source is read whole
    // before the destination is written (overlapping ranges copy intact);
    // counts as `count` stores. One block copy where neither wraps.
    void copy_bytes(uint16_t to_segment, uint16_t to, uint16_t from_segment, uint16_t from,
                    uint16_t count) {
        const uint32_t target = linear(to_segment, to), source = linear(from_segment, from);
        if (on_device(target, count) || on_device(source, count))
            return copy_through_device(to_segment, to, from_segment, from, count);
        if (is_flat(to, target, count) && is_flat(from, source, count)) {
            const uint8_t* copied = readable(source, count);
            std::memmove(writable(target, count, shown(count, copied)), copied, count);
            count_video_stores(target, count);
            return;
        }
        std::vector<uint8_t> copied(count);
        read_bytes(from_segment, from, copied);
        write_bytes(to_segment, to, copied);
    }
    // The same inside one segment.
    void move_bytes(uint16_t segment, uint16_t to, uint16_t from, uint16_t count) {
        copy_bytes(segment, to, segment, from, count);
    }
    void fill(uint16_t segment, uint16_t offset, uint32_t count, uint8_t value) {
        for_each_piece(segment, offset, count, [&](uint32_t address, size_t, size_t n) {
            if (on_device(address, n)) {
                for (size_t i = 0; i < n; ++i) put(uint32_t(address + i), value);
                return;
            }
            const std::array<uint8_t, 2> both{value, value};
            std::memset(writable(address, n, shown(n, both.data())), value, n);
            count_video_stores(address, n);
        });
    }

    // `bytes` stored `stride` bytes apart from segment:offset (with stride 2,
    // the character bytes of successive cells), wrapping inside the segment;
    // the bytes between keep their contents. As fast as a block where the
    // run neither wraps nor is watched, else one store at a time.
    void write_spaced(uint16_t segment, uint16_t offset, std::span<const uint8_t> bytes,
                      uint16_t stride);

    // `characters` as cells of one attribute from segment:offset on (a row
    // of text as PRINT stores it), the same stores as write_bytes of the
    // character and attribute pairs, made without a buffer of them.
    void write_cells(uint16_t segment, uint16_t offset, std::string_view characters,
                     uint8_t attribute);

    // `count` bytes of `pair`, `pair`, ... (cells of one character and
    // attribute), wrapping inside the segment.
    void fill_pairs(uint16_t segment, uint16_t offset, uint32_t count, std::array<uint8_t, 2> pair);

    // Scrolls the window of `rows` rows of `row_bytes` bytes that starts at
    // segment:first up by one row; the row entering at the bottom is the
    // two bytes `fill` over and over (a blank cell of the screen). The move
    // is held back: the window stays as it was and the rows that entered
    // are kept aside until the window is read, or written anywhere but in
    // its bottom row, and then it is made at once. Printing line after line
    // thus moves the screen once each time it is looked at, not once a
    // line. Counts the stores the move would make. A window that wraps its
    // segment or 1 MiB is moved at once.
    void scroll_up(uint16_t segment, uint16_t first, uint16_t rows, uint16_t row_bytes,
                   std::array<uint8_t, 2> fill);

    // The `count` bytes at segment:offset where they lie, when they wrap
    // neither the segment nor 1 MiB (else null), for a reader that looks
    // at them without a copy; valid until the next store.
    const uint8_t* bytes_at(uint16_t segment, uint16_t offset, size_t count) const {
        const uint32_t address = linear(segment, offset);
        return is_flat(offset, address, count) ? readable(address, count) : nullptr;
    }

    // The `count` bytes at segment:offset to read and write in place, for a
    // reader that keeps to memory nobody watches: null where they wrap the
    // segment or 1 MiB, or touch video memory (whose stores are counted and
    // traced, and where a held scroll may keep rows aside).
    uint8_t* plain_bytes(uint16_t segment, uint16_t offset, size_t count) {
        const uint32_t address = linear(segment, offset);
        if (!is_flat(offset, address, count) || touches_video(address, count) ||
            watched(address, count))
            return nullptr;
        return &bytes_[address];
    }

    // Raw view by linear address, for tests and dumps: a held scroll is
    // made first, and what the view shows holds until the next scroll_up.
    // A device's window shows the array's bytes there, not the device's.
    const uint8_t* linear_data() const {
        settle();
        return bytes_;
    }

    // Stores into A0000h-BFFFFh so far; the stream frontend uses it to tell a
    // program that idles at the keyboard from one that glances between output.
    uint64_t video_stores() const { return video_stores_; }
    // Windows moved by scroll_up so far; beside the stores, it tells output
    // that moves on (a listing) from output written in place.
    uint64_t scrolls() const { return scrolls_; }
    // Counts a scroll made cell by cell elsewhere (the BIOS moving a
    // rectangle), so it tells the same as one made by scroll_up.
    void count_scroll() { ++scrolls_; }

    // Records every read and store that touches A0000h-BFFFFh into `trace`
    // (nullptr: none, the default). The raw view above is not recorded.
    void set_trace(Trace* trace) {
        trace_ = trace;
        watch();
    }

    // Lets `device` answer linear [first, end) instead of the array (nullptr:
    // the array again). The bytes of the array there are left as they were.
    void map_device(MemoryDevice* device, uint32_t first, uint32_t end) {
        settle();
        device_ = device;
        device_first_ = device ? first : none_held;
        device_end_ = device ? end : 0;
        watch();
    }

  private:
    void store(uint32_t address, uint8_t value) {
        if (watched(address, 1)) return put(address, value);
        if (address >= video_first && address < video_end) ++video_stores_;
        bytes_[address] = value;
    }
    // One byte inside the watched range: a held scroll settled or written
    // into, the trace told, the device asked. Out of line: the common
    // accesses stay small.
    uint8_t load(uint32_t address) const;
    void put(uint32_t address, uint8_t value);
    // Bytes that touch the device's window: a block for the device where
    // they lie all inside it and no trace watches, else byte by byte.
    void read_device(uint32_t address, std::span<uint8_t> out) const;
    void write_device(uint32_t address, std::span<const uint8_t> in);
    // Whether `count` bytes at `address` touch the device's window.
    bool on_device(uint32_t address, size_t count) const {
        return address + count > device_first_ && address < device_end_;
    }
    // A copy from or to the device: byte after byte, each read before its
    // store, as a string move of the CPU makes it (so that latched copies
    // through the graphics controller work).
    void copy_through_device(uint16_t to_segment, uint16_t to, uint16_t from_segment, uint16_t from,
                             uint16_t count);
    // Bytes that wrap neither the segment nor 1 MiB.
    void write_piece(uint32_t address, std::span<const uint8_t> piece) {
        if (on_device(address, piece.size())) return write_device(address, piece);
        std::memcpy(writable(address, piece.size(), shown(piece.size(), piece.data())),
                    piece.data(), piece.size());
        count_video_stores(address, piece.size());
    }
    void count_video_stores(uint32_t address, size_t count) {
        const uint32_t first = std::max(address, video_first);
        const uint32_t end = std::min(uint32_t(address + count), video_end);
        if (first < end) video_stores_ += end - first;
    }

    // --- the trace
    static bool touches_video(uint32_t address, size_t count) {
        return address + count > video_first && address < video_end;
    }
    // What a trace event shows of `count` bytes: the byte or the word of a
    // 1- or 2-byte access, 0 for a block.
    static uint16_t shown(size_t count, const uint8_t* bytes) {
        return count == 1 ? bytes[0] : count == 2 ? uint16_t(bytes[0] | bytes[1] << 8) : 0;
    }
    void record(TraceKind kind, uint32_t address, size_t count, uint16_t value) const;

    // --- the watched range
    // Accesses inside it take the slow path: the window of a held scroll,
    // the device's window, and all of video memory while a trace is attached. With neither, an
    // empty range above all memory. The one test of every access is all
    // that tracing and the held scroll cost it; the trace adds none to an
    // untraced access. Below the range is the common case, tested first.
    bool watched(uint32_t address, size_t count) const {
        return address + count > watch_first_ && address < watch_end_;
    }
    // Sets the range from the held window and the trace.
    void watch() const;

    // --- the held-back scroll
    // The move of a window that wraps, made at once: out of line and cold,
    // so that the held scroll saves and restores little around it.
    [[gnu::noinline, gnu::cold]] void scroll_wrapping(uint16_t segment, uint16_t first,
                                                      uint16_t row_bytes, uint32_t window_bytes,
                                                      std::array<uint8_t, 2> fill);
    // Whether `count` bytes at `address` (not wrapping) overlap the window
    // of a held scroll; never while none is held.
    bool is_held() const { return held_end_ != 0; }
    bool touches_held(uint32_t address, size_t count) const {
        return address + count > held_first_ && address < held_end_;
    }
    // Where `count` bytes at `address` are read: the array, made whole first
    // if a held scroll covers them. Making it whole does not change what
    // the memory holds, only where, so reading stays const.
    const uint8_t* readable(uint32_t address, size_t count) const {
        if (watched(address, count)) read_watched(address, count);
        return &bytes_[address];
    }
    void read_watched(uint32_t address, size_t count) const;
    // Where `count` bytes at `address` are stored: into the newest entered
    // row when they lie inside the held window's bottom row, else into the
    // array, made whole first if they touch the window. A traced store is
    // recorded as showing `value`.
    uint8_t* writable(uint32_t address, size_t count, uint16_t value) {
        if (watched(address, count)) {
            if (trace_) record_store(address, count, value);
            if (touches_held(address, count)) {
                const uint32_t bottom = held_end_ - held_.row_bytes;
                if (address >= bottom && address + count <= held_end_)
                    return held_.newest_row() + (address - bottom);
                settle();
            }
        }
        return &bytes_[address];
    }
    // Out of line, so that the stores above stay small.
    void record_store(uint32_t address, size_t count, uint16_t value) const;
    // Makes the held move and puts the entered rows in place.
    void settle() const;

    // Whether `count` bytes from `offset` (at `address`) wrap neither the
    // segment nor the end of memory.
    static constexpr bool is_flat(uint16_t offset, uint32_t address, size_t count) {
        return offset + count <= 0x10000 && address + count <= memory_bytes;
    }
    // Calls piece(address, done, n) for each run of `count` bytes from
    // segment:offset that is contiguous in the array, in order; `done` bytes
    // came before it.
    template <typename Piece>
    static void for_each_piece(uint16_t segment, uint16_t offset, size_t count, Piece piece) {
        for (size_t done = 0; done < count;) {
            const uint32_t address = linear(segment, offset);
            const size_t n =
                std::min({count - done, size_t{0x10000} - offset, size_t{memory_bytes} - address});
            piece(address, done, n);
            done += n;
            offset = uint16_t(offset + n);
        }
    }

    struct Release {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    static constexpr uintptr_t host_page_bytes = 4096;
    std::unique_ptr<uint8_t[], Release> storage_;
    uint8_t* bytes_ = nullptr;  // linear 0, inside storage_
    uint64_t video_stores_ = 0;
    uint64_t scrolls_ = 0;
    Trace* trace_ = nullptr;

    // The rows that entered a window since its move was held back: a ring
    // of `rows` rows, `entered_rows` of them (at most `rows`) not yet in
    // place, the newest in slot `newest`. Mutable: settle() only moves bytes
    // to where they stand.
    struct HeldScroll {
        uint32_t row_bytes = 0, rows = 0;
        uint32_t entered_rows = 0, newest = 0;
        std::vector<uint8_t> entered;
        uint32_t after(uint32_t slot) const { return slot + 1 == rows ? 0 : slot + 1; }
        uint8_t* newest_row() { return &entered[newest * row_bytes]; }
    };
    mutable HeldScroll held_;
    // The window, linear; none held: an empty range above all memory.
    static constexpr uint32_t none_held = UINT32_MAX;
    mutable uint32_t held_first_ = none_held, held_end_ = 0;
    mutable uint32_t watch_first_ = none_held, watch_end_ = 0;
    // The device and its window; none: an empty range above all memory.
    MemoryDevice* device_ = nullptr;
    uint32_t device_first_ = none_held, device_end_ = 0;
};

}  // namespace qbkit::platform
