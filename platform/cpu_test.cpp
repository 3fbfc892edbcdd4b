// The real-mode processor: far calls and their frames, INT n through the
// vector table into the built-in services or hooked code, ports, and the
// ways a run ends.
#include "platform/cpu.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bda.h"
#include "platform/exit.h"
#include "platform/interrupts.h"
#include "platform/pc.h"
#include "platform/trace.h"

namespace qbkit::platform {
namespace {

constexpr uint16_t code_segment = 0x2000;
constexpr uint16_t stack_segment = 0x3000;
constexpr uint16_t stack_top = 0x0800;

// A PC on the virtual clock, machine code at code_segment:0, registers for a
// run with DS = ES = SS = stack_segment.
class CpuTest : public testing::Test {
  protected:
    static PcConfig virtual_clock() {
        PcConfig config;
        config.clock = ClockSource::virtual_clock;
        config.clock_start = {1991, 7, 4, 9, 30, 0, 0};  // a Thursday
        return config;
    }

    CpuTest() : pc(virtual_clock()) {
        regs.ds = regs.es = regs.ss = stack_segment;
        regs.sp = stack_top;
    }

    void load_code(uint16_t offset, const std::vector<uint8_t>& bytes) {
        pc.memory().write_bytes(code_segment, offset, bytes);
    }
    void point_vector(uint8_t vector, uint16_t segment, uint16_t offset) {
        pc.memory().write16(0, uint16_t(vector * 4), offset);
        pc.memory().write16(0, uint16_t(vector * 4 + 2), segment);
    }
    CpuOutcome call(const std::vector<uint8_t>& bytes, std::vector<uint16_t> pushed = {}) {
        load_code(0, bytes);
        return pc.processor().call_far(regs, code_segment, 0, pushed);
    }

    Pc pc;
    Regs regs;
};

TEST_F(CpuTest, AddsItsFirstArgumentIntoItsSecondThroughTheFrameAndReturnsWithRetfN) {
    constexpr uint16_t first = 0x0100, second = 0x0102;
    pc.memory().write16(stack_segment, first, 1200);
    pc.memory().write16(stack_segment, second, 34);
    const CpuOutcome out = call(
        {
            0x55,              // push bp
            0x89, 0xE5,        // mov bp, sp
            0x8B, 0x5E, 0x08,  // mov bx, [bp+8]   the first argument's address
            0x8B, 0x07,        // mov ax, [bx]
            0x8B, 0x5E, 0x06,  // mov bx, [bp+6]   the second's
            0x01, 0x07,        // add [bx], ax
            0x5D,              // pop bp
            0xCA, 0x04, 0x00,  // retf 4
        },
        {first, second});
    EXPECT_EQ(out.stop, CpuStop::returned);
    EXPECT_EQ(pc.memory().read16(stack_segment, second), 1234);
    EXPECT_EQ(pc.memory().read16(stack_segment, first), 1200);
    EXPECT_EQ(regs.sp, stack_top);  // RETF 4 took the two words
    EXPECT_EQ(out.steps, 8u);
}

TEST_F(CpuTest, LeavesTheStackAsTheCodeLeftItWhenItsRetfTakesTooFew) {
    const CpuOutcome out = call({0xCB}, {1, 2});  // retf, leaving both words
    EXPECT_EQ(out.stop, CpuStop::returned);
    EXPECT_EQ(regs.sp, stack_top - 4);
}

TEST_F(CpuTest, TeletypeThroughInt10hWritesAtTheBiosCursor) {
    BiosData(pc.memory()).set_cursor_position(0, 0x0305);  // row 3, column 5
    const CpuOutcome out = call({
        0xB4, 0x0E,  // mov ah, 0Eh
        0xB0, 'Q',   // mov al, 'Q'
        0x30, 0xFF,  // xor bh, bh
        0xCD, 0x10,  // int 10h
        0xCB,        // retf
    });
    EXPECT_EQ(out.stop, CpuStop::returned);
    EXPECT_EQ(pc.memory().read8(video::colour_segment, (3 * 80 + 5) * 2), 'Q');
    EXPECT_EQ(BiosDataView(pc.memory()).cursor_position(0), 0x0306);
}

TEST_F(CpuTest, InReadsThePortThePcAnswersOutWritesItAndCliStiAreTraced) {
    Trace trace;
    pc.set_trace(&trace);
    const CpuOutcome out = call({
        0xFA,        // cli
        0xE4, 0x61,  // in al, 61h
        0x88, 0xC4,  // mov ah, al
        0x0C, 0x03,  // or al, 3
        0xE6, 0x61,  // out 61h, al
        0xFB,        // sti
        0xCB,        // retf
    });
    pc.set_trace(nullptr);
    EXPECT_EQ(out.stop, CpuStop::returned);
    const uint8_t read = regs.ah();  // what the PC answered, in the trace
    const std::vector<TraceEvent> expected = {
        {TraceKind::cli},
        {TraceKind::port_read, port::system_b, read},
        {TraceKind::port_write, port::system_b, uint16_t(read | 0x03)},
        {TraceKind::sti},
    };
    EXPECT_EQ(trace.events(), expected);
}

TEST_F(CpuTest, DosDateThroughInt21hSetsTheRegistersTheCodeReads) {
    const CpuOutcome out = call({
        0xB4, 0x2A,  // mov ah, 2Ah
        0xCD, 0x21,  // int 21h
        0xCB,        // retf
    });
    EXPECT_EQ(out.stop, CpuStop::returned);
    EXPECT_EQ(regs.cx, 1991);
    EXPECT_EQ(regs.dh(), 7);
    EXPECT_EQ(regs.dl(), 4);
    EXPECT_EQ(regs.al(), 4);  // Thursday
}

TEST_F(CpuTest, TheCarryADosServiceSetsSurvivesTheIretAtItsEntry) {
    constexpr uint16_t name_at = 0x0200;
    const std::vector<uint8_t> name = {'N', 'O', 'S', 'U', 'C', 'H', '.', 'X', 0};
    pc.memory().write_bytes(stack_segment, name_at, name);
    regs.dx = name_at;
    const CpuOutcome out = call({
        0xB8, 0x00, 0x3D,  // mov ax, 3D00h   open for reading
        0xF8,              // clc
        0xCD, 0x21,        // int 21h
        0xCB,              // retf
    });
    EXPECT_EQ(out.stop, CpuStop::returned);
    EXPECT_TRUE(regs.cf);
    EXPECT_EQ(regs.ax, 2);  // file not found
}

TEST_F(CpuTest, AHookedVectorRunsTheProgramsHandlerWhichMayChainToTheService) {
    // At 2000:0100: count the call in [0300h], then jump on to the built-in
    // INT 21h entry, whose service and IRET finish the call.
    const uint16_t old_offset = pc.memory().read16(0, 0x21 * 4);
    const uint16_t old_segment = pc.memory().read16(0, 0x21 * 4 + 2);
    load_code(0x0100, {
                          0xFF, 0x06, 0x00, 0x03,  // inc word [0300h]
                          0xEA, uint8_t(old_offset), uint8_t(old_offset >> 8), uint8_t(old_segment),
                          uint8_t(old_segment >> 8),  // jmp far old
                      });
    point_vector(0x21, code_segment, 0x0100);
    EXPECT_TRUE(pc.is_hooked(0x21));
    regs.ds = code_segment;  // for the counter
    regs.ax = 0x2A00;
    const CpuOutcome out = pc.processor().interrupt(0x21, regs);
    EXPECT_EQ(out.stop, CpuStop::returned);
    EXPECT_EQ(pc.memory().read16(code_segment, 0x0300), 1);
    EXPECT_EQ(regs.cx, 1991);
    EXPECT_EQ(regs.sp, stack_top);
}

TEST_F(CpuTest, AnInterruptOfAVectorNobodyHookedGoesStraightToTheService) {
    EXPECT_FALSE(pc.is_hooked(0x21));
    regs.ax = 0x2A00;
    const CpuOutcome out = pc.processor().interrupt(0x21, regs);
    EXPECT_EQ(out.stop, CpuStop::returned);
    EXPECT_EQ(out.steps, 0u);
    EXPECT_EQ(regs.cx, 1991);
    EXPECT_EQ(out.flags & 1, 0);
}

TEST_F(CpuTest, AHandlerOfItsOwnAnswersAnInterruptFromOutside) {
    load_code(0x0100, {
                          0x40,              // inc ax
                          0xF9,              // stc
                          0xCA, 0x02, 0x00,  // retf 2: the flags of the handler
                      });
    point_vector(0x60, code_segment, 0x0100);
    regs.ax = 41;
    const CpuOutcome out = pc.processor().interrupt(0x60, regs);
    EXPECT_EQ(out.stop, CpuStop::returned);
    EXPECT_EQ(regs.ax, 42);
    EXPECT_TRUE(regs.cf);
    EXPECT_EQ(out.flags & 1, 1);
    EXPECT_EQ(regs.sp, stack_top);
}

struct StopCase {
    const char* name;
    std::vector<uint8_t> code;
    CpuStop stop;
    uint16_t ip;  // of the instruction it stopped at
};

// clang-format off
const StopCase stop_cases[] = {
//   name              code                                     stop                     ip
    {"runaway",        {0x90, 0xEB, 0xFE},                      CpuStop::step_budget,    1},
    {"invalid_opcode", {0x90, 0x0F, 0xFF, 0xCB},                CpuStop::invalid_opcode, 1},
    {"divide_error",   {0x31, 0xC9, 0xF7, 0xF1, 0xCB},          CpuStop::divide_error,   2},
    {"halt",           {0x90, 0xF4, 0xCB},                      CpuStop::halted,         1},
    // Divides that the emulation would leave to the host, which traps on them.
    {"aam_zero",       {0x90, 0xD4, 0x00, 0xCB},                CpuStop::divide_error,   1},
    {"idiv_least",     {0xBA, 0x00, 0x80, 0x31, 0xC0, 0xB9, 0xFF, 0xFF,
                        0xF7, 0xF9, 0xCB},                      CpuStop::divide_error,   8},
    {"idiv32_least",   {0x66, 0xBA, 0x00, 0x00, 0x00, 0x80, 0x66, 0x31, 0xC0,
                        0x66, 0xB9, 0xFF, 0xFF, 0xFF, 0xFF,
                        0x2E, 0x66, 0xF7, 0xF9, 0xCB},          CpuStop::divide_error,   15},
};
// clang-format on

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class CpuStops : public CpuTest, public testing::WithParamInterface<StopCase> {};

TEST_P(CpuStops, EndsTheRunAndSaysWhereItStopped) {
    constexpr uint64_t budget = 1000;
    pc.processor().set_step_budget(budget);
    const CpuOutcome out = call(GetParam().code);
    EXPECT_EQ(out.stop, GetParam().stop);
    EXPECT_EQ(out.cs, code_segment);
    EXPECT_EQ(out.ip, GetParam().ip);
    if (GetParam().stop == CpuStop::step_budget) {
        EXPECT_EQ(out.steps, budget);
    }
    // The processor runs again afterwards.
    EXPECT_EQ(call({0xCB}).stop, CpuStop::returned);
}

INSTANTIATE_TEST_SUITE_P(Cases, CpuStops, testing::ValuesIn(stop_cases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(CpuTest, DividesThatFitRunAsTheyDo) {
    // IDIV of -32767 by -1 as 32 / 16 bits fits; AAM 10 splits 57 into 5, 7.
    const CpuOutcome out = call({
        0xBA, 0xFF, 0xFF,  // mov dx, FFFFh
        0xB8, 0x01, 0x80,  // mov ax, 8001h   DX:AX = -32767
        0xB9, 0xFF, 0xFF,  // mov cx, -1
        0xF7, 0xF9,        // idiv cx
        0x89, 0xC3,        // mov bx, ax
        0xB0, 0x39,        // mov al, 57
        0xD4, 0x0A,        // aam
        0xCB,              // retf
    });
    EXPECT_EQ(out.stop, CpuStop::returned);
    EXPECT_EQ(regs.bx, 32767);
    EXPECT_EQ(regs.ax, 0x0507);
}

// A repeated string instruction counts a step for each repetition it made,
// and one whose count the budget cannot pay stops the run before it starts.
struct RepeatCase {
    const char* name;
    std::vector<uint8_t> code;
    CpuStop stop;
    uint64_t steps;
    uint16_t ip;  // where it stopped, when it did not return
};

// clang-format off
const RepeatCase repeat_cases[] = {
//   name                 code                                        stop                   steps  ip
    // mov cx, 500; xor di, di; rep stosb; retf
    {"rep_stosb",         {0xB9, 0xF4, 0x01, 0x31, 0xFF, 0xF3, 0xAA,
                           0xCB},                                     CpuStop::returned,     503,   0},
    // mov al, 'X'; mov cx, 500; xor di, di; repne scasb; retf: finds the X at ES:0005
    {"repne_scasb_finds", {0xB0, 'X', 0xB9, 0xF4, 0x01, 0x31, 0xFF,
                           0xF2, 0xAE, 0xCB},                         CpuStop::returned,     10,    0},
    // mov cx, 0FFFFh; xor di, di; rep stosb: more than the budget
    {"rep_beyond_budget", {0xB9, 0xFF, 0xFF, 0x31, 0xFF, 0xF3, 0xAA,
                           0xCB},                                     CpuStop::step_budget,  2,     5},
    // mov ecx, 0FFFFFFFFh; xor di, di; a32 rep stosb: four billion, never begun
    {"rep_ecx_beyond",    {0x66, 0xB9, 0xFF, 0xFF, 0xFF, 0xFF, 0x31, 0xFF,
                           0x67, 0xF3, 0xAA, 0xCB},                   CpuStop::step_budget,  2,     8},
};
// clang-format on

void PrintTo(const RepeatCase& c, std::ostream* out) {
    *out << c.name;
}

class CpuRepeats : public CpuTest, public testing::WithParamInterface<RepeatCase> {};

TEST_P(CpuRepeats, CountEachRepetitionAsAStep) {
    constexpr uint64_t budget = 1000;
    constexpr uint16_t found_at = 5;
    pc.memory().write8(stack_segment, found_at, 'X');
    pc.processor().set_step_budget(budget);
    const CpuOutcome out = call(GetParam().code);
    EXPECT_EQ(out.stop, GetParam().stop);
    EXPECT_EQ(out.steps, GetParam().steps);
    if (GetParam().stop == CpuStop::step_budget) {
        EXPECT_EQ(out.cs, code_segment);
        EXPECT_EQ(out.ip, GetParam().ip);
        EXPECT_EQ(pc.memory().read8(stack_segment, 0), 0);  // nothing stored
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CpuRepeats, testing::ValuesIn(repeat_cases),
                         [](const auto& test) { return std::string(test.param.name); });

// A service reached from the code counts a step for each byte it stored
// into video memory: a loop of INT 21h 09h over a string of 65,535 NULs
// (no "$" ends it) stops after its first call, not after thousands of them,
// each printing 819 lines and scrolling the screen for each.
TEST_F(CpuTest, AServiceCountsTheBytesItStoredOnScreenAsSteps) {
    constexpr uint64_t budget = 20'000;
    constexpr uint64_t lines_of_one_call = 0xFFFF / 80 + 1;
    pc.processor().set_step_budget(budget);
    regs.dx = 0;  // DS:DX: the zeroed stack segment
    const uint64_t scrolls_before = pc.memory().scrolls();
    const CpuOutcome out = call({
        0xB4, 0x09,  // mov ah, 09h
        0xCD, 0x21,  // int 21h
        0xEB, 0xFA,  // jmp short 0
    });
    EXPECT_EQ(out.stop, CpuStop::step_budget);
    EXPECT_GT(out.steps, budget);  // the call that used the budget up is counted whole
    EXPECT_LE(pc.memory().scrolls() - scrolls_before, lines_of_one_call);
}

// So does a round of a service's loop over a count the code set: INT 10h
// 1017h reading 65,535 DAC registers.
TEST_F(CpuTest, AServiceCountsTheRoundsOfItsLoopAsSteps) {
    constexpr uint64_t budget = 1000;
    constexpr uint16_t buffer_segment = 0x5000;
    pc.processor().set_step_budget(budget);
    regs.es = buffer_segment;
    const CpuOutcome out = call({
        0xB8, 0x17, 0x10,  // mov ax, 1017h
        0x31, 0xDB,        // xor bx, bx
        0xB9, 0xFF, 0xFF,  // mov cx, 0FFFFh
        0x31, 0xD2,        // xor dx, dx
        0xCD, 0x10,        // int 10h
        0xCB,              // retf
    });
    EXPECT_EQ(out.stop, CpuStop::step_budget);
    EXPECT_GT(out.steps, 0xFFFFu);
}

TEST_F(CpuTest, AServiceThatEndsTheProgramEndsTheRunAndThrowsOnAfterIt) {
    // INT 16h 00h waits for a key the silent frontend never gives.
    EXPECT_THROW(call({0x30, 0xE4, 0xCD, 0x16, 0xCB}), ProgramExit);
    EXPECT_EQ(call({0xCB}).stop, CpuStop::returned);
}

TEST_F(CpuTest, ServiceEntriesAreTheVectorsOwnAndTheEmsDriversOnly) {
    EXPECT_EQ(pc.service_at(memory_map::bios_rom_segment, memory_map::vector_entries + 0x33), 0x33);
    EXPECT_EQ(pc.service_at(0xFFF0, 0x0000), 0x00);  // F000:FF00 by another name
    EXPECT_EQ(pc.service_at(memory_map::bios_rom_segment, memory_map::vector_entries - 1),
              std::nullopt);
    EXPECT_EQ(pc.service_at(memory_map::ems_driver_segment, 0x12), std::nullopt);  // no EMS
}

TEST(CpuFlags, AFlagsWordCarriesTheFourFlagsOfRegsAndBitOne) {
    Regs r;
    r.cf = true, r.zf = false, r.if_ = true, r.df = true;
    EXPECT_EQ(flags_word(r), 0x0001 | 0x0002 | 0x0200 | 0x0400);
    Regs back;
    set_flags(back, 0x0040);
    EXPECT_FALSE(back.cf);
    EXPECT_TRUE(back.zf);
    EXPECT_FALSE(back.if_);
    EXPECT_FALSE(back.df);
}

}  // namespace
}  // namespace qbkit::platform
