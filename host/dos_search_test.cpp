// find_entries over DOS on the test folder: what each entry carries, and
// the program's transfer area as it was afterwards.
#include "host/dos_search.h"

#include <gtest/gtest.h>

#include "host/runtime_test_support.h"
#include "host/scratch.h"
#include "platform/dos.h"
#include "platform/host_files_test_support.h"
#include "platform/interrupts.h"

namespace qbkit::host {
namespace {

namespace int21 = platform::int21;

class DosSearchTest : public testing::RuntimeFixture, protected platform::HostFiles {};

TEST_F(DosSearchTest, EntriesCarryNameAttributesStampAndSize) {
    folder.write("DATA.TXT", "12345");
    set_host_time(folder.path() / "DATA.TXT", local_time(1990, 3, 7, 14, 5, 0));
    std::filesystem::create_directory(folder.path() / "SUB");
    const FoundEntries found = find_entries(host, "*.*", platform::dos_attr::directory);
    ASSERT_EQ(found.error, 0);
    ASSERT_EQ(found.entries.size(), 2u);
    const FoundEntry& data = found.entries[0];
    EXPECT_EQ(data.name, "DATA.TXT");
    EXPECT_EQ(data.size, 5u);
    EXPECT_FALSE(data.directory());
    EXPECT_EQ(data.date, (1990 - 1980) << 9 | 3 << 5 | 7);
    EXPECT_EQ(data.time, 14 << 11 | 5 << 5);
    EXPECT_EQ(found.entries[1].name, "SUB");
    EXPECT_TRUE(found.entries[1].directory());
    EXPECT_EQ(find_entries(host, "*.*", 0).entries.size(), 1u);  // folders only when asked
}

TEST_F(DosSearchTest, NothingFoundGivesFindFirstsError) {
    EXPECT_EQ(find_entries(host, "*.XYZ", 0).error, platform::dos_error::no_more_files);
    EXPECT_EQ(find_entries(host, "NONE\\*.*", 0).error, platform::dos_error::path_not_found);
    EXPECT_TRUE(find_entries(host, "*.XYZ", 0).entries.empty());
}

TEST_F(DosSearchTest, TheProgramsTransferAreaIsPutBack) {
    folder.write("A.TXT", "x");
    Scratch programs_area(host, 64);
    platform::Regs r;
    r.set_ah(int21::set_transfer_area);
    r.dx = programs_area.offset();
    dos_call(host, r);
    EXPECT_EQ(find_entries(host, "*.*", 0).entries.size(), 1u);
    r = {};
    r.set_ah(int21::get_transfer_area);
    const platform::Regs now = dos_call(host, r);
    EXPECT_EQ(now.es, host.ds());
    EXPECT_EQ(now.bx, programs_area.offset());
}

}  // namespace
}  // namespace qbkit::host
