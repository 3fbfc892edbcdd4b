// DOS attributes of host files and the 43h service.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/dos.h"
#include "platform/pc.h"

namespace qbkit::platform {

namespace {

constexpr mode_t write_bits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr uint8_t stored_bits = dos_attr::hidden | dos_attr::system | dos_attr::archive;
constexpr uint8_t get_attributes = 0, set_attributes = 1;
constexpr size_t xattr_text_bytes = 16;

bool no_xattr_support(int code) {
    return code == ENOTSUP || code == EOPNOTSUPP;
}

// The extended attribute and the permissions of the entry a descriptor
// holds, never of a name the host could have changed meanwhile: through the
// descriptor, or, for an O_PATH one (EBADF), through its own path, which
// names the inode it holds.
ssize_t read_tag(int entry, char* text, size_t bytes) {
    const ssize_t n = ::fgetxattr(entry, AttributeStore::xattr_name, text, bytes);
    if (n >= 0 || errno != EBADF) return n;
    return ::getxattr(descriptor_path(entry).c_str(), AttributeStore::xattr_name, text, bytes);
}

int write_tag(int entry, const char* text, size_t bytes) {
    const int result = ::fsetxattr(entry, AttributeStore::xattr_name, text, bytes, 0);
    if (result == 0 || errno != EBADF) return result;
    return ::setxattr(descriptor_path(entry).c_str(), AttributeStore::xattr_name, text, bytes, 0);
}

int change_mode(int entry, mode_t mode) {
    const int result = ::fchmod(entry, mode);
    if (result == 0 || errno != EBADF) return result;
    return ::chmod(descriptor_path(entry).c_str(), mode);
}

}  // namespace

std::optional<uint8_t> AttributeStore::stored(int entry, const struct stat& st) const {
    if (auto it = memory_.find(file_id(st)); it != memory_.end()) return it->second;
    if (!use_xattr_) return std::nullopt;
    char text[xattr_text_bytes] = {};
    const ssize_t n = read_tag(entry, text, sizeof text - 1);
    // Only the text form "0x.."; Samba's newer binary form is not read.
    if (n < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
    return uint8_t(std::strtoul(text, nullptr, 16));
}

bool AttributeStore::store(int entry, const struct stat& st, uint8_t bits) {
    const HostFileId id = file_id(st);
    if (use_xattr_) {
        char text[xattr_text_bytes];
        const int length = std::snprintf(text, sizeof text, "0x%x", bits);
        auto attempt = [&] { return write_tag(entry, text, size_t(length)); };
        int result = attempt();
        if (result != 0 && errno == EACCES && !(st.st_mode & S_IWUSR)) {
            // The owner may tag a read-only file: lift the protection for it.
            if (change_mode(entry, st.st_mode | S_IWUSR) == 0) {
                result = attempt();
                change_mode(entry, st.st_mode);
            }
        }
        if (result == 0) {
            memory_.erase(id);
            return true;
        }
        if (!no_xattr_support(errno)) return false;
    }
    memory_[id] = bits;
    return true;
}

uint8_t AttributeStore::get(int entry) const {
    struct stat st {};
    if (::fstat(entry, &st) != 0) return 0;
    const bool folder = S_ISDIR(st.st_mode);
    if (folder) {
        // A folder's read-only bit means nothing to DOS; it is only kept.
        return uint8_t(dos_attr::directory | (stored(entry, st).value_or(0) & dos_attr::settable));
    }
    uint8_t attributes = (st.st_mode & write_bits) ? 0 : dos_attr::read_only;
    attributes |= stored(entry, st).value_or(dos_attr::archive) & stored_bits;
    return attributes;
}

bool AttributeStore::set(int entry, uint8_t attributes) {
    struct stat st {};
    if (::fstat(entry, &st) != 0) return false;
    const bool folder = S_ISDIR(st.st_mode);
    const uint8_t bits = (attributes & dos_attr::settable) | (folder ? dos_attr::directory : 0);
    // The tag goes first: a file made read-only may refuse it afterwards.
    if (!store(entry, st, bits)) return false;
    if (folder) return true;  // its permissions stay the host's affair
    mode_t mode = st.st_mode & 07777;
    if (attributes & dos_attr::read_only) {
        mode &= ~write_bits;
    } else if (!(mode & write_bits)) {
        mode |= S_IWUSR;
    }
    return mode == (st.st_mode & 07777) || change_mode(entry, mode) == 0;
}

void AttributeStore::mark_changed(int entry) {
    struct stat st {};
    if (::fstat(entry, &st) != 0) return;
    auto bits = stored(entry, st);
    if (bits && !(*bits & dos_attr::archive)) store(entry, st, uint8_t(*bits | dos_attr::archive));
}

void AttributeStore::forget(HostFileId entry) {
    memory_.erase(entry);
}

void Dos::file_attributes(Regs& r) {
    if (r.al() != get_attributes && r.al() != set_attributes)
        return fail(r, dos_error::invalid_function);
    Resolved where = resolve_at(r.ds, r.dx);
    if (where.error) return fail(r, where.error);
    if (!where.exists || where.last.empty()) return fail(r, dos_error::file_not_found);
    const HostFd entry = open_entry(where);
    if (!entry) return fail(r, dos_error::file_not_found);
    if (r.al() == get_attributes) {
        r.cx = attributes_.get(entry.get());
        r.ax = r.cx;
        return;
    }
    if ((r.cx & (dos_attr::volume | dos_attr::directory)) ||
        !attributes_.set(entry.get(), uint8_t(r.cx)))
        return fail(r, dos_error::access_denied);
}

}  // namespace qbkit::platform
