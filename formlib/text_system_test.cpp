#include <filesystem>
#include <string>
#include <string_view>

#include "formlib/test_support.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/trace.h"
#include "platform/trace_matcher.h"

namespace qbkit::formlib {
namespace {

class TextSystemTest : public testing::FormlibTest {
  protected:
    explicit TextSystemTest(void (*adjust)(platform::PcConfig&) = nullptr) : FormlibTest(adjust) {}

    // The string after `routine` changed it in place; its length stays.
    std::string changed(const char* routine, std::string_view text) {
        const uint16_t s = string_var(text);
        const host::StringDescriptor before = host.descriptor(s);
        call(routine, {s});
        const host::StringDescriptor after = host.descriptor(s);
        EXPECT_EQ(after.length, before.length);
        EXPECT_EQ(after.offset, before.offset);
        return string_at(s);
    }
    int16_t exist(std::string_view name) {
        const uint16_t found = int_var(99);
        call("EXIST", {string_var(name), found});
        return int_at(found);
    }
    int16_t one(const char* routine) {
        const uint16_t value = int_var(-99);
        call(routine, {value});
        return int_at(value);
    }
};

// --- case

TEST_F(TextSystemTest, UcaseAndLcaseChangeOnlyTheAsciiLetters) {
    // clang-format off
    struct Case { std::string_view text, upper, lower; };
    const Case cases[] = {
        {"abc-xyz 12",       "ABC-XYZ 12",       "abc-xyz 12"},
        {"@AZ[`az{",         "@AZ[`AZ{",         "@az[`az{"},   // the neighbours of the letters
        {"\x82t\xE9 \x8E",   "\x82T\xE9 \x8E",   "\x82t\xE9 \x8E"},  // accented letters stay
        {"",                 "",                 ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(changed("UCASE", c.text), c.upper) << c.text;
        EXPECT_EQ(changed("LCASE", c.text), c.lower) << c.text;
    }
    EXPECT_EQ(changed("LCASE", changed("UCASE", "abc-xyz 12")), "abc-xyz 12");
}

TEST_F(TextSystemTest, PcaseCapitalisesAfterEachBlank) {
    // clang-format off
    struct Case { std::string_view text, result; };
    const Case cases[] = {
        {"hello world",        "Hello World"},
        {"mIXED case",         "MIXED Case"},     // nothing is lowered
        {"hello  world",       "Hello  world"},   // two blanks: the second is the one capitalised
        {"hello   world",      "Hello   World"},  // three: the word is capitalised again
        {"end ",               "End "},           // a last blank has nothing after it
        {"a b c",              "A B C"},
        {"x",                  "X"},
        {"",                   ""},
        {" lead",              " lead"},          // the first character is not looked at as a blank
        {"1st and 2nd",        "1st And 2nd"},
        {"tab\there",          "Tab\there"},      // the blank is the only separator
        {"o \x82t\xE9",        "O \x82t\xE9"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(changed("PCASE", c.text), c.result) << c.text;
}

// --- EXIST

TEST_F(TextSystemTest, ExistOpensAndClosesTheFile) {
    folder.write("DATA.TXT", "x");
    std::filesystem::create_directory(folder.path() / "SUB");
    // clang-format off
    struct Case { std::string_view name; int16_t found; };
    const Case cases[] = {
        {"DATA.TXT",           -1},
        {"data.txt",           -1},
        {"C:\\DATA.TXT",       -1},
        {"MISSING.TXT",         0},
        {"SUB",                 0},   // a directory
        {"*.TXT",               0},   // wildcards
        {"Q:\\DATA.TXT",        0},   // no such drive
        {"NUL",                -1},   // a device opens too
        {"",                    0},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(exist(c.name), c.found) << c.name;
}

TEST_F(TextSystemTest, ExistLeavesNoHandleOpen) {
    folder.write("DATA.TXT", "x");
    platform::Trace trace;
    pc.set_trace(&trace);
    EXPECT_EQ(exist("DATA.TXT"), -1);
    EXPECT_TRUE(platform::testing::trace_matches(trace, "int 21 ax=3D00 ; int 21 ax=3E00"));
    for (int i = 0; i < platform::Dos::handle_count; ++i) ASSERT_EQ(exist("DATA.TXT"), -1) << i;
}

TEST_F(TextSystemTest, ExistOfANameLongerThanAnyDosNameIsNotAskedOfDos) {
    platform::Trace trace;
    pc.set_trace(&trace);
    EXPECT_EQ(exist(std::string(300, 'A')), 0);
    EXPECT_TRUE(platform::testing::trace_matches(trace, ""));
    // The longest name that is asked: 127 characters and the zero byte.
    EXPECT_EQ(exist(std::string(127, 'A')), 0);
    EXPECT_TRUE(platform::testing::trace_matches(trace, "int 21 ax=3D00"));
}

// --- date, version, drive space

TEST_F(TextSystemTest, DateGivesMonthAndDayInTheLowBytesAndTheWeekdayFrom1) {
    // The fixture's clock: Friday 31 December 1999.
    const uint16_t month = int_var(3), day = int_var(0x1200), year = int_var(-1),
                   weekday = int_var(-1);
    call("DATE", {month, day, year, weekday});
    EXPECT_EQ(int_at(month), 12);
    EXPECT_EQ(int_at(day), 0x1200 | 31);  // the high byte as the caller had it
    EXPECT_EQ(int_at(year), 1999);
    EXPECT_EQ(int_at(weekday), 6);
}

TEST_F(TextSystemTest, DosvIsMajorTimes100PlusMinor) {
    EXPECT_EQ(one("DOSV"), 330);
}

struct Space {
    int16_t sectors_per_cluster, free_clusters, bytes_per_sector, total_clusters;
};

TEST_F(TextSystemTest, DrvspaceReportsWhatDosSays) {
    const auto drvspace = [&](int16_t drive) {
        const uint16_t d = int_var(drive), free = int_var(-99), bytes = int_var(-99),
                       total = int_var(-99);
        call("DRVSPACE", {d, free, bytes, total});
        return Space{int_at(d), int_at(free), int_at(bytes), int_at(total)};
    };
    const Space current = drvspace(0);
    const platform::FreeSpace expected =
        platform::free_space_figures(std::filesystem::space(folder.path()).capacity,
                                     std::filesystem::space(folder.path()).available);
    EXPECT_EQ(current.sectors_per_cluster, int16_t(expected.sectors_per_cluster));
    EXPECT_EQ(current.bytes_per_sector, 512);
    EXPECT_EQ(current.total_clusters, int16_t(expected.total_clusters));
    EXPECT_LE(uint16_t(current.free_clusters), uint16_t(current.total_clusters));
    for (const int16_t drive : {3, 0x0103}) {  // C:, by its number in the low byte
        const Space c = drvspace(drive);
        EXPECT_EQ(c.sectors_per_cluster, current.sectors_per_cluster) << drive;
        EXPECT_EQ(c.total_clusters, current.total_clusters) << drive;
    }
    EXPECT_EQ(drvspace(4).sectors_per_cluster, -1);   // D: does not exist
    EXPECT_EQ(drvspace(26).sectors_per_cluster, -1);  // nor Z:
}

// --- memory and equipment under several PCs

void dos_2_11(platform::PcConfig& config) {
    config.dos_major = 2;
    config.dos_minor = 11;
}
class OldDosTest : public TextSystemTest {
  protected:
    OldDosTest() : TextSystemTest(dos_2_11) {}
};

TEST_F(OldDosTest, DosvOfDos2Point11) {
    EXPECT_EQ(one("DOSV"), 211);
}

struct Machine {
    const char* name;
    void (*adjust)(platform::PcConfig&);
    int16_t memory, serial, printers, extended;
    uint8_t ega_code;
};

// clang-format off
const Machine machines[] = {
    {"Default", nullptr,                                                  640, 2, 1,    0,  3},
    {"Cga",     [](platform::PcConfig& c) { c.adapter = platform::Adapter::cga; c.printers = 0; },
                                                                          640, 2, 0,    0, 16},
    {"Mda",     [](platform::PcConfig& c) { c.adapter = platform::Adapter::mda; c.serial_ports = 1; },
                                                                          640, 1, 1,    0, 16},
    {"Ega",     [](platform::PcConfig& c) { c.adapter = platform::Adapter::ega; c.conventional_kb = 512;
                                            c.serial_ports = 4; c.printers = 3; c.extended_kb = 3072; },
                                                                          512, 4, 3, 3072,  3},
};
// clang-format on

class MachineTest : public TextSystemTest, public ::testing::WithParamInterface<Machine> {
  protected:
    MachineTest() : TextSystemTest(GetParam().adjust) {}
};

TEST_P(MachineTest, SinfoRamfreeAndExtmemReportTheMachine) {
    const Machine& m = GetParam();
    const uint16_t memory = int_var(-99), serial = int_var(-99), printers = int_var(-99),
                   code = int_var(0x7700);
    call("SINFO", {memory, serial, printers, code});
    EXPECT_EQ(int_at(memory), m.memory);
    EXPECT_EQ(int_at(serial), m.serial);
    EXPECT_EQ(int_at(printers), m.printers);
    EXPECT_EQ(int_at(code), 0x7700 | m.ega_code);  // the low byte only
    EXPECT_EQ(one("RAMFREE"), m.memory);
    EXPECT_EQ(one("EXTMEM"), m.extended);
}

INSTANTIATE_TEST_SUITE_P(Machines, MachineTest, ::testing::ValuesIn(machines),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(TextSystemTest, ExtmemGives0WhereTheBiosHasNoSuchService) {
    pc.install(platform::int15::vector, [](platform::Pc&, platform::Regs& r) {
        r.set_ah(0x86);
        r.cf = true;
    });
    EXPECT_EQ(one("EXTMEM"), 0);
}

}  // namespace
}  // namespace qbkit::formlib
