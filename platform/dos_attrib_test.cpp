#include <fcntl.h>
#include <sys/xattr.h>

#include "platform/dos_test_fixture.h"

namespace qbkit::platform {
namespace {

namespace fs = std::filesystem;

class DosAttributes : public DosTest {
  protected:
    Regs set(std::string_view name, uint16_t attributes) {
        Regs r;
        r.set_al(1);
        r.cx = attributes;
        return dos_name(0x43, name, r);
    }
    // CX after 43h get, or the error with 0x8000 added.
    uint16_t get(std::string_view name) {
        Regs r;
        r.set_al(0);
        r = dos_name(0x43, name, r);
        return r.cf ? uint16_t(0x8000 | r.ax) : r.cx;
    }
    static std::string xattr(const fs::path& path) {
        char text[32] = {};
        ssize_t n = getxattr(path.c_str(), AttributeStore::xattr_name, text, sizeof text);
        return n < 0 ? "none" : std::string(text, size_t(n));
    }
    static bool writable(const fs::path& path) {
        using fs::perms;
        return (fs::status(path).permissions() &
                (perms::owner_write | perms::group_write | perms::others_write)) != perms::none;
    }
};

TEST_F(DosAttributes, RoundTripThroughTheHost) {
    host_write(c() / "F.TXT", "");
    EXPECT_EQ(get("F.TXT"), dos_attr::archive);  // nothing recorded: changed since backup
    struct Case {
        uint8_t attributes;
        const char* xattr;
        bool writable;
    };
    // clang-format off
    const Case cases[] = {
        {0x00,                                 "0x0",  true},
        {dos_attr::hidden,                     "0x2",  true},
        {dos_attr::hidden | dos_attr::archive, "0x22", true},
        {dos_attr::system | dos_attr::read_only, "0x5", false},
        {dos_attr::read_only,                  "0x1",  false},
        {dos_attr::archive,                    "0x20", true},
    };
    // clang-format on
    for (const auto& test : cases) {
        EXPECT_FALSE(set("F.TXT", test.attributes).cf) << int(test.attributes);
        EXPECT_EQ(get("F.TXT"), test.attributes);
        EXPECT_EQ(xattr(c() / "F.TXT"), test.xattr);
        EXPECT_EQ(writable(c() / "F.TXT"), test.writable) << int(test.attributes);
    }
}

TEST_F(DosAttributes, ReadsWhatSambaOrWineStored) {
    host_write(c() / "TAGGED.TXT", "");
    const std::string text = "0x6";
    ASSERT_EQ(setxattr((c() / "TAGGED.TXT").c_str(), AttributeStore::xattr_name, text.data(),
                       text.size(), 0),
              0);
    EXPECT_EQ(get("TAGGED.TXT"), dos_attr::hidden | dos_attr::system);
}

TEST_F(DosAttributes, CreateSetsAttributesAndWritingMarksArchive) {
    close(created("NEW.TXT", dos_attr::hidden));
    EXPECT_EQ(get("NEW.TXT"), dos_attr::hidden | dos_attr::archive);
    set("NEW.TXT", dos_attr::hidden);
    uint16_t h = handle_of("NEW.TXT", write_only);
    write(h, "changed");
    close(h);
    EXPECT_EQ(get("NEW.TXT"), dos_attr::hidden | dos_attr::archive);
}

TEST_F(DosAttributes, DirectoriesAndErrors) {
    fs::create_directory(c() / "SUB");
    EXPECT_EQ(get("SUB"), dos_attr::directory);
    EXPECT_FALSE(set("SUB", dos_attr::hidden).cf);
    EXPECT_EQ(get("SUB"), dos_attr::directory | dos_attr::hidden);
    EXPECT_FALSE(set("SUB", dos_attr::read_only).cf);  // kept, but the folder stays writable
    EXPECT_EQ(get("SUB"), dos_attr::directory | dos_attr::read_only);
    EXPECT_TRUE(writable(c() / "SUB"));
    EXPECT_EQ(error_of(set("SUB", dos_attr::directory)), dos_error::access_denied);
    EXPECT_EQ(error_of(set("SUB", dos_attr::volume)), dos_error::access_denied);
    EXPECT_EQ(get("MISSING.TXT"), 0x8000 | dos_error::file_not_found);
    EXPECT_EQ(get("NODIR\\X.TXT"), 0x8000 | dos_error::path_not_found);
    Regs r;
    r.set_al(2);
    EXPECT_EQ(error_of(dos_name(0x43, "SUB", r)), dos_error::invalid_function);
}

TEST_F(DosAttributes, InMemoryWhereTheFilesystemKeepsNoExtendedAttributes) {
    host_write(c() / "PLAIN.TXT", "");
    host_write(c() / "OTHER.TXT", "");
    AttributeStore store(false);
    // The store takes descriptors of the entries, as DOS holds them.
    auto entry = [&](const char* name) {
        return HostFd(::open((c() / name).c_str(), O_PATH | O_CLOEXEC));
    };
    EXPECT_TRUE(store.set(entry("PLAIN.TXT").get(), dos_attr::hidden | dos_attr::system));
    EXPECT_EQ(store.get(entry("PLAIN.TXT").get()), dos_attr::hidden | dos_attr::system);
    EXPECT_EQ(store.get(entry("OTHER.TXT").get()), dos_attr::archive);
    EXPECT_EQ(xattr(c() / "PLAIN.TXT"), "none");
    // Kept by file, not by name: a rename keeps them.
    fs::rename(c() / "PLAIN.TXT", c() / "MOVED.TXT");
    EXPECT_EQ(store.get(entry("MOVED.TXT").get()), dos_attr::hidden | dos_attr::system);
    store.mark_changed(entry("MOVED.TXT").get());
    EXPECT_EQ(store.get(entry("MOVED.TXT").get()),
              dos_attr::hidden | dos_attr::system | dos_attr::archive);
    EXPECT_TRUE(store.set(entry("MOVED.TXT").get(), dos_attr::read_only));
    EXPECT_EQ(store.get(entry("MOVED.TXT").get()), dos_attr::read_only);
    EXPECT_FALSE(writable(c() / "MOVED.TXT"));
}

}  // namespace
}  // namespace qbkit::platform
