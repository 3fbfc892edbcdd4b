#include <chrono>
#include <cstdint>

#include "platform/clock.h"
#include "platform/dos_test_fixture.h"
#include "platform/exit.h"
#include "platform/trace.h"

namespace qbkit::platform {
namespace {

namespace fs = std::filesystem;

using DosServices = DosTest;

constexpr uint16_t psp = memory_map::psp_segment;
constexpr uint16_t environment = memory_map::dos_environment_segment;

TEST_F(DosServices, ProgramSegmentPrefixHoldsTheCommandTail) {
    boot([](PcConfig& config) { config.command_tail = " /Q FILE.BAS"; });
    EXPECT_EQ(memory().read8(psp, 0x80), 12);
    std::string tail;
    for (uint16_t i = 0; i < 12; ++i) tail += char(memory().read8(psp, uint16_t(0x81 + i)));
    EXPECT_EQ(tail, " /Q FILE.BAS");
    EXPECT_EQ(memory().read8(psp, 0x81 + 12), 0x0D);
    EXPECT_EQ(memory().read16(psp, 0x2C), environment);
    EXPECT_EQ(memory().read16(psp, 0x00), 0x20CD);  // INT 20h
    EXPECT_EQ(memory().read16(psp, 0x02), 0xA000);  // 640 KB

    boot([](PcConfig& config) { config.command_tail = std::string(200, 'x'); });
    EXPECT_EQ(memory().read8(psp, 0x80), 126);  // what fits before the CR
    EXPECT_EQ(memory().read8(psp, 0x80 + 127), 0x0D);
}

TEST_F(DosServices, EnvironmentBlockAsDosLaysItOut) {
    boot([](PcConfig& config) {
        config.environment = {"PATH=C:\\DOS", "GWDW=/Q"};
        config.current_drive = 'D';
    });
    uint16_t at = 0;
    auto next = [&] {
        std::string s = string_at(environment, at);
        at = uint16_t(at + s.size() + 1);
        return s;
    };
    EXPECT_EQ(next(), "PATH=C:\\DOS");
    EXPECT_EQ(next(), "GWDW=/Q");
    EXPECT_EQ(next(), "");  // the end of the strings
    EXPECT_EQ(memory().read16(environment, at), 1);
    at += 2;
    const uint16_t program_name_at = at;
    EXPECT_EQ(next(), "D:\\PROGRAM.EXE");

    pc().dos().set_program_name("C:\\TOOLS\\SIDIX.EXE");
    EXPECT_EQ(string_at(environment, program_name_at), "C:\\TOOLS\\SIDIX.EXE");
}

TEST_F(DosServices, BeforeDosThreeNoProgramNameFollows) {
    boot([](PcConfig& config) {
        config.environment = {"A=1"};
        config.dos_major = 2;
        config.dos_minor = 11;
    });
    EXPECT_EQ(string_at(environment, 0), "A=1");
    EXPECT_EQ(memory().read8(environment, 4), 0);
    EXPECT_EQ(memory().read16(environment, 5), 0);
}

TEST_F(DosServices, EnvironmentStringsThatDoNotFitAreLeftOutWhole) {
    boot([](PcConfig& config) {
        config.environment = {"A=" + std::string(3000, 'a'), "B=" + std::string(3000, 'b'), "C=c"};
    });
    EXPECT_EQ(string_at(environment, 0).size(), 3002u);
    EXPECT_EQ(string_at(environment, 3003), "C=c");
}

TEST_F(DosServices, Version) {
    struct Case {
        uint8_t major, minor;
        uint16_t ax;
    };
    for (const Case& test :
         {Case{3, 30, 0x1E03}, Case{2, 11, 0x0B02}, Case{5, 0, 0x0005}, Case{1, 0, 0x0000}}) {
        boot([&](PcConfig& config) {
            config.dos_major = test.major;
            config.dos_minor = test.minor;
        });
        EXPECT_EQ(dos(0x30).ax, test.ax) << int(test.major);
    }
}

TEST_F(DosServices, DateAndTimeComeFromTheClock) {
    boot([](PcConfig& config) { config.clock_start = {1999, 12, 31, 23, 59, 58, 50}; });
    Regs r = dos(0x2A);
    EXPECT_EQ(r.cx, 1999);
    EXPECT_EQ(r.dh(), 12);
    EXPECT_EQ(r.dl(), 31);
    EXPECT_EQ(r.al(), 5);  // Friday
    r = dos(0x2C);
    EXPECT_EQ(r.ch(), 23);
    EXPECT_EQ(r.cl(), 59);
    EXPECT_EQ(r.dh(), 58);
}

struct Day {
    uint16_t year;
    uint8_t month, day, weekday;
};

Regs date_regs(const Day& d) {
    Regs r;
    r.cx = d.year;
    r.set_dh(d.month);
    r.set_dl(d.day);
    return r;
}

TEST_F(DosServices, SetDateAndTime) {
    // Weekdays from the calendar: 0 = Sunday.
    for (const Day& d :
         {Day{1980, 1, 1, 2}, Day{2000, 1, 1, 6}, Day{2024, 2, 29, 4}, Day{2099, 12, 31, 4}}) {
        EXPECT_EQ(dos(0x2B, date_regs(d)).al(), 0);
        Regs r = dos(0x2A);
        EXPECT_EQ(r.cx, d.year);
        EXPECT_EQ(r.dh(), d.month);
        EXPECT_EQ(r.dl(), d.day);
        EXPECT_EQ(r.al(), d.weekday) << d.year;
    }
    for (const Day& bad :
         {Day{1979, 12, 31, 0}, Day{2023, 2, 29, 0}, Day{2024, 13, 1, 0}, Day{2100, 1, 1, 0}}) {
        EXPECT_EQ(dos(0x2B, date_regs(bad)).al(), 0xFF) << bad.year;
    }
    EXPECT_EQ(dos(0x2A).cx, 2099);  // unchanged by the refusals

    Regs t;
    t.set_ch(7);
    t.set_cl(8);
    t.set_dh(9);
    EXPECT_EQ(dos(0x2D, t).al(), 0);
    t = dos(0x2C);
    EXPECT_EQ(t.ch(), 7);
    EXPECT_EQ(t.cl(), 8);
    EXPECT_EQ(t.dh(), 9);
    t.set_ch(24);
    EXPECT_EQ(dos(0x2D, t).al(), 0xFF);
}

TEST_F(DosServices, VectorsLiveInTheTable) {
    Regs r;
    r.set_al(0x60);
    r.ds = 0x1234;
    r.dx = 0x5678;
    dos(0x25, r);
    EXPECT_EQ(memory().read16(0, 0x60 * 4), 0x5678);
    EXPECT_EQ(memory().read16(0, 0x60 * 4 + 2), 0x1234);
    r = {};
    r.set_al(0x60);
    r = dos(0x35, r);
    EXPECT_EQ(r.es, 0x1234);
    EXPECT_EQ(r.bx, 0x5678);

    // Pointing INT 21h elsewhere changes the table, not the service.
    r.set_al(0x21);
    dos(0x25, r);
    EXPECT_EQ(dos(0x19).al(), 2);
}

TEST_F(DosServices, ConsoleOutputReachesScreenAndFrontend) {
    put_name(buffer_at, "Hi\tthere\r\n$ignored");
    Regs r;
    r.ds = data;
    r.dx = buffer_at;
    dos(0x09, r);
    r.set_dl('!');
    dos(0x02, r);
    r.set_dl('\t');
    dos(0x06, r);  // raw: the tab goes to the BIOS as it is
    r.set_dl('?');
    dos(0x06, r);
    EXPECT_EQ(frontend().console, "Hi      there\n!?");  // tab to column 8, CR not copied
    EXPECT_EQ(memory().read8(pc().video_segment(), 162), '\t');
    const uint16_t screen = pc().video_segment();
    EXPECT_EQ(memory().read8(screen, 0), 'H');
    EXPECT_EQ(memory().read8(screen, 16), 't');   // column 8
    EXPECT_EQ(memory().read8(screen, 160), '!');  // next row, column 0
}

TEST_F(DosServices, ConsoleInput) {
    frontend().script = {{0x1E, 'a'}, {0x30, 'b'}, {0x3B, 0}};
    EXPECT_EQ(dos(0x01).al(), 'a');  // echoed
    EXPECT_EQ(dos(0x07).al(), 'b');  // not echoed
    EXPECT_EQ(dos(0x07).al(), 0);    // F1: 0, then its scan code
    EXPECT_EQ(dos(0x08).al(), 0x3B);
    EXPECT_EQ(frontend().console, "a");

    Regs r;
    r.set_dl(0xFF);
    r = dos(0x06, r);  // nothing typed: no wait
    EXPECT_TRUE(r.zf);
    EXPECT_EQ(r.al(), 0);
    frontend().script = {{0x3C, 0}};
    r.set_dl(0xFF);
    r = dos(0x06, r);
    EXPECT_FALSE(r.zf);
    EXPECT_EQ(r.al(), 0);
    r = dos(0x06, r);
    EXPECT_FALSE(r.zf);
    EXPECT_EQ(r.al(), 0x3C);
}

TEST_F(DosServices, BufferedLineInput) {
    for (uint8_t c : {'a', 'b', '\b', 'c', 'd', 'e', 'f', '\r'})
        frontend().script.push_back({0, c});
    memory().write8(data, buffer_at, 4);  // room for 3 characters and the CR
    Regs r;
    r.ds = data;
    r.dx = buffer_at;
    dos(0x0A, r);
    EXPECT_EQ(memory().read8(data, buffer_at + 1), 3);
    EXPECT_EQ(string_at(data, buffer_at + 2).substr(0, 4), "acd\r");
    EXPECT_EQ(frontend().console, "acd");
    EXPECT_EQ(frontend().bells, 2);  // e and f did not fit
}

// The figures of 36h for drives of many sizes: the product a caller forms
// (sectors per cluster x bytes per sector x clusters) is the free space to
// the cluster, up to the 2 GiB that a LONG holds, and never more.
TEST(DosFreeSpace, FiguresFitSixteenBitsAndTheirProductALong) {
    constexpr uint64_t kib = 1024, mib = 1024 * kib, gib = 1024 * mib;
    struct Case {
        uint64_t capacity, available;
        FreeSpace figures;  // sectors per cluster, free clusters, bytes per sector, total
    };
    // clang-format off
    const Case cases[] = {
        {360 * kib,         100 * kib,    {1,  200,    512, 720}},
        {32 * mib - 512,    32 * mib,     {1,  65535,  512, 65535}},
        {32 * mib,          32 * mib,     {2,  32768,  512, 32768}},
        {33 * mib,          1 * mib,      {2,  1024,   512, 33792}},
        {2 * gib - 32 * kib, 1 * gib,     {64, 32768,  512, 65535}},   // the largest drive DOS knew
        {2 * gib,           2 * gib,      {64, 65535,  512, 65535}},
        {250 * gib,         70 * gib,     {64, 65535,  512, 65535}},   // reported as 2 GiB free
        {250 * gib,         1 * gib,      {64, 32768,  512, 65535}},
        {0,                 0,            {1,  0,      512, 0}},
    };
    // clang-format on
    for (const auto& c : cases) {
        const FreeSpace f = free_space_figures(c.capacity, c.available);
        EXPECT_EQ(f, c.figures) << c.capacity << " " << c.available;
        const uint64_t product =
            uint64_t(f.sectors_per_cluster) * f.bytes_per_sector * f.free_clusters;
        EXPECT_LE(product, uint64_t(INT32_MAX)) << c.capacity;
        EXPECT_LE(f.free_clusters, f.total_clusters) << c.capacity;
    }
}

TEST_F(DosServices, FreeSpaceOfTheDrivesFolders) {
    Regs r;
    r.set_dl(0);
    r = dos(0x36, r);
    const fs::space_info space = fs::space(c());
    const FreeSpace expected = free_space_figures(space.capacity, space.available);
    EXPECT_EQ(r.ax, expected.sectors_per_cluster);
    EXPECT_EQ(r.cx, 512);
    EXPECT_EQ(r.dx, expected.total_clusters);
    EXPECT_NEAR(double(r.bx), double(expected.free_clusters), 0xFFFF / 100.0);

    r.set_dl(4);  // D
    EXPECT_EQ(dos(0x36, r).cx, 512);
    r.set_dl(17);  // Q
    EXPECT_EQ(dos(0x36, r).ax, 0xFFFF);
}

TEST_F(DosServices, DrivesWithoutAFolderDoNotExist) {
    boot([&](PcConfig& config) { config.drives.push_back({'E', root() / "missing"}); });
    Regs r;
    r.set_dl(5);
    EXPECT_EQ(dos(0x36, r).ax, 0xFFFF);
}

TEST_F(DosServices, TerminateEndsTheProgramWithItsStatus) {
    Regs r;
    r.set_al(3);
    try {
        dos(0x4C, r);
        FAIL() << "no exit";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 3);
    }
}

TEST_F(DosServices, UnknownFunctionsAreTracedAndFail) {
    Trace trace;
    pc().set_trace(&trace);
    Regs r = dos(0x99);
    EXPECT_EQ(error_of(r), dos_error::invalid_function);
    EXPECT_EQ(trace.count(TraceKind::unhandled, 0x21), 1u);
    r.set_al(0x07);
    EXPECT_EQ(error_of(dos(0x44, r)), dos_error::invalid_function);
    EXPECT_EQ(trace.count(TraceKind::unhandled, 0x21), 2u);
    pc().set_trace(nullptr);
}

}  // namespace
}  // namespace qbkit::platform
