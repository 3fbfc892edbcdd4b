#include "session/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/test_support.h"
#include "host/errors.h"
#include "host/runtime.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/exit.h"
#include "session/settings.h"

namespace qbkit::session {
namespace {

using frontend::test_support::lines_of;

std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs a session with standard output in a file (so the stream frontend
// is chosen) and the screen dump requested; keeps what came out.
class Session : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("qbkit-session-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        setenv(screen_variable, (folder / "screen.txt").c_str(), 1);
        unsetenv(clock_variable);
        unsetenv(pc_variable);
    }
    void TearDown() override {
        unsetenv(graphics_variable);
        unsetenv(screen_variable);
        unsetenv(clock_variable);
        unsetenv(pc_variable);
        std::filesystem::remove_all(folder);
    }

    // A run of a program that only notes, in `ran`, that it ran.
    int run_noting(bool& ran) {
        ran = false;
        return run([&](host::Host&) {
            ran = true;
            return 0;
        });
    }

    int run(const std::function<int(host::Host&)>& program, const std::string& input = "") {
        platform::PcConfig config;
        config.drives = {{'C', folder}};
        {
            std::ofstream script(folder / "stdin.txt", std::ios::binary);
            script << input;
        }
        std::fflush(stdout);
        const int saved_stdout = dup(STDOUT_FILENO);
        const int saved_stdin = dup(STDIN_FILENO);
        std::FILE* capture = std::fopen((folder / "stdout.txt").c_str(), "w");
        std::FILE* script = std::fopen((folder / "stdin.txt").c_str(), "r");
        dup2(fileno(capture), STDOUT_FILENO);
        dup2(fileno(script), STDIN_FILENO);
        const int status = run_session(config, program);
        std::fflush(stdout);
        dup2(saved_stdout, STDOUT_FILENO);
        dup2(saved_stdin, STDIN_FILENO);
        close(saved_stdout);
        close(saved_stdin);
        std::fclose(capture);
        std::fclose(script);
        std::cin.clear();
        transcript = read_file(folder / "stdout.txt");
        screen = read_file(folder / "screen.txt");
        return status;
    }

    std::filesystem::path folder;
    std::string transcript;
    std::string screen;
};

TEST(CommandTail, ArgumentsFromTheFirstGivenJoinedByBlanks) {
    const char* argv[] = {"qbrun", "-l", "corelib", "PROG.BAS", "a", "b c"};
    EXPECT_EQ(command_tail(4, 6, argv), "a b c");
    EXPECT_EQ(command_tail(1, 2, argv), "-l");
    EXPECT_EQ(command_tail(6, 6, argv), "");
}

TEST_F(Session, NormalEndGivesTheProgramsStatusAndTheDump) {
    const int status = run([](host::Host& host) {
        host.runtime().console().print("hello");
        host.runtime().console().new_line();
        return 4;
    });
    EXPECT_EQ(status, 4);
    EXPECT_EQ(transcript, "hello\n");
    EXPECT_EQ(screen.substr(0, 6), "hello\n");
}

TEST_F(Session, UnhandledRunTimeErrorIsShownAndClosesTheFiles) {
    const int status = run([](host::Host& host) {
        host.runtime().files().open(1, "OUT.TXT", host::FileMode::output);
        host.runtime().files().print_line(1, "kept");
        host.runtime().console().print("partial");
        throw host::BasicError{host::basic_error::file_not_found};
        return 0;
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(transcript, "partial\nFile not found\n");
    EXPECT_EQ(screen.substr(0, 23), "partial\nFile not found\n");
    EXPECT_EQ(read_file(folder / "OUT.TXT"), "kept\r\n");
}

TEST_F(Session, StreamTranscriptAndDumpOfZonesWrapAndViewPrint) {
    const int status = run([](host::Host& host) {
        host::Console& console = host.runtime().console();
        console.print("a");
        console.next_zone();
        console.print("b");
        console.new_line();
        console.print(std::string(85, 'w'));
        console.new_line();
        console.locate(25, 1);
        console.print("status line");
        console.view_print(1, 24);
        console.locate(24, 1);
        for (int line = 1; line <= 2; ++line) {
            console.print("scroll " + std::to_string(line));
            console.new_line();
        }
        return 0;
    });
    EXPECT_EQ(status, 0);
    const auto lines = lines_of(screen);
    ASSERT_EQ(lines.size(), 50u);
    // Two line ends on row 24 scrolled rows 1-24 up twice, leaving the five
    // wrapped w on top; row 25 stayed.
    EXPECT_EQ(lines[0], "wwwww");
    EXPECT_EQ(lines[21], "scroll 1");
    EXPECT_EQ(lines[22], "scroll 2");
    EXPECT_EQ(lines[23], "");
    EXPECT_EQ(lines[24], "status line");
    EXPECT_EQ(lines[49].substr(0, 4), "0707");
    const auto printed = lines_of(transcript);
    ASSERT_GE(printed.size(), 3u);
    EXPECT_EQ(printed[0], "a             b");
    EXPECT_EQ(printed[1], std::string(85, 'w'));
}

TEST_F(Session, LineInputFromTheScriptThenEndOfInput) {
    std::string answer;
    const int status = run(
        [&](host::Host& host) {
            answer = host.runtime().console().line_input("Name? ");
            host.runtime().console().line_input("Again? ");
            return 0;
        },
        "Ada\r\n");
    EXPECT_EQ(answer, "Ada");
    EXPECT_EQ(status, 3);
    EXPECT_EQ(lines_of(transcript)[0], "Name? Ada");
    EXPECT_EQ(lines_of(screen)[1], "Again?");
}

TEST_F(Session, SignalEndsTheProgramInOrder) {
    const int status = run([](host::Host& host) {
        host.runtime().files().open(1, "LOG.TXT", host::FileMode::output);
        host.runtime().files().print_line(1, "before");
        host.runtime().console().print("working");
        std::raise(SIGTERM);
        host.pc().frontend().present();  // the next screen update notices it
        host.runtime().console().print("never");
        return 0;
    });
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_EQ(lines_of(screen)[0], "working");
    EXPECT_EQ(read_file(folder / "LOG.TXT"), "before\r\n");
}

TEST_F(Session, SoundFileFromTheEnvironment) {
    setenv(wav_variable, (folder / "tones.wav").c_str(), 1);
    EXPECT_EQ(run([](host::Host& host) {
                  host.runtime().sound().sound(440, 2);
                  return 0;
              }),
              0);
    unsetenv(wav_variable);
    EXPECT_EQ(read_file(folder / "tones.wav").substr(0, 4), "RIFF");
}

TEST_F(Session, ProgramExitGivesItsStatus) {
    EXPECT_EQ(run([](host::Host&) -> int { throw platform::ProgramExit{9, "stopped"}; }), 9);
    EXPECT_EQ(run([](host::Host&) -> int { throw std::logic_error("fault"); }), 70);
    EXPECT_EQ(run([](host::Host&) -> int { throw 42; }), 70);
}

TEST_F(Session, ClockFromTheEnvironment) {
    setenv(clock_variable, "1999-12-31T23:59:30", 1);
    platform::LocalDateTime seen;
    bool was_virtual = false;
    EXPECT_EQ(run([&](host::Host& host) {
                  was_virtual = host.pc().clock().is_virtual();
                  seen = host.pc().clock().now();
                  return 0;
              }),
              0);
    EXPECT_TRUE(was_virtual);
    EXPECT_EQ(seen.year, 1999);
    EXPECT_EQ(seen.hour, 23);
    EXPECT_EQ(seen.minute, 59);

    setenv(clock_variable, "yesterday", 1);
    bool ran = false;
    EXPECT_EQ(run_noting(ran), 2);
    EXPECT_FALSE(ran);
}

// A file the environment names that cannot be written is not a success.
TEST_F(Session, UnwritableScreenDumpOrSoundFileEndsWithStatusTwo) {
    const auto nowhere = folder / "no-such-folder" / "file";
    bool ran = false;
    const auto program = [&](host::Host&) {
        ran = true;
        return 5;
    };
    // A file that cannot be opened is refused before the program runs.
    for (const char* variable : {screen_variable, wav_variable}) {
        setenv(variable, nowhere.c_str(), 1);
        ran = false;
        EXPECT_EQ(run(program), 2) << variable;
        EXPECT_FALSE(ran) << variable;
        // One that refuses the bytes at the end: status 2 unless the program has its own.
        setenv(variable, "/dev/full", 1);
        EXPECT_EQ(run([](host::Host&) { return 0; }), 2) << variable;
        EXPECT_EQ(run(program), 5) << variable;
        unsetenv(variable);
    }
}

TEST_F(Session, PcFromTheEnvironment) {
    setenv(pc_variable, "adapter=mda,ems=8/2,mouse=3,printer=LPT.TXT,carrier=2", 1);
    platform::PcConfig seen;
    EXPECT_EQ(run([&](host::Host& host) {
                  seen = host.pc().config();
                  host.pc().printer().print("page");
                  return 0;
              }),
              0);
    EXPECT_EQ(seen.adapter, platform::Adapter::mda);
    EXPECT_EQ(seen.ems_total_pages, 8);
    EXPECT_EQ(seen.mouse_buttons, 3);
    EXPECT_TRUE(seen.serial[1].carrier);
    EXPECT_EQ(read_file("LPT.TXT"), "page");  // relative to where the program was started
    std::filesystem::remove("LPT.TXT");

    for (const char* bad : {"mouse=5", "printer=/no/such/folder/out.prn"}) {
        setenv(pc_variable, bad, 1);
        bool ran = false;
        EXPECT_EQ(run_noting(ran), 2) << bad;
        EXPECT_FALSE(ran) << bad;
    }
}

TEST_F(Session, AnUnknownWayOfShowingPicturesIsRefused) {
    setenv(graphics_variable, "ascii-art", 1);
    bool ran = false;
    EXPECT_EQ(run_noting(ran), 2);
    EXPECT_FALSE(ran);
    setenv(graphics_variable, "symbols", 1);
    EXPECT_EQ(run_noting(ran), 0);
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace qbkit::session
