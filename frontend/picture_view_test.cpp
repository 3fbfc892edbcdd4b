// The picture through libchafa in each way of sending it.
#include "frontend/picture_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/picture.h"

namespace qbkit::frontend {
namespace {

platform::Picture halves(uint32_t left, uint32_t right) {
    platform::Picture picture;
    picture.width = 320;
    picture.height = 200;
    picture.pixels.resize(320 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) picture.pixels[size_t(y * 320 + x)] = x < 160 ? left : right;
    return picture;
}

TEST(PictureView, SymbolsAreTrueColourCellsRowByRowIn4To3) {
    PictureView view(PictureProtocol::symbols);
    const std::string bytes = view.frame(halves(0xFF0000, 0x0000FF), {80, 25, 10, 20});
    // 800 x 500 pixels of window: 666 x 500 of picture, 66 x 25 cells.
    EXPECT_EQ(view.shown_columns(), 66);
    EXPECT_EQ(view.shown_rows(), 24);
    for (int row = 1; row <= view.shown_rows(); ++row) {
        const std::string at = "\x1b[" + std::to_string(row) + ";1H";
        const size_t start = bytes.find(at);
        ASSERT_NE(start, std::string::npos) << row;
        const size_t end = bytes.find("\x1b[" + std::to_string(row + 1) + ";1H", start);
        const std::string line = bytes.substr(start, end - start);
        const size_t red = line.find("255;0;0"), blue = line.find("0;0;255");
        ASSERT_NE(blue, std::string::npos) << row;
        EXPECT_LT(red, blue) << "red before blue in row " << row;
        EXPECT_EQ(line.find("255;0;0", blue), std::string::npos) << "no red after blue " << row;
    }
    EXPECT_EQ(bytes.find('\n'), std::string::npos) << "rows are placed, not fed";
}

TEST(PictureView, EachProtocolSendsItsOwnImage) {
    struct Case {
        PictureProtocol protocol;
        std::string_view starts;  // after the move to the top left
    };
    for (const Case c :
         {Case{PictureProtocol::sixels, "\x1bP"}, Case{PictureProtocol::kitty, "\x1b_G"},
          Case{PictureProtocol::iterm2, "\x1b]1337;File="}}) {
        PictureView view(c.protocol);
        EXPECT_EQ(view.protocol(), c.protocol);
        const std::string bytes = view.frame(halves(0xFF0000, 0x0000FF), {80, 25, 8, 16});
        const size_t home = bytes.find("\x1b[H");
        ASSERT_NE(home, std::string::npos) << int(c.protocol);
        EXPECT_EQ(bytes.substr(home + 3, c.starts.size()), c.starts) << int(c.protocol);
    }
}

TEST(PictureView, KittyImagesAreTakenAwayBeforeTheNextAndAtTheEnd) {
    PictureView kitty(PictureProtocol::kitty);
    EXPECT_EQ(kitty.frame(halves(0, 0), {80, 25, 8, 16}).rfind("\x1b_Ga=d\x1b\\", 0), 0u);
    EXPECT_EQ(kitty.clearing(), "\x1b_Ga=d\x1b\\");
    EXPECT_EQ(PictureView(PictureProtocol::sixels).clearing(), "");
}

}  // namespace
}  // namespace qbkit::frontend
