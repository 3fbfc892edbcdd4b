// DOS file handles: the table of 20, open modes and sharing between the
// program's own handles, read, write, seek, close, create, delete, rename and
// the file date and time in DOS's packed form.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/dos.h"
#include "platform/dos_modes.h"
#include "platform/pc.h"

namespace qbkit::platform {

namespace {

using dos_mode::access_mask, dos_mode::access_read, dos_mode::access_read_write,
    dos_mode::access_write, dos_mode::seek_from_end, dos_mode::share_compatibility,
    dos_mode::share_deny_all, dos_mode::share_deny_none, dos_mode::share_deny_read,
    dos_mode::share_deny_write, dos_mode::sharing_mask, dos_mode::sharing_shift;

// clang-format off
//                  device info word (44h / 00h)
constexpr uint16_t info_console = 0x80D3;  // device, stdin, stdout, special, not EOF
constexpr uint16_t info_null    = 0x8084;  // device, NUL
constexpr uint16_t info_printer = 0xA0C0;
constexpr uint16_t info_aux     = 0x80C0;
constexpr uint16_t info_clock   = 0x8008;  // device, clock
constexpr uint16_t info_not_written = 0x0040;  // a file: bits 0-5 drive, bit 6 clean
// clang-format on

uint16_t error_from_errno(int code) {
    switch (code) {
        case ENOENT:
            return dos_error::file_not_found;
        case ENOTDIR:
            return dos_error::path_not_found;
        case EMFILE:
        case ENFILE:
            return dos_error::too_many_open;
        case EEXIST:
            return dos_error::file_exists;
        default:
            return dos_error::access_denied;
    }
}

bool reads(uint8_t access) {
    return access != access_write;
}
bool writes(uint8_t access) {
    return access != access_read;
}

// Whether a handle opened with `sharing` keeps another from `access`.
bool denies(uint8_t sharing, uint8_t access) {
    switch (sharing) {
        case share_deny_all:
            return true;
        case share_deny_write:
            return writes(access);
        case share_deny_read:
            return reads(access);
        default:
            return false;
    }
}

// Whether the reads and writes of a handle opened with `sharing` may go through its buffer: not
// when it was opened to share the file with other programs (deny write, deny read, deny none),
// which see the disk as it is at each call, as their locks expect; in compatibility mode and deny
// all, the file is the program's.
bool buffered(uint8_t sharing) {
    return sharing == share_compatibility || sharing == share_deny_all;
}

bool set_modified(int fd, PackedDateTime stamp) {
    const timespec times[2] = {{0, UTIME_OMIT}, {unpack_local_time(stamp), 0}};
    return ::futimens(fd, times) == 0;
}

}  // namespace

PackedDateTime pack_local_time(std::time_t host_time) {
    std::tm local{};
    localtime_r(&host_time, &local);
    const int year = local.tm_year + 1900;
    if (year < packed::first_year) return {packed::date(packed::first_year, 1, 1), 0};
    if (year > packed::last_year)
        return {packed::date(packed::last_year, 12, 31), packed::time(23, 59, 58)};
    return {packed::date(year, local.tm_mon + 1, local.tm_mday),
            packed::time(local.tm_hour, local.tm_min, local.tm_sec)};
}

std::time_t unpack_local_time(PackedDateTime stamp) {
    std::tm local{};
    local.tm_year = packed::year_of(stamp.date) - 1900;
    local.tm_mon = packed::month_of(stamp.date) - 1;
    local.tm_mday = packed::day_of(stamp.date);
    local.tm_hour = packed::hour_of(stamp.time);
    local.tm_min = packed::minute_of(stamp.time);
    local.tm_sec = packed::second_of(stamp.time);
    local.tm_isdst = -1;
    return std::mktime(&local);
}

Dos::OpenFile::~OpenFile() {
    if (fd < 0) return;
    buffer.release(fd);
    ::close(fd);
}

// ---------------------------------------------------------------- the table

void Dos::open_standard_handles() {
    // 0 standard input, 1 standard output, 2 standard error, 3 AUX, 4 PRN.
    for (Device device :
         {Device::console, Device::console, Device::console, Device::aux, Device::printer}) {
        auto handle = free_handle();
        handles_[*handle] = std::make_unique<OpenFile>();
        handles_[*handle]->device = device;
        handles_[*handle]->drive = current_drive_;
    }
}

Dos::OpenFile* Dos::file(uint16_t handle) {
    return handle < handles_.size() ? handles_[handle].get() : nullptr;
}

std::optional<uint16_t> Dos::free_handle() const {
    for (uint16_t h = 0; h < handles_.size(); ++h) {
        if (!handles_[h]) return h;
    }
    return std::nullopt;
}

uint16_t Dos::sharing_conflict(const OpenFile& wanted) const {
    for (const auto& open : handles_) {
        if (!open || open->device != Device::file || open->host != wanted.host) continue;
        const bool compatible_new = wanted.sharing == share_compatibility;
        const bool compatible_old = open->sharing == share_compatibility;
        // Compatibility mode shares only with itself.
        if (compatible_new && compatible_old) continue;
        if (compatible_new != compatible_old || denies(open->sharing, wanted.access) ||
            denies(wanted.sharing, open->access))
            return dos_error::sharing_violation;
    }
    return 0;
}

bool Dos::in_use(HostFileId host) const {
    OpenFile probe;
    probe.host = host;
    probe.sharing = share_deny_all;
    return sharing_conflict(probe) != 0;
}

// Before another handle looks at the file: what this program's other handles
// of it hold is written out, what they read ahead forgotten.
void Dos::settle_others(const OpenFile& f) {
    for (const auto& open : handles_) {
        if (open && open.get() != &f && open->device == Device::file && open->host == f.host)
            open->buffer.settle(open->fd);
    }
}

void Dos::settle_all() {
    for (const auto& open : handles_) {
        if (open && open->device == Device::file) open->buffer.settle(open->fd);
    }
}

// The file as the host has it, for a call that looks past the handle's
// buffer: 0, or Write fault when writes held back failed on their way out.
uint16_t Dos::settle(OpenFile& f) {
    if (f.device != Device::file) return 0;
    settle_others(f);
    f.buffer.settle(f.fd);
    return held_writes_failure(f);
}

uint16_t Dos::held_writes_failure(OpenFile& f) {
    return f.buffer.take_failure() != 0 ? dos_error::write_fault : 0;
}

void Dos::close_handle(uint16_t handle) {
    OpenFile& f = *handles_[handle];
    if (f.device == Device::file) {
        f.buffer.release(f.fd);
        // A date set through 57h stands even when the file was written after it.
        if (f.stamp) set_modified(f.fd, *f.stamp);
        if (f.written) attributes_.mark_changed(f.fd);
    }
    handles_[handle].reset();
}

void Dos::close_all() {
    for (uint16_t h = 0; h < handles_.size(); ++h) {
        if (handles_[h]) close_handle(h);
    }
}

// ---------------------------------------------------------------- open and create

// The file is opened beneath its folder's descriptor by its host name, and
// everything checked afterwards is checked on what was opened.
uint16_t Dos::open_host(OpenFile& f, const Resolved& where, bool creating, bool must_be_new,
                        uint8_t attributes) {
    if (where.last.empty()) return dos_error::access_denied;  // a folder itself
    if (where.exists) {
        if (must_be_new) return dos_error::file_exists;
        // A folder, FIFO, socket or device of the host is no file DOS could
        // have: opening it might wait for ever.
        if (where.kind != EntryKind::file) return dos_error::access_denied;
    } else if (!creating) {
        return dos_error::file_not_found;
    }
    static constexpr int open_flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    // Without waiting, in case the name became a FIFO since it was listed;
    // a file that is not a regular one is closed again at once. An existing
    // file is cut only once it is known to be one DOS may cut.
    int flags = O_NONBLOCK | O_NOCTTY;
    if (!where.exists) {
        flags |= O_RDWR | O_CREAT | O_EXCL;
        listings_.forget(where.folder.get());
    } else {
        flags |= creating ? O_RDWR : open_flags[f.access];
    }
    f.fd = open_beneath(where.folder.get(), where.host_name, flags, 0666);
    if (f.fd < 0) {
        if (errno == ENXIO || errno == ELOOP) return dos_error::access_denied;
        if (errno == EEXIST && !must_be_new) return dos_error::access_denied;  // appeared meanwhile
        return error_from_errno(errno);
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return dos_error::access_denied;
    ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
    f.host = platform::file_id(st);
    // Other programs' opens, as SHARE keeps them, before anything is cut.
    if (uint16_t conflict = take_share_marks(f)) return conflict;
    if (where.exists) {
        const bool read_only = attributes_.get(f.fd) & dos_attr::read_only;
        if (read_only && (creating || writes(f.access))) return dos_error::access_denied;
        if (uint16_t conflict = sharing_conflict(f)) return conflict;
        settle_others(f);  // what other handles hold lands before the cut
        if (creating && ::ftruncate(f.fd, 0) != 0) return dos_error::access_denied;
    }
    if (creating && !attributes_.set(f.fd, attributes | dos_attr::archive))
        return dos_error::access_denied;
    return 0;
}

void Dos::open_handle(Regs& r, const Resolved& where, uint8_t mode, bool creating, bool must_be_new,
                      uint8_t attributes) {
    if (where.error) return fail(r, where.error);
    auto handle = free_handle();
    if (!handle) return fail(r, dos_error::too_many_open);
    auto f = std::make_unique<OpenFile>();
    f->handle = *handle;
    f->access = mode & access_mask;
    f->sharing = (mode >> sharing_shift) & sharing_mask;
    f->drive = where.drive;
    f->device = dos_names::device_of(where.last);
    if (f->device == Device::file) {
        if (uint16_t error = open_host(*f, where, creating, must_be_new, attributes))
            return fail(r, error);
    }
    handles_[*handle] = std::move(f);
    r.ax = *handle;
}

void Dos::create_file(Regs& r, bool must_be_new) {
    if (r.cx & (dos_attr::volume | dos_attr::directory)) return fail(r, dos_error::access_denied);
    open_handle(r, resolve_at(r.ds, r.dx), access_read_write, true, must_be_new, uint8_t(r.cx));
}

void Dos::create(Regs& r) {
    create_file(r, false);
}

void Dos::create_new(Regs& r) {
    create_file(r, true);
}

void Dos::open(Regs& r) {
    const uint8_t access = r.al() & access_mask;
    const uint8_t sharing = (r.al() >> sharing_shift) & sharing_mask;
    if (access > access_read_write || sharing > share_deny_none)
        return fail(r, dos_error::invalid_access);
    open_handle(r, resolve_at(r.ds, r.dx), dos_mode::open_mode(access, sharing), false, false, 0);
}

void Dos::close(Regs& r) {
    OpenFile* f = file(r.bx);
    if (!f) return fail(r, dos_error::invalid_handle);
    const uint16_t failure = settle(*f);  // a write held back that failed is this call's error
    close_handle(r.bx);
    if (failure) fail(r, failure);
}

// ---------------------------------------------------------------- read, write, seek

// The DS:DX buffer of CX bytes of a read or write of a file, to use in
// place; null for a device's transfer (which may run code that looks at the
// buffer meanwhile) and where the range is not plain memory (video memory,
// a watched range, a wrap).
uint8_t* Dos::file_transfer_in_place(const OpenFile& f, const Regs& r) {
    return f.device == Device::file ? pc_.memory().plain_bytes(r.ds, r.dx, r.cx) : nullptr;
}

void Dos::read(Regs& r) {
    OpenFile* f = file(r.bx);
    if (!f) return fail(r, dos_error::invalid_handle);
    if (!reads(f->access)) return fail(r, dos_error::access_denied);
    // A file is read straight into the program's buffer where that is plain memory.
    uint8_t* in_place = file_transfer_in_place(*f, r);
    std::vector<uint8_t> staged(in_place ? 0 : r.cx);
    const std::span<uint8_t> buffer = in_place ? std::span(in_place, r.cx) : std::span(staged);
    size_t count = 0;
    if (f->device == Device::console) {
        if (!buffer.empty()) count = console_read(buffer);  // nothing asked: no wait
    } else if (f->device == Device::clock) {
        count = clock_read(buffer);
    } else if (f->device == Device::file) {
        settle_others(*f);
        if (uint16_t failure = held_writes_failure(*f)) return fail(r, failure);
        if (locked_by_others(*f, r.cx, false)) return fail(r, dos_error::lock_violation);
        const ssize_t n = buffered(f->sharing)
                              ? f->buffer.read(f->fd, f->position, buffer)
                              : ::pread(f->fd, buffer.data(), buffer.size(), off_t(f->position));
        if (n < 0) return fail(r, dos_error::access_denied);
        count = size_t(n);
        f->position += uint32_t(count);
    }
    if (!in_place) pc_.memory().write_bytes(r.ds, r.dx, buffer.first(count));
    r.ax = uint16_t(count);
}

// A host file larger than DOS files grow ends, for DOS, at their largest
// size: a write from there is refused, never made at a wrapped offset.
uint32_t Dos::end_of(const OpenFile& f) {
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return f.position;
    return uint32_t(std::min<off_t>(st.st_size, max_file_bytes));
}

// CLOCK$ reads as DOS's clock driver gives it: the day count from 1
// January 1980 (a word), then minutes, hours, hundredths and seconds.
size_t Dos::clock_read(std::span<uint8_t> out) {
    const LocalDateTime now = pc_.clock().now();
    using namespace std::chrono;
    const auto days =
        (sys_days{year{now.year} / month{unsigned(now.month)} / day{unsigned(now.day)}} -
         sys_days{year{1980} / January / day{1}})
            .count();
    const std::array<uint8_t, 6> record{uint8_t(days),           uint8_t(days >> 8),
                                        uint8_t(now.minute),     uint8_t(now.hour),
                                        uint8_t(now.hundredths), uint8_t(now.second)};
    const size_t count = std::min(out.size(), record.size());
    std::copy_n(record.begin(), count, out.begin());
    return count;
}

void Dos::write(Regs& r) {
    OpenFile* f = file(r.bx);
    if (!f) return fail(r, dos_error::invalid_handle);
    if (!writes(f->access)) return fail(r, dos_error::access_denied);
    // A file is written straight from the program's buffer where that is plain memory.
    const uint8_t* in_place = file_transfer_in_place(*f, r);
    std::vector<uint8_t> staged(in_place ? 0 : r.cx);
    if (!in_place) pc_.memory().read_bytes(r.ds, r.dx, staged);
    const auto buffer =
        in_place ? std::span<const uint8_t>(in_place, r.cx) : std::span<const uint8_t>(staged);
    r.ax = r.cx;
    switch (f->device) {
        case Device::console:
            for (uint8_t c : buffer) console_out(c);
            return;
        case Device::printer:
            if (!pc_.printer().print(std::string(buffer.begin(), buffer.end()))) {
                // The printer's file refused it: no room is a short write
                // (Disk full), anything else the device's fault.
                if (!pc_.printer().file().out_of_room()) return fail(r, dos_error::write_fault);
                r.ax = 0;
            }
            return;
        case Device::aux:
        case Device::null:
        case Device::clock:  // the host's clock is not the program's to set
            return;
        case Device::file:
            break;
    }
    f->written = true;
    settle_others(*f);
    if (uint16_t failure = held_writes_failure(*f)) return fail(r, failure);
    if (f->append || buffer.empty()) {
        if (uint16_t failure = settle(*f)) return fail(r, failure);
    }
    if (f->append) f->position = end_of(*f);  // where the write will land
    if (buffer.empty()) {
        // A write of nothing cuts or extends the file to the pointer.
        if (f->position > max_file_bytes || ::ftruncate(f->fd, off_t(f->position)) != 0)
            fail(r, dos_error::access_denied);
        return;
    }
    if (locked_by_others(*f, r.cx, true)) return fail(r, dos_error::lock_violation);
    // A file stops at its largest size: what does not fit is not written,
    // as on a full disk, and the pointer never wraps over the file's start.
    const uint32_t room = f->position < max_file_bytes ? max_file_bytes - f->position : 0;
    const size_t count = std::min<size_t>(buffer.size(), room);
    if (count == buffer.size() && !f->append && buffered(f->sharing) &&
        f->buffer.hold(f->fd, f->position, buffer)) {
        f->position += uint32_t(count);
        return;
    }
    if (uint16_t failure = held_writes_failure(*f)) return fail(r, failure);
    ssize_t n = 0;
    if (count != 0)
        n = f->append ? ::write(f->fd, buffer.data(), count)
                      : ::pwrite(f->fd, buffer.data(), count, off_t(f->position));
    if (n < 0 && !no_room(errno)) return fail(r, dos_error::access_denied);
    const uint16_t written = n < 0 ? 0 : uint16_t(n);  // a full disk writes short
    // Appending, the write lands after whatever others appended meanwhile.
    f->position = f->append ? end_of(*f) : f->position + written;
    r.ax = written;
}

void Dos::seek(Regs& r) {
    OpenFile* f = file(r.bx);
    if (!f) return fail(r, dos_error::invalid_handle);
    if (r.al() > seek_from_end) return fail(r, dos_error::invalid_function);
    if (uint16_t failure = settle(*f)) return fail(r, failure);
    int64_t base = 0;
    if (r.al() == 1) base = f->position;
    if (r.al() == seek_from_end && f->device == Device::file) base = end_of(*f);
    const auto distance = int32_t(uint32_t(r.cx) << 16 | r.dx);
    // The pointer is an unsigned 32-bit number, as in DOS.
    f->position = f->device == Device::file ? uint32_t(base + distance) : 0;
    r.dx = uint16_t(f->position >> 16);
    r.ax = uint16_t(f->position);
}

void Dos::device_control(Regs& r) {
    if (r.al() != 0) return unknown(r);  // only "get device information"
    OpenFile* f = file(r.bx);
    if (!f) return fail(r, dos_error::invalid_handle);
    switch (f->device) {
        case Device::console:
            r.dx = info_console;
            break;
        case Device::null:
            r.dx = info_null;
            break;
        case Device::printer:
            r.dx = info_printer;
            break;
        case Device::aux:
            r.dx = info_aux;
            break;
        case Device::clock:
            r.dx = info_clock;
            break;
        case Device::file:
            r.dx = uint16_t((f->drive - 'A') | (f->written ? 0 : info_not_written));
            break;
    }
    r.ax = r.dx;
}

// ---------------------------------------------------------------- delete, rename, date

void Dos::remove(Regs& r) {
    Resolved where = resolve_at(r.ds, r.dx);
    if (where.error) return fail(r, where.error);
    if (where.last.empty() || dos_names::device_of(where.last) != Device::file)
        return fail(r, dos_error::access_denied);
    if (!where.exists) return fail(r, dos_error::file_not_found);
    if (where.kind == EntryKind::folder) return fail(r, dos_error::access_denied);
    const HostFd entry = open_entry(where);
    struct stat st {};
    if (!entry || ::fstat(entry.get(), &st) != 0) return fail(r, dos_error::file_not_found);
    if (attributes_.get(entry.get()) & dos_attr::read_only)
        return fail(r, dos_error::access_denied);
    if (in_use(platform::file_id(st))) return fail(r, dos_error::sharing_violation);
    listings_.forget(where.folder.get());
    // Without AT_REMOVEDIR a folder put there meanwhile stays.
    if (::unlinkat(where.folder.get(), where.host_name.c_str(), 0) != 0)
        return fail(r, error_from_errno(errno));
    if (st.st_nlink <= 1) attributes_.forget(platform::file_id(st));
}

void Dos::rename(Regs& r) {
    Resolved from = resolve_at(r.ds, r.dx);
    if (from.error) return fail(r, from.error);
    Resolved to = resolve_at(r.es, r.di);
    if (to.error) return fail(r, to.error);
    if (from.drive != to.drive) return fail(r, dos_error::not_same_device);
    if (from.last.empty() || !from.exists) return fail(r, dos_error::file_not_found);
    if (to.last.empty() || to.exists || dos_names::device_of(from.last) != Device::file ||
        dos_names::device_of(to.last) != Device::file)
        return fail(r, dos_error::access_denied);
    if (from.kind == EntryKind::folder) {
        // Neither into itself nor away from under a current directory.
        auto within = [&](const std::string& path) {
            return path == from.dos_path || path.starts_with(from.dos_path + "\\");
        };
        const Drive* d = drive(from.drive);
        if (within(to.dos_path) || within(d->current)) return fail(r, dos_error::access_denied);
    }
    listings_.forget(from.folder.get());
    listings_.forget(to.folder.get());
    // Never over an entry that appeared under the new name meanwhile; a
    // filesystem that cannot promise it (EINVAL) gets the plain rename, the
    // name looked at just before.
    int renamed = ::renameat2(from.folder.get(), from.host_name.c_str(), to.folder.get(),
                              to.host_name.c_str(), RENAME_NOREPLACE);
    if (renamed != 0 && errno == EINVAL) {
        struct stat st {};
        if (::fstatat(to.folder.get(), to.host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            return fail(r, dos_error::access_denied);
        renamed = ::renameat(from.folder.get(), from.host_name.c_str(), to.folder.get(),
                             to.host_name.c_str());
    }
    if (renamed != 0)
        return fail(r, errno == EEXIST ? dos_error::access_denied : error_from_errno(errno));
}

void Dos::file_date_time(Regs& r) {
    OpenFile* f = file(r.bx);
    if (!f) return fail(r, dos_error::invalid_handle);
    if (f->device != Device::file || r.al() > 1) return fail(r, dos_error::invalid_function);
    if (uint16_t failure = settle(*f)) return fail(r, failure);
    if (r.al() == 0) {
        PackedDateTime stamp;
        if (f->stamp) {
            stamp = *f->stamp;
        } else {
            struct stat st {};
            ::fstat(f->fd, &st);
            stamp = pack_local_time(st.st_mtime);
        }
        r.cx = stamp.time;
        r.dx = stamp.date;
        return;
    }
    f->stamp = PackedDateTime{r.dx, r.cx};
    if (!set_modified(f->fd, *f->stamp)) return fail(r, dos_error::access_denied);
}

}  // namespace qbkit::platform
