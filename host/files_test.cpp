// Sequential files over DOS handles.
#include "host/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "host/runtime_test_support.h"
#include "platform/dos.h"

namespace qbkit::host {
namespace {

using testing::error_code;

class FilesTest : public testing::RuntimeFixture {
  protected:
    // The lines of the file, read both ways: each as a new string, and
    // all into one reused buffer, which must give the same lines.
    std::vector<std::string> read_lines(const std::string& name) {
        files().open(1, name, FileMode::input);
        std::vector<std::string> lines;
        while (!files().eof(1)) lines.push_back(files().line_input(1));
        files().close(1);
        EXPECT_EQ(read_lines_into_one_buffer(name), lines) << name;
        return lines;
    }

    std::vector<std::string> read_lines_into_one_buffer(const std::string& name) {
        files().open(1, name, FileMode::input);
        std::vector<std::string> lines;
        std::string line = "left over";
        while (!files().eof(1)) {
            files().line_input(1, line);
            lines.push_back(line);
        }
        files().close(1);
        return lines;
    }
};

TEST_F(FilesTest, PrintWritesCrLfAndLineInputReadsItBack) {
    files().open(1, "OUT.TXT", FileMode::output);
    files().print_line(1, "first");
    files().print(1, "sec");
    EXPECT_EQ(files().column(1), 3);
    files().print_line(1, "ond");
    EXPECT_EQ(files().column(1), 0);
    files().print_line(1, "");
    files().close(1);
    EXPECT_EQ(folder.read("OUT.TXT"), "first\r\nsecond\r\n\r\n");
    EXPECT_EQ(read_lines("out.txt"), (std::vector<std::string>{"first", "second", ""}));
}

// A width folds the line before the first character that shows past it;
// control codes take no column, a line end in the text starts it again.
TEST_F(FilesTest, AWidthFoldsTheLinesAsTheyAreWritten) {
    files().open(1, "OUT.TXT", FileMode::output);
    files().set_width(1, 4);
    files().print(1,
                  "ab\x1b"
                  "cdef\r\n");
    files().print(1, "ghij");
    EXPECT_EQ(files().column(1), 4);
    files().print_line(1, "");  // a line end at the width: no empty line before it
    files().set_width(1, FileTable::unlimited_width);
    files().print_line(1, "klmnop");
    files().close(1);
    EXPECT_EQ(folder.read("OUT.TXT"),
              "ab\x1b"
              "cd\r\nef\r\nghij\r\nklmnop\r\n");
    for (const int refused : {0, -1, 256}) {
        files().open(1, "OUT.TXT", FileMode::output);
        EXPECT_EQ(error_code([&] { files().set_width(1, refused); }),
                  basic_error::illegal_function_call)
            << refused;
        files().close(1);
    }
    EXPECT_EQ(error_code([&] { files().set_width(2, 10); }), basic_error::bad_file_name_or_number);
}

TEST_F(FilesTest, LineEndsOfEveryKindAndAFinalLineWithoutOne) {
    const struct {
        const char* bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r\n\nlast", {"a", "", "last"}},
        {"a\r\nb\x1a"
         "after",
         {"a", "b"}},  // Ctrl+Z ends a DOS text file
        {"", {}},
    };
    for (const auto& c : cases) {
        folder.write("IN.TXT", c.bytes);
        EXPECT_EQ(read_lines("IN.TXT"), c.lines) << c.bytes;
    }
}

TEST_F(FilesTest, LongFilesAcrossManyTransferBlocks) {
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i) {
        expected.push_back(std::string(size_t(i % 97), char('a' + i % 26)) + std::to_string(i));
        bytes += expected.back() + (i % 3 == 0 ? "\n" : "\r\n");
    }
    folder.write("BIG.TXT", bytes);
    EXPECT_EQ(read_lines("BIG.TXT"), expected);
    files().open(2, "COPY.TXT", FileMode::output);
    for (const auto& line : expected) files().print_line(2, line);
    files().close(2);
    EXPECT_EQ(read_lines("COPY.TXT"), expected);
}

TEST_F(FilesTest, LinesAndLineEndsAcrossTheEdgeOfATransferBlock) {
    const size_t block = FileTable::transfer_bytes;
    for (const size_t length : {block - 1, block, block - 2, 2 * block + 5}) {
        const std::string first(length, 'x');
        folder.write("EDGE.TXT", first + "\r\nnext\r\n");  // CR LF split, or not, at the edge
        EXPECT_EQ(read_lines("EDGE.TXT"), (std::vector<std::string>{first, "next"})) << length;
    }
}

TEST_F(FilesTest, InputPastTheEnd) {
    folder.write("ONE.TXT", "only");
    files().open(1, "ONE.TXT", FileMode::input);
    EXPECT_FALSE(files().eof(1));
    EXPECT_EQ(files().line_input(1), "only");
    EXPECT_TRUE(files().eof(1));
    EXPECT_EQ(error_code([&] { files().line_input(1); }), basic_error::input_past_end);
    std::string line = "kept";
    EXPECT_EQ(error_code([&] { files().line_input(1, line); }), basic_error::input_past_end);
    EXPECT_EQ(line, "kept");
}

TEST_F(FilesTest, AppendAddsAtTheEndOverAFinalCtrlZ) {
    folder.write("LOG.TXT", "one\r\n\x1a");
    files().open(3, "LOG.TXT", FileMode::append);
    files().print_line(3, "two");
    files().close(3);
    EXPECT_EQ(folder.read("LOG.TXT"), "one\r\ntwo\r\n");
    files().open(3, "NEW.TXT", FileMode::append);  // created when missing
    files().print_line(3, "x");
    files().close(3);
    EXPECT_EQ(folder.read("NEW.TXT"), "x\r\n");
    for (int i = 0; i < 3 * platform::Dos::handle_count; ++i) {  // no DOS handle is lost
        files().open(3, "LOG.TXT", FileMode::append);
        files().close(3);
    }
}

TEST_F(FilesTest, NumbersModesAndNames) {
    folder.write("A.TXT", "a\r\n");
    EXPECT_EQ(error_code([&] { files().open(0, "A.TXT", FileMode::input); }),
              basic_error::bad_file_name_or_number);
    EXPECT_EQ(error_code([&] { files().open(256, "A.TXT", FileMode::input); }),
              basic_error::bad_file_name_or_number);
    EXPECT_EQ(error_code([&] { files().line_input(4); }), basic_error::bad_file_name_or_number);
    EXPECT_EQ(error_code([&] { files().print(4, "x"); }), basic_error::bad_file_name_or_number);
    files().open(4, "A.TXT", FileMode::input);
    EXPECT_EQ(error_code([&] { files().open(4, "A.TXT", FileMode::input); }),
              basic_error::file_already_open);
    EXPECT_EQ(error_code([&] { files().print_line(4, "x"); }), basic_error::bad_file_mode);
    files().open(5, "B.TXT", FileMode::output);
    EXPECT_EQ(error_code([&] { files().line_input(5); }), basic_error::bad_file_mode);
    EXPECT_EQ(error_code([&] { files().eof(5); }), basic_error::bad_file_mode);
    EXPECT_EQ(error_code([&] { files().open(6, "MISSING.TXT", FileMode::input); }),
              basic_error::file_not_found);
    EXPECT_EQ(error_code([&] { files().open(6, "NODIR\\X.TXT", FileMode::input); }),
              basic_error::path_not_found);
    EXPECT_EQ(error_code([&] { files().open(6, "A*.TXT", FileMode::output); }),
              basic_error::bad_file_name);
    EXPECT_EQ(error_code([&] { files().open(6, "", FileMode::output); }),
              basic_error::bad_file_name);
    EXPECT_FALSE(files().is_open(6));
    EXPECT_EQ(files().freefile(), 1);
    files().close(7);  // not open: nothing happens
    EXPECT_EQ(error_code([&] { files().close(0); }), basic_error::bad_file_name_or_number);
}

// Reading a file under two numbers is fine; writing one that is open
// under another number would let two buffers overwrite each other.
TEST_F(FilesTest, AFileOpenUnderAnotherNumberIsNotOpenedForWriting) {
    folder.write("C.TXT", "keep\r\n");
    files().open(1, "C.TXT", FileMode::input);
    files().open(2, "c.txt", FileMode::input);
    EXPECT_EQ(error_code([&] { files().open(3, "C.TXT", FileMode::output); }),
              basic_error::file_already_open);
    EXPECT_EQ(error_code([&] { files().open(3, ".\\C.TXT", FileMode::append); }),
              basic_error::file_already_open);
    EXPECT_FALSE(files().is_open(3));
    EXPECT_EQ(files().line_input(1), "keep");
    files().close_all();
    files().open(1, "C.TXT", FileMode::output);
    EXPECT_EQ(error_code([&] { files().open(2, "C.TXT", FileMode::output); }),
              basic_error::file_already_open);
    files().open(2, "NUL", FileMode::output);
    files().open(3, "NUL", FileMode::output);
    files().close_all();
    EXPECT_EQ(read_lines("C.TXT"), std::vector<std::string>{});
}

// Both ways round: only reading goes alongside reading.
TEST_F(FilesTest, AFileIsOpenedTwiceUnlessOneOpenWritesItAsText) {
    // clang-format off
    const struct { FileMode first, second; int error; } cases[] = {
        {FileMode::input,  FileMode::input,  0},
        {FileMode::input,  FileMode::output, basic_error::file_already_open},
        {FileMode::input,  FileMode::append, basic_error::file_already_open},
        {FileMode::output, FileMode::input,  basic_error::file_already_open},
        {FileMode::output, FileMode::output, basic_error::file_already_open},
        {FileMode::output, FileMode::append, basic_error::file_already_open},
        {FileMode::append, FileMode::input,  basic_error::file_already_open},
        {FileMode::append, FileMode::output, basic_error::file_already_open},
        {FileMode::append, FileMode::append, basic_error::file_already_open},
        {FileMode::random, FileMode::random, 0},
        {FileMode::random, FileMode::binary, 0},
        {FileMode::binary, FileMode::input,  0},
        {FileMode::binary, FileMode::binary, 0},
        {FileMode::random, FileMode::output, basic_error::file_already_open},
        {FileMode::output, FileMode::random, basic_error::file_already_open},
        {FileMode::append, FileMode::binary, basic_error::file_already_open},
    };
    // clang-format on
    for (const auto& c : cases) {
        folder.write("D.TXT", "d\r\n");
        files().open(1, "D.TXT", c.first);
        EXPECT_EQ(error_code([&] { files().open(2, "d.txt", c.second); }), c.error)
            << int(c.first) << " then " << int(c.second);
        EXPECT_EQ(files().is_open(2), c.error == 0);
        files().close_all();
    }
}

TEST_F(FilesTest, InputItemsAsInputHashReadsThem) {
    // clang-format off
    const struct { const char* contents; bool numbers; std::vector<std::string> items; } cases[] = {
        {"\"a, b\",c\r\n",        false, {"a, b", "c"}},
        {"  x  ,  y  \r\nz",       false, {"x", "y", "z"}},
        {"\"q\" junk,next\r\n",    false, {"q", "next"}},
        {",\r\n",                  false, {"", ""}},
        {"1 2,3\r\n\r\n4",         true,  {"1", "2", "3", "4"}},
        {"-1.5E3\x1a" "5",         true,  {"-1.5E3"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        folder.write("ITEMS.TXT", c.contents);
        files().open(1, "ITEMS.TXT", FileMode::input);
        std::vector<std::string> items;
        while (error_code([&] { items.push_back(files().input_item(1, c.numbers)); }) == 0) {
        }
        files().close(1);
        EXPECT_EQ(items, c.items) << c.contents;
    }
}

TEST_F(FilesTest, RandomRecordsAndBinaryBytesGoWhereTheySay) {
    files().open(1, "R.DAT", FileMode::random, {4});
    EXPECT_EQ(files().record_length(1), 4);
    const uint16_t buffer = files().record_buffer(1);
    for (uint8_t i = 0; i < 4; ++i) host.poke(uint16_t(buffer + i), uint8_t('a' + i));
    files().put_record(1, 3);
    EXPECT_EQ(files().loc(1), 3u);
    EXPECT_EQ(files().seek_position(1), 4u);
    files().get_record(1, 1);
    EXPECT_EQ(host.peek(buffer), 0);  // the gap DOS left before record 3
    EXPECT_FALSE(files().eof(1));
    files().get_record(1, 4);
    EXPECT_TRUE(files().eof(1));
    EXPECT_EQ(error_code([&] { files().seek(1, 0); }), basic_error::bad_record_number);
    EXPECT_EQ(error_code([&] { files().line_input(1); }), basic_error::bad_file_mode);
    files().close(1);
    EXPECT_EQ(folder.read("R.DAT"), std::string(8, '\0') + "abcd");
    files().open(2, "R.DAT", FileMode::binary);
    EXPECT_EQ(files().get_bytes(2, 9, 2), "ab");
    files().put_bytes(2, 0, "XY");
    EXPECT_EQ(files().lof(2), 12u);
    EXPECT_EQ(files().get_bytes(2, 11, 5), "XY");
    EXPECT_TRUE(files().eof(2));
    EXPECT_EQ(error_code([&] { files().get_record(2, 1); }), basic_error::bad_file_mode);
}

// A record or byte that ends past the 4 GiB a DOS file pointer reaches
// would wrap round onto the start of the file; it is refused instead.
TEST_F(FilesTest, PositionsPastTheReachOfDosAreBadRecordNumbers) {
    files().open(1, "FAR.DAT", FileMode::random, {4096});
    const uint16_t buffer = files().record_buffer(1);
    host.poke(buffer, 'k');
    files().put_record(1, 1);
    const uint32_t first_beyond = uint32_t((uint64_t(1) << 32) / 4096);  // ends at 4 GiB
    host.poke(buffer, 'w');
    EXPECT_EQ(error_code([&] { files().put_record(1, first_beyond); }),
              basic_error::bad_record_number);
    EXPECT_EQ(error_code([&] { files().get_record(1, first_beyond); }),
              basic_error::bad_record_number);
    EXPECT_EQ(error_code([&] { files().seek(1, first_beyond); }), basic_error::bad_record_number);
    files().get_record(1, 1);
    EXPECT_EQ(host.peek(buffer), 'k');
    files().seek(1, first_beyond - 1);  // the last record DOS reaches
    EXPECT_EQ(files().seek_position(1), first_beyond - 1);
}

TEST_F(FilesTest, AHostFifoIsRefusedAtOnce) {
    ASSERT_EQ(mkfifo((folder.path() / "PIPE").c_str(), 0600), 0);
    for (const FileMode mode : {FileMode::input, FileMode::output, FileMode::append})
        EXPECT_EQ(error_code([&] { files().open(1, "PIPE", mode); }),
                  basic_error::path_file_access_error)
            << int(mode);
}

TEST_F(FilesTest, CloseAllAndTheDestructorWriteWhatIsBuffered) {
    {
        FileTable table(host);
        table.open(1, "KEPT.TXT", FileMode::output);
        table.print_line(1, "buffered");
        EXPECT_EQ(folder.read("KEPT.TXT"), "");
    }
    EXPECT_EQ(folder.read("KEPT.TXT"), "buffered\r\n");
    files().open(1, "X.TXT", FileMode::output);
    files().open(255, "Y.TXT", FileMode::output);
    files().print(1, "x");
    files().print(255, "y");
    files().close_all();
    EXPECT_FALSE(files().is_open(1));
    EXPECT_FALSE(files().is_open(255));
    EXPECT_EQ(folder.read("X.TXT") + folder.read("Y.TXT"), "xy");
}

TEST_F(FilesTest, TooManyOpenFilesIsError67) {
    int number = 1;
    int code = 0;
    for (; number <= FileTable::max_files && code == 0; ++number) {
        code = error_code(
            [&] { files().open(number, "F" + std::to_string(number), FileMode::output); });
    }
    EXPECT_EQ(code, basic_error::too_many_files);
    files().close_all();
}

}  // namespace
}  // namespace qbkit::host
