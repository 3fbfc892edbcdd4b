// CMDLINE's words from the command tail.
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

using CommandLineTest = testing::TonesAndTimeTest;

// --- CMDLINE

class CmdlineTest : public CommandLineTest {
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
