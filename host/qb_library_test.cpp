// QuickBASIC's own routines through the host's CALL: ABSOLUTE's frame and
// its checks of what machine code hands back, INTERRUPT's registers and the
// argument lists the table accepts.
#include "host/qb_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/errors.h"
#include "host/frame.h"
#include "host/test_support.h"

namespace qbkit::host {
namespace {

constexpr uint16_t code_segment = 0x7000;

class QbLibrary : public ::testing::Test {
  protected:
    QbLibrary() : fx({&qb_library()}) {}

    // The machine code at 7000:0000 and DEF SEG there.
    void load_code(const std::vector<uint8_t>& bytes) {
        fx.pc().memory().write_bytes(code_segment, 0, bytes);
        fx.host().set_current_segment(code_segment);
    }
    // CALL ABSOLUTE(arguments..., 0): the routine at offset 0.
    CallResult absolute(std::vector<uint16_t> arguments) {
        arguments.push_back(fx.int_var(0));
        return fx.host().call("ABSOLUTE", arguments);
    }

    testing::CallFixture fx;
};

TEST_F(QbLibrary, AbsolutePushesTheArgumentsInOrderAndSeesBasicsBp) {
    // Stores [BP+8], [BP+6] and BP itself (as the routine found it) through
    // the pointers in the first and second arguments' variables.
    load_code({
        0x55,              // push bp
        0x8B, 0xEC,        // mov bp, sp
        0x8B, 0x5E, 0x08,  // mov bx, [bp+8]
        0x89, 0x1F,        // mov [bx], bx      first: its own address
        0x8B, 0x5E, 0x06,  // mov bx, [bp+6]
        0x8B, 0x46, 0x00,  // mov ax, [bp+0]    the BP it was called with
        0x89, 0x07,        // mov [bx], ax
        0x5D,              // pop bp
        0xCA, 0x04, 0x00,  // retf 4
    });
    const uint16_t first = fx.int_var(), second = fx.int_var();
    const uint16_t basic_bp = fx.pc().cpu().bp;
    const CallResult result = absolute({first, second});
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(uint16_t(fx.int_at(first)), first);
    EXPECT_EQ(uint16_t(fx.int_at(second)), basic_bp);
}

struct FaultCase {
    const char* name;
    std::vector<uint8_t> code;  // called with one argument
    const char* message;
};

// clang-format off
const FaultCase fault_cases[] = {
//   name             code                                        message
    {"unbalanced",    {0xCB},                                     "ABSOLUTE: the routine at 7000:0000 left the stack unbalanced: its return removed 0 bytes of arguments, the CALL passed 2 (RETF 2)"},
    {"took_too_many", {0xCA, 0x04, 0x00},                         "ABSOLUTE: the routine at 7000:0000 left the stack unbalanced: its return removed 4 bytes of arguments, the CALL passed 2 (RETF 2)"},
    {"si",            {0xBE, 0x34, 0x12, 0xCA, 0x02, 0x00},       "ABSOLUTE: the routine at 7000:0000 did not preserve SI"},
    {"di",            {0xBF, 0x34, 0x12, 0xCA, 0x02, 0x00},       "ABSOLUTE: the routine at 7000:0000 did not preserve DI"},
    {"bp",            {0xBD, 0x34, 0x12, 0xCA, 0x02, 0x00},       "ABSOLUTE: the routine at 7000:0000 did not preserve BP"},
    {"ds",            {0x0E, 0x1F, 0xCA, 0x02, 0x00},             "ABSOLUTE: the routine at 7000:0000 did not preserve DS"},
    {"direction",     {0xFD, 0xCA, 0x02, 0x00},                   "ABSOLUTE: the routine at 7000:0000 returned with the direction flag set"},
    {"interrupts",    {0xFA, 0xCA, 0x02, 0x00},                   "ABSOLUTE: the routine at 7000:0000 returned with interrupts disabled"},
    {"divide",        {0x31, 0xC9, 0xF7, 0xF1, 0xCA, 0x02, 0x00}, "ABSOLUTE: the routine at 7000:0000 made a divide error at 7000:0002"},
    {"halt",          {0xF4},                                     "ABSOLUTE: the routine at 7000:0000 halted at 7000:0000, with no interrupt to come"},
};
// clang-format on

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

class AbsoluteFaults : public QbLibrary, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(AbsoluteFaults, FailTheCallNamingAbsoluteAndLeaveBasicsRegistersAsTheyWere) {
    load_code(GetParam().code);
    const platform::Regs before = fx.pc().cpu();
    const CallResult result = absolute({fx.int_var()});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, GetParam().message);
    const platform::Regs& after = fx.pc().cpu();
    EXPECT_EQ(after.sp, before.sp);
    EXPECT_EQ(after.bp, before.bp);
    EXPECT_EQ(after.si, before.si);
    EXPECT_EQ(after.ds, before.ds);
    EXPECT_FALSE(after.df);
    EXPECT_TRUE(after.if_);
}

INSTANTIATE_TEST_SUITE_P(Cases, AbsoluteFaults, ::testing::ValuesIn(fault_cases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(QbLibrary, AbsoluteNeedsAtLeastTheOffsetAndOnlySingleValues) {
    const CallResult none = fx.host().call("ABSOLUTE", std::vector<uint16_t>{});
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.message,
              "Argument-count mismatch: ABSOLUTE takes at least 1 argument, this CALL passes 0");
    Arguments with_array;
    with_array.add_array(fx.host().array(fx.host().new_array(2, 4))).add(fx.int_var());
    const CallResult array = fx.host().call("ABSOLUTE", with_array);
    EXPECT_FALSE(array.ok);
    EXPECT_EQ(array.message,
              "Parameter type mismatch: argument 1 of ABSOLUTE is a single value; this CALL "
              "passes a whole array");
}

// A RegType or RegTypeX record of these words, made in the data segment.
uint16_t reg_type(Host& host, const std::vector<int16_t>& words) {
    const uint16_t record = host.allocate(uint16_t(2 * words.size()));
    for (size_t i = 0; i < words.size(); ++i) host.poke_int(uint16_t(record + 2 * i), words[i]);
    return record;
}

TEST_F(QbLibrary, InterruptTakesItsRecordsRegistersAndReturnsTheFlags) {
    // INT 21h 30h (DOS version) into the record it came from.
    const uint16_t regs = reg_type(fx.host(), {0x3000, 0, 0, 0, 0, 0, 0, 0});
    fx.call("INTERRUPT", {fx.int_var(0x21), regs, regs});
    EXPECT_EQ(fx.int_at(regs), 0x1E03);  // 3.30
    EXPECT_EQ(fx.int_at(regs + 14) & 1, 0);
}

TEST_F(QbLibrary, InterruptxGivesMinusOneSegmentsAsDgroupAndOthersAsTheyAre) {
    // INT 21h 35h gets a vector into ES:BX; 1Ah then 2Fh set and read the
    // transfer area, the first with DS = -1.
    const uint16_t buffer = fx.int_var();
    const uint16_t in = reg_type(fx.host(), {0x1A00, 0, 0, int16_t(buffer), 0, 0, 0, 0, -1, 0});
    const uint16_t out = reg_type(fx.host(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    fx.call("INTERRUPTX", {fx.int_var(0x21), in, out});
    const uint16_t get = reg_type(fx.host(), {0x2F00, 0, 0, 0, 0, 0, 0, 0, 0x1234, -1});
    fx.call("INTERRUPTX", {fx.int_var(0x21), get, out});
    EXPECT_EQ(uint16_t(fx.int_at(out + 2)), buffer);             // BX
    EXPECT_EQ(uint16_t(fx.int_at(out + 18)), Host::ds());        // ES
    EXPECT_EQ(uint16_t(fx.int_at(out + 16)), uint16_t(0x1234));  // DS as given
}

TEST_F(QbLibrary, AHookedHandlerThatFailsFailsTheInterruptNamingTheVector) {
    load_code({0x90, 0x0F, 0xFF});  // nop, then an invalid opcode
    fx.pc().memory().write16(0, 0x60 * 4, 0);
    fx.pc().memory().write16(0, 0x60 * 4 + 2, code_segment);
    const uint16_t regs = reg_type(fx.host(), {0, 0, 0, 0, 0, 0, 0, 0});
    const CallResult result =
        fx.host().call("INTERRUPT", std::vector<uint16_t>{fx.int_var(0x60), regs, regs});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message,
              "INTERRUPT: the handler of INT 60h met an invalid opcode at 7000:0001");
}

TEST_F(QbLibrary, AnInterruptNumberPastAByteIsAnIllegalFunctionCall) {
    const uint16_t regs = reg_type(fx.host(), {0, 0, 0, 0, 0, 0, 0, 0});
    try {
        (void)fx.host().call("INTERRUPT", std::vector<uint16_t>{fx.int_var(256), regs, regs});
        FAIL() << "no error";
    } catch (const BasicError& e) {
        EXPECT_EQ(e.code, basic_error::illegal_function_call);
    }
}

TEST_F(QbLibrary, Int86oldWantsIntegerArraysOfEightElements) {
    Arguments short_arrays;
    const uint16_t in = fx.host().new_array(2, 7), out = fx.host().new_array(2, 7);
    short_arrays.add(fx.int_var(0x21))
        .add_array(fx.host().array(in))
        .add_array(fx.host().array(out));
    try {
        (void)fx.host().call("INT86OLD", short_arrays);
        FAIL() << "no error";
    } catch (const BasicError& e) {
        EXPECT_EQ(e.code, basic_error::subscript_out_of_range);
    }
}

}  // namespace
}  // namespace qbkit::host
