// Host folders reached only through descriptors: every entry a drive
// touches is opened beneath the descriptor of the folder that holds it, one
// plain name at a time and never through a symbolic link, so that what was
// looked at is what is used, whatever the host does to the names meanwhile.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <compare>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qbkit::platform {

// A host file descriptor, closed with its owner.
class HostFd {
  public:
    HostFd() = default;
    explicit HostFd(int fd) : fd_(fd) {}
    HostFd(HostFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    HostFd& operator=(HostFd&& other) noexcept;
    HostFd(const HostFd&) = delete;
    HostFd& operator=(const HostFd&) = delete;
    ~HostFd();

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Gives the descriptor up without closing it.
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_ = -1;
};

// Which host file an entry is, under whatever name.
struct HostFileId {
    dev_t device = 0;
    ino_t inode = 0;
    auto operator<=>(const HostFileId&) const = default;
};
HostFileId file_id(const struct stat& st);

// The entry `name` (one plain name: no '/', "." or "..") of the open folder
// `folder`, opened with `flags` beneath it: openat2 with RESOLVE_BENEATH |
// RESOLVE_NO_SYMLINKS where the kernel has it, else openat with O_NOFOLLOW.
// O_NOFOLLOW and O_CLOEXEC are always added; an O_PATH descriptor of a
// symbolic link is refused as well. -1 with errno set when it fails.
int open_beneath(int folder, const std::string& name, int flags, mode_t mode = 0);
// The same for a folder, as an O_PATH descriptor (enough to go on beneath).
HostFd open_folder_beneath(int folder, const std::string& name);
// The path through which the host reaches the file of a descriptor itself
// ("/proc/self/fd/N"), for the calls that take no descriptor (extended
// attributes and permissions of an O_PATH descriptor): no name is looked up.
std::string descriptor_path(int fd);

// The host file `path` that a device, a screen dump or a sound file is
// written to, created or emptied, opened without waiting: a FIFO no one
// reads, a socket, a folder or a block device is refused (a regular file
// or a character device such as a terminal or /dev/null is taken), with
// `problem` saying why. -1 when refused.
int open_output_file(const std::string& path, std::string& problem);
// Writes all of `bytes` to `fd` (what a short write leaves goes on);
// false with errno set when the host refuses.
bool write_all(int fd, std::string_view bytes);

// What a host entry is, as resolution cares.
enum class EntryKind : uint8_t { file, folder, link, other };

// One entry of a host folder as read from it.
struct HostEntry {
    std::string name;
    EntryKind kind = EntryKind::other;
};

// The entries of the open folder `folder` (any order, "." and ".." left
// out); nothing when it cannot be read.
std::vector<HostEntry> read_folder(int folder);

// The listings of the folders resolution goes through, each built once and
// kept until its folder changes: one name among thousands costs one listing,
// not one per name. A folder counts as changed when its modification or
// change time is no longer the one seen; a listing taken within the time
// stamps' resolution of the folder's last change is not trusted again, as
// a change in the same tick would leave the times alone.
template <typename Listing>
class ListingCache {
  public:
    // The listing of the open folder `folder`: kept, or made by `build`.
    template <typename Build>
    const Listing& get(int folder, Build&& build);
    // Drops what is kept of the folder (after a change made through it).
    void forget(int folder);

  private:
    struct Kept {
        timespec modified{};
        timespec changed{};
        bool trusted = false;
        Listing listing{};
    };
    static constexpr size_t most_kept = 64;
    std::map<HostFileId, Kept> kept_;
};

// Whether a listing taken at `listed` of a folder last changed at
// `modified`/`changed` may be used again while those times stay.
bool listing_trusted(const timespec& listed, const timespec& modified, const timespec& changed);

template <typename Listing>
template <typename Build>
const Listing& ListingCache<Listing>::get(int folder, Build&& build) {
    struct stat st {};
    if (::fstat(folder, &st) != 0) {
        static const Listing none{};
        return none;
    }
    const HostFileId id = file_id(st);
    auto same = [](const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    if (auto it = kept_.find(id); it != kept_.end()) {
        const Kept& kept = it->second;
        if (kept.trusted && same(kept.modified, st.st_mtim) && same(kept.changed, st.st_ctim))
            return kept.listing;
    }
    if (kept_.size() >= most_kept) kept_.clear();
    timespec listed{};
    ::clock_gettime(CLOCK_REALTIME, &listed);
    Kept& kept = kept_[id];
    kept.listing = build(folder);
    kept.modified = st.st_mtim;
    kept.changed = st.st_ctim;
    kept.trusted = listing_trusted(listed, st.st_mtim, st.st_ctim);
    return kept.listing;
}

template <typename Listing>
void ListingCache<Listing>::forget(int folder) {
    struct stat st {};
    if (::fstat(folder, &st) == 0) kept_.erase(file_id(st));
}

}  // namespace qbkit::platform
