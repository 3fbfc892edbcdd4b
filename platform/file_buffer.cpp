// A DOS handle's read-ahead and held writes over its host file.
#include "platform/file_buffer.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace qbkit::platform {

namespace {

// Free space above which held writes need no blocks reserved for them: far
// more than anything a DOS program holds back between two of its calls.
constexpr uint64_t ample_room = uint64_t(256) << 20;

// Writes all of `size` bytes at `offset`, retrying short writes: 0 or errno.
int write_all(int fd, const uint8_t* data, size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        data += n;
        size -= size_t(n);
        offset += n;
    }
    return 0;
}

}  // namespace

void FileBuffer::forget() {
    if (holds_ == Holds::writes && pending_) pending_->held(-1, nullptr, 0, 0);
    holds_ = Holds::nothing;
    size_ = 0;
}

int FileBuffer::write_out(int fd) {
    if (holds_ != Holds::writes) return 0;
    const int error = write_all(fd, bytes_.get(), size_, off_t(start_));
    forget();
    return error;
}

void FileBuffer::settle(int fd) {
    if (const int error = write_out(fd)) failed_ = error;
    forget();
}

void FileBuffer::release(int fd) {
    settle(fd);
    struct stat st {};
    if (reserved_end_ != 0 && ::fstat(fd, &st) == 0 && uint64_t(st.st_size) < reserved_end_)
        ::ftruncate(fd, st.st_size);  // blocks reserved past the end go back
    reserved_end_ = 0;
}

int FileBuffer::take_failure() {
    return std::exchange(failed_, 0);
}

ssize_t FileBuffer::read(int fd, uint32_t position, std::span<uint8_t> out) {
    if (const int error = write_out(fd)) {
        errno = error;
        return -1;
    }
    if (out.empty()) return 0;
    const bool within = holds_ == Holds::read_ahead && position >= start_ &&
                        position + out.size() <= start_ + size_;
    if (!within) {
        forget();
        if (out.size() >= capacity) return ::pread(fd, out.data(), out.size(), off_t(position));
        if (!bytes_) bytes_ = std::make_unique<uint8_t[]>(capacity);
        const ssize_t n = ::pread(fd, bytes_.get(), capacity, off_t(position));
        if (n < 0) return -1;
        holds_ = Holds::read_ahead;
        start_ = position;
        size_ = size_t(n);
    }
    const size_t from = position - start_;
    const size_t count = std::min(out.size(), size_ - from);
    std::memcpy(out.data(), bytes_.get() + from, count);
    return ssize_t(count);
}

bool FileBuffer::reserve(int fd, uint32_t position) {
    const uint64_t end = uint64_t(position) + capacity;
    rlimit size_limit{};
    if (::getrlimit(RLIMIT_FSIZE, &size_limit) != 0 ||
        (size_limit.rlim_cur != RLIM_INFINITY && end > size_limit.rlim_cur))
        return false;  // the file may not grow that far: the write is refused now
    // Ample room on the filesystem is room enough; near full, the blocks are
    // reserved first (allocated blocks cost the next cut of the file a wait
    // for their write-back, so they are not reserved when the disk is roomy).
    struct statvfs disk {};
    if (::fstatvfs(fd, &disk) == 0 && uint64_t(disk.f_bavail) * disk.f_frsize >= ample_room)
        return true;
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, off_t(position), off_t(capacity)) != 0) return false;
    reserved_end_ = std::max(reserved_end_, end);
    return true;
}

bool FileBuffer::hold(int fd, uint32_t position, std::span<const uint8_t> bytes) {
    const bool follows =
        holds_ == Holds::writes && position == start_ + size_ && size_ + bytes.size() <= capacity;
    if (!follows) {
        if (const int error = write_out(fd)) failed_ = error;
        forget();
        if (failed_ != 0 || bytes.size() >= capacity) return false;
        if (!pending_) pending_.emplace();
        if (!pending_->kept() || !reserve(fd, position)) return false;
        if (!bytes_) bytes_ = std::make_unique<uint8_t[]>(capacity);
        holds_ = Holds::writes;
        start_ = position;
    }
    pending_->changing();
    std::memcpy(bytes_.get() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
    pending_->held(fd, reinterpret_cast<const char*>(bytes_.get()), size_, off_t(start_));
    return true;
}

}  // namespace qbkit::platform
