// The PC as constructed: BIOS data area per configuration, vectors, ports,
// the interrupt flag, the trace and the system BIOS services.
#include "platform/pc.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "platform/bda.h"
#include "platform/exit.h"
#include "platform/keyboard.h"

namespace qbkit::platform {
namespace {

uint16_t bda_word(const Pc& pc, uint16_t field) {
    return pc.memory().read16(bda::segment, field);
}
uint8_t bda_byte(const Pc& pc, uint16_t field) {
    return pc.memory().read8(bda::segment, field);
}

struct LayoutCase {
    const char* name;
    Adapter adapter;
    uint16_t columns;
    int printers, serial_ports;
    bool game_port;
    uint16_t equipment;  // the expected word
    uint8_t mode;
    uint16_t page_bytes;
    uint16_t cursor_shape;
    uint16_t crtc;
    uint8_t rows_m1;  // 0040:0084, kept by EGA-class BIOSes only
};

// clang-format off
const LayoutCase layout_cases[] = {
//   name             adapter       cols  lpt com  game   equipment  mode  page    shape   crtc   rows-1
    {"vga_default",   Adapter::vga,  80,  1,  2,  false,  0x4421,    3,    0x1000, 0x0607, 0x3D4, 24},
    {"cga_80",        Adapter::cga,  80,  1,  1,  false,  0x4221,    3,    0x1000, 0x0607, 0x3D4, 0},
    {"cga_40",        Adapter::cga,  40,  0,  1,  false,  0x0211,    1,    0x0800, 0x0607, 0x3D4, 0},
    {"mda_game",      Adapter::mda,  80,  2,  0,  true,   0x9031,    7,    0x1000, 0x0B0C, 0x3B4, 0},
    {"ega_full",      Adapter::ega,  80,  3,  4,  true,   0xD821,    3,    0x1000, 0x0607, 0x3D4, 24},
    {"vga_40",        Adapter::vga,  40,  1,  0,  false,  0x4011,    1,    0x0800, 0x0607, 0x3D4, 24},
};
// clang-format on

// A failing case is shown by its name, not as a dump of its bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class BiosDataLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(BiosDataLayout, IsWhatTheBiosLeaves) {
    const LayoutCase& c = GetParam();
    PcConfig config;
    config.adapter = c.adapter;
    config.columns = c.columns;
    config.printers = c.printers;
    config.serial_ports = c.serial_ports;
    config.game_port = c.game_port;
    config.conventional_kb = 512;
    Pc pc(config);
    EXPECT_EQ(bda_word(pc, bda::equipment), c.equipment);
    EXPECT_EQ(bda_word(pc, bda::memory_kb), 512);
    EXPECT_EQ(bda_byte(pc, bda::video_mode), c.mode);
    EXPECT_EQ(bda_word(pc, bda::screen_columns), c.columns);
    EXPECT_EQ(bda_word(pc, bda::page_bytes), c.page_bytes);
    EXPECT_EQ(bda_word(pc, bda::page_offset), 0);
    EXPECT_EQ(bda_word(pc, bda::cursor_pos), 0);
    EXPECT_EQ(bda_word(pc, bda::cursor_shape), c.cursor_shape);
    EXPECT_EQ(bda_byte(pc, bda::active_page), 0);
    EXPECT_EQ(bda_word(pc, bda::crtc_base), c.crtc);
    EXPECT_EQ(bda_byte(pc, bda::screen_rows_m1), c.rows_m1);
    EXPECT_EQ(pc.video_segment(),
              c.adapter == Adapter::mda ? video::mono_segment : video::colour_segment);
    const uint16_t coms[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bda_word(pc, uint16_t(bda::com_ports + 2 * i)), i < c.serial_ports ? coms[i] : 0);
    const uint16_t lpts[] = {0x378, 0x278, 0x3BC};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bda_word(pc, uint16_t(bda::lpt_ports + 2 * i)), i < c.printers ? lpts[i] : 0);
}

INSTANTIATE_TEST_SUITE_P(Configurations, BiosDataLayout, testing::ValuesIn(layout_cases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(BiosData, CountsArePulledIntoWhatTheEquipmentWordHolds) {
    PcConfig config;
    config.adapter = Adapter::mda;
    config.columns = 40;  // no 40-column mode on a monochrome adapter
    config.printers = 7;
    config.serial_ports = 9;
    config.mouse_buttons = 5;
    Pc pc(config);
    EXPECT_EQ(pc.config().printers, 3);
    EXPECT_EQ(pc.config().serial_ports, 4);
    EXPECT_EQ(pc.config().mouse_buttons, 3);
    EXPECT_EQ(pc.config().columns, 80);
    EXPECT_EQ(bda_word(pc, bda::equipment), 0xC831);
    EXPECT_EQ(bda_word(pc, bda::screen_columns), 80);
}

TEST(BiosData, KeyboardRingStartsEmptyAtItsPlace) {
    Pc pc;
    EXPECT_EQ(bda_word(pc, bda::kb_head), bda::kb_ring);
    EXPECT_EQ(bda_word(pc, bda::kb_tail), bda::kb_ring);
    EXPECT_EQ(bda_word(pc, bda::kb_ring_start), bda::kb_ring);
    EXPECT_EQ(bda_word(pc, bda::kb_ring_stop), bda::kb_ring_end);
}

TEST(BiosData, VideoMemoryOfTheAdapterIsBlankCells) {
    for (Adapter adapter : {Adapter::mda, Adapter::vga}) {
        PcConfig config;
        config.adapter = adapter;
        Pc pc(config);
        const uint16_t seg = pc.video_segment();
        for (uint16_t offset : {0x0000, 0x0F9E, 0x0FFE})
            EXPECT_EQ(pc.memory().read16(seg, offset), 0x0720) << std::hex << offset;
    }
}

uint32_t vector_of(const Pc& pc, uint8_t number) {
    return linear(pc.memory().read16(0, uint16_t(number * 4 + 2)),
                  pc.memory().read16(0, uint16_t(number * 4)));
}

TEST(Vectors, PointAtReturnsInTheBiosSegment) {
    Pc pc;
    for (int number : {0x05, 0x10, 0x21, 0x33, 0x67, 0xFF}) {
        EXPECT_EQ(pc.memory().read16(0, uint16_t(number * 4 + 2)), memory_map::bios_rom_segment);
        EXPECT_EQ(pc.memory().linear_data()[vector_of(pc, uint8_t(number))], 0xCF);  // IRET
    }
}

bool ems_header_present(const Pc& pc) {
    const uint16_t seg = pc.memory().read16(0, 0x67 * 4 + 2);
    std::string name;
    for (int i = 0; i < 8; ++i)
        name += char(pc.memory().read8(seg, uint16_t(memory_map::ems_name_offset + i)));
    return name == "EMMXXXX0";
}

TEST(Vectors, EmsVectorLeadsToTheDeviceHeaderOnlyWhenConfigured) {
    Pc without;
    EXPECT_FALSE(ems_header_present(without));
    PcConfig config;
    config.ems_total_pages = 64;
    Pc with(config);
    EXPECT_EQ(with.memory().read16(0, 0x67 * 4 + 2), memory_map::ems_driver_segment);
    EXPECT_TRUE(ems_header_present(with));
}

TEST(Interrupts, AreTracedAndUnknownVectorsStayVisible) {
    Pc pc;
    Trace trace;
    pc.set_trace(&trace);
    Regs regs;
    regs.ax = 0x1234;
    pc.interrupt(0x60, regs);  // nothing installed there
    EXPECT_EQ(regs.ax, 0x1234);
    pc.install(0x60, [](Pc&, Regs& r) { r.bx = 7; });
    pc.interrupt(0x60, regs);
    EXPECT_EQ(regs.bx, 7);
    const std::vector<TraceEvent> expected = {{TraceKind::interrupt, 0x60, 0x1234},
                                              {TraceKind::unhandled, 0x60, 0x1234},
                                              {TraceKind::interrupt, 0x60, 0x1234}};
    EXPECT_EQ(trace.events(), expected);
}

TEST(Interrupts, MouseVectorIsEmptyWithoutADriver) {
    PcConfig config;
    config.mouse_buttons = 0;
    Pc pc(config);
    Regs regs;  // AX = 0: reset
    pc.interrupt(0x33, regs);
    EXPECT_EQ(regs.ax, 0);
}

TEST(InterruptFlag, CliAndStiChangeIfAndAreTraced) {
    Pc pc;
    Trace trace;
    pc.set_trace(&trace);
    pc.cli();
    EXPECT_FALSE(pc.interrupts_enabled());
    pc.sti();
    EXPECT_TRUE(pc.cpu().if_);
    const std::vector<TraceEvent> expected = {{TraceKind::cli}, {TraceKind::sti}};
    EXPECT_EQ(trace.events(), expected);
}

TEST(Ports, AreTracedAndOpenPortsReadFF) {
    Pc pc;
    Trace trace;
    pc.set_trace(&trace);
    pc.out(0x3FB, 0x03);
    EXPECT_EQ(pc.in(0x3FB), 0x03);
    EXPECT_EQ(pc.in(0x300), 0xFF);  // nothing there
    const std::vector<TraceEvent> expected = {{TraceKind::port_write, 0x3FB, 0x03},
                                              {TraceKind::port_read, 0x3FB, 0x03},
                                              {TraceKind::port_read, 0x300, 0xFF}};
    EXPECT_EQ(trace.events(), expected);
}

TEST(Ports, CrtStatusAnswersAtTheAdaptersBasePlusSix) {
    for (Adapter adapter : {Adapter::mda, Adapter::cga}) {
        PcConfig config;
        config.adapter = adapter;
        Pc pc(config);
        const uint16_t status = adapter == Adapter::mda ? 0x3BA : 0x3DA;
        const uint16_t other = adapter == Adapter::mda ? 0x3DA : 0x3BA;
        EXPECT_EQ(pc.in(other), 0xFF);
        EXPECT_EQ(pc.in(status) & ~video::status_retrace, 0);
    }
}

TEST(Ports, SerialPortsAreAttachedAsConfigured) {
    PcConfig config;
    config.serial_ports = 1;
    Pc pc(config);
    pc.out(0x3FF, 0x5A);  // scratch register
    pc.out(0x2FF, 0x5A);
    EXPECT_EQ(pc.in(0x3FF), 0x5A);
    EXPECT_EQ(pc.in(0x2FF), 0xFF);
}

// Remembers the last value written to each of its ports, and answers it.
class Latches : public PortDevice {
  public:
    uint8_t in(uint16_t port) override { return values[port]; }
    void out(uint16_t port, uint8_t value) override { values[port] = value; }
    std::map<uint16_t, uint8_t> values;
};

TEST(Ports, AttachedRangesAnswerEvenAcrossBlocksAndAtTheTop) {
    Pc pc;
    Latches low, high;
    pc.attach(0x5FE, 4, low);    // 5FEh to 601h
    pc.attach(0xFFFE, 5, high);  // cut at FFFFh
    for (uint16_t port : {0x5FE, 0x5FF, 0x600, 0x601, 0xFFFE, 0xFFFF}) {
        pc.out(port, uint8_t(port));
        EXPECT_EQ(pc.in(port), uint8_t(port)) << std::hex << port;
    }
    EXPECT_EQ(low.values.size(), 4u);
    EXPECT_EQ(high.values.size(), 2u);
    for (uint16_t port : {0x5FD, 0x602, 0x0000, 0x6FF, 0xFFFD}) {
        pc.out(port, 0x12);  // nothing there: lost
        EXPECT_EQ(pc.in(port), 0xFF) << std::hex << port;
    }
    EXPECT_EQ(low.values.size() + high.values.size(), 6u);
}

TEST(SilentFrontend, EndsTheProgramOnABlockingInputWait) {
    Pc pc;
    Regs regs;
    regs.set_ah(0x01);
    pc.interrupt(0x16, regs);  // a poll just finds nothing
    EXPECT_TRUE(regs.zf);
    regs.set_ah(0x00);
    try {
        pc.interrupt(0x16, regs);
        FAIL() << "no exit";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 1);
        EXPECT_EQ(exit.message, "no key to read");
    }
}

TEST(SystemBios, EquipmentMemoryAndExtendedMemory) {
    PcConfig config;
    config.conventional_kb = 639;
    config.extended_kb = 3072;
    Pc pc(config);
    Regs regs;
    pc.interrupt(0x11, regs);
    EXPECT_EQ(regs.ax, bda_word(pc, bda::equipment));
    pc.interrupt(0x12, regs);
    EXPECT_EQ(regs.ax, 639);
    regs.ax = 0x8800;
    regs.cf = true;
    pc.interrupt(0x15, regs);
    EXPECT_EQ(regs.ax, 3072);
    EXPECT_FALSE(regs.cf);
}

TEST(Interrupts, EveryServiceTracesAFunctionItDoesNotKnow) {
    // clang-format off
    const struct {
        uint8_t vector;
        uint16_t ax;
    } cases[] = {
        {0x10, 0x5500},  // video
        {0x10, 0x1200},  // alternate select without BL=10h
        {0x15, 0xC000},  // system
        {0x16, 0x5500},  // keyboard
        {0x1A, 0x5500},  // time of day
        {0x33, 0x0024},  // mouse
        {0x67, 0x5B00},  // expanded memory
    };
    // clang-format on
    PcConfig config;
    config.ems_total_pages = 4;
    Pc pc(config);
    for (const auto& c : cases) {
        Trace trace;
        pc.set_trace(&trace);
        Regs regs;
        regs.ax = c.ax;
        pc.interrupt(c.vector, regs);
        EXPECT_EQ(trace.count(TraceKind::unhandled, c.vector), 1u)
            << std::hex << int(c.vector) << " " << c.ax;
    }
    pc.set_trace(nullptr);
}

TEST(SystemBios, UnknownFunctionFailsVisibly) {
    Pc pc;
    Trace trace;
    pc.set_trace(&trace);
    Regs regs;
    regs.ax = 0xC000;
    pc.interrupt(0x15, regs);
    EXPECT_TRUE(regs.cf);
    EXPECT_EQ(trace.count(TraceKind::unhandled, 0x15), 1u);
}

}  // namespace
}  // namespace qbkit::platform
