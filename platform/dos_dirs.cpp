// Make, remove and change directory, and the current directory of a drive.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/pc.h"

namespace qbkit::platform {

namespace {

constexpr uint16_t current_directory_done = 0x0100;  // what DOS leaves in AX

}  // namespace

void Dos::make_directory(Regs& r) {
    Resolved where = resolve_at(r.ds, r.dx);
    if (where.error) return fail(r, where.error);
    if (where.last.empty() || where.exists || dos_names::device_of(where.last) != Device::file)
        return fail(r, dos_error::access_denied);
    if (where.dos_path.size() > max_directory) return fail(r, dos_error::path_not_found);
    listings_.forget(where.folder.get());
    if (::mkdirat(where.folder.get(), where.host_name.c_str(), 0777) != 0)
        return fail(r, dos_error::access_denied);
}

void Dos::remove_directory(Regs& r) {
    Resolved where = resolve_at(r.ds, r.dx);
    if (where.error) return fail(r, where.error);
    if (!where.exists || where.kind != EntryKind::folder) return fail(r, dos_error::path_not_found);
    if (where.dos_path == drive(where.drive)->current) return fail(r, dos_error::current_directory);
    if (where.last.empty()) return fail(r, dos_error::access_denied);
    struct stat st {};
    const HostFd entry = open_entry(where);
    if (!entry || ::fstat(entry.get(), &st) != 0) return fail(r, dos_error::path_not_found);
    listings_.forget(where.folder.get());
    // The kernel refuses a folder that is not empty, or a link put there meanwhile.
    if (::unlinkat(where.folder.get(), where.host_name.c_str(), AT_REMOVEDIR) != 0)
        return fail(r, dos_error::access_denied);
    attributes_.forget(platform::file_id(st));
}

void Dos::change_directory(Regs& r) {
    Resolved where = resolve_at(r.ds, r.dx);
    if (where.error) return fail(r, where.error);
    if (!where.exists || where.kind != EntryKind::folder || where.dos_path.size() > max_directory)
        return fail(r, dos_error::path_not_found);
    drive(where.drive)->current = where.dos_path;
}

void Dos::current_directory(Regs& r) {
    const Drive* d = drive_of(r.dl());
    if (!d) return fail(r, dos_error::invalid_drive);
    Memory& memory = pc_.memory();
    for (size_t i = 0; i < d->current.size(); ++i)
        memory.write8(r.ds, uint16_t(r.si + i), uint8_t(d->current[i]));
    memory.write8(r.ds, uint16_t(r.si + d->current.size()), 0);
    r.ax = current_directory_done;
}

}  // namespace qbkit::platform
