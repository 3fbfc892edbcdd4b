// What DOS's SHARE adds, kept between programs with the host's open-file
// locks (fcntl OFD locks, tied to each handle's open file, so that two
// handles of one program count as two, as under DOS): the sharing of an
// open mode, the regions of 5Ch (lock, unlock) and the reads and writes
// they keep out; and the appending handle, whose every write lands at the
// file's end however many programs append.
//
// The sharing of a handle is a set of marks, each a lock on a byte of its
// own in a region far past the largest DOS file: it reads, it writes, it
// denies reading, it denies writing, it is in compatibility mode, it is in a
// sharing mode. An opener sets its marks first and then looks for the
// others' marks that conflict, so that of two programs opening at once at
// least one sees the other. Hosts and filesystems without such locks open
// as before.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/dos.h"
#include "platform/dos_modes.h"
#include "platform/regs.h"

namespace qbkit::platform {

namespace {

using dos_mode::access_read, dos_mode::access_write;
using dos_mode::share_compatibility, dos_mode::share_deny_all, dos_mode::share_deny_read,
    dos_mode::share_deny_write;

// clang-format off
enum class Mark : uint8_t { reads, writes, denies_read, denies_write, compatibility, sharing };
constexpr off_t marks_start  = off_t{1} << 62;  // far past any DOS position
constexpr off_t mark_span    = off_t{1} << 32;  // room for every handle of every process
// Which marks a conflict with each mark is.
struct Conflict { Mark mine; Mark theirs; };
constexpr std::array<Conflict, 6> conflicts{{
    {Mark::reads,         Mark::denies_read},
    {Mark::writes,        Mark::denies_write},
    {Mark::denies_read,   Mark::reads},
    {Mark::denies_write,  Mark::writes},
    {Mark::compatibility, Mark::sharing},   // compatibility mode shares only with itself
    {Mark::sharing,       Mark::compatibility},
}};
// clang-format on

off_t mark_offset(Mark mark) {
    return marks_start + off_t(mark) * mark_span;
}

flock ofd_lock(short type, off_t start, off_t length) {
    flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return lock;
}

// A lock this handle may take: exclusive when its descriptor writes.
short own_lock_type(int fd) {
    return (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK;
}

// Whether another open file holds a lock within [start, start + length).
bool held_by_others(int fd, off_t start, off_t length, short against = F_WRLCK) {
    flock probe = ofd_lock(against, start, length);
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

bool has_mark(uint8_t access, uint8_t sharing, Mark mark) {
    switch (mark) {
        case Mark::reads:
            return access != access_write;
        case Mark::writes:
            return access != access_read;
        case Mark::denies_read:
            return sharing == share_deny_all || sharing == share_deny_read;
        case Mark::denies_write:
            return sharing == share_deny_all || sharing == share_deny_write;
        case Mark::compatibility:
            return sharing == share_compatibility;
        case Mark::sharing:
            return sharing != share_compatibility;
    }
    return false;
}

}  // namespace

uint16_t Dos::take_share_marks(const OpenFile& f) const {
    // A byte of its own in each mark's region: the process and the handle.
    const off_t own = off_t(::getpid()) * handle_count + f.handle;
    const short type = own_lock_type(f.fd);
    for (int m = 0; m <= int(Mark::sharing); ++m) {
        const auto mark = Mark(m);
        if (!has_mark(f.access, f.sharing, mark)) continue;
        flock lock = ofd_lock(type, mark_offset(mark) + own, 1);
        if (::fcntl(f.fd, F_OFD_SETLK, &lock) != 0) return 0;  // no such locks here
    }
    for (const Conflict& c : conflicts) {
        if (has_mark(f.access, f.sharing, c.mine) &&
            held_by_others(f.fd, mark_offset(c.theirs), mark_span))
            return dos_error::sharing_violation;  // the descriptor's close drops the marks
    }
    return 0;
}

bool Dos::locked_by_others(const OpenFile& f, uint32_t count, bool writing) const {
    // Others' locks keep reads out only when taken exclusive, writes always.
    return count != 0 &&
           held_by_others(f.fd, off_t(f.position), off_t(count), writing ? F_WRLCK : F_RDLCK);
}

// 5Ch: AL 0 locks, 1 unlocks the CX:DX offset and SI:DI length of the
// handle's file. A region overlapping another program's or handle's is a
// lock violation; an unlock names exactly a region the handle locked.
void Dos::lock_region(Regs& r) {
    OpenFile* f = file(r.bx);
    if (!f) return fail(r, dos_error::invalid_handle);
    if (r.al() > 1) return fail(r, dos_error::invalid_function);
    if (f->device != Device::file) return;                       // a device has nothing to lock
    if (uint16_t failure = settle(*f)) return fail(r, failure);  // others see what was written
    const Region region{uint32_t(r.cx) << 16 | r.dx, uint32_t(r.si) << 16 | r.di};
    const auto mine = std::find(f->locks.begin(), f->locks.end(), region);
    if (r.al() == 1) {
        if (mine == f->locks.end()) return fail(r, dos_error::lock_violation);
        flock unlock = ofd_lock(F_UNLCK, off_t(region.offset), off_t(region.length));
        ::fcntl(f->fd, F_OFD_SETLK, &unlock);
        f->locks.erase(mine);
        return;
    }
    const bool overlaps_own = std::any_of(f->locks.begin(), f->locks.end(), [&](const Region& l) {
        return region.offset < l.offset + uint64_t(l.length) &&
               l.offset < region.offset + uint64_t(region.length);
    });
    if (region.length == 0 || overlaps_own) return fail(r, dos_error::lock_violation);
    flock lock = ofd_lock(own_lock_type(f->fd), off_t(region.offset), off_t(region.length));
    if (::fcntl(f->fd, F_OFD_SETLK, &lock) != 0)
        return fail(r, errno == EAGAIN || errno == EACCES ? dos_error::lock_violation
                                                          : dos_error::access_denied);
    f->locks.push_back(region);
}

int Dos::host_descriptor(uint16_t handle) const {
    const OpenFile* f = handle < handles_.size() ? handles_[handle].get() : nullptr;
    return f && f->device == Device::file ? f->fd : -1;
}

bool Dos::append_only(uint16_t handle) {
    OpenFile* f = file(handle);
    if (!f || f->device != Device::file) return false;
    // Held writes land where they were made; a failure stays the next call's.
    settle_others(*f);
    f->buffer.settle(f->fd);
    const int flags = ::fcntl(f->fd, F_GETFL);
    if (flags < 0 || ::fcntl(f->fd, F_SETFL, flags | O_APPEND) != 0) return false;
    f->append = true;
    return true;
}

}  // namespace qbkit::platform
