// The slots of held-back output: a fixed table, so that a signal handler
// finds them without allocating or locking.
#include "platform/pending_output.h"

#include <unistd.h>

#include <array>
#include <cerrno>

namespace qbkit::platform {

namespace {

// clang-format off
enum : int { slot_free = 0, slot_taken = 1, slot_changing = 2 };
constexpr size_t slot_count = 288;  // every BASIC file number, LPRINT and room to spare
// clang-format on

// Writes `size` bytes whole, as far as the descriptor takes them.
void write_whole(int fd, const char* data, size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = offset == PendingOutput::at_end ? ::write(fd, data, size)
                                                          : ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= size_t(n);
        if (offset != PendingOutput::at_end) offset += n;
    }
}

}  // namespace

struct PendingOutput::Slot {
    std::atomic<int> state{slot_free};
    int fd = -1;
    const char* data = nullptr;
    size_t size = 0;
    off_t offset = 0;
};

namespace {
// Constant-initialised: a handler that comes before any holder finds it ready.
constinit std::array<PendingOutput::Slot, slot_count> table{};
std::array<PendingOutput::Slot, slot_count>& slots() {
    return table;
}
}  // namespace

PendingOutput::PendingOutput() {
    for (Slot& s : slots()) {
        int expected = slot_free;
        if (s.state.compare_exchange_strong(expected, slot_changing)) {
            s.fd = -1;
            s.size = 0;
            s.state.store(slot_taken, std::memory_order_release);
            slot_ = &s;
            return;
        }
    }
}

PendingOutput::~PendingOutput() {
    if (slot_) slot_->state.store(slot_free, std::memory_order_release);
}

void PendingOutput::changing() {
    if (slot_) slot_->state.store(slot_changing, std::memory_order_release);
}

void PendingOutput::held(int fd, const char* data, size_t size, off_t offset) {
    if (!slot_) return;
    slot_->state.store(slot_changing, std::memory_order_release);
    slot_->fd = fd;
    slot_->data = data;
    slot_->size = size;
    slot_->offset = offset;
    slot_->state.store(slot_taken, std::memory_order_release);
}

int PendingOutput::write_all_now() {
    int left_out = 0;
    for (Slot& s : slots()) {
        const int state = s.state.load(std::memory_order_acquire);
        if (state == slot_changing) ++left_out;
        if (state != slot_taken || s.fd < 0 || s.size == 0) continue;
        write_whole(s.fd, s.data, s.size, s.offset);
        s.size = 0;  // written once
    }
    return left_out;
}

}  // namespace qbkit::platform
