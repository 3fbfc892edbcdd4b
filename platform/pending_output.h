// Output the run time holds back (a file's buffered lines not yet handed to
// DOS), kept where a signal handler may still write it out: when a program
// does not stop within the grace after a signal, the process ends on the
// spot, and what the buffers held would be lost.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>

namespace qbkit::platform {

// One holder's bytes: the host descriptor they go to, where, and the bytes
// themselves. The holder marks a change before it touches its buffer and
// shows the buffer again after, so that the handler never reads a buffer
// being moved.
class PendingOutput {
  public:
    static constexpr off_t at_end = -1;  // an appending descriptor: write, not pwrite

    PendingOutput();  // takes a free slot (none when all are taken: nothing is kept)
    ~PendingOutput();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    // Whether a slot was free: without one nothing would be written from a
    // handler, and the holder should not hold output back.
    bool kept() const { return slot_ != nullptr; }
    // The buffer is about to change.
    void changing();
    // What the buffer holds now: `size` bytes at `data`, for `fd` at `offset`.
    void held(int fd, const char* data, size_t size, off_t offset);

    // From a signal handler (async-signal-safe): writes every slot's bytes;
    // the number of slots left out because they were changing.
    static int write_all_now();

    struct Slot;  // one entry of the table, private to pending_output.cpp

  private:
    Slot* slot_ = nullptr;
};

}  // namespace qbkit::platform
