// The read-ahead and held writes of DOS handles, as a program sees them: one
// file through two handles, what was written read back, the end after held
// writes, what other calls find on the disk, and a full disk or a file that
// may not grow seen by the call that failed or by the next one.
#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "platform/dos_test_fixture.h"
#include "platform/pending_output.h"

namespace qbkit::platform {
namespace {

namespace fs = std::filesystem;

using FileBuffers = DosTest;

constexpr uint16_t chunk = 4096;  // a DOS program's bufferful

// A bufferful that differs from its neighbours: its number in every byte.
std::string chunk_of(int n) {
    return std::string(chunk, char('A' + n % 26));
}

// Files of this process may not grow past `bytes` while it lives (writes
// past it fail with EFBIG rather than raising SIGXFSZ).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = before_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        ::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit before_{};
    sighandler_t old_handler_ = SIG_DFL;
};

TEST_F(FileBuffers, AnotherHandleSeesWhatOneHandleWroteAndReadAheadIsDropped) {
    const uint16_t writer = created("TWO.DAT");
    EXPECT_EQ(write(writer, "0123456789abcdefghij").ax, 20);
    const uint16_t reader = handle_of("TWO.DAT", read_write);
    EXPECT_EQ(read(reader, 5), "01234");  // held writes are there for another handle
    // The reader has read ahead; a write through the other handle replaces it.
    EXPECT_EQ(seek(writer, 0, 8), 8u);
    EXPECT_EQ(write(writer, "XY").ax, 2);
    EXPECT_EQ(read(reader, 10), "567XYabcde");
    // And the other way: the reader's write, the writer reading it.
    EXPECT_EQ(write(reader, "!!").ax, 2);
    EXPECT_EQ(read(writer, 7), "abcde!!");
    EXPECT_FALSE(close(reader).cf);
    EXPECT_FALSE(close(writer).cf);
    EXPECT_EQ(host_read(c() / "TWO.DAT"), "01234567XYabcde!!hij");
}

TEST_F(FileBuffers, ManyBufferfulsReadBackWholeAndTheEndCountsHeldWrites) {
    constexpr int chunks = 40;  // several times what is held or read ahead at once
    std::string all;
    const uint16_t h = created("MANY.DAT");
    for (int n = 0; n < chunks; ++n) {
        EXPECT_EQ(write(h, chunk_of(n)).ax, chunk);
        all += chunk_of(n);
    }
    EXPECT_EQ(seek(h, 2, 0), all.size());
    EXPECT_EQ(seek(h, 0, 0), 0u);
    std::string back;
    for (int n = 0; n < chunks; ++n) back += read(h, chunk);
    EXPECT_EQ(back, all);
    EXPECT_EQ(read(h, chunk), "");
    // A write in the middle, read back over the part read ahead.
    EXPECT_EQ(seek(h, 0, 10), 10u);
    EXPECT_EQ(write(h, "middle").ax, 6);
    EXPECT_EQ(seek(h, 0, 0), 0u);
    EXPECT_EQ(read(h, 20), all.substr(0, 10) + "middle" + all.substr(16, 4));
    EXPECT_FALSE(close(h).cf);
    all.replace(10, 6, "middle");
    EXPECT_EQ(host_read(c() / "MANY.DAT"), all);
}

// A handle opened to share the file (deny none) reads what another program
// wrote since its last call, and its writes are on the disk at once.
TEST_F(FileBuffers, AHandleThatSharesTheFileSeesTheDiskAtEachCall) {
    constexpr uint8_t read_write_deny_none = 0x42;
    host_write(c() / "SHARED.DAT", "0123456789");
    const uint16_t h = handle_of("SHARED.DAT", read_write_deny_none);
    EXPECT_EQ(read(h, 2), "01");
    host_write(c() / "SHARED.DAT", "abcdefghij");  // another program
    EXPECT_EQ(read(h, 2), "cd");
    EXPECT_EQ(write(h, "XY").ax, 2);
    EXPECT_EQ(host_read(c() / "SHARED.DAT"), "abcdXYghij");
    close(h);
}

TEST_F(FileBuffers, HeldWritesAreOnTheDiskBeforeAnyCallLooksAtFiles) {
    const uint16_t h = created("SEEN.DAT");
    EXPECT_EQ(write(h, "seen by others").ax, 14);
    dos(0x36, Regs{});  // free space: a call about the disk
    EXPECT_EQ(host_read(c() / "SEEN.DAT"), "seen by others");
    close(h);
}

TEST_F(FileBuffers, ACreateThroughAnotherHandleCutsWhatTheFirstHeld) {
    const uint16_t first = created("CUT.DAT");
    EXPECT_EQ(write(first, "old contents").ax, 12);
    const uint16_t second = created("CUT.DAT");
    EXPECT_EQ(write(second, "new").ax, 3);
    EXPECT_FALSE(close(second).cf);
    EXPECT_FALSE(close(first).cf);
    EXPECT_EQ(host_read(c() / "CUT.DAT"), "new");
}

TEST_F(FileBuffers, AWriteThatDoesNotFitIsCutShortByTheCallItself) {
    constexpr rlim_t limit = 2 * chunk + 100;
    const uint16_t h = created("FULL.DAT");
    {
        FileSizeLimit small(limit);
        EXPECT_EQ(write(h, chunk_of(0)).ax, chunk);
        EXPECT_EQ(write(h, chunk_of(1)).ax, chunk);
        EXPECT_EQ(write(h, chunk_of(2)).ax, 100);  // Disk full: fewer bytes than asked
        EXPECT_EQ(write(h, chunk_of(3)).ax, 0);
        EXPECT_FALSE(close(h).cf);
    }
    EXPECT_EQ(fs::file_size(c() / "FULL.DAT"), limit);
}

TEST_F(FileBuffers, AHeldWriteThatCannotBeWrittenOutIsTheNextCallsError) {
    const uint16_t h = created("LATE.DAT");
    EXPECT_EQ(write(h, chunk_of(0)).ax, chunk);
    {
        FileSizeLimit small(100);  // the file may no longer grow: the write-out fails
        const Regs closed = close(h);
        EXPECT_TRUE(closed.cf);
        EXPECT_EQ(closed.ax, dos_error::write_fault);
    }
    const uint16_t again = created("LATE.DAT");
    EXPECT_EQ(write(again, chunk_of(1)).ax, chunk);
    {
        FileSizeLimit small(100);
        Regs r;
        r.bx = again;  // to the start, the seek that writes the held bytes out
        r = dos(0x42, r);
        EXPECT_TRUE(r.cf);
        EXPECT_EQ(r.ax, dos_error::write_fault);
        EXPECT_FALSE(close(again).cf);  // once
    }
}

// A read into video memory goes through the PC's stores (which count and
// show them), a write from it reads the cells as they stand.
TEST_F(FileBuffers, AFileReadIntoAndWrittenFromVideoMemory) {
    constexpr uint16_t video = 0xB800;
    host_write(c() / "CELLS.BIN", "H\x1Fi\x1F");
    const uint16_t h = handle_of("CELLS.BIN", read_write);
    Regs r;
    r.bx = h;
    r.cx = 4;
    r.ds = video;
    r.dx = 0;
    EXPECT_EQ(dos(0x3F, r).ax, 4);
    EXPECT_EQ(memory().read8(video, 0), 'H');
    EXPECT_EQ(memory().read8(video, 3), 0x1F);
    memory().write8(video, 0, 'J');
    EXPECT_EQ(seek(h, 0, 0), 0u);
    EXPECT_EQ(dos(0x40, r).ax, 4);
    EXPECT_FALSE(close(h).cf);
    EXPECT_EQ(host_read(c() / "CELLS.BIN"), "J\x1Fi\x1F");
}

TEST_F(FileBuffers, HeldWritesReachTheFileFromASignalHandler) {
    const uint16_t h = created("SIGNAL.DAT");
    EXPECT_EQ(write(h, "written on the way out").ax, 22);
    PendingOutput::write_all_now();
    EXPECT_EQ(host_read(c() / "SIGNAL.DAT"), "written on the way out");
    close(h);
}

}  // namespace
}  // namespace qbkit::platform
