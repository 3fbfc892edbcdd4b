#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/dos_test_fixture.h"

namespace qbkit::platform {
namespace {

namespace fs = std::filesystem;

TEST(DosNames, ShortFormOfHostNames) {
    struct Case {
        std::string_view host;
        std::optional<std::string> dos;
    };
    // clang-format off
    const Case cases[] = {
        {"readme.txt",      "README.TXT"},
        {"A",               "A"},
        {"MixedCa.Se",      "MIXEDCA.SE"},
        {"_$~!.{}",         "_$~!.{}"},
        {"EIGHTCHR.EXT",    "EIGHTCHR.EXT"},
        {"ninechars.txt",   std::nullopt},
        {"name.html",       std::nullopt},
        {"a.b.c",           std::nullopt},
        {"name.",           std::nullopt},
        {".profile",        std::nullopt},
        {"with space",      std::nullopt},
        {"plus+sign",       std::nullopt},
        {"caf\xc3\xa9",     std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(dos_names::short_form(c.host), c.dos) << c.host;
}

TEST(DosNames, NamesAsDosReadsThem) {
    struct Case {
        std::string_view name;
        bool wildcards;
        std::optional<std::string> dos;
    };
    // clang-format off
    const Case cases[] = {
        {"longfilename.text", false, "LONGFILE.TEX"},  // cut, as DOS cuts
        {"file.",             false, "FILE"},
        {"*.asm",             true,  "*.ASM"},
        {"*.asm",             false, std::nullopt},
        {"a.b.c",             false, std::nullopt},
        {".txt",              false, std::nullopt},
        {"a+b",               false, std::nullopt},
        {"",                  false, std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(dos_names::normalize(c.name, c.wildcards), c.dos) << c.name;
}

TEST(DosNames, WildcardsMatchAsInAnFcb) {
    struct Case {
        std::string_view pattern, name;
        bool match;
    };
    // clang-format off
    const Case cases[] = {
        {"*.ASM",  "FOO.ASM",  true},
        {"*.ASM",  "FOO.BAS",  false},
        {"?.C",    "A.C",      true},
        {"?.C",    "AB.C",     false},
        {"*.*",    "NOEXT",    true},
        {"*.*",    ".",        true},
        {"*",      "NOEXT",    true},
        {"*",      "A.B",      false},  // no extension given: none matches
        {"A*.?",   "ABC.D",    true},
        {"A*.?",   "ABC.DE",   false},
        {"A*B.X",  "AQQQ.X",   true},   // whatever follows * in its part is ignored
        {"????????.???", "EIGHTCHR.EXT", true},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(dos_names::matches(dos_names::fcb_form(c.pattern), c.name), c.match)
            << c.pattern << " " << c.name;
}

TEST(DosNames, DeviceNames) {
    EXPECT_EQ(dos_names::device_of("CON"), dos_names::Device::console);
    EXPECT_EQ(dos_names::device_of("nul.txt"), dos_names::Device::null);
    EXPECT_EQ(dos_names::device_of("LPT2"), dos_names::Device::printer);
    EXPECT_EQ(dos_names::device_of("COM1"), dos_names::Device::aux);
    EXPECT_EQ(dos_names::device_of("CONFIG.SYS"), dos_names::Device::file);
}

using DosNamesOnDisk = DosTest;

TEST_F(DosNamesOnDisk, LongAndClashingHostNamesGetAliases) {
    for (const char* name : {"Long File Name.text", "README.txt", "longfilename.txt", "readme.TXT",
                             "verylongname", "x.y.z", "VERYLO~1"})
        host_write(c() / name, name);
    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& e : dos_names::list(c())) seen.emplace_back(e.host_name, e.dos_name);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Long File Name.text", "LONGFI~1.TEX"},
        {"README.txt", "README.TXT"},
        {"VERYLO~1", "VERYLO~1"},  // a real name that looks like an alias keeps it
        {"longfilename.txt", "LONGFI~1.TXT"},
        {"readme.TXT", "README~1.TXT"},  // clashes with README.txt, which came first
        {"verylongname", "VERYLO~2"},
        {"x.y.z", "XY~1.Z"},
    };
    EXPECT_EQ(seen, expected);

    // An alias leads back to its host file.
    EXPECT_EQ(read(handle_of("longfi~1.tex", read_only), 100), "Long File Name.text");
    EXPECT_EQ(read(handle_of("README~1.TXT", read_only), 100), "readme.TXT");
    EXPECT_EQ(pc().dos().host_path("C:\\VERYLO~2"), fs::canonical(c() / "verylongname"));
}

TEST_F(DosNamesOnDisk, AliasNumbersGrowPastNine) {
    for (int i = 0; i < 11; ++i) host_write(c() / ("samestart" + std::to_string(i)), "");
    auto entries = dos_names::list(c());
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.dos_name);
    EXPECT_NE(std::find(names.begin(), names.end(), "SAMEST~9"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "SAMES~10"), names.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

// Listings are kept between calls, yet every change the host makes to the
// folder, however soon after a call, is seen at the next one.
TEST_F(DosNamesOnDisk, AKeptListingSeesEveryChangeOfItsFolder) {
    for (int i = 0; i < 8; ++i) host_write(c() / ("a long host name " + std::to_string(i)), "");
    auto text_of = [&](const std::string& name) {
        const uint16_t handle = handle_of(name, read_only);
        const std::string text = read(handle, 10);
        close(handle);
        return text;
    };
    for (int round = 0; round < 50; ++round) {
        const std::string name = "F" + std::to_string(round) + ".TXT";
        EXPECT_EQ(open(name, read_only), dos_error::file_not_found) << name;
        host_write(c() / name, "new");
        EXPECT_EQ(text_of(name), "new") << name;
        fs::rename(c() / name, c() / "MOVED.TXT");
        EXPECT_EQ(open(name, read_only), dos_error::file_not_found) << name;
        EXPECT_EQ(text_of("MOVED.TXT"), "new") << name;
        fs::remove(c() / "MOVED.TXT");
        EXPECT_EQ(open("MOVED.TXT", read_only), dos_error::file_not_found) << name;
    }
}

TEST_F(DosNamesOnDisk, CreatedNamesAreUpperCaseOnTheHost) {
    EXPECT_EQ(create("new file.txt"), dos_error::path_not_found);  // no spaces in DOS names
    close(created("newfile.txt"));
    EXPECT_TRUE(fs::exists(c() / "NEWFILE.TXT"));
    EXPECT_EQ(std::distance(fs::directory_iterator(c()), fs::directory_iterator()), 1);
}

// --- the sandbox: no name leads outside its drive's folder

class DosSandbox : public DosTest {
  protected:
    DosSandbox() {
        fs::create_directory(outside());
        host_write(outside() / "SECRET.TXT", "secret");
        fs::create_directory(c() / "SUB");
        host_write(c() / "SUB" / "IN.TXT", "inside");
        host_write(c() / "TOP.TXT", "top");
        fs::create_directory_symlink(outside(), c() / "OUT");
        fs::create_symlink(outside() / "SECRET.TXT", c() / "LEAK.TXT");
        fs::create_symlink(outside() / "MISSING.TXT", c() / "DANGLE.TXT");
        fs::create_directory_symlink(c() / "SUB", c() / "INNER");
        fs::create_symlink("../TOP.TXT", c() / "SUB" / "UP.TXT");
    }
    fs::path outside() const { return root() / "outside"; }
};

TEST_F(DosSandbox, DotDotStopsAtTheRoot) {
    for (const char* name : {"..\\c\\TOP.TXT", "\\..\\TOP.TXT", "SUB\\..\\..\\c\\TOP.TXT",
                             "D:..\\c\\TOP.TXT", "C:\\SUB\\..\\..\\OUTSIDE\\SECRET.TXT"})
        EXPECT_EQ(open(name, read_only), dos_error::path_not_found) << name;
    EXPECT_EQ(read(handle_of("SUB\\..\\TOP.TXT", read_only), 10), "top");
    EXPECT_FALSE(dos_name(0x3B, "SUB").cf);
    EXPECT_EQ(error_of(dos_name(0x3B, "..\\..")), dos_error::path_not_found);
    EXPECT_EQ(read(handle_of("..\\TOP.TXT", read_only), 10), "top");
}

TEST_F(DosSandbox, HostPathsAreDosPathsInsideTheDrive) {
    const std::string absolute = (outside() / "SECRET.TXT").string();
    EXPECT_EQ(open(absolute, read_only), dos_error::path_not_found);
    EXPECT_FALSE(pc().dos().host_path(absolute));
    // A leading slash is the drive's root, not the host's.
    EXPECT_EQ(pc().dos().host_path("/sub/in.txt"), fs::canonical(c() / "SUB" / "IN.TXT"));
}

TEST_F(DosSandbox, LinksOutOfTheDriveAreRefused) {
    EXPECT_EQ(open("OUT\\SECRET.TXT", read_only), dos_error::access_denied);
    EXPECT_EQ(open("LEAK.TXT", read_only), dos_error::access_denied);
    EXPECT_EQ(create("LEAK.TXT"), dos_error::access_denied);
    EXPECT_EQ(create("OUT\\NEW.TXT"), dos_error::access_denied);
    EXPECT_EQ(create("DANGLE.TXT"), dos_error::access_denied);
    EXPECT_EQ(error_of(dos_name(0x39, "OUT\\NEWDIR")), dos_error::access_denied);
    EXPECT_EQ(error_of(dos_name(0x3B, "OUT")), dos_error::access_denied);
    EXPECT_EQ(error_of(dos_name(0x41, "LEAK.TXT")), dos_error::access_denied);
    EXPECT_EQ(error_of(dos_name(0x43, "OUT\\SECRET.TXT")), dos_error::access_denied);
    EXPECT_EQ(error_of(dos_name(0x4E, "OUT\\*.*")), dos_error::access_denied);
    EXPECT_EQ(error_of(dos_name(0x3A, "OUT")), dos_error::access_denied);
    // ".." after a link goes back to the folder the link is in, not beside its target.
    EXPECT_EQ(error_of(dos_name(0x3D, "OUT\\..\\OUTSIDE\\SECRET.TXT")), dos_error::path_not_found);
    // Neither renamed into the folder a link leads to nor out of it.
    for (const auto& [from, to] :
         {std::pair{"TOP.TXT", "OUT\\TOP.TXT"}, std::pair{"OUT\\SECRET.TXT", "GOT.TXT"},
          std::pair{"LEAK.TXT", "SUB\\LEAK.TXT"}}) {
        put_name(name2_at, to);
        Regs r;
        r.es = data;
        r.di = name2_at;
        EXPECT_EQ(error_of(dos_name(0x56, from, r)), dos_error::access_denied) << from;
    }
    EXPECT_EQ(host_read(c() / "TOP.TXT"), "top");
    EXPECT_FALSE(pc().dos().host_path("LEAK.TXT"));
    EXPECT_FALSE(fs::exists(outside() / "MISSING.TXT"));
    EXPECT_FALSE(fs::exists(outside() / "NEW.TXT"));
    EXPECT_FALSE(fs::exists(outside() / "TOP.TXT"));
    EXPECT_EQ(host_read(outside() / "SECRET.TXT"), "secret");
    EXPECT_TRUE(fs::exists(fs::symlink_status(c() / "LEAK.TXT")));
}

// DOS has no links: one that stays inside the drive is refused as well,
// so that no name is ever followed anywhere.
TEST_F(DosSandbox, LinksInsideTheDriveAreRefusedToo) {
    EXPECT_EQ(open("INNER\\IN.TXT", read_only), dos_error::access_denied);
    EXPECT_EQ(open("SUB\\UP.TXT", read_only), dos_error::access_denied);
    EXPECT_EQ(create("SUB\\UP.TXT"), dos_error::access_denied);
    EXPECT_EQ(error_of(dos_name(0x3B, "INNER")), dos_error::access_denied);
    EXPECT_EQ(host_read(c() / "TOP.TXT"), "top");
}

TEST_F(DosSandbox, OneFileUnderManyNamesIsTheSameFile) {
    fs::create_hard_link(c() / "TOP.TXT", c() / "SUB" / "HARD.TXT");
    boot([&](PcConfig& config) { config.drives.push_back({'E', c() / "SUB"}); });
    for (const char* other :
         {"top.txt", "C:\\TOP.TXT", "SUB\\..\\TOP.TXT", "SUB\\HARD.TXT", "E:HARD.TXT"})
        EXPECT_TRUE(pc().dos().same_file("TOP.TXT", other)) << other;
    EXPECT_TRUE(pc().dos().same_file("SUB\\IN.TXT", "E:\\IN.TXT"));
    // Links are no files of a drive, wherever they lead.
    for (const char* other : {"SUB\\IN.TXT", "MISSING.TXT", "D:TOP.TXT", "NUL", "LEAK.TXT",
                              "SUB\\UP.TXT", "E:\\UP.TXT"})
        EXPECT_FALSE(pc().dos().same_file("TOP.TXT", other)) << other;
    EXPECT_FALSE(pc().dos().same_file("MISSING.TXT", "MISSING.TXT"));
}

TEST_F(DosSandbox, ListingsHideLinks) {
    Regs r;
    r.cx = dos_attr::directory | dos_attr::hidden | dos_attr::system;
    std::vector<std::string> names;
    for (r = dos_name(0x4E, "*.*", r); !r.cf; r = dos(0x4F))
        names.push_back(string_at(memory_map::psp_segment, 0x80 + dos_find_record::name));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"SUB", "TOP.TXT"}));
}

// A host process swaps SUB for a link out of the drive and back as fast as
// it can while the program opens, creates, lists, makes folders and deletes
// inside SUB, for a bounded time: every call works inside the drive or is
// refused, and nothing outside is read, created or removed.
TEST_F(DosSandbox, AFolderSwappedForALinkMeanwhileIsNeverFollowed) {
    host_write(outside() / "IN.TXT", "outside");  // the name SUB has too
    const fs::path sub = c() / "SUB", link = c() / "SWAP";
    fs::create_directory_symlink(outside(), link);
    std::atomic<bool> stop = false;
    std::atomic<long> swaps = 0;
    std::thread swapper([&] {
        while (!stop) {
            // One atomic exchange: SUB is the folder or the link, never missing.
            if (::renameat2(AT_FDCWD, link.c_str(), AT_FDCWD, sub.c_str(), RENAME_EXCHANGE) == 0)
                ++swaps;
        }
    });
    constexpr auto race_time = std::chrono::seconds(2);
    const auto end = std::chrono::steady_clock::now() + race_time;
    int worked = 0, refused = 0;
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
        Regs r;
        r.ax = 0x3D00;
        r = dos_name(0x3D, "SUB\\IN.TXT", r);
        if (!r.cf) {
            EXPECT_EQ(read(r.ax, 10), "inside");
            close(r.ax);
        }
        const std::string created_name = "SUB\\NEW" + std::to_string(i % 8) + ".TXT";
        r = dos_name(0x3C, created_name);
        if (!r.cf) close(r.ax);
        (r.cf ? refused : worked) += 1;
        dos_name(0x39, "SUB\\MADE");
        dos_name(0x3A, "SUB\\MADE");
        dos_name(0x41, created_name);
        Regs find;
        find.cx = dos_attr::directory;
        dos_name(0x4E, "SUB\\*.*", find);
    }
    stop = true;
    swapper.join();
    EXPECT_GT(swaps, 0);
    EXPECT_GT(worked, 0);  // the race left room to work
    std::vector<std::string> outside_names;
    for (const auto& entry : fs::directory_iterator(outside()))
        outside_names.push_back(entry.path().filename().string());
    std::sort(outside_names.begin(), outside_names.end());
    EXPECT_EQ(outside_names, (std::vector<std::string>{"IN.TXT", "SECRET.TXT"}));
    EXPECT_EQ(host_read(outside() / "IN.TXT"), "outside");
    EXPECT_EQ(host_read(outside() / "SECRET.TXT"), "secret");
    RecordProperty("refused", refused);
}

}  // namespace
}  // namespace qbkit::platform
