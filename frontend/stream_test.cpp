#include "frontend/stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/bda.h"
#include "platform/clock.h"
#include "platform/exit.h"
#include "platform/keyboard.h"
#include "platform/pc.h"

namespace qbkit::frontend {
namespace {

namespace bda = platform::bda;

// A program on a virtual clock whose input is a stream script.
class ScriptedProgram {
  public:
    explicit ScriptedProgram(const std::string& script) : in_(script), stream_(pc_, in_, out_) {
        pc_.set_frontend(&stream_);
    }
    ~ScriptedProgram() { pc_.set_frontend(nullptr); }

    // INT 16h 00h: waits for a key.
    char read_key() { return char(keyboard(0x00).al()); }
    // INT 16h 01h, and the key taken when there is one: '-' for none.
    char poll_key() {
        if (keyboard(0x01).zf) return '-';
        return char(pc_.keyboard().pop());
    }
    // INT 33h 3: 'L' while the left button is held, '.' otherwise.
    char poll_mouse() {
        platform::Regs regs;
        regs.ax = 3;
        pc_.interrupt(0x33, regs);
        return (regs.bx & 1) ? 'L' : '.';
    }
    // Output written where output was written before, as a game loop's
    // LOCATE 1, 1: PRINT n.
    void print_in_place() { pc_.memory().write8(0xB800, 0, uint8_t('0' + ++counter_ % 10)); }
    // A line of output that moves the cursor on, as a listing's PRINT.
    void print_line() {
        const uint16_t row = uint16_t(++lines_ % 24);
        pc_.memory().write8(0xB800, uint16_t(row * 160), 'L');
        pc_.memory().write16(bda::segment, bda::cursor_pos, uint16_t(row << 8));
    }
    // A line of a print-window listing: written on the window's bottom
    // row, which the BIOS then scrolls up; the cursor stays where it was.
    void print_window_line() {
        constexpr uint16_t bottom = 20 * 160;
        pc_.memory().write8(0xB800, bottom, uint8_t('0' + ++lines_ % 10));
        pc_.memory().write16(bda::segment, bda::cursor_pos, uint16_t(20 << 8));
        platform::Regs regs;
        regs.ax = 0x0601;  // scroll up one line
        regs.cx = 0x0500;  // rows 5-20, columns 0-39
        regs.dx = uint16_t(20 << 8 | 39);
        pc_.interrupt(0x10, regs);
    }
    platform::Pc& pc() { return pc_; }

  private:
    platform::Regs keyboard(uint8_t function) {
        platform::Regs regs;
        regs.set_ah(function);
        pc_.interrupt(0x16, regs);
        return regs;
    }

    platform::Pc pc_{virtual_clock()};
    std::istringstream in_;
    std::ostringstream out_;
    Stream stream_;
    int counter_ = 0, lines_ = 0;

    static platform::PcConfig virtual_clock() {
        platform::PcConfig config;
        config.clock = platform::ClockSource::virtual_clock;
        return config;
    }
};

// Runs `actions` against a stream frontend reading `script`:
//   b  a blocking key read (INT 16h 00h)
//   p  a keyboard poll (INT 16h 01h), taking the key if one came
//   m  a mouse poll (INT 33h 3): 'L' with the left button held, '.' without
//   w  output written in place
//   n  a line of output that moves on
//   l  a line of a print-window listing, moved on by a BIOS scroll
// and writes down what each read saw: the character, '-' for no key, '!'
// when the program was ended for want of input (which ends the run).
std::string run(const std::string& script, std::string_view actions) {
    ScriptedProgram program(script);
    std::string seen;
    try {
        for (const char action : actions) {
            switch (action) {
                case 'b':
                    seen += program.read_key();
                    break;
                case 'p':
                    seen += program.poll_key();
                    break;
                case 'm':
                    seen += program.poll_mouse();
                    break;
                case 'w':
                    program.print_in_place();
                    break;
                case 'n':
                    program.print_line();
                    break;
                case 'l':
                    program.print_window_line();
                    break;
                default:
                    ADD_FAILURE() << "no action " << action;
            }
        }
    } catch (const platform::ProgramExit& exit) {
        EXPECT_EQ(exit.status, end_of_input_status);
        EXPECT_EQ(exit.message, "end of input while waiting for a key");
        seen += '!';
    }
    return seen;
}

struct ScriptCase {
    const char* what;
    std::string script;
    const char* actions;
    const char* seen;
};

// clang-format off
const ScriptCase script_cases[] = {
    {"blocking reads take keys in order",   "ab",    "bb",         "ab"},
    {"a poll after a blocking read: none",  "ab",    "bpp",        "a-b"},
    {"a first poll sees nothing",           "a",     "pp",         "-a"},
    {"a single look keeps the key",         "k",     "pb",         "-k"},
    {"a listing's glances: no key",         "a",     "npnpnpnp",   "----"},
    {"idle after a listing: the key",       "a",     "npnpp",      "--a"},
    {"a print window's listing: no key",    "a",     "lplplplp",   "----"},
    {"a game loop gets its key",            "a",     "wpwp",       "-a"},
    {"a game loop after a listing",         "ab",    "npwpwpb",    "-ab!"},
    {"keys one a wait",                     "ab",    "ppp",        "-ab"},
    {"blocking read at the end",            "",      "b",          "!"},
    {"idle polls at the end go on a while", "",      "ppp",        "---"},
    {"CR LF is one Enter",                  "y\r\n", "bbb",        "y\r!"},
    {"lone Esc at the end",                 "\x1b",  "b",          "\x1b"},
    {"Ctrl+C is a key to read",             "\x03x", "bb",         "\x03x"},
    {"a blocking read skips the mouse",     "\x1b[<0;3;4Mq", "bm",  "qL"},
    {"a click for a mouse loop",            "\x1b[<0;3;4M\x1b[<0;3;4m", "mmmm", ".L.."},
    {"mouse and keys in their order",       "a\x1b[<0;3;4Mb", "mmmpb", "..Lab"},
    {"a key waits for the mouse loop",      "a\x1b[<0;3;4M", "mmmb", "..La"},
};
// clang-format on

TEST(Stream, KeysAreAScript) {
    for (const auto& c : script_cases) EXPECT_EQ(run(c.script, c.actions), c.seen) << c.what;
}

// The shapes of programs that poll, each against its script.
TEST(StreamPolls, AnIdleInkeyLoopGetsTheKey) {
    ScriptedProgram program("z");
    int polls = 0;
    char key = '-';
    while ((key = program.poll_key()) == '-') ASSERT_LT(++polls, 10);
    EXPECT_EQ(key, 'z');
    EXPECT_EQ(polls, 1);
}

TEST(StreamPolls, AGameLoopThatPrintsInPlaceGetsTheKey) {
    ScriptedProgram program("q");
    int frames = 0;
    for (;;) {
        program.print_in_place();
        if (program.poll_key() == 'q') break;
        ASSERT_LT(++frames, 10) << "the game loop never got its key";
    }
}

// A program whose output moves on between glances is working: the script's
// key is for its next question, not for its listing.
TEST(StreamPolls, AListingGlancingBetweenLinesLeavesTheAnswer) {
    ScriptedProgram program("n");
    for (int line = 0; line < 500; ++line) {
        program.print_line();
        ASSERT_EQ(program.poll_key(), '-') << line;
    }
    EXPECT_EQ(program.read_key(), 'n');
}

// One that polls on for ever while its output moves on (a ticker) gets
// the key in the end.
TEST(StreamPolls, ATickerGetsTheKeyInTheEnd) {
    ScriptedProgram program("t");
    uint32_t polls = 0;
    for (;;) {
        program.print_line();
        ++polls;
        if (program.poll_key() == 't') break;
        ASSERT_LE(polls, Stream::working_polls_before_event);
    }
    EXPECT_EQ(polls, Stream::working_polls_before_event);
}

// KBLOOP's shape: poll until a key comes or the time limit passes. After
// the end of the script the program's clock runs on, so the limit passes,
// on the virtual clock in no time.
TEST(StreamPolls, APollLoopWithATimeLimitTimesOutAfterTheScript) {
    ScriptedProgram program("a");
    platform::Clock& clock = program.pc().clock();
    EXPECT_EQ(program.read_key(), 'a');
    const auto start_real = std::chrono::steady_clock::now();
    const auto limit = std::chrono::seconds(3);
    const auto start = clock.elapsed();
    int polls = 0;
    while (program.poll_key() == '-' && clock.elapsed() - start < limit) ++polls;
    EXPECT_GE(clock.elapsed() - start, limit);
    EXPECT_LT(clock.elapsed() - start, limit + Stream::waiting_poll_rest * 2);
    EXPECT_LT(std::chrono::steady_clock::now() - start_real, std::chrono::seconds(1));
    EXPECT_GT(polls, 100);
}

TEST(StreamPolls, AnEndlessPollLoopEndsAfterAMinuteOfItsClock) {
    for (const bool in_place : {false, true}) {
        ScriptedProgram program("");
        platform::Clock& clock = program.pc().clock();
        try {
            for (;;) {
                if (in_place) program.print_in_place();
                program.poll_key();
            }
        } catch (const platform::ProgramExit& exit) {
            EXPECT_EQ(exit.status, end_of_input_status);
            EXPECT_EQ(exit.message, std::string(end_of_input_message));
        }
        EXPECT_GE(clock.elapsed(), Stream::end_of_input_patience);
        EXPECT_LT(clock.elapsed(), Stream::end_of_input_patience + std::chrono::seconds(1));
    }
}

// After the end of the script a program that works and glances is left to
// its work: its clock is not pushed on and it is not ended.
TEST(StreamPolls, AListingAfterTheScriptGoesOn) {
    ScriptedProgram program("");
    for (int line = 0; line < 20000; ++line) {
        program.print_line();
        ASSERT_EQ(program.poll_key(), '-');
    }
    EXPECT_LT(program.pc().clock().elapsed(), std::chrono::seconds(1));
}

TEST(StreamPolls, ClrkbdsFirstCheckLeavesTheKeyForGetkey) {
    ScriptedProgram program("y");
    program.print_line();
    while (program.poll_key() != '-') {
    }  // CLRKBD: while a key waits, take it
    EXPECT_EQ(program.read_key(), 'y');
}

TEST(Stream, ConsoleTextAsUtf8Lines) {
    platform::Pc pc;
    std::istringstream in;
    std::ostringstream out;
    Stream stream(pc, in, out);
    stream.console_text("\xC9\xCD\xBB ok\n");
    stream.console_text("\x01\n");
    stream.flush();
    EXPECT_EQ(out.str(), "╔═╗ ok\n☺\n");
}

TEST(Stream, GatheredTextGoesOutWhole) {
    platform::Pc pc;
    std::istringstream in;
    std::ostringstream out;
    const std::string line(99, 'a');
    std::string expected;
    {
        Stream stream(pc, in, out);
        while (out.str().empty()) {  // handed over once enough has gathered
            stream.console_text(line + "\n");
            expected += line + "\n";
            ASSERT_LT(expected.size(), 1u << 20) << "never handed over";
        }
        EXPECT_EQ(out.str(), expected);
        stream.console_text("rest");
    }
    EXPECT_EQ(out.str(), expected + "rest");  // and at the end
}

// A line written before a long computation reaches the pipe while the
// program computes, and what was written before a pause goes out first.
TEST(Stream, HeldTextGoesOutWhileTheProgramIsBusyAndBeforeAPause) {
    platform::Pc pc;
    std::istringstream in;
    std::ostringstream out;
    Stream stream(pc, in, out);
    stream.console_text("Working...\n");
    std::this_thread::sleep_for(Stream::flush_interval);
    stream.busy();
    EXPECT_EQ(out.str(), "Working...\n");
    stream.console_text("Pausing\n");
    stream.present_now();
    EXPECT_EQ(out.str(), "Working...\nPausing\n");
}

// An output that writes down what had reached it at each flush.
class FlushLog : public std::stringbuf {
  public:
    std::vector<std::string> flushed;

  protected:
    int sync() override {
        flushed.push_back(str());
        return 0;
    }
};

TEST(Stream, ConsoleTextGoesOutBeforeAKeyIsReadAndNotAtAGlance) {
    platform::Pc pc;
    std::istringstream in("y");
    FlushLog log;
    std::ostream out(&log);
    Stream stream(pc, in, out);
    pc.set_frontend(&stream);
    const auto keyboard = [&](uint8_t function) {
        platform::Regs regs;
        regs.set_ah(function);
        pc.interrupt(0x16, regs);
        return regs;
    };
    stream.console_text("working\n");
    pc.memory().write8(0xB800, 0, 'x');
    keyboard(0x01);  // a glance between pieces of work: no flush
    EXPECT_TRUE(log.flushed.empty());
    stream.console_text("Continue? ");
    EXPECT_EQ(keyboard(0x00).al(), 'y');  // waits: what was written is out first
    EXPECT_EQ(log.flushed, std::vector<std::string>{"working\nContinue? "});
    stream.console_text("Yes\n");
    try {
        keyboard(0x00);  // the end of the script: the text is out before the exit
        ADD_FAILURE() << "no end of input";
    } catch (const platform::ProgramExit&) {
    }
    ASSERT_EQ(log.flushed.size(), 2u);
    EXPECT_EQ(log.flushed.back(), "working\nContinue? Yes\n");
    pc.set_frontend(nullptr);
}

}  // namespace
}  // namespace qbkit::frontend
