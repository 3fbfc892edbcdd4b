// Loading libraries and CALL: lookup, the clash rule, refusals that leave
// memory alone, the argument area and its shapes, the register check, calls
// within a library, private data, COMMON blocks and the current segment.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "host/errors.h"
#include "host/frame.h"
#include "host/host.h"
#include "host/layout.h"
#include "platform/bda.h"
#include "platform/exit.h"

namespace qbkit::host {
namespace {

// What the last test routine saw.
struct Seen {
    std::vector<uint16_t> words;
    std::vector<uint16_t> addresses;  // of single arguments, by number
    uint16_t block = 0;
    bool elsewhere = false;  // otherlib's SHARED ran
    uint16_t sp = 0, bp = 0;
    uint16_t private_data = 0;
    ArrayDescriptor array;
    uint16_t array_copy = 0;
    int calls = 0;
};
Seen seen;

// The routine's argument words in CALL order, as they lie above BP + 6.
void record(Frame& f, int words) {
    seen.words.clear();
    for (int i = words - 1; i >= 0; --i)
        seen.words.push_back(f.memory().read16(f.ds(), uint16_t(f.regs().bp + 6 + 2 * i)));
    seen.sp = f.regs().sp;
    seen.bp = f.regs().bp;
    seen.private_data = f.private_data();
    ++seen.calls;
}

void ORDER(Frame& f) {
    record(f, 3);
}
void NOTHING(Frame& f) {
    record(f, 0);
}
void INTS(Frame& f) {
    record(f, 2);
    f.set_int(1, int16_t(f.get_int(0) * 2));
}
void TEXT(Frame& f) {
    record(f, 1);
    f.write_in_place(0, 1, "XYZ");
}
// An integer, then a whole array (words 1-5); ARRAY1ST the other way round.
void ARRAY(Frame& f) {
    record(f, 6);
    seen.array = f.get_array(1);
    seen.array_copy = f.array_argument(1);
    seen.addresses = {f.address(0)};
}
void ARRAY1ST(Frame& f) {
    record(f, 6);
    seen.array = f.get_array(0);
    seen.array_copy = f.array_argument(0);
    seen.addresses = {f.address(1)};
}
// (single, array, single, array, single): every single by its number.
void MIXED(Frame& f) {
    record(f, 13);
    seen.addresses = {f.address(0), f.address(2), f.address(4)};
    seen.array = f.get_array(3);
}
// Reads the arguments it names wrongly, one way each.
void PAST_END(Frame& f) {
    f.get_int(1);
}
void AS_SINGLE(Frame& f) {
    f.address(0);
}
void AS_ARRAY(Frame& f) {
    f.get_array(0);
}
// A byte-valued integer doubled into its low byte.
void LOWBYTE(Frame& f) {
    f.set_low_byte(0, uint8_t(f.get_low_byte(0) * 2));
}

// Calls within the library, as formlib's routines call one another.
void OUTER(Frame& f) {
    f.call("ORDER", {f.address(0), f.address(1), f.address(2)});
    seen.sp = f.regs().sp;
}
// SHARED is a name testlib shares with otherlib; OTHER is otherlib's only.
void CALLS_SHARED(Frame& f) {
    f.call("shared", {});
}
void ELSEWHERE(Frame&) {
    seen.elsewhere = true;
}
void CALLS_OTHER(Frame& f) {
    f.call("OTHER", {});
}
void CALLS_SHORT(Frame& f) {
    f.call("ORDER", {f.address(0)});
}
void CALLS_BAD(Frame& f) {
    f.call("BAD_SI", {f.address(0)});
}
// Passes an integer and a string of its own data to INTS and TEXT.
void CALLS_DATA(Frame& f) {
    constexpr DataField number = DataField::first(2), result = number.then(2);
    constexpr DataField descriptor = result.then(4), characters = descriptor.then(3);
    f.call("INTS", {f.data_int(number, 21), f.data(result)});
    f.call("TEXT", {f.data_string(descriptor, characters, "abcdef")});
}
// Finds the block /FEDVARS/ of 20 bytes and sets its 6th integer.
void FINDS_BLOCK(Frame& f) {
    const uint16_t block = f.host().common("FedVars", 20);
    f.host().poke_int(uint16_t(block + 10), 1);
    seen.block = block;
}
// Leaves the current segment changed, as the keyboard routines do.
void SETS_SEGMENT(Frame& f) {
    f.host().set_current_segment(platform::memory_map::bios_data_segment);
}
void EXITS(Frame&) {
    throw platform::ProgramExit{3, "bye"};
}
void FAILS(Frame&) {
    throw BasicError{basic_error::illegal_function_call};
}

// Routines that break the frame, one way each.
void BAD_SI(Frame& f) {
    f.regs().si ^= 1;
}
void BAD_DI(Frame& f) {
    f.regs().di += 2;
}
void BAD_BP(Frame& f) {
    f.memory().write16(f.ds(), f.regs().bp, 0x1234);  // over the saved BP
}
void BAD_DS(Frame& f) {
    f.regs().ds = 0xB800;
}
void BAD_SS(Frame& f) {
    f.regs().ss = 0;
}
void BAD_SP(Frame& f) {
    f.regs().sp -= 2;  // a push without its pop
}
void BAD_DF(Frame& f) {
    f.regs().df = true;
}
void BAD_IF(Frame& f) {
    f.pc().cli();
}
void BAD_RET(Frame& f) {
    f.memory().write16(f.ds(), uint16_t(f.regs().bp + 2), 0);
}

// clang-format off
//                                 name        arguments  entry         whole arrays
constexpr Routine test_routines[] = {
    {"ORDER",        3, ORDER},
    {"NOTHING",      0, NOTHING},
    {"INTS",         2, INTS},
    {"TEXT",         1, TEXT},
    {"ARRAY",        2, ARRAY,        whole_arrays(1)},
    {"ARRAY1ST",     2, ARRAY1ST,     whole_arrays(0)},
    {"MIXED",        5, MIXED,        whole_arrays(1, 3)},
    {"PAST_END",     1, PAST_END},
    {"AS_SINGLE",    1, AS_SINGLE,    whole_arrays(0)},
    {"AS_ARRAY",     1, AS_ARRAY},
    {"LOWBYTE",      1, LOWBYTE},
    {"OUTER",        3, OUTER},
    {"SHARED",       0, NOTHING},
    {"CALLS_SHARED", 0, CALLS_SHARED},
    {"CALLS_OTHER",  0, CALLS_OTHER},
    {"CALLS_SHORT",  1, CALLS_SHORT},
    {"CALLS_BAD",    1, CALLS_BAD},
    {"CALLS_DATA",   0, CALLS_DATA},
    {"FINDS_BLOCK",  0, FINDS_BLOCK},
    {"SETS_SEGMENT", 0, SETS_SEGMENT},
    {"EXITS",        0, EXITS},
    {"FAILS",        0, FAILS},
    {"BAD_SI",       1, BAD_SI},
    {"BAD_DI",       1, BAD_DI},
    {"BAD_BP",       1, BAD_BP},
    {"BAD_DS",       1, BAD_DS},
    {"BAD_SS",       1, BAD_SS},
    {"BAD_SP",       1, BAD_SP},
    {"BAD_DF",       1, BAD_DF},
    {"BAD_IF",       1, BAD_IF},
    {"BAD_RET",      1, BAD_RET},
};
constexpr Routine other_routines[] = {
    {"SAME",         1, NOTHING},
    {"OTHER",        0, NOTHING},
    {"SHARED",       0, ELSEWHERE},
};
constexpr Routine third_routines[] = {
    {"SAME",         0, NOTHING},
};
// clang-format on
const Library test_library{"testlib", test_routines, 16};
const Library other_library{"otherlib", other_routines, 6};
const Library third_library{"thirdlib", third_routines, 0};
const Library fourth_library{"fourthlib", third_routines, 0};
constexpr uint8_t image[] = {0x11, 0x22, 0x33};
const Library image_library{"imagelib", third_routines, 8, image};
const Library bad_image_library{"badimage", third_routines, 2, image};
constexpr Routine bad_shape_routines[] = {{"SHAPELESS", 2, NOTHING, whole_arrays(2)}};
const Library bad_shape_library{"badshape", bad_shape_routines, 0};

// The whole data segment and the registers, to prove a refusal touched nothing.
struct Snapshot {
    explicit Snapshot(platform::Pc& pc) : regs(pc.cpu()) {
        pc.memory().read_bytes(platform::memory_map::data_segment, 0, bytes);
    }
    bool operator==(const Snapshot& o) const {
        return bytes == o.bytes && regs.sp == o.regs.sp && regs.bp == o.regs.bp &&
               regs.si == o.regs.si && regs.di == o.regs.di && regs.ds == o.regs.ds &&
               regs.ss == o.regs.ss;
    }
    std::array<uint8_t, 0x10000> bytes{};
    platform::Regs regs;
};

// A CALL and the message it fails with.
struct RefusedCall {
    std::string_view name;
    Arguments arguments;
    std::string_view message;
};

class CallTest : public ::testing::Test {
  protected:
    CallTest() {
        host.load(test_library);
        seen = {};
    }
    CallResult call(std::string_view name, std::vector<uint16_t> words) {
        return host.call(name, words);
    }

    platform::Pc pc;
    Host host{pc};
};

TEST_F(CallTest, ArgumentsLieInCallOrderBelowTheReturnAddress) {
    const uint16_t sp_before = pc.cpu().sp;
    ASSERT_TRUE(call("ORDER", {0x1111, 0x2222, 0x3333}).ok);
    EXPECT_EQ(seen.words, (std::vector<uint16_t>{0x1111, 0x2222, 0x3333}));
    // push bp; mov bp, sp: BP = SP, then saved BP, IP, CS, last argument, ..., first.
    EXPECT_EQ(seen.bp, seen.sp);
    EXPECT_EQ(seen.sp, sp_before - 2 * 3 - 6);
    const platform::Memory& m = pc.memory();
    EXPECT_EQ(m.read16(host.ds(), uint16_t(seen.bp + 6)), 0x3333);
    EXPECT_EQ(m.read16(host.ds(), uint16_t(seen.bp + 10)), 0x1111);
    EXPECT_EQ(pc.cpu().sp, sp_before);  // the routine removed its words
}

TEST_F(CallTest, NamesAreFoundInAnyCase) {
    for (std::string_view name : {"order", "Order", "ORDER"})
        EXPECT_TRUE(call(name, {1, 2, 3}).ok) << name;
    EXPECT_EQ(seen.calls, 3);
    EXPECT_EQ(host.find("oRdEr"), &test_routines[0]);
    EXPECT_EQ(host.find("ORDERS"), nullptr);
}

// Names of every length the lookup reads its own way (under four bytes,
// under eight, past sixteen), names alike but for their middle bytes, and
// names apart only in bit 5 of a byte that is no letter: each reaches its
// own routine in any case, and nothing else reaches one.
TEST_F(CallTest, EachOfManyNamesReachesItsOwnRoutineInAnyCase) {
    std::vector<std::string> names;
    for (size_t length = 1; length <= 24; ++length) {
        std::string name;
        for (size_t i = 0; i < length; ++i) name += char('A' + (length + i) % 26);
        names.push_back(name);
    }
    for (char middle = 'A'; middle <= 'Z'; ++middle)
        names.push_back(std::string("LONGNAME_") + middle + "_LONGNAME");
    names.push_back("A@B");
    names.push_back("[1]");
    std::vector<Routine> routines;
    for (const std::string& name : names) routines.push_back({name, 0, NOTHING});
    const Library many_library{"manylib", routines, 0};
    host.load(many_library);

    const auto lower = [](std::string name) {
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return name;
    };
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(host.find(names[i]), &routines[i]) << names[i];
        EXPECT_EQ(host.find(lower(names[i])), &routines[i]) << names[i];
    }
    for (std::string_view absent : {"A`B", "{1}", "LONGNAME_1_LONGNAME", "LONGNAME__LONGNAME", ""})
        EXPECT_EQ(host.find(absent), nullptr) << absent;
    EXPECT_EQ(host.find("order"), &test_routines[0]);
}

TEST_F(CallTest, IntegerAndStringArgumentsThroughTheFrame) {
    const uint16_t in = host.allocate(2), out = host.allocate(2);
    host.poke_int(in, -21);
    ASSERT_TRUE(call("INTS", {in, out}).ok);
    EXPECT_EQ(host.peek_int(out), -42);

    const uint16_t text = host.new_string();
    host.assign(text, "abc");
    ASSERT_TRUE(call("TEXT", {text}).ok);
    EXPECT_EQ(host.string_value(text), "aXY");  // never past the length
}

TEST_F(CallTest, AWholeArrayArgumentIsACopyOfItsDescriptor) {
    const uint16_t d = host.new_array(2, 7, 1);
    const ArrayDescriptor a = host.array(d);
    for (const bool array_first : {false, true}) {
        Arguments arguments;
        if (!array_first) arguments.add(0x4444);
        arguments.add_array(a);
        if (array_first) arguments.add(0x4444);
        ASSERT_TRUE(host.call(array_first ? "ARRAY1ST" : "ARRAY", arguments).ok);
        EXPECT_EQ(seen.array.element0, a.element0);
        EXPECT_EQ(seen.array.count, 7);
        EXPECT_EQ(seen.array.lower_bound, 1);
        EXPECT_EQ(seen.words[array_first ? 5 : 0], 0x4444);
        // The single argument by its number, on either side of the array.
        EXPECT_EQ(seen.addresses, std::vector<uint16_t>{0x4444});
        for (uint16_t i = 0; i < array_descriptor_words; ++i)
            EXPECT_EQ(pc.memory().read16(host.ds(), uint16_t(seen.array_copy + 2 * i)),
                      pc.memory().read16(host.ds(), uint16_t(d + 2 * i)))
                << "word " << i << (array_first ? " of the first argument" : "");
    }
}

// A far array has a segment of its own beside the data segment; its
// descriptor, in the data segment, names it, and the element service reads
// the elements there. Freeing it gives the far memory back.
TEST_F(CallTest, AFarArrayLivesInASegmentOfItsOwn) {
    const uint32_t free_before = host.far_free();
    const uint16_t d = host.new_far_array(2, 30000, 0);
    const ArrayDescriptor a = host.array(d);
    EXPECT_NE(a.segment, host.ds());
    EXPECT_EQ(a.element0, 0);
    EXPECT_EQ(a.count, 30000);
    EXPECT_GE(free_before - host.far_free(), 60000u);
    pc.memory().write16(a.segment, 2 * 29999, uint16_t(-1234));
    EXPECT_EQ(host.element_int(d, 2 * 29999), -1234);
    EXPECT_THROW(host.element_int(d, 2 * 30000), BasicError);
    // Beyond 64 KiB no array is made.
    EXPECT_THROW(host.new_far_array(2, 40000, 0), BasicError);
    host.free_array(d);
    EXPECT_EQ(host.far_free(), free_before);
}

TEST_F(CallTest, ArgumentsAfterWholeArraysAreFoundByTheirNumber) {
    const ArrayDescriptor a = host.array(host.new_array(2, 3));
    const ArrayDescriptor b = host.array(host.new_array(4, 9));
    Arguments arguments;
    arguments.add(0x1001).add_array(a).add(0x1002).add_array(b).add(0x1003);
    EXPECT_EQ(arguments.words().size(), 13u);
    ASSERT_TRUE(host.call("MIXED", arguments).ok);
    EXPECT_EQ(seen.addresses, (std::vector<uint16_t>{0x1001, 0x1002, 0x1003}));
    EXPECT_EQ(seen.array.element0, b.element0);
    EXPECT_EQ(seen.array.count, 9);
}

TEST_F(CallTest, RefusalsNameTheRoutineAndTouchNothing) {
    const ArrayDescriptor a = host.array(host.new_array(2, 3));
    const RefusedCall cases[] = {
        {"order", {1, 2}, "Argument-count mismatch: ORDER takes 3 arguments, this CALL passes 2"},
        {"ORDER",
         {1, 2, 3, 4},
         "Argument-count mismatch: ORDER takes 3 arguments, this CALL passes 4"},
        {"TEXT", {}, "Argument-count mismatch: TEXT takes 1 argument, this CALL passes 0"},
        {"NOTHING", {7}, "Argument-count mismatch: NOTHING takes 0 arguments, this CALL passes 1"},
        {"ARRAY",
         {1, 2, 3, 4, 5, 6},
         "Argument-count mismatch: ARRAY takes 2 arguments, this CALL passes 6"},
        {"ARRAY",
         {1, 2},
         "Parameter type mismatch: argument 2 of ARRAY is a whole array, passed as name(); "
         "this CALL passes a single value"},
        {"ARRAY", Arguments().add_array(a).add(1),
         "Parameter type mismatch: argument 1 of ARRAY is a single value; "
         "this CALL passes a whole array"},
        {"ORDER", Arguments().add(1).add(2).add_array(a),
         "Parameter type mismatch: argument 3 of ORDER is a single value; "
         "this CALL passes a whole array"},
        {"qprnt", {1}, "Subprogram not defined: QPRNT (loaded libraries: testlib)"},
    };
    for (const auto& c : cases) {
        const Snapshot before(pc);
        const CallResult result = host.call(c.name, c.arguments);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        EXPECT_TRUE(Snapshot(pc) == before) << c.name;
    }
    EXPECT_EQ(seen.calls, 0);
    // The same refusals for a list of addresses alone.
    EXPECT_EQ(call("ARRAY", {1, 2}).message, cases[5].message);
}

TEST_F(CallTest, ARoutineThatReadsAnArgumentItDoesNotTakeFailsItsCall) {
    const ArrayDescriptor a = host.array(host.new_array(2, 3));
    const RefusedCall cases[] = {
        {"PAST_END", {0x100}, "PAST_END: reads argument 2 of 1"},
        {"AS_SINGLE", Arguments().add_array(a),
         "AS_SINGLE: reads argument 1 as a single value, which it is not"},
        {"AS_ARRAY", {0x100}, "AS_ARRAY: reads argument 1 as a whole array, which it is not"},
    };
    for (const auto& c : cases) {
        const uint16_t sp = pc.cpu().sp;
        const CallResult result = host.call(c.name, c.arguments);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(pc.cpu().sp, sp) << c.name;
    }
}

TEST_F(CallTest, AByteValuedIntegerIsReadAndWrittenInItsLowByteOnly) {
    const uint16_t n = host.allocate(2);
    host.poke_int(n, 0x7F21);
    ASSERT_TRUE(call("LOWBYTE", {n}).ok);
    EXPECT_EQ(uint16_t(host.peek_int(n)), 0x7F42);
    host.poke_int(n, int16_t(0xAB90));  // 90h doubled drops its carry
    ASSERT_TRUE(call("LOWBYTE", {n}).ok);
    EXPECT_EQ(uint16_t(host.peek_int(n)), 0xAB20);
}

TEST_F(CallTest, ACallThatWouldRunOffTheStackIsRefusedBeforeAnythingIsPushed) {
    // ORDER's frame: three argument words, the far return address and BP.
    constexpr uint16_t frame_bytes = 2 * 3 + 6;
    const struct {
        uint16_t room;  // bytes between SP and the lowest byte the stack may use
        bool ok;
    } cases[] = {{frame_bytes - 2, false}, {frame_bytes - 1, false}, {frame_bytes, true}};
    for (const auto& c : cases) {
        pc.cpu().sp = uint16_t(layout::default_stack_bottom + c.room);
        const Snapshot before(pc);
        const CallResult result = call("ORDER", {1, 2, 3});
        EXPECT_EQ(result.ok, c.ok) << c.room;
        if (c.ok) continue;
        EXPECT_EQ(result.message, "ORDER: out of stack space");
        EXPECT_TRUE(Snapshot(pc) == before) << c.room;
    }
    EXPECT_EQ(seen.calls, 1);
}

TEST_F(CallTest, BrokenFramesAreCaughtAndTheHostsRegistersPutBack) {
    const struct {
        std::string_view name;
        std::string_view message;
    } cases[] = {
        {"BAD_SI", "BAD_SI did not preserve SI"},
        {"BAD_DI", "BAD_DI did not preserve DI"},
        {"BAD_BP", "BAD_BP did not preserve BP"},
        {"BAD_DS", "BAD_DS did not preserve DS"},
        {"BAD_SS", "BAD_SS did not preserve SS"},
        {"BAD_SP", "BAD_SP did not preserve SP"},
        {"BAD_DF", "BAD_DF returned with the direction flag set"},
        {"BAD_IF", "BAD_IF returned with interrupts disabled"},
        {"BAD_RET", "BAD_RET overwrote its return address"},
    };
    pc.cpu().si = 0x5151;
    pc.cpu().di = 0x6262;
    for (const auto& c : cases) {
        const platform::Regs before = pc.cpu();
        const CallResult result = call(c.name, {0x100});
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.message, c.message);
        const platform::Regs& after = pc.cpu();
        EXPECT_EQ(after.sp, before.sp) << c.name;
        EXPECT_EQ(after.bp, before.bp) << c.name;
        EXPECT_EQ(after.si, before.si) << c.name;
        EXPECT_EQ(after.di, before.di) << c.name;
        EXPECT_EQ(after.ds, before.ds) << c.name;
        EXPECT_EQ(after.ss, before.ss) << c.name;
        EXPECT_FALSE(after.df) << c.name;
        EXPECT_TRUE(after.if_) << c.name;
    }
    EXPECT_TRUE(call("ORDER", {1, 2, 3}).ok);  // and the next call is clean
}

TEST_F(CallTest, RoutinesEnterWithDsAndSsOnTheDataSegmentAndDfClear) {
    pc.cpu().ds = 0xB800;  // left there by some service between calls
    pc.cpu().df = true;
    ASSERT_TRUE(call("ORDER", {1, 2, 3}).ok);
    EXPECT_EQ(pc.cpu().ds, host.ds());
    EXPECT_EQ(pc.cpu().ss, host.ds());
    EXPECT_FALSE(pc.cpu().df);
}

TEST_F(CallTest, CallsWithinALibraryNestWithTheSameFrame) {
    const uint16_t sp_before = pc.cpu().sp;
    ASSERT_TRUE(call("OUTER", {5, 6, 7}).ok);
    EXPECT_EQ(seen.words, (std::vector<uint16_t>{5, 6, 7}));
    EXPECT_EQ(seen.bp, sp_before - 2 * (2 * 3 + 6));  // the inner frame lies below the outer
    EXPECT_EQ(pc.cpu().sp, sp_before);
}

TEST_F(CallTest, ACallWithinALibraryReachesItsOwnRoutineWhateverElseIsLoaded) {
    host.load(other_library);
    host.choose("SHARED", "otherlib");  // what a CALL from BASIC reaches
    ASSERT_TRUE(call("SHARED", {}).ok);
    EXPECT_TRUE(seen.elsewhere);
    seen = {};
    ASSERT_TRUE(call("CALLS_SHARED", {}).ok);
    EXPECT_FALSE(seen.elsewhere);
    EXPECT_EQ(seen.calls, 1);  // testlib's SHARED
}

TEST_F(CallTest, ARefusedCallWithinALibraryFailsTheCallFromBasic) {
    host.load(other_library);
    pc.cpu().si = 0x5151;
    const RefusedCall cases[] = {
        {"CALLS_OTHER", {}, "CALLS_OTHER: OTHER is not a routine of testlib"},
        {"CALLS_SHORT",
         {1},
         "CALLS_SHORT: Argument-count mismatch: ORDER takes 3 arguments, this CALL passes 1"},
        {"CALLS_BAD", {1}, "CALLS_BAD: BAD_SI did not preserve SI"},
    };
    for (const auto& c : cases) {
        const platform::Regs before = pc.cpu();
        const CallResult result = host.call(c.name, c.arguments);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(pc.cpu().sp, before.sp) << c.name;
        EXPECT_EQ(pc.cpu().bp, before.bp) << c.name;
        EXPECT_EQ(pc.cpu().si, before.si) << c.name;
    }
}

TEST_F(CallTest, ACallWithinALibraryPassesArgumentsInTheLibrarysData) {
    ASSERT_TRUE(call("CALLS_DATA", {}).ok);
    const uint16_t data = host.private_data("testlib");
    EXPECT_EQ(host.peek_int(data), 21);
    EXPECT_EQ(host.peek_int(uint16_t(data + 2)), 42);  // INTS doubled it
    // The string was cut to its three characters' room; TEXT wrote from the second.
    EXPECT_EQ(host.string_value(uint16_t(data + 4)), "aXY");
    EXPECT_EQ(host.descriptor(uint16_t(data + 4)).offset, data + 8);
}

TEST_F(CallTest, ExceptionsPassThroughWithTheStackPutBack) {
    const uint16_t sp_before = pc.cpu().sp;
    EXPECT_THROW(call("EXITS", {}), platform::ProgramExit);
    EXPECT_EQ(pc.cpu().sp, sp_before);
    EXPECT_THROW(call("FAILS", {}), BasicError);
    EXPECT_EQ(pc.cpu().sp, sp_before);
}

TEST_F(CallTest, PrivateDataIsPlacedZeroedAndSeenByItsOwnRoutines) {
    host.load(other_library);
    const uint16_t mine = host.private_data("TESTLIB");
    const uint16_t other = host.private_data("otherlib");
    EXPECT_NE(mine, 0);
    EXPECT_TRUE(other >= mine + 16 || other + 6 <= mine);
    for (uint16_t i = 0; i < 16; ++i) EXPECT_EQ(host.peek(uint16_t(mine + i)), 0);
    ASSERT_TRUE(call("NOTHING", {}).ok);
    EXPECT_EQ(seen.private_data, mine);
    ASSERT_TRUE(call("OTHER", {}).ok);
    EXPECT_EQ(seen.private_data, other);
    host.load(test_library);  // a second load changes nothing
    EXPECT_EQ(host.private_data("testlib"), mine);
}

TEST_F(CallTest, PrivateDataStartsAsTheLibrarysInitialImage) {
    host.load(image_library);
    const uint16_t data = host.private_data("imagelib");
    const uint8_t expected[8] = {0x11, 0x22, 0x33, 0, 0, 0, 0, 0};
    for (uint16_t i = 0; i < 8; ++i) EXPECT_EQ(host.peek(uint16_t(data + i)), expected[i]) << i;
    EXPECT_THROW(host.load(bad_image_library), std::logic_error);
}

TEST_F(CallTest, ATableThatMarksAWholeArrayPastTheLastArgumentIsNotLoaded) {
    EXPECT_THROW(host.load(bad_shape_library), std::logic_error);
    EXPECT_EQ(host.find("SHAPELESS"), nullptr);
}

TEST_F(CallTest, ACommonBlockIsFoundByNameWithItsSizeChecked) {
    const uint16_t block = host.allocate(20);
    host.register_common("FEDVARS", block, 20);
    ASSERT_TRUE(call("FINDS_BLOCK", {}).ok);
    EXPECT_EQ(seen.block, block);
    EXPECT_EQ(host.peek_int(uint16_t(block + 10)), 1);

    host.register_common("fedvars", block, 18);
    host.poke_int(uint16_t(block + 10), 0);
    const CallResult result = call("FINDS_BLOCK", {});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(host.peek_int(uint16_t(block + 10)), 0);
    EXPECT_EQ(result.message,
              "FINDS_BLOCK: COMMON block /FEDVARS/ takes 18 bytes in this program; 20 are "
              "expected");
}

TEST_F(CallTest, AProgramWithoutTheBlockGetsAZeroedOneOfItsOwn) {
    ASSERT_TRUE(call("FINDS_BLOCK", {}).ok);
    const uint16_t block = seen.block;
    EXPECT_NE(block, 0);
    for (uint16_t i = 0; i < 20; ++i)
        EXPECT_EQ(host.peek(uint16_t(block + i)), i == 10 ? 1 : 0) << i;
    ASSERT_TRUE(call("FINDS_BLOCK", {}).ok);
    EXPECT_EQ(seen.block, block);  // the same block, kept
}

TEST_F(CallTest, TheCurrentSegmentIsTheDataSegmentUntilARoutineSetsIt) {
    EXPECT_EQ(host.current_segment(), host.ds());
    ASSERT_TRUE(call("SETS_SEGMENT", {}).ok);
    EXPECT_EQ(host.current_segment(), platform::memory_map::bios_data_segment);
}

TEST_F(CallTest, ANameTwoLibrariesExportIsRefusedUntilChosen) {
    host.load(other_library);
    host.load(third_library);
    const Snapshot before(pc);
    const CallResult clash = call("same", {});
    EXPECT_FALSE(clash.ok);
    EXPECT_EQ(clash.message,
              "SAME is a routine of both otherlib and thirdlib: choose the library with "
              "-l otherlib or -l thirdlib");
    EXPECT_TRUE(Snapshot(pc) == before);
    EXPECT_EQ(host.find("SAME"), nullptr);

    host.choose("Same", "THIRDLIB");
    EXPECT_EQ(host.find("same"), &third_routines[0]);
    EXPECT_TRUE(call("SAME", {}).ok);
    host.choose("SAME", "otherlib");
    EXPECT_FALSE(call("SAME", {}).ok);  // otherlib's SAME takes one argument
    EXPECT_TRUE(call("SAME", {0}).ok);
}

TEST_F(CallTest, AClashOfThreeLibrariesNamesThemAll) {
    host.load(other_library);
    host.load(third_library);
    host.load(fourth_library);
    EXPECT_EQ(call("SAME", {}).message,
              "SAME is a routine of otherlib, thirdlib and fourthlib: choose the library with "
              "-l otherlib or -l thirdlib or -l fourthlib");
}

TEST_F(CallTest, AChoiceMadeBeforeLoadingHolds) {
    host.choose("SAME", "thirdlib");
    host.load(other_library);
    host.load(third_library);
    EXPECT_EQ(host.find("SAME"), &third_routines[0]);
}

}  // namespace
}  // namespace qbkit::host
