// The registers and memory of the colour adapters beyond the text cells:
// the CGA colour select register, and on EGA and VGA the four planes behind
// A0000h with the sequencer, the graphics controller (set/reset, the latches,
// write modes 0-3, read modes 0-1, bit mask), the attribute controller and,
// on the VGA, the DAC.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/config.h"
#include "platform/memory.h"
#include "platform/pc.h"

namespace qbkit::platform {

// Ports of the adapters, and the registers behind their index ports.
namespace vport {
// clang-format off
inline constexpr uint16_t attribute       = 0x3C0;  // index, then data, by a flip-flop
inline constexpr uint16_t attribute_read  = 0x3C1;  // data of the indexed register
inline constexpr uint16_t sequencer_index = 0x3C4;
inline constexpr uint16_t sequencer_data  = 0x3C5;
inline constexpr uint16_t dac_mask        = 0x3C6;  // pixel mask
inline constexpr uint16_t dac_read_index  = 0x3C7;  // write: index to read; read: state
inline constexpr uint16_t dac_write_index = 0x3C8;
inline constexpr uint16_t dac_data        = 0x3C9;  // red, green, blue, then the next entry
inline constexpr uint16_t graphics_index  = 0x3CE;
inline constexpr uint16_t graphics_data   = 0x3CF;
inline constexpr uint16_t cga_mode        = 0x3D8;  // CGA mode control
inline constexpr uint16_t cga_colour      = 0x3D9;  // CGA colour select
// clang-format on
inline constexpr uint16_t first = attribute;
inline constexpr uint16_t count = graphics_data - attribute + 1;
}  // namespace vport

namespace seqreg {
inline constexpr uint8_t map_mask = 0x02;
inline constexpr uint8_t memory_mode = 0x04;
inline constexpr int count = 5;
}  // namespace seqreg

namespace gcreg {
// clang-format off
inline constexpr uint8_t set_reset        = 0x00;
inline constexpr uint8_t enable_set_reset = 0x01;
inline constexpr uint8_t colour_compare   = 0x02;
inline constexpr uint8_t data_rotate      = 0x03;  // bits 0-2 rotate, bits 3-4 function
inline constexpr uint8_t read_map         = 0x04;
inline constexpr uint8_t mode             = 0x05;  // bits 0-1 write mode, bit 3 read mode
inline constexpr uint8_t misc             = 0x06;
inline constexpr uint8_t colour_dont_care = 0x07;
inline constexpr uint8_t bit_mask         = 0x08;
// clang-format on
inline constexpr int count = 9;
}  // namespace gcreg

namespace attreg {
inline constexpr int palette_count = 16;  // 00h-0Fh: pixel value to colour
inline constexpr uint8_t mode_control = 0x10;
inline constexpr uint8_t mode_blink = 0x08;  // mode control bit 3: attribute bit 7 blinks
inline constexpr uint8_t overscan = 0x11;
inline constexpr uint8_t plane_enable = 0x12;
inline constexpr uint8_t pixel_pan = 0x13;
inline constexpr uint8_t colour_select = 0x14;  // VGA: bits 7-4 of the DAC index
inline constexpr int count = 0x15;
inline constexpr uint8_t index_bits = 0x1F;
inline constexpr uint8_t palette_source = 0x20;  // index bit 5: the screen shows
}  // namespace attreg

// The EGA/VGA's four planes of 64 KiB each.
inline constexpr int plane_count = 4;
inline constexpr uint32_t plane_bytes = 0x10000;

// A DAC entry: 6 bits a component.
struct DacEntry {
    uint8_t red = 0, green = 0, blue = 0;
};

class VideoCard : public PortDevice, public MemoryDevice {
  public:
    VideoCard(Adapter adapter, PortDevice& status);

    // --- PortDevice: the register ports, and the status port, whose read
    // also sets the attribute flip-flop to index.
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;

    // --- MemoryDevice: A0000h-AFFFFh in a planar mode.
    uint8_t read(uint32_t offset) override;
    void write(uint32_t offset, uint8_t value) override;
    // Read mode 0, and write mode 0 storing the CPU's bytes as they are
    // (no rotation, set/reset, function or bit mask): a copy per plane.
    void read_block(uint32_t offset, std::span<uint8_t> out) override;
    void write_block(uint32_t offset, std::span<const uint8_t> in) override;

    // --- state for the BIOS and the picture
    Adapter adapter() const { return adapter_; }
    // The planes, allocated at the first planar mode.
    uint8_t plane_byte(int plane, uint32_t offset) const {
        return planes_.empty() ? 0 : planes_[plane * plane_bytes + (offset & (plane_bytes - 1))];
    }
    // Sets the pixels of `mask` at `offset` to `colour` in every plane, as the
    // BIOS draws a pixel (the graphics controller is not used).
    void put_planar(uint32_t offset, uint8_t mask, uint8_t colour);
    // XORs `colour` into the pixels of `mask`.
    void xor_planar(uint32_t offset, uint8_t mask, uint8_t colour);
    // Bytes of all four planes: `count` from `from` to `to` (in order, as
    // the ranges of a scroll need), or `count` of one colour's bits.
    void copy_planar(uint32_t to, uint32_t from, uint32_t count);
    void fill_planar(uint32_t offset, uint32_t count, uint8_t colour);
    // The colour of the pixel of `mask` at `offset`.
    uint8_t planar_pixel(uint32_t offset, uint8_t mask) const;
    void clear_planes();

    uint8_t attribute(int index) const { return attribute_[index]; }
    void set_attribute(int index, uint8_t value);
    const DacEntry& dac(int index) const { return dac_[index]; }
    void set_dac(int index, DacEntry entry);
    uint8_t dac_mask() const { return dac_mask_; }
    uint8_t cga_colour_select() const { return cga_colour_; }
    // The registers as the BIOS leaves them when it sets a mode.
    void reset_registers();

    // Counts changes of the planes and of the colours, so that a frontend
    // redraws only when the picture can have changed.
    uint64_t changes() const { return changes_; }
    // Counts a change made elsewhere (a mode set, another page shown).
    void touch() { ++changes_; }

  private:
    // The planes are made at the first access, so that a text-mode session
    // does not pay for them.
    void allocate() {
        if (planes_.empty()) planes_.resize(plane_count * plane_bytes);
    }
    uint8_t logical(uint8_t data, uint8_t latch) const;
    void dac_write(uint8_t value);
    uint8_t dac_read();
    bool has_dac() const { return adapter_ == Adapter::vga; }

    Adapter adapter_;
    PortDevice& status_;
    std::vector<uint8_t> planes_;  // plane p at p * plane_bytes
    std::array<uint8_t, plane_count> latch_{};
    std::array<uint8_t, seqreg::count> sequencer_{};
    std::array<uint8_t, gcreg::count> graphics_{};
    std::array<uint8_t, attreg::count> attribute_{};
    uint8_t sequencer_index_ = 0, graphics_index_ = 0, attribute_index_ = 0;
    bool attribute_data_next_ = false;  // the flip-flop: the next write to 3C0h is data
    std::array<DacEntry, 256> dac_{};
    uint8_t dac_mask_ = 0xFF;
    uint8_t dac_write_index_ = 0, dac_read_index_ = 0;
    int dac_component_ = 0;  // 0 red, 1 green, 2 blue of the entry being written or read
    std::array<uint8_t, 3> dac_pending_{};
    bool dac_reading_ = false;
    uint8_t cga_colour_ = 0, cga_mode_ = 0;
    uint64_t changes_ = 0;
};

}  // namespace qbkit::platform
