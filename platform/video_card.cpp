// The adapters' registers and planes: what a program reaches with IN, OUT
// and the bytes of A0000h in a planar mode.
#include "platform/video_card.h"

#include <algorithm>
#include <bit>

namespace qbkit::platform {

namespace {

// clang-format off
constexpr uint8_t rotate_bits    = 0x07;  // data rotate: the count
constexpr uint8_t function_shift = 3;     // data rotate: bits 3-4 the function
constexpr uint8_t write_mode_bits = 0x03; // mode: bits 0-1
constexpr uint8_t read_mode_bit   = 0x08; // mode: bit 3, colour compare
constexpr uint8_t all_planes      = 0x0F;
constexpr uint8_t palette_bits    = 0x3F; // a palette register holds 6 bits
constexpr uint8_t dac_bits        = 0x3F;
// clang-format on

enum class Function : uint8_t { replace, and_latch, or_latch, xor_latch };

// 0xFF where bit `plane` of `bits` is set, else 0.
constexpr uint8_t spread(uint8_t bits, int plane) {
    return bits >> plane & 1 ? 0xFF : 0x00;
}

}  // namespace

VideoCard::VideoCard(Adapter adapter, PortDevice& status) : adapter_(adapter), status_(status) {
    reset_registers();
}

void VideoCard::reset_registers() {
    sequencer_.fill(0);
    sequencer_[seqreg::map_mask] = all_planes;
    graphics_.fill(0);
    graphics_[gcreg::colour_dont_care] = all_planes;
    graphics_[gcreg::bit_mask] = 0xFF;
    latch_.fill(0);
    attribute_data_next_ = false;
    attribute_index_ = attreg::palette_source;
    attribute_[attreg::plane_enable] = all_planes;
    dac_mask_ = 0xFF;
    dac_component_ = 0;
    ++changes_;
}

// --- ports

uint8_t VideoCard::in(uint16_t port) {
    switch (port) {
        case vport::attribute:
            return uint8_t(attribute_index_);
        case vport::attribute_read: {
            const int index = attribute_index_ & attreg::index_bits;
            return index < attreg::count ? attribute_[index] : 0xFF;
        }
        case vport::sequencer_index:
            return sequencer_index_;
        case vport::sequencer_data:
            return sequencer_index_ < seqreg::count ? sequencer_[sequencer_index_] : 0xFF;
        case vport::graphics_index:
            return graphics_index_;
        case vport::graphics_data:
            return graphics_index_ < gcreg::count ? graphics_[graphics_index_] : 0xFF;
        case vport::dac_mask:
            return has_dac() ? dac_mask_ : 0xFF;
        case vport::dac_read_index:  // the DAC's state: 3 while reading, 0 while writing
            return has_dac() ? (dac_reading_ ? 3 : 0) : 0xFF;
        case vport::dac_write_index:
            return has_dac() ? dac_write_index_ : 0xFF;
        case vport::dac_data:
            return has_dac() ? dac_read() : 0xFF;
        default:
            break;
    }
    if (port >= vport::first && port < vport::first + vport::count) return 0xFF;
    if (port == vport::cga_mode || port == vport::cga_colour) return 0xFF;  // write-only
    attribute_data_next_ = false;  // the status register: a read resets the flip-flop
    return status_.in(port);
}

void VideoCard::out(uint16_t port, uint8_t value) {
    switch (port) {
        case vport::attribute:
            if (!attribute_data_next_)
                attribute_index_ = value;
            else if (const int index = attribute_index_ & attreg::index_bits; index < attreg::count)
                set_attribute(index, value);
            attribute_data_next_ = !attribute_data_next_;
            return;
        case vport::sequencer_index:
            sequencer_index_ = value;
            return;
        case vport::sequencer_data:
            if (sequencer_index_ < seqreg::count) sequencer_[sequencer_index_] = value;
            return;
        case vport::graphics_index:
            graphics_index_ = value;
            return;
        case vport::graphics_data:
            if (graphics_index_ < gcreg::count) graphics_[graphics_index_] = value;
            return;
        case vport::dac_mask:
            if (has_dac()) {
                dac_mask_ = value;
                ++changes_;
            }
            return;
        case vport::dac_read_index:
            dac_read_index_ = value;
            dac_component_ = 0;
            dac_reading_ = true;
            return;
        case vport::dac_write_index:
            dac_write_index_ = value;
            dac_component_ = 0;
            dac_reading_ = false;
            return;
        case vport::dac_data:
            if (has_dac()) dac_write(value);
            return;
        case vport::cga_mode:
            cga_mode_ = value;
            return;
        case vport::cga_colour:
            cga_colour_ = value;
            ++changes_;
            return;
        default:
            return;
    }
}

void VideoCard::set_attribute(int index, uint8_t value) {
    attribute_[index] = index < attreg::palette_count ? uint8_t(value & palette_bits) : value;
    ++changes_;
}

void VideoCard::set_dac(int index, DacEntry entry) {
    dac_[index] = {uint8_t(entry.red & dac_bits), uint8_t(entry.green & dac_bits),
                   uint8_t(entry.blue & dac_bits)};
    ++changes_;
}

// Red, green and blue are held until the third; then the entry takes them
// and the index moves on.
void VideoCard::dac_write(uint8_t value) {
    dac_pending_[dac_component_++] = value;
    if (dac_component_ < 3) return;
    set_dac(dac_write_index_++, {dac_pending_[0], dac_pending_[1], dac_pending_[2]});
    dac_component_ = 0;
}

uint8_t VideoCard::dac_read() {
    const DacEntry& entry = dac_[dac_read_index_];
    const uint8_t value = dac_component_ == 0   ? entry.red
                          : dac_component_ == 1 ? entry.green
                                                : entry.blue;
    if (++dac_component_ == 3) {
        dac_component_ = 0;
        ++dac_read_index_;
    }
    return value;
}

// --- the planes through the graphics controller

uint8_t VideoCard::read(uint32_t offset) {
    allocate();
    offset &= plane_bytes - 1;
    for (int plane = 0; plane < plane_count; ++plane)
        latch_[plane] = planes_[plane * plane_bytes + offset];
    if (!(graphics_[gcreg::mode] & read_mode_bit)) return latch_[graphics_[gcreg::read_map] & 3];
    // Colour compare: a bit is set where every plane that counts matches.
    uint8_t differs = 0;
    for (int plane = 0; plane < plane_count; ++plane)
        if (graphics_[gcreg::colour_dont_care] >> plane & 1)
            differs |= latch_[plane] ^ spread(graphics_[gcreg::colour_compare], plane);
    return uint8_t(~differs);
}

void VideoCard::read_block(uint32_t offset, std::span<uint8_t> out) {
    offset &= plane_bytes - 1;
    if (out.empty() || graphics_[gcreg::mode] & read_mode_bit || offset + out.size() > plane_bytes)
        return MemoryDevice::read_block(offset, out);
    allocate();
    const uint8_t* plane = &planes_[(graphics_[gcreg::read_map] & 3) * plane_bytes];
    std::copy_n(plane + offset, out.size(), out.data());
    const uint32_t last = offset + uint32_t(out.size()) - 1;
    for (int p = 0; p < plane_count; ++p) latch_[p] = planes_[p * plane_bytes + last];
}

void VideoCard::write_block(uint32_t offset, std::span<const uint8_t> in) {
    offset &= plane_bytes - 1;
    const bool as_they_are =
        (graphics_[gcreg::mode] & write_mode_bits) == 0 && graphics_[gcreg::data_rotate] == 0 &&
        (graphics_[gcreg::enable_set_reset] & sequencer_[seqreg::map_mask] & all_planes) == 0 &&
        graphics_[gcreg::bit_mask] == 0xFF;
    if (!as_they_are || offset + in.size() > plane_bytes)
        return MemoryDevice::write_block(offset, in);
    allocate();
    for (int plane = 0; plane < plane_count; ++plane)
        if (sequencer_[seqreg::map_mask] >> plane & 1)
            std::copy(in.begin(), in.end(), planes_.begin() + plane * plane_bytes + offset);
    ++changes_;
}

uint8_t VideoCard::logical(uint8_t data, uint8_t latch) const {
    switch (Function(graphics_[gcreg::data_rotate] >> function_shift & 3)) {
        case Function::replace:
            return data;
        case Function::and_latch:
            return data & latch;
        case Function::or_latch:
            return data | latch;
        case Function::xor_latch:
            return data ^ latch;
    }
    return data;
}

void VideoCard::write(uint32_t offset, uint8_t value) {
    allocate();
    offset &= plane_bytes - 1;
    const uint8_t write_mode = graphics_[gcreg::mode] & write_mode_bits;
    const uint8_t rotated = std::rotr(value, graphics_[gcreg::data_rotate] & rotate_bits);
    const uint8_t set_reset = graphics_[gcreg::set_reset];
    uint8_t mask = graphics_[gcreg::bit_mask];
    if (write_mode == 3) mask &= rotated;
    for (int plane = 0; plane < plane_count; ++plane) {
        if (!(sequencer_[seqreg::map_mask] >> plane & 1)) continue;
        const uint8_t latch = latch_[plane];
        uint8_t data = 0;
        switch (write_mode) {
            case 0:
                data = graphics_[gcreg::enable_set_reset] >> plane & 1 ? spread(set_reset, plane)
                                                                       : rotated;
                break;
            case 1:  // the latches as they were read
                planes_[plane * plane_bytes + offset] = latch;
                continue;
            case 2:
                data = spread(value, plane);
                break;
            default:  // 3: set/reset through the rotated data as the mask
                data = spread(set_reset, plane);
                break;
        }
        data = logical(data, latch);
        planes_[plane * plane_bytes + offset] = uint8_t((data & mask) | (latch & ~mask));
    }
    ++changes_;
}

// --- the planes as the BIOS draws

void VideoCard::put_planar(uint32_t offset, uint8_t mask, uint8_t colour) {
    allocate();
    offset &= plane_bytes - 1;
    for (int plane = 0; plane < plane_count; ++plane) {
        uint8_t& byte = planes_[plane * plane_bytes + offset];
        byte = uint8_t((byte & ~mask) | (spread(colour, plane) & mask));
    }
    ++changes_;
}

void VideoCard::xor_planar(uint32_t offset, uint8_t mask, uint8_t colour) {
    allocate();
    offset &= plane_bytes - 1;
    for (int plane = 0; plane < plane_count; ++plane)
        planes_[plane * plane_bytes + offset] ^= spread(colour, plane) & mask;
    ++changes_;
}

void VideoCard::copy_planar(uint32_t to, uint32_t from, uint32_t count) {
    allocate();
    for (int plane = 0; plane < plane_count; ++plane) {
        uint8_t* bytes = &planes_[plane * plane_bytes];
        for (uint32_t i = 0; i < count; ++i)
            bytes[(to + i) & (plane_bytes - 1)] = bytes[(from + i) & (plane_bytes - 1)];
    }
    ++changes_;
}

void VideoCard::fill_planar(uint32_t offset, uint32_t count, uint8_t colour) {
    allocate();
    for (int plane = 0; plane < plane_count; ++plane) {
        uint8_t* bytes = &planes_[plane * plane_bytes];
        for (uint32_t i = 0; i < count; ++i)
            bytes[(offset + i) & (plane_bytes - 1)] = spread(colour, plane);
    }
    ++changes_;
}

uint8_t VideoCard::planar_pixel(uint32_t offset, uint8_t mask) const {
    uint8_t colour = 0;
    for (int plane = 0; plane < plane_count; ++plane)
        if (plane_byte(plane, offset) & mask) colour |= uint8_t(1 << plane);
    return colour;
}

void VideoCard::clear_planes() {
    std::fill(planes_.begin(), planes_.end(), 0);
    ++changes_;
}

}  // namespace qbkit::platform
