// SCRNDUMP's lines in a file.
#include <cstdint>
#include <string>
#include <vector>

#include "formlib/test_support.h"
#include "host/files.h"
#include "host/sound.h"
#include "platform/bda.h"
#include "platform/clock.h"
#include "platform/frontend_link.h"

namespace qbkit::formlib {
namespace {

using ScreenDumpTest = testing::TonesAndTimeTest;

// --- SCRNDUMP

TEST_F(ScreenDumpTest, ScrndumpWritesTwentyFourLinesOfSeventyNineCharacters) {
    fill_screen(' ', 0x07);
    const auto put = [&](int row, int column, char c) {
        pc.memory().write8(platform::video::colour_segment,
                           uint16_t(((row - 1) * 80 + column - 1) * 2), uint8_t(c));
    };
    put(1, 1, 'A');
    put(1, 79, 'B');
    put(1, 80, 'C');  // column 80 is not written
    put(24, 2, 'D');
    put(25, 1, 'E');  // nor is row 25
    files().open(1, "DUMP.TXT", host::FileMode::output);
    call("SCRNDUMP", {int_var(1)});
    files().close(1);
    std::string want;
    for (int row = 1; row <= 24; ++row) {
        std::string line(79, ' ');
        if (row == 1) line[0] = 'A', line[78] = 'B';
        if (row == 24) line[1] = 'D';
        want += line + "\r\n";
    }
    EXPECT_EQ(folder.read("DUMP.TXT"), want);
}

TEST_F(ScreenDumpTest, ScrndumpOfABlankScreenIsBlankLines) {
    fill_screen(' ', 0x07);
    files().open(2, "BLANK.TXT", host::FileMode::output);
    call("SCRNDUMP", {int_var(2)});
    files().close(2);
    std::string want;
    for (int row = 1; row <= 24; ++row) want += std::string(79, ' ') + "\r\n";
    EXPECT_EQ(folder.read("BLANK.TXT"), want);
}

}  // namespace
}  // namespace qbkit::formlib
