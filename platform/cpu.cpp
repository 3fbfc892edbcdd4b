// The real-mode processor on libx86emu: its memory, port and interrupt
// callbacks reach the PC; a code hook before each instruction tells the
// return address and the built-in services' entries.
#include "platform/cpu.h"

#include <x86emu.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>

#include "platform/bda.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/trace.h"

namespace qbkit::platform {

namespace {

// Where every run returns to: an address in the BIOS segment below the
// vectors' own entries, where nothing else lies. The code hook stops the run
// before anything there is executed.
constexpr uint16_t return_segment = memory_map::bios_rom_segment;
constexpr uint16_t return_offset = memory_map::cpu_return_offset;

// clang-format off
constexpr uint16_t flag_cf     = 0x0001;
constexpr uint16_t flag_always = 0x0002;  // bit 1, set on every x86
constexpr uint16_t flag_zf     = 0x0040;
constexpr uint16_t flag_if     = 0x0200;
constexpr uint16_t flag_df     = 0x0400;
// clang-format on

// The exceptions that have a stop of their own.
constexpr uint8_t divide_error_vector = 0;
constexpr uint8_t invalid_opcode_vector = 6;

constexpr uint8_t cli_opcode = 0xFA, sti_opcode = 0xFB;
// clang-format off
constexpr uint8_t aam_opcode          = 0xD4;  // AAM imm8: AL / imm8
constexpr uint8_t group3_word_opcode  = 0xF7;  // TEST, NOT, NEG, MUL, IMUL, DIV, IDIV r/m16
constexpr uint8_t idiv_reg_field      = 7;     // ... IDIV in its ModRM's reg field
constexpr uint8_t operand_size_prefix = 0x66;
constexpr uint8_t address_size_prefix = 0x67;
constexpr uint8_t repne_prefix        = 0xF2;
constexpr uint8_t rep_prefix          = 0xF3;
constexpr uint16_t most_prefixes      = 14;    // an instruction is at most 15 bytes
// clang-format on

// The string instructions, which a REP prefix repeats CX (or ECX) times:
// INS, OUTS (6Ch-6Fh), MOVS, CMPS (A4h-A7h), STOS, LODS, SCAS (AAh-AFh).
constexpr bool is_string_opcode(uint8_t opcode) {
    return (opcode >= 0x6C && opcode <= 0x6F) || (opcode >= 0xA4 && opcode <= 0xA7) ||
           (opcode >= 0xAA && opcode <= 0xAF);
}

// The saved flags of an INT lie above the return address it pushed.
constexpr uint16_t saved_flags_from_sp = 4;

constexpr uint32_t address_mask = memory_bytes - 1;

}  // namespace

std::string address_text(uint16_t segment, uint16_t offset) {
    char text[sizeof "FFFF:FFFF"];
    std::snprintf(text, sizeof text, "%04X:%04X", segment, offset);
    return text;
}

std::string stop_text(const CpuOutcome& outcome) {
    const std::string at = address_text(outcome.cs, outcome.ip);
    switch (outcome.stop) {
        case CpuStop::returned:
            return {};
        case CpuStop::step_budget:
            return "ran " + std::to_string(outcome.steps) + " instructions without returning (at " +
                   at + ")";
        case CpuStop::invalid_opcode:
            return "met an invalid opcode at " + at;
        case CpuStop::divide_error:
            return "made a divide error at " + at;
        case CpuStop::halted:
            return "halted at " + at + ", with no interrupt to come";
        case CpuStop::exception:
            return "raised processor exception " + std::to_string(outcome.exception) + " at " + at;
    }
    return {};
}

uint16_t flags_word(const Regs& regs) {
    return uint16_t(flag_always | (regs.cf ? flag_cf : 0) | (regs.zf ? flag_zf : 0) |
                    (regs.if_ ? flag_if : 0) | (regs.df ? flag_df : 0));
}

void set_flags(Regs& regs, uint16_t flags) {
    regs.cf = (flags & flag_cf) != 0;
    regs.zf = (flags & flag_zf) != 0;
    regs.if_ = (flags & flag_if) != 0;
    regs.df = (flags & flag_df) != 0;
}

struct Cpu::Run {
    explicit Run(Pc& pc_in) : pc(pc_in), emu(x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW)) {
        if (!emu) throw std::bad_alloc();
        emu->_private = this;
        x86emu_set_memio_handler(emu, &Run::memio);
        x86emu_set_intr_handler(emu, &Run::intr);
        x86emu_set_code_handler(emu, &Run::code);
    }
    ~Run() { x86emu_done(emu); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    static Run& of(x86emu_t* emu) { return *static_cast<Run*>(emu->_private); }

    // --- registers between Regs and the emulator
    // The general registers and DS, ES; SS:SP and the flags too.
    void load(const Regs& r) {
        load_general(r);
        auto& x = emu->x86;
        x.R_ESP = r.sp;
        x86emu_set_seg_register(emu, x.R_SS_SEL, r.ss);
        x.R_EFLG = flags_word(r);
    }
    void load_general(const Regs& r) {
        auto& x = emu->x86;
        x.R_EAX = r.ax, x.R_EBX = r.bx, x.R_ECX = r.cx, x.R_EDX = r.dx;
        x.R_ESI = r.si, x.R_EDI = r.di, x.R_EBP = r.bp;
        x86emu_set_seg_register(emu, x.R_DS_SEL, r.ds);
        x86emu_set_seg_register(emu, x.R_ES_SEL, r.es);
    }
    // Every register Regs holds.
    void store(Regs& r) const {
        const auto& x = emu->x86;
        r.ax = x.R_AX, r.bx = x.R_BX, r.cx = x.R_CX, r.dx = x.R_DX;
        r.si = x.R_SI, r.di = x.R_DI, r.bp = x.R_BP;
        r.ds = x.R_DS, r.es = x.R_ES;
        r.ss = x.R_SS, r.sp = x.R_SP;
        set_flags(r, uint16_t(x.R_FLG));
    }

    // --- the callbacks, which never let an exception into the emulator's C
    // A service or a device that throws (the program ends inside a wait for
    // a key) stops the run; the exception goes on once it has stopped.
    template <typename Body>
    void guarded(Body body) {
        try {
            body();
        } catch (...) {
            failure = std::current_exception();
            x86emu_stop(emu);
        }
    }

    static unsigned memio(x86emu_t* emu, u32 address, u32* value, unsigned type) {
        Run& run = of(emu);
        const unsigned size = type & 0xFF;
        const int bytes = size == X86EMU_MEMIO_32 ? 4 : size == X86EMU_MEMIO_16 ? 2 : 1;
        run.guarded([&] {
            switch (type & ~0xFFu) {
                case X86EMU_MEMIO_I:
                    *value = run.in(uint16_t(address), bytes);
                    break;
                case X86EMU_MEMIO_O:
                    run.out(uint16_t(address), bytes, *value);
                    break;
                case X86EMU_MEMIO_W:
                    run.write(address, bytes, *value);
                    break;
                default:  // a read of data or of code
                    *value = run.read(address, bytes);
                    break;
            }
        });
        return 0;
    }

    static int intr(x86emu_t* emu, u8 vector, unsigned type) {
        // INT n (and INT 3, INTO) goes through the vector table as on the PC.
        if ((type & 0xFF) == INTR_TYPE_SOFT && !(type & INTR_MODE_RESTART)) return 0;
        Run& run = of(emu);
        run.stop = vector == invalid_opcode_vector ? CpuStop::invalid_opcode
                   : vector == divide_error_vector ? CpuStop::divide_error
                                                   : CpuStop::exception;
        run.exception = vector;
        x86emu_stop(emu);
        return 1;
    }

    static int code(x86emu_t* emu) {
        Run& run = of(emu);
        run.count_repetitions();
        const uint16_t cs = emu->x86.R_CS, ip = emu->x86.R_IP;
        run.at_cs = cs, run.at_ip = ip;
        if (Trace* trace = run.pc.trace()) run.trace_interrupt_flag(*trace, cs, ip);
        if (cs == return_segment && ip == return_offset) {
            run.stop = CpuStop::returned;
            return 1;
        }
        if (const auto vector = run.pc.service_at(cs, ip)) return run.serve(*vector) ? 0 : 1;
        const Opening opening = run.opening(cs, ip);
        if (run.divides_on_the_host(opening)) {
            run.stop = CpuStop::divide_error;
            run.exception = divide_error_vector;
            return 1;
        }
        return run.begin_repeats(opening) ? 0 : 1;
    }

    // The start of the instruction at cs:ip: its opcode past any prefixes,
    // the byte after it, and what the prefixes say.
    struct Opening {
        uint8_t opcode = 0, next = 0;
        bool operand32 = false;  // real mode: 16-bit unless a 66h prefix says otherwise
        bool address32 = false;  // ... and a 67h prefix for the addresses and the count
        bool repeated = false;   // REP, REPE or REPNE
    };
    Opening opening(uint16_t cs, uint16_t ip) const {
        const Memory& memory = pc.memory();
        Opening out;
        for (uint16_t at = ip;; ++at) {
            const uint8_t opcode = memory.read8(cs, at);
            if (!is_prefix(opcode) || at - ip >= most_prefixes) {
                out.opcode = opcode;
                out.next = memory.read8(cs, uint16_t(at + 1));
                return out;
            }
            out.operand32 = out.operand32 || opcode == operand_size_prefix;
            out.address32 = out.address32 || opcode == address_size_prefix;
            out.repeated = out.repeated || opcode == rep_prefix || opcode == repne_prefix;
        }
    }

    // Whether the instruction is one whose emulation divides on the host in
    // a way that traps there, which would end the whole program: libx86emu
    // leaves AAM 0 and a 16- or 32-bit IDIV of the least dividend (DX:AX =
    // 8000:0000h, whose quotient never fits) to the host's divide. On the
    // x86 each is a divide error, and here it is one before it runs.
    bool divides_on_the_host(const Opening& at) const {
        if (at.opcode == aam_opcode) return at.next == 0;
        if (at.opcode != group3_word_opcode || (at.next >> 3 & 7) != idiv_reg_field) return false;
        const auto& x = emu->x86;
        return at.operand32 ? x.R_EDX == 0x80000000u && x.R_EAX == 0
                            : x.R_DX == 0x8000 && x.R_AX == 0;
    }

    // --- the budget: every step counted on the emulator's instruction
    // counter, which the run stops at. libx86emu counts a repeated string
    // instruction once however many times it repeats, and a built-in
    // service not at all; both are counted here for the work they do.
    uint64_t steps_left() const {
        const uint64_t done = emu->x86.R_TSC;
        return emu->max_instr > done ? emu->max_instr - done : 0;
    }
    void spend(uint64_t steps) { emu->x86.R_TSC += steps; }

    // A repeated string instruction about to run: its count is what it may
    // do, and one whose count the budget cannot pay is stopped before it
    // starts (an ECX of 4 billion would otherwise run for minutes).
    bool begin_repeats(const Opening& at) {
        if (!at.repeated || !is_string_opcode(at.opcode)) return true;
        repeating_address32 = at.address32;
        const uint32_t count = repeat_count();
        if (count > steps_left()) {
            stop = CpuStop::step_budget;
            return false;
        }
        repeats_from = count;
        return true;
    }
    // The repetitions the last one made (the count it used up; REPE and
    // REPNE may end early), less the one step it was counted as.
    void count_repetitions() {
        if (!repeats_from) return;
        const uint32_t made = *repeats_from - repeat_count();
        repeats_from.reset();
        if (made > 1) spend(made - 1);
    }
    uint32_t repeat_count() const { return repeating_address32 ? emu->x86.R_ECX : emu->x86.R_CX; }
    static constexpr bool is_prefix(uint8_t byte) {
        switch (byte) {
            case 0x26:
            case 0x2E:
            case 0x36:
            case 0x3E:
            case 0x64:
            case 0x65:  // segments
            case 0x66:
            case 0x67:
            case 0xF0:
            case 0xF2:
            case 0xF3:
                return true;
            default:
                return false;
        }
    }

    // CLI and STI go into the trace as the PC's own cli() and sti() put
    // them, so that a transcript shows where code turns interrupts off.
    void trace_interrupt_flag(Trace& trace, uint16_t cs, uint16_t ip) const {
        const uint8_t opcode = pc.memory().read8(cs, ip);
        if (opcode == cli_opcode) trace.record(TraceKind::cli);
        if (opcode == sti_opcode) trace.record(TraceKind::sti);
    }

    // The built-in service of `vector`, reached by an INT or by a handler
    // that chained to it: it runs on the registers, and the flags it sets
    // go into the saved flags that the IRET at its entry puts back.
    bool serve(uint8_t vector) {
        Memory& memory = pc.memory();
        const uint16_t ss = emu->x86.R_SS;
        const auto flags_at = uint16_t(emu->x86.R_SP + saved_flags_from_sp);
        const uint16_t saved = memory.read16(ss, flags_at);
        Regs regs;
        store(regs);
        regs.if_ = (saved & flag_if) != 0;  // the caller's, as a call from C++ has it
        bool ok = false;
        const uint64_t stored_before = memory.video_stores();
        guarded([&] {
            pc.interrupt(vector, regs);
            ok = true;
        });
        // What the service put on the screen is what the BIOS's own
        // instructions would have spent their steps on: a step a byte.
        spend(memory.video_stores() - stored_before);
        if (!ok) return false;
        load_general(regs);
        const uint16_t returned = uint16_t((saved & ~(flag_cf | flag_zf)) |
                                           (regs.cf ? flag_cf : 0) | (regs.zf ? flag_zf : 0));
        memory.write16(ss, flags_at, returned);
        return true;
    }

    // --- memory by linear address (wrapping at 1 MiB) and ports
    uint32_t read(uint32_t address, int bytes) const {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= uint32_t{byte(address + uint32_t(i))} << (8 * i);
        return value;
    }
    void write(uint32_t address, int bytes, uint32_t value) {
        for (int i = 0; i < bytes; ++i) {
            const uint32_t at = (address + uint32_t(i)) & address_mask;
            pc.memory().write8(uint16_t(at >> 4), uint16_t(at & 0xF), uint8_t(value >> (8 * i)));
        }
    }
    uint8_t byte(uint32_t address) const {
        const uint32_t at = address & address_mask;
        return pc.memory().read8(uint16_t(at >> 4), uint16_t(at & 0xF));
    }
    // A word or doubleword port is its bytes at successive ports.
    uint32_t in(uint16_t port, int bytes) {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= uint32_t{pc.in(uint16_t(port + i))} << (8 * i);
        return value;
    }
    void out(uint16_t port, int bytes, uint32_t value) {
        for (int i = 0; i < bytes; ++i) pc.out(uint16_t(port + i), uint8_t(value >> (8 * i)));
    }

    // Pushes a word on SS:SP of `regs`.
    void push(Regs& regs, uint16_t word) {
        regs.sp = uint16_t(regs.sp - 2);
        pc.memory().write16(regs.ss, regs.sp, word);
    }

    // Runs from cs:ip with `regs` until a stop, at most `budget` instructions.
    CpuOutcome execute(Regs& regs, uint16_t cs, uint16_t ip, uint64_t budget) {
        if (running) throw std::logic_error("the processor is already running");
        running = true;
        stop.reset();
        failure = nullptr;
        repeats_from.reset();
        load(regs);
        x86emu_set_seg_register(emu, emu->x86.R_CS_SEL, cs);
        emu->x86.R_EIP = ip;
        emu->x86.mode = 0;
        const uint64_t start = emu->x86.R_TSC;
        emu->max_instr = start + budget;
        x86emu_run(emu, X86EMU_RUN_MAX_INSTR);
        running = false;

        CpuOutcome outcome;
        outcome.steps = emu->x86.R_TSC - start;
        // At the instruction that stopped it, or at the next one to run.
        const bool next = stop == CpuStop::returned || (!stop && !(emu->x86.mode & _MODE_HALTED));
        outcome.cs = next ? uint16_t(emu->x86.R_CS) : at_cs;
        outcome.ip = next ? uint16_t(emu->x86.R_IP) : at_ip;
        outcome.flags = uint16_t(emu->x86.R_FLG);
        outcome.exception = exception;
        store(regs);
        if (failure) std::rethrow_exception(failure);
        if (stop)
            outcome.stop = *stop;
        else if (emu->x86.mode & _MODE_HALTED)
            outcome.stop = CpuStop::halted;
        else
            outcome.stop = CpuStop::step_budget;
        return outcome;
    }

    Pc& pc;
    x86emu_t* emu;
    bool running = false;
    std::optional<CpuStop> stop;           // set by the callback that stopped the run
    uint8_t exception = 0;                 // the vector of the exception that stopped it
    uint16_t at_cs = 0, at_ip = 0;         // the instruction begun last
    std::exception_ptr failure;            // thrown by a service or device inside the run
    std::optional<uint32_t> repeats_from;  // the count of the string instruction begun last
    bool repeating_address32 = false;      // ... which is ECX, not CX
};

Cpu::Cpu(Pc& pc) : pc_(pc), run_(std::make_unique<Run>(pc)) {}

Cpu::~Cpu() = default;

CpuOutcome Cpu::call_far(Regs& regs, uint16_t segment, uint16_t offset,
                         std::span<const uint16_t> pushed) {
    for (const uint16_t word : pushed) run_->push(regs, word);
    run_->push(regs, return_segment);
    run_->push(regs, return_offset);
    return run_->execute(regs, segment, offset, step_budget_);
}

void Cpu::spend(uint64_t steps) {
    if (run_->running) run_->spend(steps);
}

CpuOutcome Cpu::interrupt(uint8_t vector, Regs& regs) {
    if (!pc_.is_hooked(vector)) {
        pc_.interrupt(vector, regs);
        return {.flags = flags_word(regs)};
    }
    // What INT does from code at the return address: the flags and the
    // return address pushed, IF and TF cleared, on through the vector.
    run_->push(regs, flags_word(regs));  // never with TF: Regs has none
    run_->push(regs, return_segment);
    run_->push(regs, return_offset);
    regs.if_ = false;
    const uint16_t ip = pc_.memory().read16(0, uint16_t(vector * 4));
    const uint16_t cs = pc_.memory().read16(0, uint16_t(vector * 4 + 2));
    return run_->execute(regs, cs, ip, step_budget_);
}

}  // namespace qbkit::platform
