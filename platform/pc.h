// The modelled PC: memory, registers, interrupt handlers, ports and the
// devices behind them. BIOS and DOS are C++ handlers that routines reach
// exactly as the originals did with INT n; only the machine code programs
// bring with them runs on a processor (cpu.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/bda.h"
#include "platform/config.h"
#include "platform/frontend_link.h"
#include "platform/memory.h"
#include "platform/regs.h"
#include "platform/trace.h"

namespace qbkit::platform {

class Pc;
class Clock;
class KeyboardController;
class CrtStatus;
class SystemPort;
class Serial8250;
class Printer;
class Mouse;
class Ems;
class Dos;
class VideoCard;
class Cpu;

// The services are plain functions of the PC and the registers: they keep
// their state in the PC, as the BIOS keeps it in its data area.
using InterruptHandler = void (*)(Pc&, Regs&);

// A device answering a range of I/O ports.
class PortDevice {
  public:
    virtual ~PortDevice() = default;
    virtual uint8_t in(uint16_t port) = 0;
    virtual void out(uint16_t port, uint8_t value) = 0;
};

class Pc {
  public:
    explicit Pc(PcConfig config = {});
    ~Pc();
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    // The configuration as modelled: counts pulled into what the BIOS data
    // area can hold (printers 0-3, serial ports 0-4, mouse 0, 2 or 3 buttons,
    // 80 columns unless a colour adapter was given 40).
    const PcConfig& config() const { return config_; }
    Memory& memory() { return memory_; }
    const Memory& memory() const { return memory_; }
    // The CPU's registers at the current point of the program.
    Regs& cpu() { return cpu_; }

    // --- interrupts
    void install(uint8_t vector, InterruptHandler handler);
    // Runs the handler of `vector` on `regs` (traced); a vector without a
    // handler is traced as unhandled and leaves the registers alone.
    void interrupt(uint8_t vector, Regs& regs);
    // Handlers call this for a function number they do not know.
    void unhandled(uint8_t vector, const Regs& regs);
    // The vector whose built-in service starts at segment:offset, if any:
    // each vector's own IRET in the BIOS segment, the EMS driver's entry.
    std::optional<uint8_t> service_at(uint16_t segment, uint16_t offset) const;
    // Whether the vector table sends `vector` elsewhere than to its
    // built-in service: to code a program put there.
    bool is_hooked(uint8_t vector) const;

    // --- the processor for machine code, made when first asked for
    Cpu& processor();
    // Counts `steps` of work a built-in service did for the machine code
    // that called it against that run's step budget (see cpu.h): a step for
    // each time round a loop the caller's registers set going. Nothing when
    // no code runs.
    void spend_steps(uint64_t steps);

    // --- ports
    uint8_t in(uint16_t port);
    void out(uint16_t port, uint8_t value);
    void attach(uint16_t first_port, uint16_t count, PortDevice& device);

    // --- interrupt flag of the CPU
    void cli();
    void sti();
    bool interrupts_enabled() const { return cpu_.if_; }

    // --- trace (none by default)
    // Records ports, interrupts and IF changes into `trace`; with
    // VideoTrace::on also every read and store in video memory.
    enum class VideoTrace : bool { off, on };
    void set_trace(Trace* trace, VideoTrace video = VideoTrace::off) {
        trace_ = trace;
        memory_.set_trace(video == VideoTrace::on ? trace : nullptr);
    }
    Trace* trace() const { return trace_; }

    // --- devices and services
    Clock& clock() { return *clock_; }
    KeyboardController& keyboard() { return *keyboard_; }
    CrtStatus& crt_status() { return *crt_status_; }
    SystemPort& system_port() { return *system_port_; }
    static constexpr int serial_adapters = 2;                  // COM1 and COM2 are modelled
    Serial8250& serial(int index) { return *serial_[index]; }  // 0 = COM1 at 3F8h
    Printer& printer() { return *printer_; }
    Mouse& mouse() { return *mouse_; }
    Ems& ems() { return *ems_; }
    Dos& dos() { return *dos_; }
    // The colour adapter's registers and planes (see video_card.h).
    VideoCard& video_card() { return *video_card_; }
    const VideoCard& video_card() const { return *video_card_; }

    // --- the frontend (a silent one until a frontend attaches)
    // nullptr detaches: the silent frontend, which ends the program with
    // ProgramExit{1, "no key to read"} when it must wait for a key.
    void set_frontend(FrontendLink* link);
    FrontendLink& frontend() { return *frontend_; }
    // Console text for the frontend, from the run time's console and from
    // DOS console output alike, so that both keep to one line: it is open
    // until text ends with '\n'.
    void console_text(std::string_view cp437) {
        if (cp437.empty()) return;
        frontend_->console_text(cp437);
        console_line_open_ = cp437.back() != '\n';
    }
    bool console_line_open() const { return console_line_open_; }
    // Ends the open console line, if there is one.
    void end_console_line() {
        if (console_line_open_) console_text("\n");
    }

    // The video segment the configured adapter decodes (B000h or B800h).
    // Inline: PRINT asks for it with each row it stores and each scroll.
    uint16_t video_segment() const {
        return config_.adapter == Adapter::mda ? video::mono_segment : video::colour_segment;
    }
    // The text memory the configured adapter has there.
    uint32_t video_memory_bytes() const;

  private:
    PcConfig config_;
    Memory memory_;
    Regs cpu_;
    Trace* trace_ = nullptr;
    std::array<InterruptHandler, 256> vectors_{};
    // The devices by port, in blocks of 256 ports made when a device is
    // attached to one: a PC answers at a few dozen of its 65,536 ports.
    static constexpr int port_block_bits = 8;
    static constexpr uint16_t port_in_block = (1 << port_block_bits) - 1;
    using PortBlock = std::array<PortDevice*, 1 << port_block_bits>;
    std::array<std::unique_ptr<PortBlock>, (0x10000 >> port_block_bits)> port_blocks_;
    PortDevice* device_at(uint16_t port) const;
    void attach_video(uint16_t crtc_base);
    std::unique_ptr<FrontendLink> silent_frontend_;
    FrontendLink* frontend_ = nullptr;
    bool console_line_open_ = false;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<KeyboardController> keyboard_;
    std::unique_ptr<CrtStatus> crt_status_;
    std::unique_ptr<VideoCard> video_card_;
    std::unique_ptr<SystemPort> system_port_;
    std::array<std::unique_ptr<Serial8250>, serial_adapters> serial_;
    std::unique_ptr<Printer> printer_;
    std::unique_ptr<Mouse> mouse_;
    std::unique_ptr<Ems> ems_;
    std::unique_ptr<Dos> dos_;
    std::unique_ptr<Cpu> processor_;
};

}  // namespace qbkit::platform
