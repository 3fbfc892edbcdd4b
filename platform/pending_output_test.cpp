// The last resort of a signal handler: what holders show is written where
// it belongs; a buffer being changed is left out and counted.
#include "platform/pending_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/host_files_test_support.h"

namespace qbkit::platform {
namespace {

class PendingOutputTest : public ::testing::Test, protected HostFiles {
  protected:
    PendingOutputTest() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "qbkit-pending-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
    }
    ~PendingOutputTest() override { std::filesystem::remove_all(folder_); }
    int open_file(const std::string& name, const std::string& text, int extra_flags = 0) {
        host_write(folder_ / name, text);
        const int fd = ::open((folder_ / name).c_str(), O_RDWR | extra_flags);
        EXPECT_GE(fd, 0);
        return fd;
    }
    std::filesystem::path folder_;
};

TEST_F(PendingOutputTest, HeldBytesAreWrittenAtTheirOffsetOrAtTheEnd) {
    const int placed = open_file("PLACED.TXT", "line 1\r\n");
    const int appended = open_file("APPEND.TXT", "first\r\n", O_APPEND);
    const std::string lines = "line 2\r\nline 3\r\n";
    const std::string more = "second\r\n";
    {
        PendingOutput at_offset, at_end, released;
        at_offset.held(placed, lines.data(), lines.size(), 8);
        at_end.held(appended, more.data(), more.size(), PendingOutput::at_end);
        EXPECT_EQ(PendingOutput::write_all_now(), 0);
        EXPECT_EQ(PendingOutput::write_all_now(), 0);  // written once, not twice
    }
    PendingOutput gone;  // a slot of a holder that was destroyed holds nothing
    EXPECT_EQ(PendingOutput::write_all_now(), 0);
    ::close(placed);
    ::close(appended);
    EXPECT_EQ(host_read(folder_ / "PLACED.TXT"), "line 1\r\nline 2\r\nline 3\r\n");
    EXPECT_EQ(host_read(folder_ / "APPEND.TXT"), "first\r\nsecond\r\n");
}

TEST_F(PendingOutputTest, ABufferBeingChangedIsLeftOutAndCounted) {
    const int fd = open_file("CHANGING.TXT", "");
    const std::string text = "kept back\r\n";
    PendingOutput holder;
    holder.held(fd, text.data(), text.size(), 0);
    holder.changing();
    EXPECT_EQ(PendingOutput::write_all_now(), 1);
    ::close(fd);
    EXPECT_EQ(host_read(folder_ / "CHANGING.TXT"), "");
}

}  // namespace
}  // namespace qbkit::platform
