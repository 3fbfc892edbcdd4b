// ERRMSG: the message seen on the screen while it stands, its sounds, and
// the screen restored.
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

constexpr double tick_seconds = 1 / host::Sound::ticks_per_second;

using MessageBoxTest = testing::TonesAndTimeTest;

// --- ERRMSG

// Page 0 as the frontend is asked to show it when the program pauses: the
// message while ERRMSG waits.
class Snapshots : public platform::FrontendLink {
  public:
    explicit Snapshots(platform::Pc& pc) : pc_(pc) {}
    std::vector<std::vector<uint16_t>> shown;

    void want_input(platform::InputWait) override {}
    void console_text(std::string_view) override {}
    void present() override {}
    void present_now() override { shown.push_back(page(pc_)); }
    void bell() override {}

    static std::vector<uint16_t> page(platform::Pc& pc) {
        std::vector<uint16_t> cells;
        for (uint16_t i = 0; i < 2000; ++i)
            cells.push_back(pc.memory().read16(platform::video::colour_segment, uint16_t(2 * i)));
        return cells;
    }

  private:
    platform::Pc& pc_;
};

class ErrmsgTest : public MessageBoxTest {
  protected:
    ErrmsgTest() {
        for (uint16_t i = 0; i < 2000; ++i)
            pc.memory().write16(platform::video::colour_segment, uint16_t(2 * i),
                                uint16_t(('a' + i % 26) | (i % 128) << 8));
        before = Snapshots::page(pc);
        pc.set_frontend(&snapshots);
    }
    ~ErrmsgTest() override { pc.set_frontend(&frontend); }

    // ERRMSG; the caller's variable afterwards.
    std::string errmsg(std::string_view message, int16_t row, int16_t attribute, int16_t sound) {
        const uint16_t text = string_var(message);
        call("ERRMSG", {text, int_var(row), int_var(attribute), int_var(sound)});
        return string_at(text);
    }
    // The message as it was shown: `count` cells of `row` from `column`.
    std::string shown_text(int row, int column, int count, int columns = 80) {
        std::string s;
        for (int i = 0; i < count; ++i) s += char(shown_cell(row, column + i, columns) & 0xFF);
        return s;
    }
    uint16_t shown_cell(int row, int column, int columns = 80) {
        EXPECT_FALSE(snapshots.shown.empty());
        if (snapshots.shown.empty()) return 0;
        return snapshots.shown.back()[size_t((row - 1) * columns + column - 1)];
    }
    // Cells of the shown page that differ from the page before the call.
    std::vector<int> changed_cells() {
        std::vector<int> changed;
        if (snapshots.shown.empty()) return changed;
        for (size_t i = 0; i < before.size(); ++i)
            if (snapshots.shown.back()[i] != before[i]) changed.push_back(int(i));
        return changed;
    }

    Snapshots snapshots{pc};
    std::vector<uint16_t> before;
};

TEST_F(ErrmsgTest, ShowsThePaddedMessageCentredForTwoSecondsThenRestoresTheScreen) {
    const double start = seconds_now();
    EXPECT_EQ(errmsg("Hello", 12, 0x4F, 3), "   Hello   ");
    EXPECT_EQ(shown_text(12, 34, 11), "   Hello   ");
    for (int column = 34; column <= 44; ++column) EXPECT_EQ(shown_cell(12, column) >> 8, 0x4F);
    EXPECT_EQ(changed_cells().size(), 11u);
    EXPECT_EQ(Snapshots::page(pc), before);
    EXPECT_GE(seconds_now() - start, 2.0);
    EXPECT_LT(seconds_now() - start, 2.0 + 2 * tick_seconds);
    EXPECT_TRUE(sound().tones().empty());
}

TEST_F(ErrmsgTest, AnEmptyMessageIsSixBlanksAtColumn37) {
    EXPECT_EQ(errmsg("", 3, 0x70, 0), "      ");
    EXPECT_EQ(shown_text(3, 37, 6), "      ");
    EXPECT_EQ(changed_cells().front(), 2 * 80 + 36);
    EXPECT_EQ(changed_cells().size(), 6u);
}

TEST_F(ErrmsgTest, TheColumnIsFortyLessHalfTheLengthRoundedDown) {
    errmsg("fourteen chars", 5, 0x07, 0);  // 20 with the blanks
    EXPECT_EQ(changed_cells().front(), 4 * 80 + 29);
}

TEST_F(ErrmsgTest, SoundOneIsTheRisingChirpAndSoundTwoTheLowBuzz) {
    errmsg("x", 1, 0x07, 1);
    ASSERT_EQ(sound().tones().size(), 10u);
    EXPECT_EQ(sound().tones().front().frequency_hz, 1500);
    errmsg("x", 1, 0x07, 2);
    ASSERT_EQ(sound().tones().size(), 11u);
    EXPECT_EQ(sound().tones().back().frequency_hz, 85);
    EXPECT_DOUBLE_EQ(sound().tones().back().seconds, 8 * tick_seconds);
}

TEST_F(ErrmsgTest, TheMessageStaysForTheSoundAndTwoSeconds) {
    const double start = seconds_now();
    errmsg("x", 1, 0x07, 2);
    EXPECT_GE(seconds_now() - start, 2.0 + 8 * tick_seconds);
    EXPECT_LT(seconds_now() - start, 2.0 + 10 * tick_seconds);
}

TEST_F(ErrmsgTest, AMessageTooLongForTheRowIsCutToTheRow) {
    const std::string message(90, 'x');
    EXPECT_EQ(errmsg(message, 12, 0x4F, 0), "   " + message + "   ");
    EXPECT_EQ(shown_text(12, 1, 80), std::string(80, 'x'));
    const std::vector<int> changed = changed_cells();
    ASSERT_FALSE(changed.empty());
    EXPECT_GE(changed.front(), 11 * 80);
    EXPECT_LT(changed.back(), 12 * 80);
    EXPECT_EQ(Snapshots::page(pc), before);
}

TEST_F(ErrmsgTest, AMessageOnARowOffThePageIsNotShown) {
    for (const int16_t row : {0, 26, -5}) {
        snapshots.shown.clear();
        errmsg("off the page", row, 0x4F, 0);
        EXPECT_TRUE(changed_cells().empty()) << row;
        EXPECT_FALSE(snapshots.shown.empty()) << row;
    }
}

TEST_F(ErrmsgTest, TheMessageCrossesMidnightInTwoSeconds) {
    errmsg("late", 1, 0x07, 0);
    const platform::LocalDateTime t = pc.clock().now();
    EXPECT_EQ(t.year, 2000);
    EXPECT_EQ(t.hour * 3600 + t.minute * 60 + t.second, 0);
}

class NarrowErrmsgTest : public ErrmsgTest {
  protected:
    NarrowErrmsgTest() {
        pc.memory().write16(platform::bda::segment, platform::bda::screen_columns, 40);
    }
};

TEST_F(NarrowErrmsgTest, OnFortyColumnsTheMessageIsCutAtTheRowsEnd) {
    errmsg("Hello", 12, 0x4F, 0);  // column 34 of a 40-column row
    EXPECT_EQ(shown_text(12, 34, 7, 40), "   Hell");
    const std::vector<int> changed = changed_cells();
    ASSERT_EQ(changed.size(), 7u);
    EXPECT_EQ(changed.back(), 11 * 40 + 39);
}

}  // namespace
}  // namespace qbkit::formlib
