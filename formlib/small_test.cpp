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

class SmallTest : public testing::FormlibTest {
  protected:
    // Seconds of the clock since the test began (the fixture's clock starts
    // two seconds before midnight, so a long wait crosses it).
    double seconds_now() {
        const platform::LocalDateTime t = pc.clock().now();
        const double day = t.day == 31 ? 0 : 86400;
        return day + t.hour * 3600 + t.minute * 60 + t.second + t.hundredths / 100.0 -
               (23 * 3600 + 59 * 60 + 58);
    }
    std::vector<double> frequencies() {
        std::vector<double> hz;
        for (const host::Tone& t : runtime.sound().tones()) hz.push_back(t.frequency_hz);
        return hz;
    }
};

// --- CHRP

TEST_F(SmallTest, ChrpRisesInTenTonesOfATenthOfATick) {
    call("CHRP", {int_var(1)});
    EXPECT_EQ(frequencies(),
              (std::vector<double>{1500, 1775, 2050, 2325, 2600, 2875, 3150, 3425, 3700, 3975}));
    for (const host::Tone& t : sound().tones()) EXPECT_DOUBLE_EQ(t.seconds, 0.1 * tick_seconds);
}

TEST_F(SmallTest, ChrpFallsInTenTones) {
    call("CHRP", {int_var(0)});
    EXPECT_EQ(frequencies(),
              (std::vector<double>{4000, 3725, 3450, 3175, 2900, 2625, 2350, 2075, 1800, 1525}));
}

TEST_F(SmallTest, ChrpWithAnotherDirectionIsSilent) {
    for (const int16_t direction : {2, -1, 100}) call("CHRP", {int_var(direction)});
    EXPECT_TRUE(sound().tones().empty());
}

// --- DLY

TEST_F(SmallTest, DlyOfZeroOrLessReturnsAtOnce) {
    for (const int16_t seconds : {0, -1, -32768}) {
        const double before = seconds_now();
        call("DLY", {int_var(seconds)});
        EXPECT_LT(seconds_now() - before, 0.05) << seconds;
    }
}

TEST_F(SmallTest, DlyReturnsAtTheFirstReadingPastTheSeconds) {
    const double before = runtime.timer();
    call("DLY", {int_var(1)});
    const double waited = runtime.timer() - before;
    EXPECT_GE(waited, 1.0);
    EXPECT_LT(waited, 1.0 + 2 * tick_seconds);
}

TEST_F(SmallTest, DlyAcrossMidnightEndsAfterTheRequestedSeconds) {
    // Two seconds before midnight: the timer starts again from 0 during the wait.
    call("DLY", {int_var(5)});
    const platform::LocalDateTime t = pc.clock().now();
    EXPECT_EQ(t.year, 2000);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour * 3600 + t.minute * 60 + t.second, 3);
    EXPECT_LT(seconds_now(), 5 + 2 * tick_seconds);
}

TEST_F(SmallTest, DlyOfAnHourCrossingMidnightTakesAnHour) {
    call("DLY", {int_var(3600)});
    EXPECT_GE(seconds_now(), 3600);
    EXPECT_LT(seconds_now(), 3600 + 2 * tick_seconds);
}

// --- SCRNDUMP

TEST_F(SmallTest, ScrndumpWritesTwentyFourLinesOfSeventyNineCharacters) {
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

TEST_F(SmallTest, ScrndumpOfABlankScreenIsBlankLines) {
    fill_screen(' ', 0x07);
    files().open(2, "BLANK.TXT", host::FileMode::output);
    call("SCRNDUMP", {int_var(2)});
    files().close(2);
    std::string want;
    for (int row = 1; row <= 24; ++row) want += std::string(79, ' ') + "\r\n";
    EXPECT_EQ(folder.read("BLANK.TXT"), want);
}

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

class ErrmsgTest : public SmallTest {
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

// --- CMDLINE

class CmdlineTest : public SmallTest {
  protected:
    void set_tail(std::string_view tail) {
        auto& m = pc.memory();
        m.write8(platform::memory_map::psp_segment, platform::memory_map::psp_command_tail,
                 uint8_t(tail.size()));
        for (size_t i = 0; i < tail.size(); ++i)
            m.write8(platform::memory_map::psp_segment,
                     uint16_t(platform::memory_map::psp_command_tail + 1 + i), uint8_t(tail[i]));
    }
    // An array of `elements` strings, each "-".
    void make_words(uint16_t elements) {
        count = int_var(-1);
        words = host.new_array(4, elements, 0, true);
        for (uint16_t i = 0; i < elements; ++i) host.assign(element(i), "-");
    }
    // CMDLINE into a new array of `elements` strings; the count.
    int16_t cmdline(uint16_t elements) {
        make_words(elements);
        return call_cmdline();
    }
    int16_t call_cmdline() {
        host::Arguments arguments;
        arguments.add_array(host.array(words)).add(count);
        const host::CallResult result = host.call("CMDLINE", arguments);
        EXPECT_TRUE(result.ok) << result.message;
        return int_at(count);
    }
    uint16_t element(uint16_t i) { return host.element_address(words, 4u * i); }
    std::vector<std::string> elements(uint16_t n) {
        std::vector<std::string> all;
        for (uint16_t i = 0; i < n; ++i) all.push_back(string_at(element(i)));
        return all;
    }

    uint16_t words = 0;
    uint16_t count = 0;
};

using Words = std::vector<std::string>;

TEST_F(CmdlineTest, SplitsAtEveryBlank) {
    const struct {
        std::string tail;
        int16_t count;
        Words words;  // the five elements afterwards
    } cases[] = {
        {"a b", 2, {"A", "B", "-", "-", "-"}},
        {"a  b", 3, {"A", "", "B", "-", "-"}},
        {"one two ", 3, {"ONE", "TWO", "", "-", "-"}},
        {"   lead", 1, {"LEAD", "-", "-", "-", "-"}},
        {"", 0, {"-", "-", "-", "-", "-"}},
    };
    for (const auto& c : cases) {
        set_tail(c.tail);
        EXPECT_EQ(cmdline(5), c.count) << '"' << c.tail << '"';
        EXPECT_EQ(elements(5), c.words) << '"' << c.tail << '"';
    }
}

TEST_F(CmdlineTest, TwoCallsGiveTheSameWords) {
    set_tail("x y");
    cmdline(3);
    const Words first = elements(3);
    cmdline(3);
    EXPECT_EQ(elements(3), first);
}

TEST_F(CmdlineTest, MoreWordsThanElementsLeaveTheRestOfTheLineInTheLastElement) {
    set_tail("a b c d e");
    make_words(3);
    // The bytes after the last element, as they were before the call.
    const host::ArrayDescriptor d = host.array(words);
    const auto after = uint16_t(d.element0 + 4 * d.count);
    std::vector<uint8_t> bytes_after;
    for (uint16_t i = 0; i < 32; ++i) bytes_after.push_back(host.peek(uint16_t(after + i)));
    EXPECT_EQ(call_cmdline(), 3);
    EXPECT_EQ(elements(3), (Words{"A", "B", "C D E"}));
    for (uint16_t i = 0; i < 32; ++i)
        EXPECT_EQ(host.peek(uint16_t(after + i)), bytes_after[i]) << i;
}

TEST_F(CmdlineTest, AnArrayOfOneElementTakesTheWholeLine) {
    set_tail("alpha  beta");
    EXPECT_EQ(cmdline(1), 1);
    EXPECT_EQ(elements(1), (Words{"ALPHA  BETA"}));
}

}  // namespace
}  // namespace qbkit::formlib
