// Addressing, block moves, the held scroll and the trace of video accesses.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/trace_matcher.h"

namespace qbkit::platform {
namespace {

// The same move done byte by byte through a copy, for comparison.
void reference_move(Memory& m, uint16_t segment, uint16_t to, uint16_t from, uint16_t count) {
    std::vector<uint8_t> moved(count);
    for (uint16_t i = 0; i < count; ++i) moved[i] = m.read8(segment, uint16_t(from + i));
    for (uint16_t i = 0; i < count; ++i) m.write8(segment, uint16_t(to + i), moved[i]);
}

TEST(MemoryAddressing, LinearAddressesWrapAtOneMegabyte) {
    const struct {
        uint16_t segment, offset;
        uint32_t linear;
    } cases[] = {
        {0x0000, 0x0000, 0x00000}, {0x0040, 0x0017, 0x00417}, {0xB800, 0x0F9E, 0xB8F9E},
        {0x1234, 0x5678, 0x179B8}, {0xFFFF, 0x000F, 0xFFFFF}, {0xFFFF, 0x0010, 0x00000},
        {0xFFFF, 0xFFFF, 0x0FFEF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linear(c.segment, c.offset), c.linear)
            << std::hex << c.segment << ":" << c.offset;
}

// Wherever the heap puts it, linear 0 lies on a page of the host and the
// whole megabyte after it starts zeroed.
TEST(MemoryAddressing, LinearZeroLiesOnAHostPageWithTheMegabyteZeroedAfterIt) {
    constexpr uintptr_t host_page_bytes = 4096;
    for (size_t shift = 1; shift <= 3; ++shift) {
        const auto before = std::make_unique<uint8_t[]>(16 * shift);  // moves the next block
        auto m = std::make_unique<Memory>();
        const uint8_t* bytes = m->linear_data();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % host_page_bytes, 0u);
        EXPECT_TRUE(std::all_of(bytes, bytes + memory_bytes, [](uint8_t b) { return b == 0; }));
        m->write8(0xFFFF, 0x000F, 0x5A);
        EXPECT_EQ(m->linear_data()[memory_bytes - 1], 0x5A);
    }
}

TEST(MemoryAddressing, WordsAndDoubleWordsWrapInsideTheirSegment) {
    auto m = std::make_unique<Memory>();
    m->write16(0x2000, 0xFFFF, 0xBEEF);
    EXPECT_EQ(m->read8(0x2000, 0xFFFF), 0xEF);
    EXPECT_EQ(m->read8(0x2000, 0x0000), 0xBE);  // not 0x2000:0x10000, the next segment's byte
    EXPECT_EQ(m->read8(0x3000, 0x0000), 0x00);
    EXPECT_EQ(m->read16(0x2000, 0xFFFF), 0xBEEF);
    m->write32(0x2000, 0xFFFE, 0x11223344);
    EXPECT_EQ(m->read16(0x2000, 0xFFFE), 0x3344);
    EXPECT_EQ(m->read16(0x2000, 0x0000), 0x1122);
    EXPECT_EQ(m->read32(0x2000, 0xFFFE), 0x11223344u);
    m->fill(0x2000, 0xFFFE, 4, 0x5A);
    EXPECT_EQ(m->read32(0x2000, 0xFFFE), 0x5A5A5A5Au);
    EXPECT_EQ(m->read8(0x2000, 0x0002), 0x00);
}

TEST(MemoryAddressing, PairFillsKeepTheirOrderAcrossTheSegmentWrap) {
    auto m = std::make_unique<Memory>();
    m->fill_pairs(0x2000, 0xFFFD, 6, {'A', 0x1F});  // 3 bytes before the wrap, 3 after
    const uint8_t expected[] = {'A', 0x1F, 'A', 0x1F, 'A', 0x1F};
    for (uint16_t i = 0; i < 6; ++i)
        EXPECT_EQ(m->read8(0x2000, uint16_t(0xFFFD + i)), expected[i]) << i;
    EXPECT_EQ(m->read8(0x2000, 0x0003), 0x00);
}

TEST(MemoryAddressing, OnlyStoresIntoAdapterMemoryAreCountedAsVideoStores) {
    auto m = std::make_unique<Memory>();
    m->write8(0x9FFF, 0x000F, 1);  // 9FFFFh, just below
    m->write8(0xA000, 0x0000, 1);
    m->write16(0xB800, 0x0000, 0x0741);
    m->write8(0xC000, 0x0000, 1);  // just past
    EXPECT_EQ(m->video_stores(), 3u);
}

// A read of nothing into a file buffer hands over an empty span, which may
// have no data at all: nothing is stored, counted or copied from it.
TEST(MemoryAddressing, AnEmptyWriteStoresNothing) {
    auto m = std::make_unique<Memory>();
    m->write8(0xB800, 0x0000, 0x41);
    m->write_bytes(0xB800, 0x0000, std::span<const uint8_t>{});
    m->write_bytes(0xB800, 0xFFFF, std::span<const uint8_t>{});
    EXPECT_EQ(m->read8(0xB800, 0x0000), 0x41);
    EXPECT_EQ(m->video_stores(), 1u);
}

TEST(MemoryMoveBytes, MatchesByteByByteMovesIncludingOverlapsAndWraps) {
    struct Case {
        uint16_t segment, to, from, count;
    };
    const Case cases[] = {
        {0xB800, 0x0000, 0x00A0, 3840},  // a screen scrolled up one row
        {0xB800, 0x00A0, 0x0000, 3840},  // and down
        {0x1000, 0xFFF0, 0x0100, 0x40},  // the destination wraps inside its segment
        {0x1000, 0x0100, 0xFFE0, 0x40},  // the source does
        {0xFFFF, 0x0000, 0x0020, 0x30},  // past 1 MiB: 8086 wrap-around
    };
    for (const auto& c : cases) {
        auto fast = std::make_unique<Memory>(), slow = std::make_unique<Memory>();
        for (uint32_t i = 0; i < 0x10000; ++i) {
            const auto v = uint8_t(i * 7 + 3);
            fast->write8(c.segment, uint16_t(i), v);
            slow->write8(c.segment, uint16_t(i), v);
        }
        const uint64_t fast_stores = fast->video_stores(), slow_stores = slow->video_stores();
        fast->move_bytes(c.segment, c.to, c.from, c.count);
        reference_move(*slow, c.segment, c.to, c.from, c.count);
        for (uint32_t i = 0; i < 0x10000; ++i) {
            ASSERT_EQ(fast->read8(c.segment, uint16_t(i)), slow->read8(c.segment, uint16_t(i)))
                << std::hex << c.segment << ":" << i;
        }
        EXPECT_EQ(fast->video_stores() - fast_stores, slow->video_stores() - slow_stores);
    }
}

TEST(MemorySpacedWrites, MatchStoresOneByOne) {
    const struct {
        uint16_t segment, offset, count, stride;
    } cases[] = {
        {0xB800, 0x0000, 80, 2},  // character bytes of a row
        {0xB800, 0x0F9F, 3, 2},   // attribute bytes past the page
        {0xB800, 0xFFFC, 5, 2},   // wraps the segment
        {0x9FFF, 0x000A, 8, 2},   // into video memory from below
        {0xBFFF, 0x000A, 8, 2},   // out of it at the top
        {0xFFFF, 0x000C, 4, 3},   // wraps 1 MiB
        {0x2000, 0x0100, 16, 1},  // plain memory, no gaps
        {0xB000, 0x0010, 0, 2},   // nothing
    };
    for (const auto& c : cases) {
        auto fast = std::make_unique<Memory>(), slow = std::make_unique<Memory>();
        std::vector<uint8_t> bytes(c.count);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t('a' + i);
        fast->write_spaced(c.segment, c.offset, bytes, c.stride);
        for (size_t i = 0; i < bytes.size(); ++i)
            slow->write8(c.segment, uint16_t(c.offset + i * c.stride), bytes[i]);
        EXPECT_EQ(0, std::memcmp(fast->linear_data(), slow->linear_data(), memory_bytes))
            << std::hex << c.segment << ":" << c.offset;
        EXPECT_EQ(fast->video_stores(), slow->video_stores())
            << std::hex << c.segment << ":" << c.offset;
    }
}

TEST(MemorySpacedWrites, AreTracedAndHeldScrollsSeenOneStoreAtATime) {
    auto m = std::make_unique<Memory>();
    m->scroll_up(0xB800, 0, 25, 160, {' ', 0x07});
    const std::array<uint8_t, 2> bytes{'o', 'k'};
    m->write_spaced(0xB800, 24 * 160, bytes, 2);  // into the held bottom row
    Trace trace;
    m->set_trace(&trace);
    m->write_spaced(0xB800, 2, bytes, 2);
    EXPECT_TRUE(testing::trace_matches(trace, "store B800:0002 'o' ; store B800:0004 'k'"));
    EXPECT_EQ(m->read16(0xB800, 24 * 160), 0x076F);
    EXPECT_EQ(m->read8(0xB800, 24 * 160 + 2), 'k');
}

// Cells written from their characters and an attribute against the same
// pairs written as bytes: in plain memory, video memory, across the ends of
// the segment and of 1 MiB, in an odd number of characters, and into the
// bottom row of a held scroll and the rows above it.
TEST(MemoryCellWrites, MatchThePairsWrittenAsBytes) {
    const struct {
        uint16_t segment, offset, count;
        bool held;  // after a scroll of the screen held back
    } cases[] = {
        {0xB800, 0x0000, 80, false},   // a whole row
        {0xB800, 0x0F9E, 7, false},    // odd: the word loop's rest
        {0xB800, 0xFFFA, 6, false},    // wraps the segment
        {0xFFFF, 0x000C, 5, false},    // wraps 1 MiB
        {0x2000, 0x0100, 13, false},   // plain memory
        {0xB800, 24 * 160, 33, true},  // the held bottom row
        {0xB800, 23 * 160, 90, true},  // across the bottom row's edge: the scroll is made
        {0xB800, 0x0010, 0, false},    // nothing
    };
    for (const auto& c : cases) {
        auto cells = std::make_unique<Memory>(), bytes = std::make_unique<Memory>();
        if (c.held) {
            cells->scroll_up(0xB800, 0, 25, 160, {' ', 0x07});
            bytes->scroll_up(0xB800, 0, 25, 160, {' ', 0x07});
        }
        std::string characters;
        std::vector<uint8_t> pairs;
        for (uint16_t i = 0; i < c.count; ++i) {
            characters += char(0x80 + i);
            pairs.insert(pairs.end(), {uint8_t(0x80 + i), 0x1E});
        }
        cells->write_cells(c.segment, c.offset, characters, 0x1E);
        bytes->write_bytes(c.segment, c.offset, pairs);
        EXPECT_EQ(0, std::memcmp(cells->linear_data(), bytes->linear_data(), memory_bytes))
            << std::hex << c.segment << ":" << c.offset;
        EXPECT_EQ(cells->video_stores(), bytes->video_stores())
            << std::hex << c.segment << ":" << c.offset;
    }
}

TEST(MemoryCellWrites, AreTracedAsTheBlockOfPairs) {
    auto m = std::make_unique<Memory>();
    Trace trace;
    m->set_trace(&trace);
    m->write_cells(0xB800, 2, "k", 0x07);
    m->write_cells(0xB800, 4, "ok", 0x07);
    EXPECT_TRUE(testing::trace_matches(trace, "store B800:0002 =076B ; store B800:0004 [4]"));
}

TEST(MemoryCopyBytes, MatchesAReadThenAWriteBetweenSegmentsIncludingWraps) {
    struct Case {
        uint16_t to_segment, to, from_segment, from, count;
    };
    const Case cases[] = {
        {0x1000, 0x0200, 0xB800, 0x1000, 4000},   // a page into a buffer
        {0xB800, 0x1000, 0x1000, 0x0200, 4000},   // and back
        {0x1000, 0xFFF0, 0xB800, 0x0000, 0x40},   // the destination wraps inside its segment
        {0xB800, 0x0000, 0x1000, 0xFFE0, 0x40},   // the source does
        {0x1010, 0x0000, 0x1000, 0x0080, 0x100},  // overlapping through different segments
        {0xFFFF, 0x0000, 0x2000, 0x0020, 0x30},   // past 1 MiB: 8086 wrap-around
    };
    for (const auto& c : cases) {
        auto fast = std::make_unique<Memory>(), slow = std::make_unique<Memory>();
        for (uint16_t segment : {c.to_segment, c.from_segment})
            for (uint32_t i = 0; i < 0x10000; ++i) {
                const auto v = uint8_t(i * 7 + segment);
                fast->write8(segment, uint16_t(i), v);
                slow->write8(segment, uint16_t(i), v);
            }
        const uint64_t fast_stores = fast->video_stores(), slow_stores = slow->video_stores();
        fast->copy_bytes(c.to_segment, c.to, c.from_segment, c.from, c.count);
        std::vector<uint8_t> copied(c.count);
        slow->read_bytes(c.from_segment, c.from, copied);
        slow->write_bytes(c.to_segment, c.to, copied);
        EXPECT_EQ(0, std::memcmp(fast->linear_data(), slow->linear_data(), memory_bytes))
            << std::hex << c.to_segment << ":" << c.to;
        EXPECT_EQ(fast->video_stores() - fast_stores, slow->video_stores() - slow_stores);
    }
}

// A window scrolled by scroll_up and the same window moved at once, row by
// row, through a script of scrolls, stores and reads in and around it.
class HeldScroll : public ::testing::Test {
  protected:
    static constexpr uint16_t segment = 0xB800, first = 0x00A0, row_bytes = 160, rows = 23;
    static constexpr uint16_t window_end = first + rows * row_bytes;
    static constexpr uint16_t bottom_row = window_end - row_bytes;

    void SetUp() override {
        for (uint16_t i = 0; i < 0x1000; ++i) {
            held->write8(segment, i, uint8_t(i * 13 + 1));
            moved->write8(segment, i, uint8_t(i * 13 + 1));
        }
    }
    struct Window {
        uint16_t first, rows, row_bytes;
        uint16_t bottom_row() const { return uint16_t(first + (rows - 1) * row_bytes); }
    };
    static constexpr Window screen{first, rows, row_bytes};

    void scroll(uint8_t character, uint8_t attribute = 0x07, Window w = screen) {
        held->scroll_up(segment, w.first, w.rows, w.row_bytes, {character, attribute});
        reference_move(*moved, segment, w.first, uint16_t(w.first + w.row_bytes),
                       uint16_t(w.bottom_row() - w.first));
        for (uint16_t i = 0; i < w.row_bytes; i += 2) {
            moved->write8(segment, uint16_t(w.bottom_row() + i), character);
            moved->write8(segment, uint16_t(w.bottom_row() + i + 1), attribute);
        }
    }
    void store(uint16_t offset, std::vector<uint8_t> bytes) {
        held->write_bytes(segment, offset, bytes);
        moved->write_bytes(segment, offset, bytes);
    }
    // Compares the whole screen, which also settles the held scroll.
    void expect_same_screen() {
        std::vector<uint8_t> a(0x1000), b(0x1000);
        held->read_bytes(segment, 0, a);
        moved->read_bytes(segment, 0, b);
        ASSERT_EQ(a, b);
        EXPECT_EQ(held->video_stores(), moved->video_stores());
    }

    std::unique_ptr<Memory> held = std::make_unique<Memory>(), moved = std::make_unique<Memory>();
};

TEST_F(HeldScroll, LinesPrintedIntoTheBottomRowMatchAnImmediateScroll) {
    for (int line = 0; line < 5; ++line) {
        scroll(' ');
        store(bottom_row, {'L', 7, uint8_t('0' + line), 7});
        held->write8(segment, uint16_t(bottom_row + 10), 'x');  // a single byte, also kept aside
        moved->write8(segment, uint16_t(bottom_row + 10), 'x');
    }
    expect_same_screen();
    EXPECT_EQ(held->read8(segment, bottom_row + 2), '4');
}

TEST_F(HeldScroll, MoreScrollsThanRowsKeepOnlyTheLastRows) {
    for (int line = 0; line < 3 * rows + 4; ++line) {
        scroll(uint8_t(line), uint8_t(line >> 2));
        store(uint16_t(bottom_row + 2 * (line % 80)), {uint8_t(line), 0x1F});
    }
    expect_same_screen();
}

TEST_F(HeldScroll, AnyOtherLookOrStoreSeesTheScrolledWindow) {
    // Each access is made after three held scrolls and must find the moved
    // window; what a read gives is compared as well as the screen after it.
    const struct {
        const char* what;
        uint32_t (*access)(Memory&);
    } accesses[] = {
        {"a read of its top row", [](Memory& m) { return uint32_t{m.read16(segment, first)}; }},
        {"a read of its bottom row",
         [](Memory& m) { return uint32_t{m.read8(segment, bottom_row + 1)}; }},
        {"a word read across its start",
         [](Memory& m) { return uint32_t{m.read16(segment, first - 1)}; }},
        {"a read of a block into it",
         [](Memory& m) {
             std::vector<uint8_t> bytes(8);
             m.read_bytes(segment, first - 4, bytes);
             return uint32_t{bytes[4]} | uint32_t{bytes[7]} << 8;
         }},
        {"a store above the bottom row",
         [](Memory& m) {
             m.write8(segment, first + 5, 'A');
             return 0u;
         }},
        {"a word across the bottom row's start",
         [](Memory& m) {
             m.write16(segment, bottom_row - 1, 0x5A5B);
             return 0u;
         }},
        {"a store across the window's end",
         [](Memory& m) {
             m.write_bytes(segment, window_end - 2, std::vector<uint8_t>{1, 2, 3, 4});
             return 0u;
         }},
        {"a fill of it",
         [](Memory& m) {
             m.fill(segment, first, 4, 0);
             return 0u;
         }},
        {"a move inside it",
         [](Memory& m) {
             m.move_bytes(segment, first, bottom_row, 8);
             return 0u;
         }},
        {"a move from above it into the bottom row",
         [](Memory& m) {
             m.move_bytes(segment, bottom_row + 6, 0x0010, 8);
             return 0u;
         }},
        {"a move from the bottom row to below it",
         [](Memory& m) {
             m.move_bytes(segment, window_end + 4, bottom_row + 2, 8);
             return 0u;
         }},
        {"the raw view",
         [](Memory& m) { return uint32_t{m.linear_data()[linear(segment, bottom_row)]}; }},
    };
    for (const auto& a : accesses) {
        SetUp();
        for (int line = 0; line < 3; ++line) {
            scroll(uint8_t('a' + line));
            store(bottom_row, {uint8_t('A' + line)});
        }
        SCOPED_TRACE(a.what);
        EXPECT_EQ(a.access(*held), a.access(*moved));
        expect_same_screen();
    }
}

TEST_F(HeldScroll, AWindowOfAnotherShapeOrPlaceTakesOverFromTheHeldOne) {
    // Each shape differs from the one before it in one respect only.
    const Window windows[] = {
        screen,
        {first, rows - 1, row_bytes},                  // one row fewer
        {first + row_bytes, rows - 1, row_bytes},      // starting a row lower
        {first + row_bytes, rows - 1, row_bytes / 2},  // narrower
        {bottom_row, 1, row_bytes},                    // the bottom row alone
        {0x0000, 2, row_bytes},                        // above the screen, overlapping it
        screen,
    };
    uint8_t line = 'a';
    for (const Window& w : windows) {
        for (int scrolls = 0; scrolls < 3; ++scrolls, ++line) {
            scroll(line, uint8_t(line >> 3), w);
            store(w.bottom_row(), {'A', line});
        }
    }
    expect_same_screen();
}

TEST_F(HeldScroll, StoresOutsideTheWindowLeaveTheScrollHeld) {
    scroll('.');
    store(0x0000, {'S', 0x70});                 // the row above it
    store(window_end, {'Z', 0x70});             // the row below it
    EXPECT_EQ(held->read8(0x0040, 0x0050), 0);  // the BIOS data area
    const uint8_t* raw = held->linear_data();   // settles only now
    EXPECT_EQ(raw[linear(segment, bottom_row)], '.');
    expect_same_screen();
}

TEST_F(HeldScroll, ATraceAttachedChangesNothingAndSeesTheScrollAsOneStore) {
    Trace trace;
    held->set_trace(&trace);
    for (int line = 0; line < 3; ++line) {
        scroll(' ');
        store(bottom_row, {'L', uint8_t('0' + line)});
    }
    expect_same_screen();
    EXPECT_TRUE(testing::trace_matches(
        trace,
        "(store B800:00A0 [3680] ; store B800:0E60 [2])x2 ; "
        "store B800:00A0 [3680] ; store B800:0E60 =324C ; read B800:0000 [4096]"));
}

TEST(HeldScrollWrapping, AWindowThatWrapsItsSegmentIsMovedAtOnce) {
    auto held = std::make_unique<Memory>(), moved = std::make_unique<Memory>();
    for (uint32_t i = 0; i < 0x10000; ++i) {
        held->write8(0x1000, uint16_t(i), uint8_t(i));
        moved->write8(0x1000, uint16_t(i), uint8_t(i));
    }
    held->scroll_up(0x1000, 0xFFE0, 4, 16, {0xEE, 0x1F});  // 64 bytes from FFE0h: wraps to 0000h
    reference_move(*moved, 0x1000, 0xFFE0, 0xFFF0, 48);
    for (uint16_t i = 0; i < 16; i += 2) moved->write16(0x1000, uint16_t(0x0010 + i), 0x1FEE);
    for (uint32_t i = 0; i < 0x10000; ++i)
        ASSERT_EQ(held->read8(0x1000, uint16_t(i)), moved->read8(0x1000, uint16_t(i))) << i;
}

class MemoryTrace : public ::testing::Test {
  protected:
    MemoryTrace() { m->set_trace(&trace); }
    std::unique_ptr<Memory> m = std::make_unique<Memory>();
    Trace trace;
};

TEST_F(MemoryTrace, EveryKindOfAccessToVideoMemoryIsRecordedInOrder) {
    const std::array<uint8_t, 3> bytes{'x', 'y', 'z'};
    std::array<uint8_t, 3> back{};
    m->write8(0xB800, 0, 'A');
    m->write16(0xB800, 2, 0x1E41);
    EXPECT_EQ(m->read8(0xB800, 3), 0x1E);
    EXPECT_EQ(m->read16(0xB800, 0), 0x0041);
    m->write_bytes(0xB000, 0x10, bytes);
    m->read_bytes(0xB000, 0x10, back);
    m->fill(0xA000, 0, 4000, ' ');
    m->fill_pairs(0xB800, 0x100, 2, {'-', 0x70});
    m->move_bytes(0xB800, 0x200, 0x100, 2);
    EXPECT_EQ(back, bytes);
    EXPECT_TRUE(testing::trace_matches(trace,
                                       "store B800:0000 'A' ; store B800:0002 =1E41 ; "
                                       "read B800:0003 =1E ; read B800:0000 =0041 ; "
                                       "store B000:0010 [3] ; read B000:0010 [3] ; "
                                       "store A000:0000 [4000] ; store B800:0100 =702D ; "
                                       "read B800:0100 =702D ; store B800:0200 =702D"));
}

TEST_F(MemoryTrace, OnlyAccessesThatTouchVideoMemoryAreRecorded) {
    m->write8(0x1000, 0, 1);
    m->write16(0x9FFF, 0x000E, 0x1234);  // 9FFFEh-9FFFFh, just below
    m->write8(0xC000, 0, 1);             // just above
    EXPECT_EQ(m->read16(0x0040, 0x10), 0);
    EXPECT_TRUE(trace.events().empty());
    m->write16(0x9FFF, 0x000F, 0xBEEF);      // 9FFFFh and A0000h
    EXPECT_EQ(m->read8(0xBFFF, 0x000F), 0);  // BFFFFh, the last byte
    EXPECT_TRUE(testing::trace_matches(trace, "store 9FFF:000F =BEEF ; read B800:7FFF =00"));
}

TEST_F(MemoryTrace, NothingIsRecordedOnceTheTraceIsDetached) {
    m->set_trace(nullptr);
    m->write8(0xB800, 0, 'A');
    EXPECT_EQ(m->read8(0xB800, 0), 'A');
    EXPECT_TRUE(trace.events().empty());
}

// A device that keeps its own bytes, each offset's negation, so that what
// it answers cannot be the array's.
class NegatingDevice final : public MemoryDevice {
  public:
    uint8_t read(uint32_t offset) override {
        ++reads;
        return uint8_t(~bytes[offset]);
    }
    void write(uint32_t offset, uint8_t value) override {
        ++writes;
        bytes[offset] = uint8_t(~value);
    }
    std::array<uint8_t, 0x100> bytes{};
    int reads = 0, writes = 0;
};

TEST(MemoryDevice, EveryKindOfAccessInsideTheWindowReachesTheDevice) {
    Memory m;
    NegatingDevice device;
    constexpr uint32_t first = 0xA0000;
    m.map_device(&device, first, first + 0x100);
    m.write8(0xA000, 1, 0x11);
    m.write16(0xA000, 2, 0x3322);
    m.fill(0xA000, 4, 2, 0x44);
    m.fill_pairs(0xA000, 6, 4, {0x55, 0x66});
    m.write_spaced(0xA000, 10, std::array<uint8_t, 2>{0x77, 0x88}, 2);
    m.write_bytes(0xA000, 14, std::array<uint8_t, 2>{0x99, 0xAA});
    m.copy_bytes(0xA000, 16, 0xA000, 1, 2);
    // Offsets never written read as the device's ~0.
    const uint8_t expected[] = {0xFF, 0x11, 0x22, 0x33, 0x44, 0x44, 0x55, 0x66, 0x55,
                                0x66, 0x77, 0xFF, 0x88, 0xFF, 0x99, 0xAA, 0x11, 0x22};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(uint8_t(~device.bytes[i]), expected[i]) << i;
        EXPECT_EQ(m.read8(0xA000, uint16_t(i)), expected[i]) << i;
    }
    EXPECT_EQ(m.read16(0xA000, 2), 0x3322);
    std::array<uint8_t, 4> out{};
    m.read_bytes(0xA000, 0xFE, out);  // two bytes inside, two past the window
    EXPECT_EQ(out[0], 0xFF);          // the device's untouched bytes read as ~0
    EXPECT_EQ(out[2], 0x00);          // the array
    EXPECT_EQ(m.linear_data()[first + 1], 0x00) << "the array under the window is left alone";
    EXPECT_EQ(m.video_stores(), 15u) << "one a byte stored";
    m.map_device(nullptr, 0, 0);
    m.write8(0xA000, 1, 0x5A);
    EXPECT_EQ(m.read8(0xA000, 1), 0x5A);
    EXPECT_EQ(uint8_t(~device.bytes[1]), 0x11);
}

TEST(MemoryDevice, AccessesOutsideTheWindowTakeTheArray) {
    Memory m;
    NegatingDevice device;
    m.map_device(&device, 0xA0000, 0xA0100);
    m.write8(0xA010, 0, 0x42);  // linear A0100h: just past the window
    m.write_bytes(0x1000, 0, std::array<uint8_t, 3>{1, 2, 3});
    EXPECT_EQ(m.read8(0xA010, 0), 0x42);
    EXPECT_EQ(m.read8(0x1000, 2), 3);
    EXPECT_EQ(device.writes, 0);
    EXPECT_EQ(device.reads, 0);
}

}  // namespace
}  // namespace qbkit::platform
