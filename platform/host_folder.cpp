// Descriptors, opening beneath a folder, reading a folder, and when a kept
// listing of one may be trusted.
#include "platform/host_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace qbkit::platform {

namespace {

// clang-format off
constexpr long     nanoseconds_per_second = 1'000'000'000;
constexpr long     least_stamp_slack_ns   = 10'000'000;  // 10 ms, beyond any kernel tick
constexpr time_t   coarse_stamp_slack_s   = 2;           // filesystems that keep whole seconds (FAT: two)
// clang-format on

bool plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// openat2 with the resolution kept beneath `folder` and off every link;
// ENOSYS where the kernel has no openat2.
int openat2_beneath(int folder, const char* name, int flags, mode_t mode) {
#ifdef SYS_openat2
    open_how how{};
    how.flags = uint64_t(flags);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    return int(::syscall(SYS_openat2, folder, name, &how, sizeof how));
#else
    (void)folder, (void)name, (void)flags, (void)mode;
    errno = ENOSYS;
    return -1;
#endif
}

EntryKind kind_of(mode_t mode) {
    if (S_ISLNK(mode)) return EntryKind::link;
    if (S_ISDIR(mode)) return EntryKind::folder;
    if (S_ISREG(mode)) return EntryKind::file;
    return EntryKind::other;
}

timespec minus(const timespec& t, long slack_ns) {
    timespec out = t;
    out.tv_sec -= slack_ns / nanoseconds_per_second;
    out.tv_nsec -= slack_ns % nanoseconds_per_second;
    if (out.tv_nsec < 0) {
        out.tv_nsec += nanoseconds_per_second;
        --out.tv_sec;
    }
    return out;
}

bool before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

HostFd& HostFd::operator=(HostFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

HostFd::~HostFd() {
    if (fd_ >= 0) ::close(fd_);
}

HostFileId file_id(const struct stat& st) {
    return {st.st_dev, st.st_ino};
}

int open_beneath(int folder, const std::string& name, int flags, mode_t mode) {
    if (!plain_name(name)) {
        errno = ENOENT;
        return -1;
    }
    flags |= O_NOFOLLOW | O_CLOEXEC;
    static std::atomic<bool> have_openat2 = true;
    int fd = -1;
    if (have_openat2) {
        fd = openat2_beneath(folder, name.c_str(), flags, mode);
        if (fd < 0 && errno == ENOSYS) have_openat2 = false;
    }
    // One plain name with O_NOFOLLOW cannot leave the folder either.
    if (!have_openat2) fd = ::openat(folder, name.c_str(), flags, mode);
    if (fd < 0 || !(flags & O_PATH)) return fd;
    // O_PATH with O_NOFOLLOW opens a link itself: no entry a drive uses.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISLNK(st.st_mode)) {
        ::close(fd);
        errno = ELOOP;
        return -1;
    }
    return fd;
}

HostFd open_folder_beneath(int folder, const std::string& name) {
    return HostFd(open_beneath(folder, name, O_PATH | O_DIRECTORY));
}

std::string descriptor_path(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

int open_output_file(const std::string& path, std::string& problem) {
    constexpr mode_t readable_by_all = 0644;
    // O_NONBLOCK: a FIFO with no reader fails at once instead of waiting for one.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                          readable_by_all);
    if (fd < 0) {
        problem = errno == ENXIO ? "it is a FIFO that nothing reads" : std::strerror(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
        problem = S_ISFIFO(st.st_mode) ? "it is a FIFO, not a file" : "it is not a file";
        ::close(fd);
        return -1;
    }
    // Emptied only now that it is known to be a file.
    if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
        problem = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = ENOSPC;  // nothing taken: no room
            return false;
        }
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

std::vector<HostEntry> read_folder(int folder) {
    std::vector<HostEntry> entries;
    const int readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0) return entries;
    DIR* dir = ::fdopendir(readable);
    if (!dir) {
        ::close(readable);
        return entries;
    }
    while (const dirent* item = ::readdir(dir)) {
        const std::string_view name = item->d_name;
        if (name == "." || name == "..") continue;
        HostEntry entry{std::string(name), EntryKind::other};
        switch (item->d_type) {
            case DT_REG:
                entry.kind = EntryKind::file;
                break;
            case DT_DIR:
                entry.kind = EntryKind::folder;
                break;
            case DT_LNK:
                entry.kind = EntryKind::link;
                break;
            case DT_UNKNOWN: {
                struct stat st {};
                if (::fstatat(::dirfd(dir), item->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                    entry.kind = kind_of(st.st_mode);
                break;
            }
            default:
                break;
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(dir);
    return entries;
}

bool listing_trusted(const timespec& listed, const timespec& modified, const timespec& changed) {
    timespec resolution{};
    ::clock_getres(CLOCK_REALTIME_COARSE, &resolution);
    long slack_ns = std::max(least_stamp_slack_ns,
                             2 * (resolution.tv_sec * nanoseconds_per_second + resolution.tv_nsec));
    if (modified.tv_nsec == 0 && changed.tv_nsec == 0)
        slack_ns = coarse_stamp_slack_s * nanoseconds_per_second;
    const timespec safe = minus(listed, slack_ns);
    return before(modified, safe) && before(changed, safe);
}

}  // namespace qbkit::platform
