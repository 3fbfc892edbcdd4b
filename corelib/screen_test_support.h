// Test fixture for corelib's screen routines: the corelib fixture on a
// colour or a monochrome PC, with the trace recording video memory too, and
// one-line helpers that paint, write and read the cells of a page. The
// helpers that read look at the raw memory, so they add nothing to the
// trace of the call before them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "corelib/screen.h"
#include "corelib/test_support.h"
#include "platform/bda.h"
#include "platform/direct_video.h"
#include "platform/trace.h"
#include "platform/trace_matcher.h"
#include "platform/video_test_support.h"

namespace qbkit::corelib::testing {

enum class Display { colour, monochrome };

inline platform::PcConfig pc_with(Display display) {
    platform::PcConfig config;
    if (display == Display::monochrome) config.adapter = platform::Adapter::mda;
    return config;
}

inline std::string display_name(const ::testing::TestParamInfo<Display>& info) {
    return info.param == Display::colour ? "Colour" : "Monochrome";
}

class ScreenFixture : public CorelibTest {
  protected:
    using TraceKind = platform::TraceKind;
    static constexpr uint8_t grey = 0x07;  // light grey on black, the usual cells

    explicit ScreenFixture(Display display) : ScreenFixture(pc_with(display)) {}
    explicit ScreenFixture(platform::PcConfig config) : CorelibTest(std::move(config)) {
        fx.pc().set_trace(&trace, platform::Pc::VideoTrace::on);
    }

    platform::Memory& memory() { return fx.pc().memory(); }
    platform::direct_video::Video video() { return platform::direct_video::video(memory()); }
    bool monochrome() { return video().monochrome; }
    uint16_t segment() { return video().segment; }
    uint16_t status_port() { return video().status_port; }

    // Byte offset of (row, column), from 1, on an 80-column page; the page
    // counts on either segment.
    static uint16_t at(int row, int column, int page = 0) {
        return uint16_t(page * platform::video::colour_page_bytes +
                        ((row - 1) * screen::page_columns + column - 1) * screen::cell_bytes);
    }

    // Every cell of the page: `character` in `attribute`.
    void paint(uint8_t character, uint8_t attribute, int page = 0) {
        memory().fill_pairs(segment(), at(1, 1, page), screen::page_bytes, {character, attribute});
    }
    // Cells from (row, column) on, straight into video memory.
    void put(int row, int column, std::string_view text, uint8_t attribute, int page = 0) {
        for (size_t i = 0; i < text.size(); ++i)
            memory().write16(segment(), uint16_t(at(row, column, page) + 2 * i),
                             screen::cell_word(uint8_t(text[i]), attribute));
    }
    // The byte at `offset` of the video segment, read untraced.
    uint8_t byte_at(uint16_t offset) {
        return memory().linear_data()[platform::linear(segment(), offset)];
    }
    // `count` characters from (row, column) on.
    std::string text(int row, int column, int count, int page = 0) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += char(byte_at(uint16_t(at(row, column, page) + 2 * i)));
        return out;
    }
    uint8_t attribute(int row, int column, int page = 0) {
        return byte_at(uint16_t(at(row, column, page) + 1));
    }
    // A whole page, characters and attributes, for before-and-after checks.
    std::vector<uint8_t> page_bytes(int page = 0) {
        std::vector<uint8_t> bytes(screen::page_bytes);
        for (uint16_t k = 0; k < screen::page_bytes; ++k)
            bytes[k] = byte_at(uint16_t(at(1, 1, page) + k));
        return bytes;
    }
    // A guard pattern over the whole video segment but the `bytes` of
    // `page`, and the check that a routine left every byte of it alone.
    void guard_off_page(int page = 0, uint16_t bytes = screen::page_bytes) {
        platform::testing::guard_off_page(memory(), segment(), at(1, 1, page), bytes);
    }
    ::testing::AssertionResult off_page_untouched(int page = 0,
                                                  uint16_t bytes = screen::page_bytes) {
        return platform::testing::off_page_untouched(memory(), segment(), at(1, 1, page), bytes);
    }

    // "SSSS:OOOO" of an offset in the video segment, as transcripts write it.
    std::string video_address(uint16_t offset) {
        char text[10];
        std::snprintf(text, sizeof text, "%04X:%04X", segment(), offset);
        return text;
    }
    // The status port as transcripts write it.
    std::string port() {
        char text[6];
        std::snprintf(text, sizeof text, "%X", status_port());
        return text;
    }

    // A transcript of `count` cells, each reached by `access` in a retrace
    // of its own: the usual wait, or with interrupts off only after the
    // wait for the end.
    std::string in_retraces(int count, std::string_view access, bool late_cli = false) {
        const std::string p = port();
        const std::string wait =
            late_cli ? "retrace-end " + p + " ; cli ; retrace-start " + p : "cli ; retrace " + p;
        return "(" + wait + " ; " + std::string(access) + " ; sti)x" + std::to_string(count) + "\n";
    }
    ::testing::AssertionResult trace_is(std::string_view transcript) {
        return platform::testing::trace_matches(trace, transcript);
    }

    // CALL name(words...) with the trace cleared first, so that it holds
    // the call's events alone.
    void call(std::string_view name, std::vector<uint16_t> words) {
        trace.clear();
        fx.call(name, std::move(words));
    }
    uint16_t int_var(int16_t value = 0) { return fx.int_var(value); }
    uint16_t string_var(std::string_view text) { return fx.string_var(text); }

    platform::Trace trace;
};

// The same fixture run on both displays.
class ScreenTest : public ScreenFixture, public ::testing::WithParamInterface<Display> {
  protected:
    ScreenTest() : ScreenFixture(GetParam()) {}
};

class ColourScreenTest : public ScreenFixture {
  protected:
    ColourScreenTest() : ScreenFixture(Display::colour) {}
};

}  // namespace qbkit::corelib::testing

// A suite of ScreenTest run on the colour and on the monochrome display.
#define INSTANTIATE_ON_BOTH_DISPLAYS(suite)                                                     \
    INSTANTIATE_TEST_SUITE_P(Displays, suite,                                                   \
                             ::testing::Values(::qbkit::corelib::testing::Display::colour,      \
                                               ::qbkit::corelib::testing::Display::monochrome), \
                             ::qbkit::corelib::testing::display_name)
