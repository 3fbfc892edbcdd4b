#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>

#include "corelib/drive_test_support.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "platform/trace.h"

namespace qbkit::corelib {
namespace {

namespace fs = std::filesystem;
using platform::dos_error::access_denied;
using platform::dos_error::file_not_found;
using platform::dos_error::invalid_access;
using platform::dos_error::invalid_handle;
using platform::dos_error::path_not_found;
using platform::dos_error::sharing_violation;

// clang-format off
constexpr int16_t read_access = 0, write_access = 1, both_access = 2;
constexpr int16_t compatible = 0, deny_all = 1, deny_write = 2, deny_none = 4;
// clang-format on

struct Opened {
    int16_t handle = -99;
    int16_t error = -99;
};

struct Moved {
    int16_t done = -99;
    int16_t status = -99;
    bool operator==(const Moved&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Moved& m) {
    return out << "done " << m.done << ", status " << m.status;
}

class FilesTest : public testing::DriveTest {
  protected:
    using DriveTest::DriveTest;

    Opened fopen(std::string_view name, int16_t access, int16_t sharing = compatible) {
        return opened("FOPEN", {this->name(name), fx.int_var(access), fx.int_var(sharing)});
    }
    Opened fcreate(std::string_view name, int16_t attributes = 0) {
        return opened("FCREATE", {this->name(name), fx.int_var(attributes)});
    }
    Opened opened(std::string_view routine, std::vector<uint16_t> args) {
        const uint16_t handle = fx.int_var(-99), error = fx.int_var(-99);
        args.push_back(handle);
        args.push_back(error);
        fx.call(routine, args);
        return {fx.int_at(handle), fx.int_at(error)};
    }
    // The handle of a file that must open.
    int16_t handle_of(std::string_view name, int16_t access) {
        const Opened o = fopen(name, access);
        EXPECT_EQ(o.error, 0) << name;
        return o.handle;
    }
    void fclose(int16_t handle) { fx.call("FCLOSE", {fx.int_var(handle)}); }

    // FREAD of `count` bytes into a guarded buffer: the outcome, and what
    // was read in `text`.
    Moved fread(int16_t handle, uint16_t count, std::string* text = nullptr) {
        const uint16_t buffer = guarded(std::string(count, '.'));
        const Moved m = move("FREAD", handle, buffer, count);
        EXPECT_TRUE(guards_intact());
        if (text) *text = peek_bytes(buffer, uint16_t(std::max<int16_t>(m.done, 0)));
        return m;
    }
    Moved fwrite(int16_t handle, std::string_view text) {
        return move("FWRITE", handle, guarded(text), uint16_t(text.size()));
    }
    Moved move(std::string_view routine, int16_t handle, uint16_t buffer, uint16_t count) {
        const uint16_t done = fx.int_var(-99), status = fx.int_var(-99);
        fx.call(routine, {fx.int_var(handle), fx.int_var(int16_t(buffer)),
                          fx.int_var(int16_t(count)), done, status});
        return {fx.int_at(done), fx.int_at(status)};
    }
    void fsetrec(int16_t handle, int16_t length, int16_t record) {
        fx.call("FSETREC", {fx.int_var(handle), fx.int_var(length), fx.int_var(record)});
    }
    void fsetend(int16_t handle) { fx.call("FSETEND", {fx.int_var(handle)}); }
    int16_t exist(std::string_view name) {
        const uint16_t flag = fx.int_var(-99);
        fx.call("EXIST", {this->name(name), flag});
        return fx.int_at(flag);
    }
};

TEST_F(FilesTest, OpenGivesAHandleOrZeroAndTheDosError) {
    host_write(c() / "DATA.TXT", "data");
    const Opened ok = fopen("DATA.TXT", read_access);
    EXPECT_EQ(ok.error, 0);
    EXPECT_GE(ok.handle, 5);  // after the five standard handles
    std::string text;
    EXPECT_EQ(fread(ok.handle, 4, &text), (Moved{4, 0}));
    EXPECT_EQ(text, "data");

    const struct {
        const char* name;
        int16_t error;
    } failures[] = {
        {"MISSING.TXT", file_not_found},
        {"NOWHERE\\DATA.TXT", path_not_found},
        {"Q:DATA.TXT", path_not_found},
    };
    for (const auto& f : failures) {
        const Opened o = fopen(f.name, read_access);
        EXPECT_EQ(o.handle, 0) << f.name;
        EXPECT_EQ(o.error, f.error) << f.name;
    }
}

TEST_F(FilesTest, OpenModeTakesTheLowBitsOfAccessAndSharing) {
    host_write(c() / "DATA.TXT", "data");
    EXPECT_EQ(fopen("DATA.TXT", 3).error, invalid_access);  // access 3 is no mode
    // Access 6 is 2: read and write.
    const int16_t both = fopen("DATA.TXT", 6).handle;
    EXPECT_EQ(fwrite(both, "DA"), (Moved{2, 0}));
    fclose(both);
    EXPECT_EQ(host_read(c() / "DATA.TXT"), "DAta");

    // Sharing 9 is 1, deny all: no other handle gets the file.
    const int16_t locked = fopen("DATA.TXT", read_access, 9).handle;
    EXPECT_EQ(fopen("DATA.TXT", read_access, deny_none).error, sharing_violation);
    fclose(locked);
    const int16_t no_writers = fopen("DATA.TXT", read_access, deny_write).handle;
    EXPECT_EQ(fopen("DATA.TXT", write_access, deny_none).error, sharing_violation);
    EXPECT_EQ(fopen("DATA.TXT", read_access, deny_none).error, 0);
    fclose(no_writers);
}

TEST_F(FilesTest, WritingNeedsAWriteHandleAndReadingAReadHandle) {
    host_write(c() / "DATA.TXT", "data");
    EXPECT_EQ(fwrite(handle_of("DATA.TXT", read_access), "x"), (Moved{0, access_denied}));
    EXPECT_EQ(fread(handle_of("DATA.TXT", write_access), 4), (Moved{0, access_denied}));
    EXPECT_EQ(host_read(c() / "DATA.TXT"), "data");
}

TEST_F(FilesTest, CreateCutsAnExistingFileAndSetsAttributes) {
    host_write(c() / "OLD.TXT", "old contents");
    const Opened cut = fcreate("OLD.TXT");
    EXPECT_EQ(cut.error, 0);
    EXPECT_EQ(fs::file_size(c() / "OLD.TXT"), 0u);
    EXPECT_EQ(fwrite(cut.handle, "new"), (Moved{3, 0}));
    fclose(cut.handle);
    EXPECT_EQ(host_read(c() / "OLD.TXT"), "new");

    const Opened locked = fcreate("LOCKED.TXT", platform::dos_attr::read_only);
    EXPECT_EQ(locked.error, 0);
    EXPECT_EQ(fwrite(locked.handle, "kept"), (Moved{4, 0}));  // the new handle may write
    fclose(locked.handle);
    EXPECT_EQ(fopen("LOCKED.TXT", write_access).error, access_denied);
    EXPECT_EQ(fcreate("LOCKED.TXT").error, access_denied);
    EXPECT_EQ(host_read(c() / "LOCKED.TXT"), "kept");

    const Opened nowhere = fcreate("NOWHERE\\NEW.TXT");
    EXPECT_EQ(nowhere.handle, 0);
    EXPECT_EQ(nowhere.error, path_not_found);
}

TEST_F(FilesTest, ReadsReportShortCountsAndEndOfFile) {
    host_write(c() / "DATA.BIN", std::string(130, 'a'));
    const int16_t h = handle_of("DATA.BIN", read_access);
    EXPECT_EQ(fread(h, 100), (Moved{100, 0}));
    EXPECT_EQ(fread(h, 100), (Moved{30, -1}));
    EXPECT_EQ(fread(h, 100), (Moved{0, -1}));
    EXPECT_EQ(fread(h, 0), (Moved{0, 0}));
    fclose(h);
    EXPECT_EQ(fread(h, 10), (Moved{0, invalid_handle}));
}

// A count above 32767 is a large count, not a negative one: half the data
// segment written in one call.
TEST_F(FilesTest, CountsAreUnsigned) {
    constexpr uint16_t from = 0x0100, count = 33000;
    const Opened out = fcreate("HALF.BIN");
    EXPECT_EQ(move("FWRITE", out.handle, from, count), (Moved{int16_t(count), 0}));
    fclose(out.handle);
    EXPECT_EQ(fs::file_size(c() / "HALF.BIN"), count);
}

TEST_F(FilesTest, RecordsArePlacedByTheUnsignedProductFromTheStart) {
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes += char(i % 251);
    host_write(c() / "RECORDS.DAT", bytes);
    const int16_t h = handle_of("RECORDS.DAT", both_access);
    const struct {
        int16_t length, record;
        size_t offset;
    } cases[] = {
        {128, 3, 256},      {128, 1, 0}, {1000, 100, 99000},  // past what one integer holds
        {-1, 2, 65535},                                       // the length is unsigned
        {2, -32767, 65536},  // and so is the record number less one
    };
    for (const auto& k : cases) {
        fread(h, 7);  // the pointer elsewhere first
        fsetrec(h, k.length, k.record);
        std::string text;
        fread(h, 1, &text);
        EXPECT_EQ(text, bytes.substr(k.offset, 1)) << k.length << " x " << k.record;
    }
}

TEST_F(FilesTest, SetEndAppends) {
    host_write(c() / "LOG.TXT", "one\r\n");
    const int16_t h = handle_of("LOG.TXT", both_access);
    fread(h, 2);
    fsetend(h);
    EXPECT_EQ(fwrite(h, "two\r\n"), (Moved{5, 0}));
    fsetrec(h, 1, 1);
    EXPECT_EQ(fwrite(h, "ONE"), (Moved{3, 0}));
    fclose(h);
    EXPECT_EQ(host_read(c() / "LOG.TXT"), "ONE\r\ntwo\r\n");
}

TEST_F(FilesTest, PointerAndCloseCallsOnABadHandleLeaveNoTrace) {
    host_write(c() / "DATA.TXT", "data");
    for (int16_t bad : {int16_t(0x7FFF), int16_t(-1), int16_t(19)}) {
        fsetrec(bad, 10, 2);
        fsetend(bad);
        fclose(bad);
    }
    std::string text;
    EXPECT_EQ(fread(handle_of("DATA.TXT", read_access), 4, &text), (Moved{4, 0}));
    EXPECT_EQ(text, "data");
}

TEST_F(FilesTest, ExistMeansTheFileOpensForReading) {
    host_write(c() / "THERE.TXT", "x");
    fs::create_directory(c() / "FOLDER");
    host_write(d() / "ON_D.TXT", "x");
    EXPECT_EQ(exist("THERE.TXT"), -1);
    EXPECT_EQ(exist("there.txt"), -1);
    EXPECT_EQ(exist("D:ON_D.TXT"), -1);
    EXPECT_EQ(exist("MISSING.TXT"), 0);
    EXPECT_EQ(exist("FOLDER"), 0);
    EXPECT_EQ(exist("D:THERE.TXT"), 0);
    const int16_t locked = fopen("THERE.TXT", read_access, deny_all).handle;
    EXPECT_EQ(exist("THERE.TXT"), 0);
    fclose(locked);
    EXPECT_EQ(exist("THERE.TXT"), -1);
}

TEST_F(FilesTest, ExistClosesWhatItOpens) {
    host_write(c() / "THERE.TXT", "x");
    for (int i = 0; i < 40; ++i) exist("THERE.TXT");  // more than the handle table holds
    EXPECT_EQ(fopen("THERE.TXT", read_access).error, 0);
}

TEST_F(FilesTest, ANameMustEndWithItsZeroByte) {
    host_write(c() / "DATA.TXT", "data");
    const uint16_t unended = fx.string_var("DATA.TXT");
    const uint16_t handle = fx.int_var(-99), error = fx.int_var(-99), flag = fx.int_var(-99);
    fx.call("FOPEN", {unended, fx.int_var(read_access), fx.int_var(0), handle, error});
    EXPECT_EQ(fx.int_at(handle), 0);
    EXPECT_EQ(fx.int_at(error), path_not_found);
    fx.call("FCREATE", {fx.string_var("NEW.TXT"), fx.int_var(0), handle, error});
    EXPECT_EQ(fx.int_at(error), path_not_found);
    EXPECT_FALSE(fs::exists(c() / "NEW.TXT"));
    fx.call("EXIST", {fx.string_var(""), flag});
    EXPECT_EQ(fx.int_at(flag), 0);
    // What follows the zero byte is not part of the name.
    EXPECT_EQ(fopen(std::string("DATA.TXT\0junk", 13), read_access).error, 0);
}

TEST_F(FilesTest, NamesNeverLeadOutOfTheDrive) {
    const fs::path outside = plant_links_out();
    const std::string absolute = (outside / "SECRET.TXT").string();
    for (const std::string& name :
         {std::string("..\\OUTSIDE\\SECRET.TXT"), std::string("C:\\..\\OUTSIDE\\SECRET.TXT"),
          std::string("D:..\\c\\LEAK.TXT"), absolute, std::string("OUT\\SECRET.TXT"),
          std::string("LEAK.TXT")}) {
        const Opened o = fopen(name, read_access);
        EXPECT_EQ(o.handle, 0) << name;
        EXPECT_NE(o.error, 0) << name;
        EXPECT_EQ(exist(name), 0) << name;
        EXPECT_NE(fcreate(name).error, 0) << name;
    }
    EXPECT_NE(fcreate("OUT\\NEW.TXT").error, 0);
    EXPECT_NE(fcreate("..\\OUTSIDE\\NEW.TXT").error, 0);
    EXPECT_EQ(host_read(outside / "SECRET.TXT"), "secret");
    EXPECT_FALSE(fs::exists(outside / "NEW.TXT"));
}

// --- COPYFILE

std::string pattern_bytes(size_t count) {
    std::string bytes;
    for (size_t i = 0; i < count; ++i) bytes += char(i * 7 % 253);
    return bytes;
}

class CopyFileTest : public FilesTest {
  protected:
    using FilesTest::FilesTest;

    int16_t copyfile(std::string_view source, std::string_view destination) {
        const uint16_t result = fx.int_var(-99);
        fx.call("COPYFILE", {name(source), name(destination), result});
        return fx.int_at(result);
    }
    // COPYFILE with its DOS calls recorded: the result, and how many reads
    // and writes it made.
    int16_t traced_copy(std::string_view source, std::string_view destination, int& reads,
                        int& writes) {
        platform::Trace trace;
        fx.pc().set_trace(&trace);
        const int16_t result = copyfile(source, destination);
        fx.pc().set_trace(nullptr);
        reads = writes = 0;
        for (const auto& e : trace.events()) {
            if (e.kind != platform::TraceKind::interrupt || e.number != 0x21) continue;
            reads += (e.value >> 8) == 0x3F;
            writes += (e.value >> 8) == 0x40;
        }
        return result;
    }
    // Every handle is closed again: as many files open as the table allows.
    void expect_handles_free() {
        for (int i = 0; i < platform::Dos::handle_count - 5; ++i)
            EXPECT_EQ(fcreate("H" + std::to_string(i) + ".TMP").error, 0) << i;
    }
};

TEST_F(CopyFileTest, CopiesAWholeFileInBufferfulsWithItsDateAndTime) {
    const struct {
        size_t bytes;
        int reads, writes;
    } cases[] = {
        {10000, 3, 3},  // 4096, 4096, 1808
        {8192, 3, 2},   // the third read finds nothing
        {4095, 1, 1},  {0, 1, 0}, {70000, 18, 18},
    };
    const std::time_t stamp = 1700000000;  // an even second
    for (const auto& k : cases) {
        const std::string bytes = pattern_bytes(k.bytes);
        host_write(c() / "SOURCE.BIN", bytes);
        set_host_time(c() / "SOURCE.BIN", stamp);
        int reads = 0, writes = 0;
        EXPECT_EQ(traced_copy("SOURCE.BIN", "D:\\COPY.BIN", reads, writes), 0) << k.bytes;
        EXPECT_EQ(reads, k.reads) << k.bytes;
        EXPECT_EQ(writes, k.writes) << k.bytes;
        EXPECT_TRUE(host_read(d() / "COPY.BIN") == bytes) << k.bytes;
        EXPECT_EQ(host_time(d() / "COPY.BIN"), stamp) << k.bytes;
    }
    expect_handles_free();
}

TEST_F(CopyFileTest, AnExistingDestinationIsReplaced) {
    host_write(c() / "SOURCE.TXT", "short");
    host_write(c() / "COPY.TXT", "a much longer old file");
    EXPECT_EQ(copyfile("SOURCE.TXT", "COPY.TXT"), 0);
    EXPECT_EQ(host_read(c() / "COPY.TXT"), "short");
}

TEST_F(CopyFileTest, AMissingSourceIsItsDosErrorAndCreatesNothing) {
    EXPECT_EQ(copyfile("MISSING.TXT", "COPY.TXT"), file_not_found);
    EXPECT_EQ(copyfile("NOWHERE\\MISSING.TXT", "COPY.TXT"), path_not_found);
    EXPECT_FALSE(fs::exists(c() / "COPY.TXT"));
    fs::create_directory(c() / "FOLDER");
    EXPECT_EQ(copyfile("FOLDER", "COPY.TXT"), access_denied);
    EXPECT_FALSE(fs::exists(c() / "COPY.TXT"));
}

TEST_F(CopyFileTest, ADestinationThatCannotBeCreatedIsMinusOne) {
    host_write(c() / "SOURCE.TXT", "source");
    host_write(c() / "LOCKED.TXT", "locked");
    fx.call("SETFATTR", {name("LOCKED.TXT"), fx.int_var(platform::dos_attr::read_only)});
    fs::create_directory(c() / "FOLDER");
    for (const char* destination : {"NOWHERE\\COPY.TXT", "LOCKED.TXT", "FOLDER", "Q:COPY.TXT"})
        EXPECT_EQ(copyfile("SOURCE.TXT", destination), -1) << destination;
    EXPECT_EQ(host_read(c() / "LOCKED.TXT"), "locked");
    EXPECT_EQ(host_read(c() / "SOURCE.TXT"), "source");
    expect_handles_free();
}

class CopyOntoItself : public CopyFileTest {
  protected:
    CopyOntoItself() : CopyFileTest({{'E', "c/SUB"}}) {}
};

TEST_F(CopyOntoItself, IsRefusedUnderEveryNameAndLeavesTheFileWhole) {
    const std::string bytes = pattern_bytes(10000);
    host_write(c() / "SUB" / "DATA.BIN", bytes);
    host_write(c() / "Long Name.binary", bytes);
    fs::create_hard_link(c() / "SUB" / "DATA.BIN", c() / "HARD.BIN");
    fs::create_symlink("SUB/DATA.BIN", c() / "SOFT.BIN");
    const std::time_t stamp = 1600000000;
    set_host_time(c() / "SUB" / "DATA.BIN", stamp);
    for (const char* other : {"SUB\\DATA.BIN", "sub\\data.bin", "C:\\SUB\\DATA.BIN",
                              "SUB\\..\\SUB\\DATA.BIN", "HARD.BIN", "E:DATA.BIN", "E:\\DATA.BIN"}) {
        EXPECT_EQ(copyfile("SUB\\DATA.BIN", other), -1) << other;
        EXPECT_EQ(copyfile(other, "SUB\\DATA.BIN"), -1) << other;
    }
    EXPECT_EQ(copyfile("LONGNA~1.BIN", "C:\\LONGNA~1.BIN"), -1);
    // A link is no file of the drive, even one to a file inside it.
    EXPECT_EQ(copyfile("SUB\\DATA.BIN", "SOFT.BIN"), -1);
    EXPECT_EQ(copyfile("SOFT.BIN", "SUB\\DATA.BIN"), access_denied);
    EXPECT_TRUE(host_read(c() / "SUB" / "DATA.BIN") == bytes);
    EXPECT_TRUE(host_read(c() / "Long Name.binary") == bytes);
    EXPECT_EQ(host_time(c() / "SUB" / "DATA.BIN"), stamp);
    expect_handles_free();
}

// A drive on this process's own /proc folder, whose MEM reads fail at once.
class CopyFromAFailingFile : public CopyFileTest {
  protected:
    CopyFromAFailingFile() : CopyFileTest({{'P', "/proc/self"}}) {}
};

TEST_F(CopyFromAFailingFile, IsMinusOneAndLeavesNoPartCopy) {
    EXPECT_EQ(fopen("P:MEM", read_access).error, 0);  // it opens; its read fails
    host_write(c() / "OLD.BIN", "old");
    EXPECT_EQ(copyfile("P:MEM", "C:COPY.BIN"), -1);
    EXPECT_EQ(copyfile("P:MEM", "C:OLD.BIN"), -1);
    EXPECT_FALSE(fs::exists(c() / "COPY.BIN"));
    EXPECT_FALSE(fs::exists(c() / "OLD.BIN"));
}

// While it stands, files may grow no larger than `bytes`: a write past
// that falls short, as on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit tight = saved_;
        tight.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &tight);
        saved_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, saved_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    sighandler_t saved_handler_ = SIG_DFL;
};

TEST_F(CopyFileTest, AShortWriteIsMinusOneAndKeepsWhatWasWritten) {
    constexpr size_t room_bytes = 6000;
    const std::string bytes = pattern_bytes(10000);
    host_write(c() / "SOURCE.BIN", bytes);
    {
        const FileSizeLimit full_disk(room_bytes);
        EXPECT_EQ(copyfile("SOURCE.BIN", "COPY.BIN"), -1);
    }
    EXPECT_TRUE(host_read(c() / "COPY.BIN") == bytes.substr(0, room_bytes));
    expect_handles_free();
}

TEST_F(CopyFileTest, NamesNeverLeadOutOfTheDrive) {
    const fs::path outside = plant_links_out();
    host_write(c() / "SOURCE.TXT", "source");
    for (const char* name : {"OUT\\SECRET.TXT", "LEAK.TXT", "..\\OUTSIDE\\SECRET.TXT"}) {
        EXPECT_NE(copyfile(name, "GOT.TXT"), 0) << name;
        EXPECT_EQ(copyfile("SOURCE.TXT", name), -1) << name;
    }
    EXPECT_EQ(copyfile("SOURCE.TXT", "OUT\\NEW.TXT"), -1);
    EXPECT_EQ(copyfile("SOURCE.TXT", "..\\OUTSIDE\\NEW.TXT"), -1);
    EXPECT_FALSE(fs::exists(c() / "GOT.TXT"));
    EXPECT_FALSE(fs::exists(outside / "NEW.TXT"));
    EXPECT_EQ(host_read(outside / "SECRET.TXT"), "secret");
}

}  // namespace
}  // namespace qbkit::corelib
