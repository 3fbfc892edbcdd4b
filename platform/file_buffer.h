// One DOS handle's buffer over its host file: 64 KB read ahead, or 64 KB of
// writes held back, so that a program reading or writing a file in small
// DOS calls costs the host one call per 64 KB. The handle's owner settles
// the buffer (writes it out, forgets what was read ahead) before anything
// else looks at the file: a seek, a close, a lock, a call on another handle
// of the same file. Held writes never hide a failure: a write is held only
// where the file may grow that far and the disk has room for it (ample free
// space, or blocks reserved first), otherwise it goes straight to the file
// and a full disk is seen by that very call; a write-out that fails all the
// same is kept as the error of the handle's next call. A signal handler can
// still write held bytes out.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/pending_output.h"

namespace qbkit::platform {

class FileBuffer {
  public:
    static constexpr size_t capacity = 64 * 1024;

    FileBuffer() = default;
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    // Bytes of `fd` at `position` into `out`, from what was read ahead or
    // after reading ahead: the count, or -1 with errno set. Held writes are
    // written out first (a failure there is -1 too).
    ssize_t read(int fd, uint32_t position, std::span<uint8_t> out);

    // Holds `bytes` for `position` of `fd` when they follow what is held and
    // their room is reserved: true. False: nothing is held for them (what
    // was held before is written out; a failure there is kept: see
    // take_failure) and the caller writes them itself.
    bool hold(int fd, uint32_t position, std::span<const uint8_t> bytes);

    // Writes held bytes out and forgets what was read ahead; a failure is
    // kept for take_failure.
    void settle(int fd);

    // settle(), then gives back the room reserved past the file's end (a
    // handle being closed).
    void release(int fd);

    // The host error of a write-out that failed since the last call, once;
    // 0 when none did.
    int take_failure();

  private:
    enum class Holds : uint8_t { nothing, read_ahead, writes };

    void forget();
    int write_out(int fd);
    bool reserve(int fd, uint32_t position);

    Holds holds_ = Holds::nothing;
    uint32_t start_ = 0;                    // file position of the first byte
    size_t size_ = 0;                       // bytes valid (read ahead) or held (writes)
    int failed_ = 0;                        // host error of a write-out not yet reported
    uint64_t reserved_end_ = 0;             // the room reserved reaches this position
    std::unique_ptr<uint8_t[]> bytes_;      // capacity bytes, made on first use
    std::optional<PendingOutput> pending_;  // made on the first held write
};

}  // namespace qbkit::platform
