// Test fixture for formlib routines: the run-time fixture (a PC on the
// virtual clock, drive C on a fresh folder, a recording frontend, a host and
// its run time) with formlib loaded, variables and CALL by name, and a look
// at page 0 of the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formlib/formlib.h"
#include "host/runtime_test_support.h"
#include "host/sound.h"
#include "host/test_support.h"
#include "platform/bda.h"
#include "platform/clock.h"
#include "platform/video_test_support.h"

namespace qbkit::formlib::testing {

class FormlibTest : public host::testing::RuntimeFixture, public host::testing::Calls {
  protected:
    explicit FormlibTest(void (*adjust)(platform::PcConfig&) = nullptr)
        : RuntimeFixture(adjust), Calls(host) {
        host.load(library());
    }

    // Cells of page 0 of the adapter's segment, rows and columns from 1.
    uint8_t char_at(int row, int column, int columns = 80) {
        return pc.memory().read8(pc.video_segment(), cell(row, column, columns));
    }
    uint8_t attr_at(int row, int column, int columns = 80) {
        return pc.memory().read8(pc.video_segment(), uint16_t(cell(row, column, columns) + 1));
    }
    // `count` characters of a row from `column`.
    std::string chars(int row, int column, int count) {
        std::string s;
        for (int i = 0; i < count; ++i) s += char(char_at(row, column + i));
        return s;
    }
    void fill_screen(uint8_t character, uint8_t attribute) {
        for (uint16_t i = 0; i < 2000; ++i)
            pc.memory().write16(pc.video_segment(), uint16_t(i * 2),
                                uint16_t(character | attribute << 8));
    }

    // A guard pattern over the adapter's segment outside page 0's 80 x 25
    // cells, and the check that a routine left it alone.
    void guard_off_page() {
        platform::testing::guard_off_page(pc.memory(), pc.video_segment(), 0, page_bytes);
    }
    ::testing::AssertionResult off_page_untouched() {
        return platform::testing::off_page_untouched(pc.memory(), pc.video_segment(), 0,
                                                     page_bytes);
    }

  private:
    static constexpr uint16_t page_bytes = 4000;
    static uint16_t cell(int row, int column, int columns) {
        return uint16_t(((row - 1) * columns + column - 1) * 2);
    }
};

// The fixture's clock starts two seconds before midnight, so that a long
// wait crosses it: the seconds since the test began, and the tones played.
class TonesAndTimeTest : public FormlibTest {
  protected:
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

}  // namespace qbkit::formlib::testing
