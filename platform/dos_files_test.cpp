#include <ctime>

#include "platform/devices.h"
#include "platform/dos_test_fixture.h"

namespace qbkit::platform {
namespace {

namespace fs = std::filesystem;

using DosFiles = DosTest;

TEST_F(DosFiles, CreateWriteSeekReadClose) {
    uint16_t h = created("data.bin");
    EXPECT_GE(h, 5);  // 0-4 are the standard handles
    EXPECT_EQ(write(h, "0123456789").ax, 10);
    EXPECT_EQ(seek(h, 0, 0), 0u);
    EXPECT_EQ(read(h, 100), "0123456789");  // fewer than asked: the end
    EXPECT_EQ(read(h, 100), "");
    EXPECT_EQ(seek(h, 2, -3), 7u);
    EXPECT_EQ(read(h, 2), "78");
    EXPECT_EQ(seek(h, 1, -4), 5u);
    EXPECT_EQ(read(h, 1), "5");
    EXPECT_EQ(seek(h, 0, 99000), 99000u);  // beyond 16 bits: DX:AX
    EXPECT_FALSE(close(h).cf);
    EXPECT_EQ(host_read(c() / "DATA.BIN"), "0123456789");
}

TEST_F(DosFiles, WriteOfNothingCutsTheFileAtThePointer) {
    uint16_t h = created("CUT.TXT");
    write(h, "abcdefgh");
    seek(h, 0, 3);
    EXPECT_EQ(write(h, "").ax, 0);
    close(h);
    EXPECT_EQ(host_read(c() / "CUT.TXT"), "abc");
}

// Sparse host files stand in for big ones: nothing near 2 GiB is written.
TEST_F(DosFiles, AFileStopsAtItsLargestSizeAndThePointerNeverWraps) {
    constexpr uint32_t largest = Dos::max_file_bytes;
    close(created("BIG.DAT"));
    fs::resize_file(c() / "BIG.DAT", largest - 4);
    const uint16_t h = handle_of("BIG.DAT", read_write);
    EXPECT_EQ(seek(h, 2, 0), largest - 4);
    EXPECT_EQ(write(h, "0123456789").ax, 4);  // cut short, as on a full disk
    EXPECT_EQ(seek(h, 1, 0), largest);
    EXPECT_EQ(write(h, "x").ax, 0);
    EXPECT_EQ(seek(h, 1, 1), largest + 1);
    EXPECT_TRUE(write(h, "").cf);  // nor grown to a pointer past the end
    EXPECT_EQ(seek(h, 0, 0x7FFFFFF0), 0x7FFFFFF0u);
    EXPECT_EQ(read(h, 100), std::string(11, '\0') + "0123");
    EXPECT_EQ(seek(h, 0, 0), 0u);
    EXPECT_EQ(read(h, 4), std::string(4, '\0'));  // the start is not written over
    close(h);
    EXPECT_EQ(fs::file_size(c() / "BIG.DAT"), largest);
}

TEST_F(DosFiles, AHostFileLargerThanDosFilesEndsAtTheLargestSize) {
    constexpr uint64_t five_gib = uint64_t(5) << 30;
    close(created("HUGE.DAT"));
    fs::resize_file(c() / "HUGE.DAT", five_gib);
    const uint16_t h = handle_of("HUGE.DAT", read_write);
    EXPECT_EQ(seek(h, 2, 0), Dos::max_file_bytes);
    EXPECT_EQ(write(h, "tail").ax, 0);
    EXPECT_EQ(seek(h, 0, 0), 0u);
    EXPECT_EQ(read(h, 2), std::string(2, '\0'));
    close(h);
    EXPECT_EQ(fs::file_size(c() / "HUGE.DAT"), five_gib);
}

TEST_F(DosFiles, CreateTruncatesAnExistingFileKeepingItsHostName) {
    host_write(c() / "ReadMe.Txt", "old contents");
    uint16_t h = created("README.TXT");
    write(h, "new");
    close(h);
    EXPECT_EQ(host_read(c() / "ReadMe.Txt"), "new");
    EXPECT_FALSE(fs::exists(c() / "README.TXT"));
}

TEST_F(DosFiles, AccessModesAreEnforced) {
    host_write(c() / "A.TXT", "abc");
    uint16_t reader = handle_of("A.TXT", read_only);
    EXPECT_EQ(error_of(write(reader, "x")), dos_error::access_denied);
    uint16_t writer = handle_of("A.TXT", write_only);
    EXPECT_EQ(read(writer, 1), "error 5");
    EXPECT_EQ(write(writer, "X").ax, 1);
    EXPECT_EQ(read(reader, 3), "Xbc");
}

TEST_F(DosFiles, BadAccessOrSharingCodesAreInvalidAccess) {
    host_write(c() / "A.TXT", "abc");
    for (uint8_t mode : {0x03, 0x07, 0x50, 0x70})
        EXPECT_EQ(open("A.TXT", mode), dos_error::invalid_access) << int(mode);
}

// Two opens of one file in a row: the second succeeds or meets a conflict.
struct SharingCase {
    uint8_t first, second;
    uint16_t error;
};

TEST_F(DosFiles, SharingModesConflictBetweenTheProgramsOwnHandles) {
    // clang-format off
    //           access | sharing << 4
    const SharingCase cases[] = {
        {0x00, 0x00, 0},                            // compatibility twice
        {0x02, 0x02, 0},
        {0x10, 0x40, dos_error::sharing_violation}, // deny all, then anything
        {0x40, 0x10, dos_error::sharing_violation}, // deny all against an open reader
        {0x20, 0x40, 0},                            // deny write: a reader may come
        {0x20, 0x41, dos_error::sharing_violation}, // deny write: no writer
        {0x41, 0x20, dos_error::sharing_violation}, // a writer is open: no deny write
        {0x30, 0x40, dos_error::sharing_violation}, // deny read: no reader
        {0x30, 0x41, 0},                            // deny read: a writer may come
        {0x42, 0x42, 0},                            // deny none twice
        {0x00, 0x40, dos_error::sharing_violation}, // compatibility mixes with nothing else
        {0x40, 0x00, dos_error::sharing_violation},
    };
    // clang-format on
    host_write(c() / "SHARED.DAT", "x");
    for (const auto& test : cases) {
        uint16_t first = handle_of("SHARED.DAT", test.first);
        Regs r;
        r.set_al(test.second);
        r = dos_name(0x3D, "SHARED.DAT", r);
        EXPECT_EQ(error_of(r), test.error)
            << std::hex << int(test.first) << " then " << int(test.second);
        if (!r.cf) close(r.ax);
        close(first);
    }
}

TEST_F(DosFiles, TwentyHandlesAProcess) {
    host_write(c() / "A.TXT", "abc");
    std::vector<uint16_t> handles;
    for (int i = 5; i < Dos::handle_count; ++i) handles.push_back(handle_of("A.TXT", read_only));
    EXPECT_EQ(open("A.TXT", read_only), dos_error::too_many_open);
    EXPECT_EQ(create("B.TXT"), dos_error::too_many_open);
    close(handles[3]);
    EXPECT_EQ(handle_of("A.TXT", read_only), handles[3]);  // the lowest free one again
}

TEST_F(DosFiles, OpenErrors) {
    fs::create_directory(c() / "SUB");
    host_write(c() / "SUB" / "IN.TXT", "x");
    EXPECT_EQ(open("MISSING.TXT", read_only), dos_error::file_not_found);
    EXPECT_EQ(open("NODIR\\IN.TXT", read_only), dos_error::path_not_found);
    EXPECT_EQ(open("SUB", read_only), dos_error::access_denied);
    EXPECT_EQ(open("C:\\", read_only), dos_error::access_denied);
    EXPECT_EQ(open("*.TXT", read_only), dos_error::path_not_found);
    EXPECT_EQ(open("Q:\\IN.TXT", read_only), dos_error::path_not_found);
    EXPECT_EQ(open("sub/in.txt", read_only), 0);  // either slash, any case
    EXPECT_EQ(create("NODIR\\NEW.TXT"), dos_error::path_not_found);
    EXPECT_EQ(open(std::string(Dos::max_path, 'A'), read_only), dos_error::path_not_found);
}

TEST_F(DosFiles, AHostFileThatIsNoRegularFileIsRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo((c() / "PIPE").c_str(), 0600), 0);
    EXPECT_EQ(open("PIPE", read_only), dos_error::access_denied);
    EXPECT_EQ(open("PIPE", write_only), dos_error::access_denied);
    EXPECT_EQ(open("PIPE", read_write), dos_error::access_denied);
    EXPECT_EQ(create("PIPE"), dos_error::access_denied);
    EXPECT_TRUE(fs::is_fifo(c() / "PIPE"));  // left as it was
}

TEST_F(DosFiles, BadHandles) {
    for (uint16_t handle : {uint16_t(7), uint16_t(20), uint16_t(0xFFFF)}) {
        EXPECT_EQ(error_of(close(handle)), dos_error::invalid_handle);
        EXPECT_EQ(read(handle, 1), "error 6");
        EXPECT_EQ(error_of(write(handle, "x")), dos_error::invalid_handle);
    }
}

TEST_F(DosFiles, CreateNewRefusesAnExistingFile) {
    host_write(c() / "THERE.TXT", "x");
    Regs r;
    EXPECT_EQ(error_of(dos_name(0x5B, "THERE.TXT", r)), dos_error::file_exists);
    r = dos_name(0x5B, "FRESH.TXT", r);
    EXPECT_FALSE(r.cf);
    EXPECT_TRUE(fs::exists(c() / "FRESH.TXT"));
}

TEST_F(DosFiles, ReadOnlyFilesCannotBeWrittenTruncatedOrDeleted) {
    close(created("RO.TXT", dos_attr::read_only));
    EXPECT_EQ(fs::status(c() / "RO.TXT").permissions() &
                  (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
    EXPECT_EQ(open("RO.TXT", write_only), dos_error::access_denied);
    EXPECT_EQ(open("RO.TXT", read_write), dos_error::access_denied);
    EXPECT_EQ(create("RO.TXT"), dos_error::access_denied);
    EXPECT_EQ(error_of(dos_name(0x41, "RO.TXT")), dos_error::access_denied);
    EXPECT_EQ(open("RO.TXT", read_only), 0);
}

TEST_F(DosFiles, Delete) {
    host_write(c() / "GONE.TXT", "x");
    fs::create_directory(c() / "SUB");
    uint16_t h = handle_of("GONE.TXT", read_only);
    EXPECT_EQ(error_of(dos_name(0x41, "GONE.TXT")), dos_error::sharing_violation);
    close(h);
    EXPECT_EQ(error_of(dos_name(0x41, "gone.txt")), 0);
    EXPECT_FALSE(fs::exists(c() / "GONE.TXT"));
    EXPECT_EQ(error_of(dos_name(0x41, "GONE.TXT")), dos_error::file_not_found);
    EXPECT_EQ(error_of(dos_name(0x41, "SUB")), dos_error::access_denied);
}

TEST_F(DosFiles, Rename) {
    host_write(c() / "OLD.TXT", "content");
    host_write(c() / "TAKEN.TXT", "other");
    fs::create_directory(c() / "SUB");
    auto rename = [&](std::string_view from, std::string_view to) {
        put_name(name2_at, to);
        Regs r;
        r.es = data;
        r.di = name2_at;
        return error_of(dos_name(0x56, from, r));
    };
    EXPECT_EQ(rename("OLD.TXT", "TAKEN.TXT"), dos_error::access_denied);
    EXPECT_EQ(rename("NONE.TXT", "NEW.TXT"), dos_error::file_not_found);
    EXPECT_EQ(rename("OLD.TXT", "D:\\NEW.TXT"), dos_error::not_same_device);
    EXPECT_EQ(rename("SUB", "SUB\\INSIDE"), dos_error::access_denied);
    EXPECT_EQ(rename("old.txt", "sub\\new.txt"), 0);
    EXPECT_EQ(host_read(c() / "SUB" / "NEW.TXT"), "content");
    EXPECT_FALSE(fs::exists(c() / "OLD.TXT"));
    EXPECT_EQ(rename("SUB", "FOLDER"), 0);
    EXPECT_TRUE(fs::is_directory(c() / "FOLDER"));
}

// Packed date and time of a moment, as DOS lays the bits out.
PackedDateTime packed(int year, int month, int day, int hour, int minute, int second) {
    return {uint16_t((year - 1980) << 9 | month << 5 | day),
            uint16_t(hour << 11 | minute << 5 | second / 2)};
}

TEST(DosPackedTime, RoundTripsThroughHostTime) {
    struct Moment {
        int year, month, day, hour, minute, second;
    };
    for (const Moment& m : {Moment{1980, 1, 1, 0, 0, 0}, Moment{1999, 12, 31, 23, 59, 58},
                            Moment{2024, 2, 29, 12, 30, 10}, Moment{2107, 12, 31, 23, 59, 58}}) {
        const PackedDateTime p = packed(m.year, m.month, m.day, m.hour, m.minute, m.second);
        const std::time_t host =
            HostFiles::local_time(m.year, m.month, m.day, m.hour, m.minute, m.second);
        EXPECT_EQ(unpack_local_time(p), host) << m.year;
        EXPECT_EQ(pack_local_time(host), p) << m.year;
    }
    // Odd seconds fall to the even second below; the year range is clamped.
    EXPECT_EQ(pack_local_time(HostFiles::local_time(1988, 6, 15, 14, 35, 7)),
              packed(1988, 6, 15, 14, 35, 6));
    EXPECT_EQ(pack_local_time(HostFiles::local_time(1975, 6, 1, 12, 0, 0)),
              packed(1980, 1, 1, 0, 0, 0));
}

TEST_F(DosFiles, FileDateAndTimeFollowTheHostModificationTime) {
    host_write(c() / "STAMP.TXT", "x");
    const std::time_t when = local_time(1991, 8, 6, 14, 35, 7);
    set_host_time(c() / "STAMP.TXT", when);
    uint16_t h = handle_of("STAMP.TXT", read_write);
    Regs r;
    r.bx = h;
    r = dos(0x57, r);
    EXPECT_EQ(r.dx, packed(1991, 8, 6, 0, 0, 0).date);
    EXPECT_EQ(r.cx, packed(1991, 8, 6, 14, 35, 6).time);

    // Set, then written after: the set stamp stands after the close.
    const PackedDateTime stamp = packed(2001, 2, 3, 4, 5, 6);
    r = {};
    r.set_al(1);
    r.bx = h;
    r.cx = stamp.time;
    r.dx = stamp.date;
    EXPECT_FALSE(dos(0x57, r).cf);
    write(h, "more");
    close(h);
    EXPECT_EQ(host_time(c() / "STAMP.TXT"), local_time(2001, 2, 3, 4, 5, 6));
    r = {};
    r.bx = handle_of("STAMP.TXT", read_only);
    r = dos(0x57, r);
    EXPECT_EQ((PackedDateTime{r.dx, r.cx}), stamp);
}

TEST_F(DosFiles, StandardHandlesAndDevices) {
    EXPECT_EQ(write(1, "to the console\n").ax, 15);
    EXPECT_EQ(frontend().console, "to the console\n");
    write(4, "to the printer");
    EXPECT_EQ(pc().printer().output(), "to the printer");

    uint16_t nul = handle_of("NUL", read_write);
    EXPECT_EQ(write(nul, "lost").ax, 4);
    EXPECT_EQ(read(nul, 10), "");
    fs::create_directory(c() / "SUB");
    uint16_t prn = handle_of("SUB\\LPT1.TXT", write_only);  // devices live in every folder
    write(prn, "!");
    EXPECT_EQ(pc().printer().output(), "to the printer!");
    EXPECT_FALSE(fs::exists(c() / "NUL"));
}

TEST_F(DosFiles, DeviceInformationTellsConsoleFromFile) {
    auto info = [&](uint16_t handle) {
        Regs r;
        r.set_al(0);
        r.bx = handle;
        r = dos(0x44, r);
        EXPECT_FALSE(r.cf);
        return r.dx;
    };
    constexpr uint16_t device = 0x80, clean = 0x40;
    constexpr uint16_t console_in_out = device | 0x03;  // CON is input and output
    EXPECT_EQ(info(0) & 0x83, console_in_out);
    EXPECT_EQ(info(1) & 0x83, console_in_out);
    uint16_t h = created("D:FILE.TXT");
    EXPECT_EQ(info(h), clean | 3);  // a file on drive D, not yet written
    write(h, "x");
    EXPECT_EQ(info(h), 3);
    Regs r;
    r.bx = 9;
    EXPECT_EQ(error_of(dos(0x44, r)), dos_error::invalid_handle);
}

TEST_F(DosFiles, StandardInputReadsConsoleLines) {
    EXPECT_EQ(read(0, 0), "");  // no line is waited for
    EXPECT_TRUE(frontend().waits.empty());
    for (char ch : std::string("hi\r")) frontend().script.push_back({0, uint8_t(ch)});
    EXPECT_EQ(read(0, 3), "hi\r");
    EXPECT_EQ(read(0, 10), "\n");  // the rest of the same line
    EXPECT_EQ(frontend().console, "hi\n");
}

}  // namespace
}  // namespace qbkit::platform
