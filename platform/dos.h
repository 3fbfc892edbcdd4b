// MS-DOS (INT 21h) on drives that are host folders.
//
// Code map: dos.cpp (dispatcher, PSP and environment, console, date and
// time, version, vectors, drives, free space), dos_names.cpp (8.3 names,
// aliases, wildcards, path resolution inside the drive's folder),
// dos_files.cpp (handles, open, read, write, seek, delete, rename, file date
// and time), dos_find.cpp (find first / next), dos_dirs.cpp (make, remove,
// change and current directory), dos_attrib.cpp (attributes), dos_locks.cpp
// (SHARE between programs: sharing modes, 5Ch regions, appending handles).
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/file_buffer.h"
#include "platform/host_folder.h"

namespace qbkit::platform {

class Pc;
struct Regs;

namespace dos_error {
// clang-format off
inline constexpr uint16_t invalid_function   = 1;
inline constexpr uint16_t file_not_found     = 2;
inline constexpr uint16_t path_not_found     = 3;
inline constexpr uint16_t too_many_open      = 4;
inline constexpr uint16_t access_denied      = 5;
inline constexpr uint16_t invalid_handle     = 6;
inline constexpr uint16_t invalid_access     = 12;
inline constexpr uint16_t invalid_drive      = 15;
inline constexpr uint16_t current_directory  = 16;
inline constexpr uint16_t not_same_device    = 17;
inline constexpr uint16_t no_more_files      = 18;
inline constexpr uint16_t write_fault        = 29;
inline constexpr uint16_t sharing_violation  = 32;
inline constexpr uint16_t lock_violation     = 33;
inline constexpr uint16_t file_exists        = 80;
// clang-format on
}  // namespace dos_error

// Bits of a DOS attribute byte.
namespace dos_attr {
inline constexpr uint8_t read_only = 0x01;
inline constexpr uint8_t hidden = 0x02;
inline constexpr uint8_t system = 0x04;
inline constexpr uint8_t volume = 0x08;
inline constexpr uint8_t directory = 0x10;
inline constexpr uint8_t archive = 0x20;
// What 43h may set and the extended attribute keeps besides read-only.
inline constexpr uint8_t settable = read_only | hidden | system | archive;
}  // namespace dos_attr

// Layout of the 43-byte record find first / next leave in the transfer area.
namespace dos_find_record {
// clang-format off
inline constexpr uint16_t state      = 0;   // 21 bytes: the search state find-next uses
inline constexpr uint16_t attribute  = 21;  // byte
inline constexpr uint16_t time       = 22;  // word, packed
inline constexpr uint16_t date       = 24;  // word, packed
inline constexpr uint16_t size       = 26;  // dword, low word first
inline constexpr uint16_t name       = 30;  // "NAME.EXT", zero-terminated
inline constexpr uint16_t name_bytes = 13;
inline constexpr uint16_t bytes      = 43;
// clang-format on
}  // namespace dos_find_record

// ---------------------------------------------------------------- date and time

// A file's date and time as DOS packs them: date bits 9-15 year - 1980, 5-8
// month, 0-4 day; time bits 11-15 hours, 5-10 minutes, 0-4 seconds / 2.
struct PackedDateTime {
    uint16_t date = 0;
    uint16_t time = 0;
    bool operator==(const PackedDateTime&) const = default;
};

// Host time (seconds since the epoch) in local time, packed; times before
// 1980 give 1 January 1980 and times after 2107 the last packable moment.
PackedDateTime pack_local_time(std::time_t host_time);
// The host time a packed pair stands for in local time; fields out of range
// carry over as mktime normalises them.
std::time_t unpack_local_time(PackedDateTime stamp);

// ---------------------------------------------------------------- free space

// What 36h reports of a drive: 512-byte sectors in the smallest cluster (up
// to 64 sectors, 32 KiB, as DOS knew them) that brings the total under
// 65536 clusters. A larger drive shows as 65535 clusters of 32 KiB with at
// most that many free, as later DOS versions report big drives, so that the
// free bytes a caller forms from the three figures fit a LONG.
struct FreeSpace {
    uint16_t sectors_per_cluster = 1;
    uint16_t free_clusters = 0;
    uint16_t bytes_per_sector = 512;
    uint16_t total_clusters = 0;
    bool operator==(const FreeSpace&) const = default;
};
FreeSpace free_space_figures(uint64_t capacity_bytes, uint64_t available_bytes);

// ---------------------------------------------------------------- names

namespace dos_names {

// A character DOS allows in a file name (besides the dot between the parts).
bool valid_char(char c);
// '?' or '*'.
bool is_wildcard(char c);
bool has_wildcards(std::string_view name);
// The upper-case 8.3 form of a host name, or nothing when it does not fit.
std::optional<std::string> short_form(std::string_view host_name);
// A name as DOS reads it: upper case, the base cut to 8 and the extension to
// 3 characters; nothing for a character DOS refuses or a misplaced dot.
// Wildcards pass only when `wildcards` is set.
std::optional<std::string> normalize(std::string_view name, bool wildcards);
// The 11-character blank-padded form of a name or pattern, '*' filled up
// with '?' to the end of its part.
std::string fcb_form(std::string_view name);
// Whether a DOS name matches an 11-character pattern of fcb_form.
bool matches(std::string_view fcb_pattern, std::string_view dos_name);
// The device a DOS name stands for ("CON", "NUL.TXT", "LPT1", "CLOCK$"), in
// any folder.
enum class Device : uint8_t { file, console, aux, printer, null, clock };
Device device_of(std::string_view dos_name);

// One entry of a host folder with the name DOS shows for it.
struct Entry {
    std::string dos_name;   // "NAME.EXT", a generated alias for long names
    std::string host_name;  // the host entry's own name in its folder
    EntryKind kind = EntryKind::other;
};

// The entries of a host folder as DOS sees them, in host name order: names
// that fit 8.3 under their upper-case form, the others (and names that
// clash case-insensitively) under aliases such as "LONGNA~1.TXT". Symbolic
// links are among them, as EntryKind::link, so that their names are refused
// rather than taken for free ones.
std::vector<Entry> list(int folder);
std::vector<Entry> list(const std::filesystem::path& folder);

// The entries of a folder with an index by DOS name, as resolution keeps them.
struct Listing {
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> by_dos_name;

    explicit Listing(std::vector<Entry> listed = {});
    // The entry of that DOS name (upper case), or nullptr.
    const Entry* find(const std::string& dos_name) const;
};

// Whether `path` (symbolic links resolved) lies inside `root`, itself canonical.
bool inside(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace dos_names

// ---------------------------------------------------------------- attributes

// DOS attributes of host files: read-only is the absence of every write
// permission bit; hidden, system and archive live in the extended attribute
// user.DOSATTRIB as the text "0x%x" (Samba's old form, which Wine reads as
// well), or in memory where the filesystem refuses extended attributes.
class AttributeStore {
  public:
    // `use_xattr` false keeps everything in memory (filesystems without them).
    explicit AttributeStore(bool use_xattr = true) : use_xattr_(use_xattr) {}

    // Each takes a descriptor of the entry (O_PATH will do), never a name.
    // The attribute byte of a host entry (directory bit included); files
    // nothing was recorded for count as changed since the last backup
    // (archive).
    uint8_t get(int entry) const;
    // Sets read-only, hidden, system and archive; false when the host refuses.
    bool set(int entry, uint8_t attributes);
    // Sets the archive bit, as DOS does for a file it created or wrote.
    void mark_changed(int entry);
    // Drops what memory holds for an entry about to disappear.
    void forget(HostFileId entry);

    static constexpr const char* xattr_name = "user.DOSATTRIB";

  private:
    std::optional<uint8_t> stored(int entry, const struct stat& st) const;
    bool store(int entry, const struct stat& st, uint8_t bits);

    bool use_xattr_ = true;
    std::map<HostFileId, uint8_t> memory_;  // where the filesystem keeps none
};

// ---------------------------------------------------------------- DOS

class Dos {
  public:
    explicit Dos(Pc& pc);
    ~Dos();
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    // The INT 21h service.
    void service(Regs& regs);
    // The host file a DOS name stands for, for messages only (nothing opens
    // it by that path), or nothing when the name leads nowhere on its drive.
    std::optional<std::filesystem::path> host_path(std::string_view dos_name) const;
    // Which host file an existing DOS name is, or nothing.
    std::optional<HostFileId> file_id(std::string_view dos_name) const;
    // The DOS name ("C:\SUB\PROG.BAS") of the host file `host` when it lies
    // inside a drive (the first drive that holds it), or nothing.
    std::optional<std::string> dos_name_of(const std::filesystem::path& host) const;
    // Whether two DOS names lead to one existing host file, under whatever
    // names, aliases, links or drives: what a copy checks before it creates
    // its destination, so that it never cuts its own source.
    bool same_file(std::string_view a, std::string_view b) const;
    // The program's name after the environment strings (default
    // "C:\PROGRAM.EXE" on the current drive).
    void set_program_name(std::string_view dos_name);
    // Closes every handle the program opened (at its end).
    void close_all();
    // Makes a handle of a file append: each write lands at the file's end
    // as it is then, also when other programs append to the file at the same
    // time (O_APPEND). False for a handle that is no open file.
    bool append_only(uint16_t handle);
    // The host descriptor behind a handle of a file (-1 for none): where the
    // run time's held-back output can be written from a signal handler.
    int host_descriptor(uint16_t handle) const;

    static constexpr int handle_count = 20;   // DOS's file table per process
    static constexpr int max_path = 128;      // longest name a caller passes
    static constexpr int max_directory = 63;  // longest current directory
    // The largest file, in bytes: 2 GiB - 1, the most a FAT16 volume of DOS
    // 3.30 holds and what BASIC's LONG positions (LOF, LOC, SEEK) reach. A
    // write past it is cut short there, as on a full disk.
    static constexpr uint32_t max_file_bytes = 0x7FFFFFFF;

  private:
    struct Drive {
        char letter = 'C';
        std::filesystem::path root;  // canonical host folder, for messages
        HostFd root_fd;              // everything on the drive is reached from it
        std::string current;         // "SUB\DEEP": no drive, no leading backslash
    };
    // Where a DOS name leads: the open folder that holds it and its host name there.
    struct Resolved {
        uint16_t error = 0;
        char drive = 'C';
        std::string dos_path;   // "SUB\FILE.TXT" from the drive's root
        std::string last;       // the final component ("" for a folder itself)
        HostFd folder;          // the folder `last` is in; the folder itself when last is ""
        std::string host_name;  // the entry's name in `folder`; `last` when it does not exist
        EntryKind kind = EntryKind::folder;
        bool exists = false;
        std::filesystem::path shown;  // the host path, for messages
    };
    using Device = dos_names::Device;
    // A region of a file that 5Ch locks: its offset and length in bytes.
    struct Region {
        uint32_t offset = 0;
        uint32_t length = 0;
        bool operator==(const Region&) const = default;
    };
    // One entry of the handle table.
    struct OpenFile {
        Device device = Device::file;
        int fd = -1;          // host descriptor of a file
        HostFileId host{};    // identity of the host file, for sharing
        uint8_t access = 2;   // 0 read, 1 write, 2 both
        uint8_t sharing = 0;  // 0 compatibility, 1 deny all, 2 deny write, 3 deny read, 4 none
        char drive = 'C';
        uint32_t position = 0;
        bool written = false;
        std::optional<PackedDateTime> stamp;  // set through 57h, kept at close
        uint16_t handle = 0;                  // its number in the table
        bool append = false;                  // every write lands at the file's end
        std::vector<Region> locks;            // what 5Ch locked through this handle
        FileBuffer buffer;                    // read ahead or writes held back

        OpenFile() = default;
        OpenFile(const OpenFile&) = delete;
        OpenFile& operator=(const OpenFile&) = delete;
        ~OpenFile();
    };
    // What find-next needs, kept in the first 21 bytes of the record.
    struct Search {
        uint8_t drive_number = 0;  // 1 = A
        std::string pattern;       // 11 characters, fcb_form
        uint8_t attributes = 0;
        uint16_t next = 0;    // index of the entry to look at next
        uint16_t folder = 0;  // index into search_folders_
    };

    // --- names (dos_names.cpp)
    Drive* drive(char letter);
    const Drive* drive(char letter) const;
    Drive* drive_of(uint8_t number);  // 0 = current, 1 = A
    Resolved resolve(std::string_view name, bool wildcards = false) const;
    // resolve()'s steps on the host: to the folder of the last part, then
    // that part in it; a DOS error number when refused.
    uint16_t walk_to_folder(Resolved& out, const Drive& where,
                            const std::vector<std::string>& parts) const;
    uint16_t find_last(Resolved& out) const;
    // A zero-terminated name from memory; nothing when it has no end in max_path.
    std::optional<std::string> read_name(uint16_t segment, uint16_t offset) const;
    // resolve() of the name at DS:DX; the error set when it cannot be read.
    Resolved resolve_at(uint16_t segment, uint16_t offset, bool wildcards = false) const;
    static Resolved refused(uint16_t error);
    // The listing of an open folder of the drive, kept until it changes.
    const dos_names::Listing& listing(int folder) const;
    // An O_PATH descriptor of the entry `where` names (which exists).
    HostFd open_entry(const Resolved& where) const;
    static void fail(Regs& r, uint16_t error);

    // --- files (dos_files.cpp)
    void create(Regs& r);
    void create_new(Regs& r);
    void create_file(Regs& r, bool must_be_new);
    uint16_t open_host(OpenFile& f, const Resolved& where, bool creating, bool must_be_new,
                       uint8_t attributes);
    void open(Regs& r);
    void close(Regs& r);
    void read(Regs& r);
    void write(Regs& r);
    void remove(Regs& r);
    void seek(Regs& r);
    void device_control(Regs& r);
    void rename(Regs& r);
    void file_date_time(Regs& r);
    void open_handle(Regs& r, const Resolved& where, uint8_t mode, bool creating, bool must_be_new,
                     uint8_t attributes);
    OpenFile* file(uint16_t handle);
    std::optional<uint16_t> free_handle() const;
    uint16_t sharing_conflict(const OpenFile& wanted) const;
    bool in_use(HostFileId host) const;
    uint16_t console_read(std::span<uint8_t> out);
    size_t clock_read(std::span<uint8_t> out);
    static uint32_t end_of(const OpenFile& f);  // the file's size, at most max_file_bytes
    void close_handle(uint16_t handle);
    void settle_others(const OpenFile& f);
    void settle_all();
    uint8_t* file_transfer_in_place(const OpenFile& f, const Regs& r);
    uint16_t settle(OpenFile& f);
    static uint16_t held_writes_failure(OpenFile& f);
    void open_standard_handles();

    // --- SHARE between programs (dos_locks.cpp)
    // Sets the handle's sharing marks and looks for those of every other
    // open of the file that conflict: 0 or sharing_violation.
    uint16_t take_share_marks(const OpenFile& f) const;
    // Whether another handle or program has locked part of the `count`
    // bytes at the pointer against reading or against writing.
    bool locked_by_others(const OpenFile& f, uint32_t count, bool writing) const;
    void lock_region(Regs& r);

    // --- find (dos_find.cpp)
    void find_first(Regs& r);
    void find_next(Regs& r);
    uint16_t find_from(uint16_t dta_segment, uint16_t dta_offset, const Search& search);

    // --- directories (dos_dirs.cpp)
    void make_directory(Regs& r);
    void remove_directory(Regs& r);
    void change_directory(Regs& r);
    void current_directory(Regs& r);

    // --- attributes (dos_attrib.cpp)
    void file_attributes(Regs& r);

    // --- the rest (dos.cpp)
    void unknown(Regs& r);
    void write_psp();
    void write_environment();
    bool key_ready();
    uint16_t bios_key();
    uint8_t read_key(bool echo);
    // Through the BIOS teletype; `copy` also hands it to the frontend's text.
    void console_out(uint8_t c, bool copy = true);
    // The same without tab expansion, as 06h writes.
    void console_raw(uint8_t c, bool copy = true);
    uint8_t active_page() const;
    void console_string(Regs& r);
    void buffered_input(Regs& r);
    std::string read_line(size_t max_chars);
    void direct_console(Regs& r);
    void select_drive(Regs& r);
    void date(Regs& r);
    void set_date(Regs& r);
    void time(Regs& r);
    void set_time(Regs& r);
    void version(Regs& r);
    void free_space(Regs& r);

    static constexpr size_t max_console_line = 127;  // a line read through handle 0

    Pc& pc_;
    AttributeStore attributes_;
    mutable ListingCache<dos_names::Listing> listings_;
    std::vector<Drive> drives_;
    char current_drive_ = 'C';
    uint16_t dta_segment_ = 0, dta_offset_ = 0;
    std::optional<uint8_t> pending_scan_;  // second code of an extended key
    std::string console_input_;            // rest of a line read through handle 0
    std::string program_name_;
    std::array<std::unique_ptr<OpenFile>, handle_count> handles_;
    std::vector<std::pair<char, std::string>> search_folders_;  // find-next's folders
};

}  // namespace qbkit::platform
