// The command interpreter on a test drive: each command's effect on the
// drive's folder and what it prints, redirection, batch files, the prompt.
#include "host/command_interpreter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/console_test_support.h"
#include "platform/host_files_test_support.h"

namespace qbkit::host {
namespace {

namespace fs = std::filesystem;

class ShellTest : public testing::ConsoleTest, protected platform::HostFiles {
  protected:
    // What running `line` printed, with '\n' line ends.
    std::string shell(std::string_view line) {
        const size_t before = frontend.console.size();
        CommandInterpreter(host).run(line);
        return frontend.console.substr(before);
    }
    fs::path at(const std::string& name) const { return folder.path() / name; }
    void stamped(const std::string& name, std::string_view content, std::time_t when) {
        folder.write(name, content);
        set_host_time(at(name), when);
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        for (size_t start = 0; start < text.size();) {
            const size_t end = std::min(text.find('\n', start), text.size());
            out.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }
};

// ---------------------------------------------------------------- DIR

TEST_F(ShellTest, DirListsInTheLayoutOfDos330) {
    stamped("REPORT.TXT", std::string(1234, 'x'), local_time(1990, 3, 7, 14, 5, 0));
    stamped("README", "hi", local_time(1989, 12, 25, 0, 30, 0));
    fs::create_directory(at("DATA"));
    set_host_time(at("DATA"), local_time(1991, 11, 2, 9, 41, 0));
    const auto shown = lines(shell("DIR"));
    ASSERT_EQ(shown.size(), 8u) << shell("DIR");
    EXPECT_EQ(shown[0], "");
    EXPECT_EQ(shown[1], " Volume in drive C has no label");
    EXPECT_EQ(shown[2], " Directory of  C:\\");
    EXPECT_EQ(shown[3], "");
    EXPECT_EQ(shown[4], "DATA         <DIR>     11-02-91   9:41a");
    EXPECT_EQ(shown[5], "README              2  12-25-89  12:30a");
    EXPECT_EQ(shown[6], "REPORT   TXT     1234   3-07-90   2:05p");
    EXPECT_EQ(shown[7].substr(0, 18), "        3 File(s) ");
    EXPECT_EQ(shown[7].substr(shown[7].size() - 11), " bytes free");
}

TEST_F(ShellTest, DirOfAFolderNamesItAndListsItsDotEntries) {
    fs::create_directories(at("SUB/DEEP"));
    folder.write("SUB/A.BAS", "x");
    const auto shown = lines(shell("DIR SUB"));
    EXPECT_EQ(shown[2], " Directory of  C:\\SUB");
    ASSERT_GE(shown.size(), 9u);
    EXPECT_EQ(shown[4].substr(0, 18), ".            <DIR>");
    EXPECT_EQ(shown[5].substr(0, 18), "..           <DIR>");
    EXPECT_EQ(shown[6].substr(0, 12), "A        BAS");
    EXPECT_EQ(shown[7].substr(0, 18), "DEEP         <DIR>");
    EXPECT_EQ(shown[8].substr(0, 17), "        4 File(s)");
    shell("CD SUB\\DEEP");
    EXPECT_EQ(lines(shell("DIR ..\\*.BAS"))[2], " Directory of  C:\\SUB");
}

TEST_F(ShellTest, DirPatternsAndNamesWithoutAnExtension) {
    for (const char* name : {"ONE.BAS", "TWO.BAS", "ONE.TXT", "NOTES"}) folder.write(name, "x");
    struct Case {
        const char* command;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"DIR *.BAS", {"ONE      BAS", "TWO      BAS"}},
        {"DIR one", {"ONE      BAS", "ONE      TXT"}},  // ONE.*
        {"DIR ?WO.*", {"TWO      BAS"}},
        {"DIR C:NOTES", {"NOTES       "}},
    };
    for (const Case& c : cases) {
        const auto shown = lines(shell(c.command));
        std::vector<std::string> names;
        for (size_t i = 4; i + 1 < shown.size(); ++i) names.push_back(shown[i].substr(0, 12));
        EXPECT_EQ(names, c.names) << c.command;
    }
    EXPECT_EQ(lines(shell("DIR *.XYZ"))[4], "File not found");
    EXPECT_EQ(lines(shell("DIR ..\\*.*"))[4], "File not found");  // nothing above the root
    EXPECT_EQ(shell("DIR /X"), "Invalid switch\n");
    EXPECT_EQ(shell("DIR Q:"), "Invalid drive specification\n");
}

TEST_F(ShellTest, DirWideSetsFiveNamesToALine) {
    for (const char* name : {"A.BAS", "B.BAS", "C.BAS", "D.BAS", "E.BAS", "F.BAS"})
        folder.write(name, "x");
    const auto shown = lines(shell("DIR/W"));
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[4],
              "A        BAS    B        BAS    C        BAS    D        BAS    "
              "E        BAS");
    EXPECT_EQ(shown[5], "F        BAS");
    EXPECT_EQ(shown[6].substr(0, 17), "        6 File(s)");
}

TEST_F(ShellTest, DirPausesAfterEachScreenful) {
    for (int i = 0; i < 30; ++i) folder.write("F" + std::to_string(i) + ".TXT", "x");
    type(" ");
    const std::string shown = shell("DIR /P");
    EXPECT_EQ(lines(shown)[23], "Strike a key when ready . . . ");
    EXPECT_EQ(lines(shown).size(), 36u);  // 35 lines of listing and the pause
    EXPECT_TRUE(frontend.script.empty());
}

// ---------------------------------------------------------------- redirection

TEST_F(ShellTest, EchoAndRedirection) {
    EXPECT_EQ(shell("ECHO hello  world"), "hello  world\n");
    EXPECT_EQ(shell("ECHO"), "ECHO is on\n");
    EXPECT_EQ(shell("ECHO."), "\n");
    EXPECT_EQ(shell("ECHO first> OUT.TXT"), "");
    EXPECT_EQ(shell("ECHO second >>OUT.TXT"), "");
    EXPECT_EQ(host_read(at("OUT.TXT")), "first\r\nsecond \r\n");
    EXPECT_EQ(shell("ECHO again >OUT.TXT"), "");
    EXPECT_EQ(host_read(at("OUT.TXT")), "again \r\n");
    EXPECT_EQ(shell("ECHO new >> NEW.TXT"), "");  // >> makes a file that is not there
    EXPECT_EQ(host_read(at("NEW.TXT")), "new \r\n");
    EXPECT_EQ(shell("DIR > LIST.TXT"), "");
    EXPECT_NE(host_read(at("LIST.TXT")).find("\r\nOUT      TXT        8"), std::string::npos);
    EXPECT_EQ(shell("ECHO x >"), "Syntax error\n");
}

TEST_F(ShellTest, RedirectionStaysInsideTheDrive) {
    const fs::path outside = folder.path().parent_path() / "X.TXT";
    fs::remove(outside);
    for (const char* command : {"ECHO x > ..\\X.TXT", "ECHO x > \\..\\X.TXT", "DIR > ..\\X.TXT",
                                "COPY OUT.TXT ..\\X.TXT", "MD ..\\X.TXT"}) {
        folder.write("OUT.TXT", "x");
        shell(command);
        EXPECT_FALSE(fs::exists(outside)) << command;
    }
    EXPECT_EQ(shell("ECHO x > ..\\X.TXT"), "File creation error\n");
    EXPECT_EQ(shell("TYPE < ..\\X.TXT"), "File not found\n");
}

TEST_F(ShellTest, InputRedirectionAnswersQuestions) {
    for (const char* name : {"A.TXT", "B.TXT"}) folder.write(name, "x");
    folder.write("NO.ANS", "n\r\n");
    folder.write("YES.ANS", "y\r\n");
    EXPECT_EQ(shell("DEL *.* < NO.ANS"), "Are you sure (Y/N)? ");
    EXPECT_TRUE(fs::exists(at("A.TXT")));
    shell("DEL *.TXT < YES.ANS");  // asks nothing: not every name
    EXPECT_FALSE(fs::exists(at("A.TXT")));
    EXPECT_TRUE(fs::exists(at("YES.ANS")));
    folder.write("C.TXT", "x");
    shell("DEL . < YES.ANS");  // the folder: all of it, asked
    EXPECT_FALSE(fs::exists(at("C.TXT")));
    EXPECT_FALSE(fs::exists(at("NO.ANS")));
}

// ---------------------------------------------------------------- TYPE, COPY

TEST_F(ShellTest, TypeShowsTextUpToCtrlZ) {
    folder.write("A.TXT", std::string("one\r\ntwo\r\n\x1A") + "hidden");
    EXPECT_EQ(shell("TYPE A.TXT"), "one\ntwo\n");
    EXPECT_EQ(shell("TYPE NONE.TXT"), "File not found\n");
    EXPECT_EQ(shell("TYPE"), "Required parameter missing\n");
}

TEST_F(ShellTest, TypeKeepsALineEndThatFallsBetweenTwoReads) {
    const std::string first(510, 'a');  // a lone CR, then CR LF across bytes 512 and 513
    folder.write("LONG.TXT", first + "\r\r\nnext\r\n");
    EXPECT_EQ(shell("TYPE LONG.TXT"), first + "\n\nnext\n");
}

TEST_F(ShellTest, DevicesAreReadAndWrittenAsTheyStand) {
    type("hello\r\x1A\r");
    const std::string shown = shell("COPY CON NEW.TXT");
    EXPECT_EQ(shown.substr(shown.size() - 25), "        1 File(s) copied\n");
    EXPECT_EQ(host_read(at("NEW.TXT")), "hello\r\n");
    EXPECT_EQ(shell("ECHO x > NUL"), "");
    EXPECT_EQ(shell("COPY NEW.TXT NUL"), "        1 File(s) copied\n");
    EXPECT_FALSE(fs::exists(at("NUL")));
}

TEST_F(ShellTest, CopyKeepsTheSourcesDateAndRefusesItself) {
    const std::time_t when = local_time(1990, 6, 1, 12, 0, 0);
    stamped("A.TXT", "alpha", when);
    EXPECT_EQ(shell("COPY A.TXT B.TXT"), "        1 File(s) copied\n");
    EXPECT_EQ(host_read(at("B.TXT")), "alpha");
    EXPECT_EQ(host_time(at("B.TXT")), when);
    EXPECT_EQ(shell("COPY A.TXT"), "File cannot be copied onto itself\n        0 File(s) copied\n");
    EXPECT_EQ(shell("COPY a.txt .\\A.TXT"),
              "File cannot be copied onto itself\n        0 File(s) copied\n");
    EXPECT_EQ(host_read(at("A.TXT")), "alpha");
    EXPECT_EQ(shell("COPY NONE.TXT X.TXT"), "File not found\n        0 File(s) copied\n");
    EXPECT_FALSE(fs::exists(at("X.TXT")));
}

TEST_F(ShellTest, CopyWithWildcardsIntoAFolderAndUnderNewNames) {
    for (const char* name : {"A.TXT", "B.TXT", "C.DAT"}) folder.write(name, name);
    fs::create_directory(at("SUB"));
    EXPECT_EQ(shell("COPY *.TXT SUB"), "A.TXT\nB.TXT\n        2 File(s) copied\n");
    EXPECT_EQ(host_read(at("SUB/B.TXT")), "B.TXT");
    EXPECT_FALSE(fs::exists(at("SUB/C.DAT")));
    EXPECT_EQ(shell("COPY *.TXT *.BAK"), "A.TXT\nB.TXT\n        2 File(s) copied\n");
    EXPECT_EQ(host_read(at("A.BAK")), "A.TXT");
    shell("CD SUB");
    EXPECT_EQ(shell("COPY ..\\C.DAT"), "        1 File(s) copied\n");  // into the current folder
    EXPECT_EQ(host_read(at("SUB/C.DAT")), "C.DAT");
}

TEST_F(ShellTest, CopyJoinsFilesAsText) {
    folder.write("A.TXT", "one\r\n\x1A");
    folder.write("B.TXT", "two\r\n");
    EXPECT_EQ(shell("COPY A.TXT+B.TXT C.TXT"), "A.TXT\nB.TXT\n        1 File(s) copied\n");
    EXPECT_EQ(host_read(at("C.TXT")), "one\r\ntwo\r\n\x1A");
    EXPECT_EQ(shell("COPY /B A.TXT + B.TXT D.TXT"), "A.TXT\nB.TXT\n        1 File(s) copied\n");
    EXPECT_EQ(host_read(at("D.TXT")), "one\r\n\x1Atwo\r\n");
    // Without a destination the first file takes the others, after its text.
    EXPECT_EQ(shell("COPY A.TXT+B.TXT"), "A.TXT\nB.TXT\n        1 File(s) copied\n");
    EXPECT_EQ(host_read(at("A.TXT")), "one\r\ntwo\r\n\x1A");
    EXPECT_EQ(shell("COPY C.TXT+B.TXT B.TXT"),
              "C.TXT\nB.TXT\nContent of destination lost before copy\n        1 File(s) copied\n");
}

// ---------------------------------------------------------------- DEL, REN, folders

TEST_F(ShellTest, DelAndRen) {
    for (const char* name : {"A.TXT", "B.TXT", "KEEP.DAT"}) folder.write(name, "x");
    EXPECT_EQ(shell("REN A.TXT Z.TXT"), "");
    EXPECT_TRUE(fs::exists(at("Z.TXT")));
    EXPECT_EQ(shell("RENAME Z.TXT B.TXT"), "Duplicate file name or File not found\n");
    EXPECT_EQ(shell("REN NONE.TXT Y.TXT"), "Duplicate file name or File not found\n");
    EXPECT_EQ(shell("REN *.TXT *.OLD"), "");
    EXPECT_TRUE(fs::exists(at("Z.OLD")));
    EXPECT_TRUE(fs::exists(at("B.OLD")));
    EXPECT_EQ(shell("REN B.OLD SUB\\B.OLD"), "Invalid parameter\n");
    EXPECT_EQ(shell("DEL *.OLD"), "");
    EXPECT_FALSE(fs::exists(at("Z.OLD")));
    EXPECT_TRUE(fs::exists(at("KEEP.DAT")));
    EXPECT_EQ(shell("ERASE NONE.*"), "File not found\n");
    EXPECT_EQ(shell("DEL"), "Required parameter missing\n");
}

TEST_F(ShellTest, MakeChangeAndRemoveFolders) {
    EXPECT_EQ(shell("MD SUB"), "");
    EXPECT_TRUE(fs::is_directory(at("SUB")));
    EXPECT_EQ(shell("MKDIR SUB"), "Unable to create directory\n");
    EXPECT_EQ(shell("CD SUB"), "");
    EXPECT_EQ(shell("CD"), "C:\\SUB\n");
    EXPECT_EQ(shell("CHDIR NONE"), "Invalid directory\n");
    EXPECT_EQ(shell("CD.."), "");
    EXPECT_EQ(shell("CD"), "C:\\\n");
    EXPECT_EQ(shell("CD.."), "Invalid directory\n");
    folder.write("SUB/A.TXT", "x");
    EXPECT_EQ(shell("RD SUB"), "Invalid path, not directory,\nor directory not empty\n");
    fs::remove(at("SUB/A.TXT"));
    EXPECT_EQ(shell("RMDIR SUB"), "");
    EXPECT_FALSE(fs::exists(at("SUB")));
}

// ---------------------------------------------------------------- small commands

TEST_F(ShellTest, EnvironmentIsTheInterpretersOwnCopy) {
    runtime.set_environ("PATH=C:\\BIN");
    CommandInterpreter interpreter(host);
    const size_t before = frontend.console.size();
    interpreter.run("PATH");
    interpreter.run("SET Name=Some Value");
    interpreter.run("SET");
    interpreter.run("PATH ;");
    interpreter.run("PATH");
    interpreter.run("SET =x");
    interpreter.run("SET ==");
    EXPECT_EQ(frontend.console.substr(before),
              "PATH=C:\\BIN\nPATH=C:\\BIN\nNAME=Some Value\nNo Path\nSyntax error\nSyntax error\n");
    EXPECT_EQ(runtime.environ("NAME"), "");  // the program's own is as it was
    EXPECT_EQ(runtime.environ("PATH"), "C:\\BIN");
}

TEST_F(ShellTest, VersionVolumeDateAndTime) {
    EXPECT_EQ(shell("VER"), "\nMS-DOS Version 3.30\n");
    EXPECT_EQ(shell("VOL"), "\n Volume in drive C has no label\n");
    EXPECT_EQ(shell("DATE"), "Current date is Fri 12-31-1999\n");
    EXPECT_EQ(shell("TIME"), "Current time is 23:59:58.00\n");
    EXPECT_EQ(shell("DATE 2-29-2000"), "");
    EXPECT_EQ(runtime.date_string(), "02-29-2000");
    EXPECT_EQ(shell("DATE 2-30-2000"), "Invalid date\n");
    EXPECT_EQ(shell("TIME 7:05"), "");
    EXPECT_EQ(runtime.time_string(), "07:05:00");
    EXPECT_EQ(shell("TIME 25:00"), "Invalid time\n");
    EXPECT_EQ(shell("TIME 1:2:3:4:5"), "Invalid time\n");
    EXPECT_EQ(runtime.time_string().substr(0, 5), "07:05");
}

TEST_F(ShellTest, UnknownCommandsAndProgramsRunNothing) {
    folder.write("PROG.BAS", "PRINT 1");
    folder.write("TOOL.COM", "\xCD\x20");
    for (const char* command : {"ls", "ls -l", "PROG.BAS", "PROG", "TOOL", "TOOL.COM", "*.BAT"})
        EXPECT_EQ(shell(command), "Bad command or file name\n") << command;
    EXPECT_EQ(shell("Q:"), "Invalid drive specification\n");
    EXPECT_EQ(shell("   "), "");
}

// ---------------------------------------------------------------- batch files

TEST_F(ShellTest, BatchFilesRunLineByLineWithTheirParameters) {
    folder.write("GO.BAT",
                 "@ECHO OFF\r\n"
                 "ECHO %0 has %1 and %2\r\n"
                 "SHIFT\r\n"
                 "ECHO now %1\r\n"
                 "SET WHO=world\r\n"
                 "ECHO hello %WHO%, 100%%\r\n"
                 "IF \"%1\"==\"B\" ECHO second was B\r\n"
                 "IF NOT EXIST NONE.TXT ECHO no NONE.TXT\r\n"
                 "IF ERRORLEVEL 1 ECHO never\r\n"
                 "GOTO done\r\n"
                 "ECHO skipped\r\n"
                 ":done\r\n"
                 "CALL INNER\r\n"
                 "ECHO back\r\n");
    folder.write("INNER.BAT", "ECHO inner\r\n");
    EXPECT_EQ(shell("GO A B"),
              "GO has A and B\nnow B\nhello world, 100%\nsecond was B\nno NONE.TXT\ninner\nback\n");
}

TEST_F(ShellTest, BatchLinesAreEchoedWhileEchoIsOn) {
    folder.write("SHOW.BAT", "ECHO one\r\n@ECHO two\r\n:label\r\nREM note\r\n");
    EXPECT_EQ(shell("SHOW"), "\nC>ECHO one\none\ntwo\n\nC>REM note\n");  // DOS's own prompt
}

TEST_F(ShellTest, ForGoesOverItsSet) {
    for (const char* name : {"A.TXT", "B.TXT"}) folder.write(name, "x");
    EXPECT_EQ(shell("FOR %F IN (*.TXT x) DO ECHO got %F"), "got A.TXT\ngot B.TXT\ngot x\n");
    folder.write("F.BAT", "@FOR %%V IN (1,2) DO ECHO %%V\r\n");
    EXPECT_EQ(shell("F"), "1\n2\n");
    EXPECT_EQ(shell("FOR %F IN (a) DO FOR %G IN (b) DO ECHO x"), "FOR cannot be nested\n");
    EXPECT_EQ(shell("FOR %F (a) DO ECHO x"), "Syntax error\n");
}

TEST_F(ShellTest, BatchWithoutCallTakesThePlaceOfTheFirst) {
    folder.write("ONE.BAT", "@ECHO one\r\n@TWO\r\n@ECHO not reached\r\n");
    folder.write("TWO.BAT", "@ECHO two\r\n");
    EXPECT_EQ(shell("ONE"), "one\ntwo\n");
    folder.write("LOST.BAT", "@GOTO nowhere\r\n@ECHO not reached\r\n");
    EXPECT_EQ(shell("LOST"), "Label not found\n");
    folder.write("SELF.BAT", "@CALL SELF\r\n");
    EXPECT_EQ(shell("SELF"), "Insufficient memory\n");
}

TEST_F(ShellTest, BatchFilesAreFoundOnThePath) {
    fs::create_directory(at("BIN"));
    folder.write("BIN/TOOL.BAT", "@ECHO tool ran\r\n");
    EXPECT_EQ(shell("TOOL"), "Bad command or file name\n");
    runtime.set_environ("PATH=C:\\NONE;C:\\BIN");
    EXPECT_EQ(shell("TOOL"), "tool ran\n");
    EXPECT_EQ(shell("BIN\\TOOL.BAT"), "tool ran\n");
}

TEST_F(ShellTest, ABatchFilesOutputIsRedirectedThroughCommandSlashC) {
    folder.write("B.BAT", "@ECHO one\r\n@ECHO two\r\n");
    EXPECT_EQ(shell("B > LOG.TXT"), "one\ntwo\n");  // as on DOS: the line alone is redirected
    EXPECT_EQ(host_read(at("LOG.TXT")), "");
    EXPECT_EQ(shell("COMMAND /C B > LOG.TXT"), "");
    EXPECT_EQ(host_read(at("LOG.TXT")), "one\r\ntwo\r\n");
    EXPECT_EQ(shell("C:\\COMMAND.COM /c ECHO by its path"), "by its path\n");
    folder.write("LOOP.BAT", "@COMMAND /C LOOP\r\n");
    EXPECT_EQ(shell("LOOP"), "Insufficient memory\n");
}

TEST_F(ShellTest, ASecondInterpreterHasACopyOfTheEnvironment) {
    CommandInterpreter interpreter(host);
    type("set INNER=1\rset\rexit\r");
    interpreter.run("SET OUTER=1");
    const size_t before = frontend.console.size();
    interpreter.run("COMMAND");
    interpreter.run("SET");
    EXPECT_EQ(frontend.console.substr(before),
              "\nC>set INNER=1\n\nC>set\nOUTER=1\nINNER=1\n\nC>exit\nOUTER=1\n");
}

TEST_F(ShellTest, ExitEndsTheInterpreterAndItsBatchFiles) {
    folder.write("OUT.BAT", "@ECHO before\r\n@EXIT\r\n@ECHO after\r\n");
    EXPECT_EQ(shell("OUT"), "before\n");
}

// ---------------------------------------------------------------- the prompt

TEST_F(ShellTest, ThePromptRunsLinesUntilExit) {
    runtime.set_environ("PROMPT=$P$G");
    fs::create_directory(at("SUB"));
    type("cd sub\recho hi\rexit\r");
    const size_t before = frontend.console.size();
    CommandInterpreter(host).interact();
    EXPECT_EQ(frontend.console.substr(before),
              "\nC:\\>cd sub\n\nC:\\SUB>echo hi\nhi\n\nC:\\SUB>exit\n");
    EXPECT_TRUE(frontend.script.empty());
}

TEST_F(ShellTest, PromptCodes) {
    type("prompt [$n$q$$$b]\rexit\r");
    const size_t before = frontend.console.size();
    CommandInterpreter(host).interact();
    EXPECT_EQ(frontend.console.substr(before), "\nC>prompt [$n$q$$$b]\n\n[C=$|]exit\n");
}

}  // namespace
}  // namespace qbkit::host
