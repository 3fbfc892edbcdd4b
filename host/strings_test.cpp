// Near memory, string space and arrays of the run-time core.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "host/errors.h"
#include "host/host.h"
#include "host/layout.h"
#include "host/near_heap.h"
#include "host/string_space.h"

namespace qbkit::host {
namespace {

// The room between the heap's first byte and the stack, all of it the
// strings' on a host without variables.
constexpr uint32_t shared_room = layout::default_stack_bottom - layout::heap_begin;

// Room a value of `length` bytes takes in string space: length and
// back-pointer words, then the characters padded to a word.
constexpr uint32_t block_bytes(size_t length) {
    return length == 0 ? 0 : 4 + ((length + 1) & ~size_t{1});
}

int error_code(auto&& action) {
    try {
        action();
    } catch (const BasicError& e) {
        return e.code;
    }
    return 0;
}

class StringsTest : public ::testing::Test {
  protected:
    platform::Pc pc;
    Host host{pc};
};

// --- near memory

TEST_F(StringsTest, AllocationsAreZeroedWordAlignedAndDisjoint) {
    host.poke(layout::heap_begin, 0xAA);
    std::vector<std::pair<uint16_t, uint16_t>> blocks;
    for (uint16_t bytes : {1, 2, 3, 10, 7}) {
        const uint16_t at = host.allocate(bytes);
        EXPECT_EQ(at % 2, 0);
        for (uint16_t i = 0; i < bytes; ++i) EXPECT_EQ(host.peek(uint16_t(at + i)), 0);
        for (const auto& [other, size] : blocks)
            EXPECT_TRUE(at >= other + size || at + bytes <= other);
        blocks.emplace_back(at, bytes);
        host.memory().fill(host.ds(), at, bytes, 0x55);
    }
}

TEST_F(StringsTest, FreedBlocksAreReusedAndMergeWithTheirNeighbours) {
    NearHeap heap(0x100, 0x200);
    const auto a = heap.allocate(0x40), b = heap.allocate(0x40), c = heap.allocate(0x40);
    heap.release(*b, 0x40);
    EXPECT_EQ(heap.allocate(0x30), b);  // first fit
    heap.release(*b, 0x30);
    heap.release(*a, 0x40);
    heap.release(*c, 0x40);
    EXPECT_EQ(heap.free_bytes(), 0x100u);
    EXPECT_EQ(heap.allocate(0x100), 0x100);  // one block again
    EXPECT_FALSE(heap.allocate(2));
}

TEST_F(StringsTest, ReleasingWhatWasNotAllocatedIsRefused) {
    NearHeap heap(0x100, 0x200);
    const auto a = heap.allocate(8);
    EXPECT_THROW(heap.release(uint16_t(*a + 2), 6), std::logic_error);
    EXPECT_THROW(heap.release(*a, 10), std::logic_error);
    heap.release(*a, 8);
    EXPECT_THROW(heap.release(*a, 8), std::logic_error);
}

TEST_F(StringsTest, TheHeapsEndMovesOverFreeRoomOnly) {
    NearHeap heap(0x100, 0x200);
    EXPECT_EQ(heap.free_top(), 0x100u);
    const auto a = heap.allocate(0x40), b = heap.allocate(0x40);
    EXPECT_EQ(heap.free_top(), 0x180u);
    heap.move_end(0x180);  // the free top given away
    EXPECT_EQ(heap.free_bytes(), 0u);
    EXPECT_FALSE(heap.allocate(2));
    EXPECT_THROW(heap.move_end(0x17E), std::logic_error);  // over b
    heap.move_end(0x1C0);
    EXPECT_EQ(heap.allocate(0x40), 0x180);
    heap.release(*b, 0x40);  // a hole below a block in use leaves the top
    EXPECT_EQ(heap.free_top(), 0x1C0u);
    heap.release(0x180, 0x40);
    EXPECT_EQ(heap.free_top(), 0x140u);  // the hole and the top are one
    heap.move_end(0x140);
    heap.release(*a, 0x40);
    EXPECT_EQ(heap.free_bytes(), 0x40u);
    EXPECT_EQ(heap.free_top(), 0x100u);
}

TEST_F(StringsTest, AFreshHostGivesStringsAllTheRoomBelowTheStack) {
    EXPECT_EQ(host.string_space_free(), shared_room);
    EXPECT_EQ(host.near_heap_free(), shared_room);
    const uint16_t s = host.new_string();
    host.assign(s, std::string(max_string_length, 'x'));
    const uint16_t t = host.new_string();
    host.assign(t, std::string(host.string_space_free() - 4, 'y'));  // the last byte too
    EXPECT_EQ(host.string_space_free(), 0u);
    EXPECT_EQ(host.string_value(s), std::string(max_string_length, 'x'));
}

TEST_F(StringsTest, VariablesTakeTheRoomStringsLeaveAndGiveItBack) {
    const uint16_t s = host.new_string();
    std::vector<uint16_t> blocks;
    EXPECT_EQ(error_code([&] {
                  for (;;) blocks.push_back(host.allocate(0x100));
              }),
              basic_error::out_of_memory);
    EXPECT_LT(host.string_space_free(), 0x100u);
    EXPECT_EQ(error_code([&] { host.assign(s, std::string(10000, 'x')); }),
              basic_error::out_of_string_space);
    for (int i = 0; i < 50; ++i) {
        host.release(blocks.back(), 0x100);
        blocks.pop_back();
    }
    host.assign(s, std::string(10000, 'x'));  // the heap's free top went to the strings
    EXPECT_EQ(host.string_value(s), std::string(10000, 'x'));
}

TEST_F(StringsTest, StringsTakeTheRoomVariablesLeaveAndGiveItBack) {
    const uint16_t s = host.new_string(), t = host.new_string();
    host.assign(s, std::string(30000, 's'));
    host.assign(t, std::string(30000, 't'));
    EXPECT_EQ(error_code([&] { host.allocate(2000); }), basic_error::out_of_memory);
    host.assign(s, "short");  // the rest of s is dead until a compaction
    const uint16_t block = host.allocate(20000);
    EXPECT_EQ(host.string_value(s), "short");
    EXPECT_EQ(host.string_value(t), std::string(30000, 't'));
    host.poke(uint16_t(block + 19999), 1);  // the variable's room is its own
    EXPECT_EQ(host.string_value(t), std::string(30000, 't'));
}

TEST_F(StringsTest, TheStackTakesItsSizeFromTheTopWithTheStringsMovedBelow) {
    const uint16_t s = host.new_string();
    host.assign(s, "kept across");
    const uint32_t free = host.string_space_free();
    host.set_stack_bytes(0x2000);
    EXPECT_EQ(host.string_space_free(), free - 0x1000);
    EXPECT_EQ(host.string_value(s), "kept across");
    EXPECT_LT(host.descriptor(s).offset, 0x10000 - 0x2000);
    EXPECT_EQ(error_code([&] { host.set_stack_bytes(0xFF00); }), basic_error::out_of_memory);
    EXPECT_EQ(error_code([&] { host.set_stack_bytes(100); }), basic_error::illegal_function_call);
    EXPECT_EQ(host.string_value(s), "kept across");
    host.set_stack_bytes(0x800);
    EXPECT_EQ(host.string_space_free(), free + 0x800);
    EXPECT_EQ(host.string_value(s), "kept across");
}

// --- strings

// A std::string model of every variable, checked against the host.
class StringModel {
  public:
    StringModel(Host& host, int variables) : host_(host) {
        for (int i = 0; i < variables; ++i) descriptors_.push_back(host.new_string());
        values_.resize(variables);
        capacity_ = host.string_space_free();
    }
    uint32_t capacity() const { return capacity_; }
    int size() const { return int(values_.size()); }
    uint16_t descriptor(int i) const { return descriptors_[i]; }

    // Assigns, expecting success exactly when the live strings fit.
    void assign(int i, const std::string& value) {
        uint32_t others = 0;
        for (int k = 0; k < size(); ++k)
            if (k != i) others += block_bytes(values_[k].size());
        const bool fits = others + block_bytes(value.size()) <= capacity_;
        const int code = error_code([&] { host_.assign(descriptors_[i], value); });
        ASSERT_EQ(code, fits ? 0 : basic_error::out_of_string_space) << "length " << value.size();
        if (fits) values_[i] = value;
        ASSERT_EQ(host_.string_space_free(), capacity_ - others - block_bytes(values_[i].size()));
    }
    // Appends as the interpreter does: in place where string space lets
    // it, which keeps the characters where they are, else the joined value
    // assigned. Whether it went in place.
    bool append(int i, const std::string& tail) {
        const uint16_t before = host_.descriptor(descriptors_[i]).offset;
        if (!host_.append(descriptors_[i], tail)) {
            assign(i, values_[i] + tail);
            return false;
        }
        values_[i] += tail;
        EXPECT_EQ(host_.descriptor(descriptors_[i]).offset, before);
        uint32_t live = 0;
        for (const std::string& v : values_) live += block_bytes(v.size());
        EXPECT_EQ(host_.string_space_free(), capacity_ - live);
        return true;
    }
    void expect_intact() const {
        for (int i = 0; i < size(); ++i) {
            ASSERT_EQ(host_.string_value(descriptors_[i]), values_[i]) << "variable " << i;
            ASSERT_EQ(host_.descriptor(descriptors_[i]).length, values_[i].size());
        }
    }

  private:
    Host& host_;
    std::vector<uint16_t> descriptors_;
    std::vector<std::string> values_;
    uint32_t capacity_ = 0;
};

std::string random_text(std::mt19937& random, size_t length) {
    std::string text(length, '\0');
    for (char& c : text) c = char(random() & 0xFF);
    return text;
}

TEST_F(StringsTest, ChurnKeepsEveryLiveStringIntact) {
    std::mt19937 random(1234);
    StringModel model(host, 48);
    for (int round = 0; round < 6000; ++round) {
        const int i = int(random() % model.size());
        const size_t length = random() % 4 == 0 ? 0 : random() % 700;
        ASSERT_NO_FATAL_FAILURE(model.assign(i, random_text(random, length)));
        if (round % 500 == 0) {
            ASSERT_NO_FATAL_FAILURE(model.expect_intact());
        }
    }
    host.compact_strings();
    model.expect_intact();
}

TEST_F(StringsTest, ChurnWithAppendsKeepsEveryLiveStringIntact) {
    // Appends among assignments: some go in place, into the dead blocks
    // above a string, the rest are copies; compactions come between.
    std::mt19937 random(77);
    StringModel model(host, 16);
    int in_place = 0, copied = 0;
    for (int round = 0; round < 20000; ++round) {
        const int i = int(random() % model.size());
        if (random() % 8 == 0)
            ASSERT_NO_FATAL_FAILURE(model.assign(i, random_text(random, random() % 40)));
        else if (host.descriptor(model.descriptor(i)).length < 2000)
            (model.append(i, random_text(random, random() % 9)) ? in_place : copied) += 1;
        if (round % 1000 == 0) {
            ASSERT_NO_FATAL_FAILURE(model.expect_intact());
        }
    }
    model.expect_intact();
    host.compact_strings();
    model.expect_intact();
    EXPECT_GT(in_place, copied);
    EXPECT_GT(copied, 0);
}

TEST_F(StringsTest, AnAppendGrowsOnlyIntoDeadBlocksRightAfterTheString) {
    const uint16_t s = host.new_string(), other = host.new_string();
    host.assign(s, "abc");
    // The top block: nothing after it but the end of string space; but
    // the pad byte of its block is room.
    EXPECT_FALSE(host.append(s, "de"));
    EXPECT_TRUE(host.append(s, "d"));
    host.assign(other, "live");
    EXPECT_FALSE(host.append(other, "ly"));  // `s` lies right after it
    host.assign(s, "abcd");                  // below `other`, its old block dead at the top
    host.assign(other, "moved");             // `other`'s old block dead too: 8 + 8 bytes after `s`
    const StringDescriptor before = host.descriptor(s);
    EXPECT_TRUE(host.append(s, "efgh"));
    EXPECT_TRUE(host.append(s, "ijklmnop"));
    EXPECT_TRUE(host.append(s, "qrst"));  // 20 characters: to the end of string space
    EXPECT_EQ(host.descriptor(s).offset, before.offset);
    EXPECT_EQ(host.string_value(s), "abcdefghijklmnopqrst");
    EXPECT_FALSE(host.append(s, "uv"));
    EXPECT_EQ(host.string_value(s), "abcdefghijklmnopqrst");
    EXPECT_EQ(host.string_value(other), "moved");
    // Its own characters, and a tail that would pass 32767 bytes.
    host.assign(s, "abcd");  // below `other` again, with room above
    const StringDescriptor d = host.descriptor(s);
    const auto* bytes = pc.memory().linear_data() + platform::linear(host.ds(), d.offset);
    host.assign(other, "");
    EXPECT_TRUE(host.append(s, std::string_view(reinterpret_cast<const char*>(bytes), 4)));
    EXPECT_EQ(host.string_value(s), "abcdabcd");
    EXPECT_FALSE(host.append(s, std::string(max_string_length, 'z')));
    EXPECT_EQ(host.string_value(s), "abcdabcd");
    host.compact_strings();
    EXPECT_EQ(host.string_value(s), "abcdabcd");
}

TEST_F(StringsTest, OutOfStringSpaceOnlyWhenTheLiveStringsDoNotFit) {
    // Lengths large enough that the space is often full: every outcome is
    // predicted from the model, and a refused value leaves the old one.
    std::mt19937 random(99);
    StringModel model(host, 24);
    for (int round = 0; round < 3000; ++round) {
        const int i = int(random() % model.size());
        ASSERT_NO_FATAL_FAILURE(model.assign(i, random_text(random, random() % 3000)));
    }
    model.expect_intact();
}

TEST_F(StringsTest, TheLastByteOfStringSpaceCanBeUsed) {
    StringModel model(host, 3);
    const size_t first = 28000;
    const size_t rest = model.capacity() - 2 * block_bytes(first) - 4;
    model.assign(0, std::string(first, 'a'));
    model.assign(1, std::string(first, 'b'));
    model.assign(2, std::string(rest, 'c'));
    EXPECT_EQ(host.string_space_free(), 0u);
    model.assign(2, std::string(rest + 1, 'd'));  // refused
    model.assign(0, "");
    model.assign(2, std::string(rest + 1, 'd'));
    model.expect_intact();
}

TEST_F(StringsTest, AssigningPartOfItselfWorks) {
    const uint16_t a = host.new_string();
    host.assign(a, "Hello, world");
    const StringDescriptor d = host.descriptor(a);
    const auto* bytes = pc.memory().linear_data() + platform::linear(host.ds(), d.offset);
    host.assign(a,
                std::string_view(reinterpret_cast<const char*>(bytes) + 7, 5));  // a = MID$(a, 8)
    EXPECT_EQ(host.string_value(a), "world");
}

TEST_F(StringsTest, AssigningItselfWhenSpaceIsFullWorks) {
    const uint16_t a = host.new_string(), b = host.new_string();
    host.assign(b, std::string(host.string_space_free() - block_bytes(max_string_length) - 4, 'b'));
    host.assign(a, std::string(max_string_length, 'q'));
    EXPECT_EQ(host.string_space_free(), 0u);
    const StringDescriptor d = host.descriptor(a);
    const auto* bytes = pc.memory().linear_data() + platform::linear(host.ds(), d.offset);
    host.assign(a, std::string_view(reinterpret_cast<const char*>(bytes) + 1, d.length - 1));
    EXPECT_EQ(host.string_value(a), std::string(max_string_length - 1, 'q'));
}

TEST_F(StringsTest, ClearedAndFreedStringsGiveTheirRoomBack) {
    const uint16_t a = host.new_string(), b = host.new_string();
    const uint32_t capacity = host.string_space_free();
    host.assign(a, std::string(1000, 'a'));
    host.assign(b, "keep");
    host.clear_string(a);
    EXPECT_EQ(host.descriptor(a).length, 0);
    EXPECT_EQ(host.string_value(a), "");
    EXPECT_EQ(host.string_space_free(), capacity - block_bytes(4));
    host.free_string(b);  // its descriptor too, the heap's top block
    EXPECT_EQ(host.string_space_free(), capacity + string_descriptor_bytes);
}

TEST_F(StringsTest, CharactersOfADescriptorReleasedAsPlainMemoryAreReclaimed) {
    const uint16_t lost = host.new_string();
    host.assign(lost, std::string(max_string_length, 'x'));
    host.release(lost, string_descriptor_bytes);  // the descriptor's memory, not its string
    const uint16_t reused = host.new_string();    // zeroed: owns nothing
    const uint16_t big = host.new_string(), other = host.new_string();
    // Room for big only when the dead block of lost is dropped.
    host.assign(other, std::string(host.string_space_free() - 104, 'z'));
    host.assign(big, std::string(max_string_length, 'y'));  // fits only once lost's is dropped
    EXPECT_EQ(host.string_value(big).size(), max_string_length);
    EXPECT_EQ(host.string_value(reused), "");
}

TEST_F(StringsTest, StringsLongerThanBasicAllowsAreRefused) {
    const uint16_t a = host.new_string();
    host.assign(a, "old");
    EXPECT_EQ(error_code([&] { host.assign(a, std::string(32768, 'z')); }),
              basic_error::string_too_long);
    EXPECT_EQ(host.string_value(a), "old");
}

// --- arrays

TEST_F(StringsTest, ArrayDescriptorAndElementService) {
    const uint16_t d = host.new_array(2, 10, 1);
    const ArrayDescriptor a = host.array(d);
    EXPECT_EQ(a.segment, host.ds());
    EXPECT_EQ(a.element_bytes, 2);
    EXPECT_EQ(a.lower_bound, 1);
    EXPECT_EQ(a.count, 10);
    const uint16_t layout_words[] = {a.element0, a.segment, a.element_bytes, 1, 10};
    for (uint16_t i = 0; i < 5; ++i)
        EXPECT_EQ(pc.memory().read16(host.ds(), uint16_t(d + 2 * i)), layout_words[i]);
    EXPECT_EQ(host.element_address(d, 0), a.element0);
    EXPECT_EQ(host.element_address(d, 19), a.element0 + 19);
    EXPECT_EQ(error_code([&] { host.element_address(d, 20); }),
              basic_error::subscript_out_of_range);
    for (uint16_t i = 0; i < 20; ++i) EXPECT_EQ(host.peek(uint16_t(a.element0 + i)), 0);
}

TEST_F(StringsTest, StringArrayElementsAreEmptyStringsThatTakeValues) {
    const uint16_t d = host.new_array(string_descriptor_bytes, 3, 0, true);
    for (uint16_t i = 0; i < 3; ++i)
        EXPECT_EQ(host.string_value(host.element_address(d, 4u * i)), "");
    const uint16_t second = host.element_address(d, 4);
    host.assign(second, "two");
    host.compact_strings();
    EXPECT_EQ(host.string_value(second), "two");
}

TEST_F(StringsTest, AnArrayTooLargeForTheSegmentIsOutOfMemory) {
    EXPECT_EQ(error_code([&] { host.new_array(4, 20000); }), basic_error::out_of_memory);
    EXPECT_EQ(error_code([&] { host.new_array(2, 31000); }), basic_error::out_of_memory);
    host.new_array(2, 1000);  // the failures left the heap usable
}

}  // namespace
}  // namespace qbkit::host
