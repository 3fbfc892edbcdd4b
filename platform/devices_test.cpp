// CRT status, port 61h with PIT channel 2, the 8250s and the printer port.
#include "platform/devices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bda.h"

namespace qbkit::platform {
namespace {

TEST(CrtStatus, CountedRetraceFlipsEveryFewReads) {
    CrtStatus status(RetraceModel::counted);
    std::string pattern;
    for (int i = 0; i < 4 * CrtStatus::counted_reads_per_phase; ++i)
        pattern += char('0' + status.in(0x3DA));
    EXPECT_EQ(pattern, "00110011");
}

TEST(CrtStatus, RetraceWaitOnThePcCostsAKnownNumberOfReads) {
    Pc pc;
    Trace trace;
    pc.set_trace(&trace);
    // Wait until bit 0 is 0, then until it is 1, as the screen routines do.
    while (pc.in(0x3DA) & video::status_retrace) {
    }
    while (!(pc.in(0x3DA) & video::status_retrace)) {
    }
    EXPECT_EQ(trace.count(TraceKind::port_read, 0x3DA), 3u);
}

// A clock that stands still until the test moves it.
struct ManualTime {
    std::chrono::steady_clock::time_point now{};
    CrtStatus::TimeSource source() {
        return [this] { return now; };
    }
    void at_line(double lines) {
        now = std::chrono::steady_clock::time_point{} +
              std::chrono::nanoseconds(int64_t(lines * 1e9 / CrtStatus::line_hz));
    }
};

TEST(CrtStatus, TimedRetraceFollowsTheLinesAndFramesOfItsClock) {
    ManualTime time;
    CrtStatus status(RetraceModel::timed, time.source());
    const uint8_t vertical = CrtStatus::vertical_retrace | video::status_retrace;
    const struct {
        double line;  // lines since the status register was made
        uint8_t status;
    } cases[] = {
        {0.0, 0},
        {0.5, 0},
        {0.85, 0x01},
        {1.1, 0},  // a horizontal retrace ends each line
        {199.9, 0x01},
        {200.1, vertical},
        {261.5, vertical},
        {262.1, 0},  // the next frame
        {262.0 + 200.5, vertical},
    };
    for (const auto& c : cases) {
        time.at_line(c.line);
        EXPECT_EQ(status.in(0x3DA), c.status) << c.line;
    }
}

TEST(CrtStatus, TimedReadsCallTheFrameHookOnceAsEachFrameStarts) {
    ManualTime time;
    CrtStatus status(RetraceModel::timed, time.source());
    int frames = 0;
    status.set_frame_hook([&] { ++frames; });
    const struct {
        double line;
        int frames;  // hook calls so far
    } reads[] = {
        {10.0, 0}, {250.0, 0}, {262.5, 1}, {300.0, 1}, {3 * 262.0 + 1.0, 2}, {3 * 262.0 + 5.0, 2},
    };
    for (const auto& r : reads) {
        time.at_line(r.line);
        status.in(0x3DA);
        EXPECT_EQ(frames, r.frames) << r.line;
    }
}

TEST(CrtStatus, CountedReadsNeverCallTheFrameHook) {
    CrtStatus status(RetraceModel::counted);
    int frames = 0;
    status.set_frame_hook([&] { ++frames; });
    for (int i = 0; i < 1000; ++i) status.in(0x3DA);
    EXPECT_EQ(frames, 0);
}

TEST(CrtStatus, TimedRetraceWaitEndsAsItsClockMoves) {
    // Each read a tenth of a line later: the two-step wait of the screen
    // routines sees the retrace end and a new one begin within a line.
    ManualTime time;
    CrtStatus status(RetraceModel::timed, time.source());
    double line = 0.85;
    const auto read = [&] {
        time.at_line(line);
        line += 0.1;
        return status.in(0x3DA) & video::status_retrace;
    };
    int reads = 0;
    while (read() && ++reads < 100) {
    }
    while (!read() && ++reads < 100) {
    }
    EXPECT_LT(reads, 12);
    EXPECT_GE(line, 1.8);
}

TEST(CrtStatus, TimedRetraceOnTheMonotonicClockShowsBothPhases) {
    // Bounded by reads, not by time: a slow machine only sees more of a line.
    CrtStatus status(RetraceModel::timed);
    bool seen[2] = {};
    for (int i = 0; i < 1'000'000 && !(seen[0] && seen[1]); ++i)
        seen[status.in(0x3DA) & video::status_retrace] = true;
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(seen[1]);
}

class Speaker : public testing::Test {
  protected:
    void SetUp() override {
        port.on_speaker_change([this](bool on, double hz) { changes.push_back({on, hz}); });
    }
    void program(uint16_t divisor) {
        port.out(0x43, 0xB6);  // channel 2, low then high byte, square wave
        port.out(0x42, uint8_t(divisor));
        port.out(0x42, uint8_t(divisor >> 8));
    }
    struct Change {
        bool on;
        double hz;
    };
    SystemPort port;
    std::vector<Change> changes;
};

TEST_F(Speaker, PitchIsTheTimerClockOverTheDivisor) {
    program(1193);
    EXPECT_NEAR(port.speaker_hz(), 1000.15, 0.01);
    program(0);
    EXPECT_NEAR(port.speaker_hz(), 18.2, 0.01);
    EXPECT_TRUE(changes.empty());  // silent all along
}

TEST_F(Speaker, SoundsWhileBothGateBitsAreSet) {
    program(2711);  // about 440 Hz
    port.out(0x61, port.in(0x61) | 0x01);
    EXPECT_FALSE(port.speaker_on());
    port.out(0x61, port.in(0x61) | 0x03);
    EXPECT_TRUE(port.speaker_on());
    program(1355);
    port.out(0x61, port.in(0x61) & 0xFC);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_TRUE(changes[0].on);
    EXPECT_NEAR(changes[0].hz, 440.1, 0.1);
    EXPECT_NEAR(changes[1].hz, 880.6, 0.1);
    EXPECT_FALSE(changes[2].on);
}

TEST_F(Speaker, DivisorReadsBackLowThenHigh) {
    program(0x1234);
    EXPECT_EQ(port.in(0x42), 0x34);
    EXPECT_EQ(port.in(0x42), 0x12);
}

TEST_F(Speaker, KeyboardBitsOfPort61hReadBack) {
    port.out(0x61, 0xCC);
    EXPECT_EQ(port.in(0x61) & 0xC0, 0xC0);
    port.out(0x61, 0x4C);
    EXPECT_EQ(port.in(0x61) & 0xC0, 0x40);
}

TEST(Serial, DivisorLatchWhileLineControlBit7IsSet) {
    Serial8250 uart(0x2F8);
    uart.out(0x2FB, 0x80);
    uart.out(0x2F9, 0x00);
    uart.out(0x2F8, 0x0C);
    uart.out(0x2FB, 0x03);
    EXPECT_EQ(uart.divisor(), 12);
    EXPECT_EQ(uart.line_control(), 0x03);
    uart.out(0x2F9, 0x05);  // now the interrupt enable register
    EXPECT_EQ(uart.divisor(), 12);
    EXPECT_EQ(uart.in(0x2F9), 0x05);
}

TEST(Serial, ModemControlAndStatus) {
    Serial8250 uart(0x3F8);
    uart.out(0x3FC, uart.in(0x3FC) | 0x01);
    EXPECT_EQ(uart.modem_control() & 0x01, 1);
    EXPECT_EQ(uart.in(0x3FE) & 0x80, 0);
    uart.set_modem_status(0x80);
    EXPECT_EQ(uart.in(0x3FE), 0x80);
    EXPECT_EQ(uart.in(0x3FD) & 0x60, 0x60);  // ready to transmit
}

TEST(PrinterPort, DataWritesArePrinted) {
    Pc pc;
    for (char c : std::string("OK\r\n")) pc.out(0x378, uint8_t(c));
    EXPECT_EQ(pc.printer().output(), "OK\r\n");
    EXPECT_EQ(pc.in(0x378), '\n');
    EXPECT_EQ(pc.in(0x379) & 0x80, 0x80);  // not busy
}

std::string file_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// What a PC prints or sends on COM1 is in its file as soon as it is written,
// without waiting for the end of the program.
TEST(DeviceFiles, PrinterAndSerialOutputReachTheirFilesAtOnce) {
    const auto folder = std::filesystem::temp_directory_path();
    PcConfig config;
    config.printer_file = folder / ("qbkit-printer-" + std::to_string(getpid()));
    config.serial[0].transmit_file = folder / ("qbkit-com1-" + std::to_string(getpid()));
    config.serial[1].carrier = true;
    {
        Pc pc(config);
        for (char c : std::string("LP")) pc.out(0x378, uint8_t(c));
        pc.printer().print("T\r\n");
        pc.out(0x3F8, 'A');
        pc.out(0x3FB, 0x80);  // divisor latch: not a byte sent
        pc.out(0x3F8, 0x0C);
        pc.out(0x3FB, 0x03);
        pc.out(0x3F8, 'B');
        EXPECT_EQ(file_text(config.printer_file), "LPT\r\n");
        EXPECT_EQ(file_text(config.serial[0].transmit_file), "AB");
        EXPECT_EQ(pc.in(0x3FE) & 0x80, 0);     // COM1: no carrier
        EXPECT_EQ(pc.in(0x2FE) & 0x80, 0x80);  // COM2: carrier detected
        EXPECT_FALSE(pc.printer().file().failed());
    }
    std::filesystem::remove(config.printer_file);
    std::filesystem::remove(config.serial[0].transmit_file);

    PcConfig unwritable;
    unwritable.printer_file = "/no/such/folder/printer.txt";
    EXPECT_TRUE(Pc(unwritable).printer().file().failed());
}

// A printer file that refuses what is printed (a full disk): the printer
// says so to its caller and shows an error on its status port.
TEST(DeviceFiles, APrinterFileWithoutRoomFailsVisibly) {
    PcConfig config;
    config.printer_file = "/dev/full";
    Pc pc(config);
    EXPECT_EQ(pc.in(0x379) & 0x08, 0x08);  // no error yet
    EXPECT_FALSE(pc.printer().print("lost"));
    EXPECT_TRUE(pc.printer().file().out_of_room());
    EXPECT_EQ(pc.in(0x379) & 0x08, 0);  // the error line is low
}

}  // namespace
}  // namespace qbkit::platform
