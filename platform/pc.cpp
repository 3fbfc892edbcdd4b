// The PC: construction from the configuration, the vector table, ports,
// the interrupt flag and the trace.
#include "platform/pc.h"

#include <algorithm>
#include <string_view>

#include "platform/bda.h"
#include "platform/bios.h"
#include "platform/clock.h"
#include "platform/cpu.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/ems.h"
#include "platform/exit.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/uart.h"
#include "platform/video_card.h"

namespace qbkit::platform {

namespace {

constexpr uint8_t iret_opcode = 0xCF;
// Every vector points at its own IRET in the BIOS segment, from here on.
constexpr uint16_t vector_stub_offset = memory_map::vector_entries;
constexpr uint16_t ems_entry_offset = 0x0012;  // just past the device header

// The frontend of a PC nobody watches: no screen, no keys.
class SilentFrontend : public FrontendLink {
  public:
    void want_input(InputWait wait) override {
        if (wait == InputWait::blocking) throw ProgramExit{1, "no key to read"};
        polls_.unanswered();
    }
    void console_text(std::string_view) override {}
    void present() override {}
    void bell() override {}

  private:
    UnansweredPolls polls_;
};

void point_vector(Memory& memory, uint8_t number, uint16_t segment, uint16_t offset) {
    memory.write16(0, uint16_t(number * 4), offset);
    memory.write16(0, uint16_t(number * 4 + 2), segment);
}

void lay_out_vectors(Memory& memory) {
    for (int number = 0; number < 256; ++number) {
        const auto offset = uint16_t(vector_stub_offset + number);
        memory.write8(memory_map::bios_rom_segment, offset, iret_opcode);
        point_vector(memory, uint8_t(number), memory_map::bios_rom_segment, offset);
    }
}

// A character device header named EMMXXXX0, which is how programs find the
// expanded-memory manager behind INT 67h.
void lay_out_ems_driver(Memory& memory) {
    constexpr uint16_t segment = memory_map::ems_driver_segment;
    constexpr uint16_t character_device = 0x8000;
    constexpr std::string_view name = "EMMXXXX0";
    memory.write32(segment, 0, 0xFFFFFFFF);  // no next driver
    memory.write16(segment, 4, character_device);
    memory.write16(segment, 6, ems_entry_offset);  // strategy and interrupt entries
    memory.write16(segment, 8, ems_entry_offset);
    for (size_t i = 0; i < name.size(); ++i)
        memory.write8(segment, uint16_t(memory_map::ems_name_offset + i), uint8_t(name[i]));
    memory.write8(segment, ems_entry_offset, iret_opcode);
    point_vector(memory, int67::vector, segment, ems_entry_offset);
}

}  // namespace

Pc::Pc(PcConfig config)
    : config_(std::move(config)), silent_frontend_(std::make_unique<SilentFrontend>()) {
    frontend_ = silent_frontend_.get();
    config_.printers = std::clamp(config_.printers, 0, 3);
    config_.serial_ports = std::clamp(config_.serial_ports, 0, 4);
    if (config_.mouse_buttons != 0) config_.mouse_buttons = std::clamp(config_.mouse_buttons, 2, 3);
    if (config_.adapter == Adapter::mda) config_.columns = 80;
    if (config_.columns != 40) config_.columns = 80;

    crt_status_ = std::make_unique<CrtStatus>(config_.retrace);
    crt_status_->set_frame_hook([this] { frontend().present(); });
    video_card_ = std::make_unique<VideoCard>(config_.adapter, *crt_status_);
    lay_out_vectors(memory_);
    lay_out_bios_data(*this);
    attach_video(BiosDataView(memory_).crtc_base());
    system_port_ = std::make_unique<SystemPort>();
    attach(port::pit_channel2, 2, *system_port_);
    attach(port::system_b, 1, *system_port_);
    for (size_t i = 0; i < serial_.size(); ++i) {
        serial_[i] = std::make_unique<Serial8250>(uart::com_bases[i], config_.serial[i]);
        if (int(i) < config_.serial_ports) attach(uart::com_bases[i], uart::registers, *serial_[i]);
    }
    printer_ = std::make_unique<Printer>(config_.printer_file);
    if (config_.printers > 0) attach(port::lpt1, 3, *printer_);

    clock_ = std::make_unique<Clock>(*this, config_.clock, config_.clock_start);
    keyboard_ = std::make_unique<KeyboardController>(*this);
    mouse_ = std::make_unique<Mouse>(*this, config_.mouse_buttons);
    ems_ = std::make_unique<Ems>(*this);

    install_video_bios(*this);
    install_system_bios(*this);
    install_keyboard_bios(*this);
    if (mouse_->installed())
        install(int33::vector, [](Pc& pc, Regs& regs) { pc.mouse().service(regs); });
    if (ems_->installed()) {
        lay_out_ems_driver(memory_);
        install(int67::vector, [](Pc& pc, Regs& regs) { pc.ems().service(regs); });
    }
    dos_ = std::make_unique<Dos>(*this);
    install(int21::vector, [](Pc& pc, Regs& regs) { pc.dos().service(regs); });
}

Pc::~Pc() = default;

// The status register answers at CRTC base + 6; on the EGA and VGA through
// the card, whose attribute flip-flop a read of it resets.
void Pc::attach_video(uint16_t crtc_base) {
    const auto status = uint16_t(crtc_base + video::status_from_crtc);
    switch (config_.adapter) {
        case Adapter::mda:
            attach(status, 1, *crt_status_);
            return;
        case Adapter::cga:
            attach(status, 1, *crt_status_);
            attach(vport::cga_mode, 2, *video_card_);
            return;
        case Adapter::ega:
        case Adapter::vga:
            attach(status, 1, *video_card_);
            attach(vport::first, vport::count, *video_card_);
            return;
    }
}

void Pc::install(uint8_t vector, InterruptHandler handler) {
    vectors_[vector] = handler;
}

void Pc::interrupt(uint8_t vector, Regs& regs) {
    if (trace_) trace_->record(TraceKind::interrupt, vector, regs.ax);
    if (vectors_[vector])
        vectors_[vector](*this, regs);
    else
        unhandled(vector, regs);
}

std::optional<uint8_t> Pc::service_at(uint16_t segment, uint16_t offset) const {
    const uint32_t at = linear(segment, offset);
    const uint32_t entries = linear(memory_map::bios_rom_segment, vector_stub_offset);
    if (at >= entries && at < entries + 256) return uint8_t(at - entries);
    if (ems_->installed() && at == linear(memory_map::ems_driver_segment, ems_entry_offset))
        return int67::vector;
    return std::nullopt;
}

bool Pc::is_hooked(uint8_t vector) const {
    const uint16_t offset = memory_.read16(0, uint16_t(vector * 4));
    const uint16_t segment = memory_.read16(0, uint16_t(vector * 4 + 2));
    return service_at(segment, offset) != vector;
}

void Pc::spend_steps(uint64_t steps) {
    if (processor_) processor_->spend(steps);
}

Cpu& Pc::processor() {
    if (!processor_) processor_ = std::make_unique<Cpu>(*this);
    return *processor_;
}

void Pc::unhandled(uint8_t vector, const Regs& regs) {
    if (trace_) trace_->record(TraceKind::unhandled, vector, regs.ax);
}

PortDevice* Pc::device_at(uint16_t port) const {
    const auto& block = port_blocks_[port >> port_block_bits];
    return block ? (*block)[port & port_in_block] : nullptr;
}

uint8_t Pc::in(uint16_t port) {
    constexpr uint8_t open_bus = 0xFF;
    PortDevice* const device = device_at(port);
    const uint8_t value = device ? device->in(port) : open_bus;
    if (trace_) trace_->record(TraceKind::port_read, port, value);
    return value;
}

void Pc::out(uint16_t port, uint8_t value) {
    if (trace_) trace_->record(TraceKind::port_write, port, value);
    if (PortDevice* const device = device_at(port)) device->out(port, value);
}

void Pc::attach(uint16_t first_port, uint16_t count, PortDevice& device) {
    constexpr uint32_t port_count = 0x10000;
    const uint32_t end = std::min(uint32_t(first_port) + count, port_count);
    for (uint32_t port = first_port; port < end; ++port) {
        auto& block = port_blocks_[port >> port_block_bits];
        if (!block) block = std::make_unique<PortBlock>();  // all open
        (*block)[port & port_in_block] = &device;
    }
}

void Pc::cli() {
    cpu_.if_ = false;
    if (trace_) trace_->record(TraceKind::cli);
}

void Pc::sti() {
    cpu_.if_ = true;
    if (trace_) trace_->record(TraceKind::sti);
}

void Pc::set_frontend(FrontendLink* link) {
    frontend_ = link ? link : silent_frontend_.get();
}

uint32_t Pc::video_memory_bytes() const {
    // clang-format off
    constexpr uint32_t mda_bytes     = 0x1000;  // 4 KB
    constexpr uint32_t cga_bytes     = 0x4000;  // 16 KB
    constexpr uint32_t ega_vga_bytes = 0x8000;  // what of its memory a text mode shows at B800h
    // clang-format on
    switch (config_.adapter) {
        case Adapter::mda:
            return mda_bytes;
        case Adapter::cga:
            return cga_bytes;
        default:
            return ega_vga_bytes;
    }
}

}  // namespace qbkit::platform
