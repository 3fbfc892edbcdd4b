// BASIC's devices in OPEN: the screen, the keyboard, printers, serial ports.
#include <gtest/gtest.h>

#include <string>

#include "host/files.h"
#include "host/runtime_test_support.h"
#include "platform/devices.h"
#include "platform/interrupts.h"
#include "platform/trace.h"

namespace qbkit::host {
namespace {

using platform::TraceKind;
using testing::error_code;

constexpr uint16_t com1 = 0x3F8;

class DeviceFilesTest : public testing::RuntimeFixture {
  protected:
    // The bytes written to COM1's transmit register while `action` ran.
    std::string sent(auto&& action) {
        platform::Trace trace;
        pc.set_trace(&trace);
        action();
        pc.set_trace(nullptr);
        std::string bytes;
        for (const auto& e : trace.events())
            if (e.kind == TraceKind::port_write && e.number == com1) bytes += char(e.value);
        return bytes;
    }
};

TEST_F(DeviceFilesTest, SerialPortIsSetUpAndSendsWhatIsPrinted) {
    // clang-format off
    const struct { const char* name; uint16_t divisor; uint8_t line_control; const char* line_end; } cases[] = {
        {"COM1:9600,N,8,1",    12,  0x03, "\r"},
        {"com1:1200,O,7,2,LF", 96,  0x0E, "\r\n"},
        {"COM1:",              384, 0x1A, "\r"},  // 300 baud, even parity, 7 data bits, 1 stop bit
        {"COM1:,S,5,1.5,CS0,DS,RS,BIN", 384, 0x3C, "\r"},
        {"COM1:9600,N,8,1,",   12,  0x03, "\r"},  // an empty option is none
        {"COM1:9600,N,8,1,,LF,", 12, 0x03, "\r\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        files().open(1, c.name, FileMode::random);
        EXPECT_EQ(pc.serial(0).divisor(), c.divisor) << c.name;
        EXPECT_EQ(pc.serial(0).line_control(), c.line_control) << c.name;
        EXPECT_EQ(pc.serial(0).modem_control() & 0x01, 0x01) << c.name;  // DTR
        EXPECT_EQ(sent([&] { files().print_line(1, "AT"); }), std::string("AT") + c.line_end)
            << c.name;
        files().close(1);
        EXPECT_EQ(pc.serial(0).modem_control(), 0) << c.name;
    }
}

TEST_F(DeviceFilesTest, NothingIsReceivedOnASerialPort) {
    files().open(2, "COM2:9600,N,8,1", FileMode::random);
    EXPECT_TRUE(files().eof(2));
    EXPECT_EQ(files().loc(2), 0u);
    EXPECT_EQ(error_code([&] { files().input_bytes(2, 1); }), basic_error::device_timeout);
    EXPECT_EQ(error_code([&] { files().get_record(2, 1); }), basic_error::bad_file_mode);
    EXPECT_EQ(error_code([&] { files().lof(2); }), basic_error::bad_file_mode);
}

TEST_F(DeviceFilesTest, SettingsTheSerialPortDoesNotKnowAreBadFileNames) {
    for (const char* name :
         {"COM1:9601", "COM1:9600,X", "COM1:9600,N,9", "COM1:9600,N,8,3", "COM1:9600,N,8,1,ZZ",
          "COM1:9600,N,8,1,LF5", "COM1:-300", "SCRN:X", "KYBD:1"})
        EXPECT_EQ(error_code([&] { files().open(1, name, FileMode::random); }),
                  basic_error::bad_file_name)
            << name;
    EXPECT_FALSE(files().is_open(1));
}

TEST_F(DeviceFilesTest, ModesADeviceDoesNotTake) {
    // clang-format off
    const struct { const char* name; FileMode mode; } cases[] = {
        {"SCRN:", FileMode::input},  {"CONS:", FileMode::binary}, {"KYBD:", FileMode::output},
        {"KYBD:", FileMode::append}, {"LPT1:", FileMode::input},  {"COM1:", FileMode::binary},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(error_code([&] { files().open(1, c.name, c.mode); }), basic_error::bad_file_mode)
            << c.name << int(c.mode);
}

TEST_F(DeviceFilesTest, TheScreenAndTheKeyboard) {
    files().open(1, "SCRN:", FileMode::output);
    files().print(1, "on the");
    files().print_line(1, " screen");
    EXPECT_EQ(row_text(1), "on the screen");
    EXPECT_EQ(error_code([&] { files().seek_position(1); }), basic_error::bad_file_mode);
    type("ab,7\r");
    files().open(2, "KYBD:", FileMode::input);
    EXPECT_FALSE(files().eof(2));
    EXPECT_EQ(files().input_bytes(2, 1), "a");
    EXPECT_EQ(files().input_item(2, false), "b");
    EXPECT_EQ(files().input_item(2, true), "7");  // Enter ends it, with no key more to wait for
    EXPECT_EQ(row_text(2), "");                   // KYBD: shows nothing
    files().close_all();
    // Neither took a DOS handle: the console's standard handles stay open.
    platform::Regs r;
    r.ax = uint16_t(platform::int21::device_control << 8);
    r.bx = 0;
    pc.interrupt(platform::int21::vector, r);
    EXPECT_FALSE(r.cf);
}

TEST_F(DeviceFilesTest, PrintersThroughDos) {
    files().open(1, "LPT1:", FileMode::output);
    files().print_line(1, "one");
    EXPECT_EQ(pc.printer().output(), "one\r\n");  // written at once
    files().lprint("two");
    files().lprint_line_end();
    EXPECT_EQ(pc.printer().output(), "one\r\ntwo\r\n");
    EXPECT_EQ(error_code([&] { files().open(2, "LPT2:", FileMode::output); }),
              basic_error::device_unavailable);
}

void bare_pc(platform::PcConfig& config) {
    config.printers = 0;
    config.serial_ports = 1;
}

class BareDeviceFilesTest : public testing::RuntimeFixture {
  protected:
    BareDeviceFilesTest() : RuntimeFixture(bare_pc) {}
};

TEST_F(BareDeviceFilesTest, DevicesThePcLacksAreUnavailable) {
    for (const char* name : {"LPT1:", "COM2:9600,N,8,1", "COM4:"})
        EXPECT_EQ(error_code([&] { files().open(1, name, FileMode::random); }),
                  basic_error::device_unavailable)
            << name;
    EXPECT_EQ(error_code([&] { files().lprint("x"); }), basic_error::device_unavailable);
    files().open(1, "COM1:", FileMode::random);
}

// A run time that ends with files open, devices among them, closes them all
// as it goes: the screen's while the console is still there to write to.
TEST(DeviceFilesAtTheEnd, ARunTimeEndingWithThemOpenClosesThem) {
    testing::TempFolder folder;
    platform::Pc pc(testing::configured(folder.path(), nullptr));
    Host host(pc);
    {
        Runtime runtime(host);
        FileTable& files = runtime.files();
        files.open(1, "SCRN:", FileMode::output);
        files.open(2, "KYBD:", FileMode::input);
        files.open(3, "COM1:9600,N,8,1", FileMode::random);
        files.open(4, "LPT1:", FileMode::output);
        files.open(5, "KEPT.TXT", FileMode::output);
        files.print(1, "on the screen");
        files.print(5, "buffered");
    }
    EXPECT_FALSE(host.has_runtime());
    EXPECT_EQ(pc.serial(0).modem_control(), 0);  // the port hung up
    EXPECT_EQ(folder.read("KEPT.TXT"), "buffered");
}

}  // namespace
}  // namespace qbkit::host
