// RANDOM and BINARY files, and the positions of every file: each GET and PUT
// goes to DOS at its own offset, so that reads and writes of one file mix.
#include <algorithm>
#include <span>

#include "host/file_handles.h"
#include "host/host.h"
#include "platform/dos_modes.h"

namespace qbkit::host {

namespace {

using file_handles::checked;
using file_handles::handle_request;
using platform::Regs;
namespace int21 = platform::int21;
using platform::dos_mode::seek_from_current, platform::dos_mode::seek_from_end,
    platform::dos_mode::seek_from_start;

// clang-format off
constexpr uint32_t sequential_block = 128;  // what LOC counts a sequential file in
constexpr uint32_t whole_file_bytes = uint32_t{1} << 31;  // every position a DOS file has
constexpr uint8_t  lock_function    = 0;     // AL of 5Ch
constexpr uint8_t  unlock_function  = 1;
// clang-format on

uint32_t offset_of(const Regs& r) {
    return uint32_t(r.dx) << 16 | r.ax;
}

// A position from 1 as a BASIC statement gives it; 0 stands for "the next".
void check_position(uint32_t position) {
    if (position > uint32_t(INT32_MAX)) throw BasicError{basic_error::bad_record_number};
}

// A file position that ends past the 4 GiB a DOS file pointer reaches
// would wrap round onto the start of the file and overwrite it.
void check_reach(uint64_t end) {
    if (end > UINT32_MAX) throw BasicError{basic_error::bad_record_number};
}

// LOC, LOF and SEEK give a LONG: a position it cannot hold (SEEK after the
// last byte of a file of the largest size) is Overflow, never negative.
uint32_t as_long(uint64_t position) {
    if (position > uint64_t(INT32_MAX)) throw BasicError{basic_error::overflow};
    return uint32_t(position);
}

// The offset of record `index` (from 0) of `bytes` bytes each.
uint32_t record_offset(uint64_t index, uint64_t bytes) {
    check_reach((index + 1) * bytes);
    return uint32_t(index * bytes);
}

}  // namespace

FileTable::OpenFile& FileTable::record_file(int number, FileMode mode) {
    OpenFile& f = disk_file(number);
    if (f.mode != mode) throw BasicError{basic_error::bad_file_mode};
    return f;
}

void FileTable::seek_to(const OpenFile& f, uint32_t offset) {
    Regs r = handle_request(int21::move_pointer, f.handle);
    r.set_al(seek_from_start);
    r.cx = uint16_t(offset >> 16);
    r.dx = uint16_t(offset);
    checked(host_, r);
}

uint32_t FileTable::size(OpenFile& f) {
    Regs here = handle_request(int21::move_pointer, f.handle);
    here.set_al(seek_from_current);
    const uint32_t at = offset_of(checked(host_, here));
    Regs end = handle_request(int21::move_pointer, f.handle);
    end.set_al(seek_from_end);
    const uint32_t bytes = offset_of(checked(host_, end));
    seek_to(f, at);
    return bytes;
}

uint32_t FileTable::read_at(OpenFile& f, uint32_t offset, uint16_t buffer, uint32_t bytes) {
    seek_to(f, offset);
    Regs r = handle_request(int21::read, f.handle);
    r.cx = uint16_t(bytes);
    r.dx = buffer;
    return checked(host_, r).ax;
}

void FileTable::write_at(OpenFile& f, uint32_t offset, uint16_t buffer, uint32_t bytes) {
    seek_to(f, offset);
    Regs r = handle_request(int21::write, f.handle);
    r.cx = uint16_t(bytes);
    r.dx = buffer;
    if (checked(host_, r).ax < bytes) throw BasicError{basic_error::disk_full};
}

uint32_t FileTable::position(const OpenFile& f) const {
    switch (f.mode) {
        case FileMode::input:
            return f.data_at + uint32_t(f.pos);
        case FileMode::output:
        case FileMode::append:
            return f.data_at + uint32_t(f.data.size());
        case FileMode::random:
        case FileMode::binary:
            break;
    }
    return f.next;
}

uint16_t FileTable::record_buffer(int number) {
    return record_file(number, FileMode::random).buffer;
}

uint16_t FileTable::record_length(int number) {
    return record_file(number, FileMode::random).record_length;
}

void FileTable::get_record(int number, uint32_t record) {
    OpenFile& f = record_file(number, FileMode::random);
    check_position(record);
    const uint32_t index = record ? record - 1 : f.next / f.record_length;
    const uint32_t offset = record_offset(index, f.record_length);
    const uint32_t got = read_at(f, offset, f.buffer, f.record_length);
    for (uint32_t i = got; i < f.record_length; ++i) host_.poke(uint16_t(f.buffer + i), 0);
    f.short_read = got < f.record_length;
    f.last = index + 1;
    f.next = offset + f.record_length;
}

void FileTable::put_record(int number, uint32_t record) {
    OpenFile& f = record_file(number, FileMode::random);
    check_position(record);
    const uint32_t index = record ? record - 1 : f.next / f.record_length;
    const uint32_t offset = record_offset(index, f.record_length);
    write_at(f, offset, f.buffer, f.record_length);
    f.short_read = false;
    f.last = index + 1;
    f.next = offset + f.record_length;
}

std::string FileTable::get_bytes(int number, uint32_t position, uint16_t count) {
    OpenFile& f = record_file(number, FileMode::binary);
    check_position(position);
    const uint32_t offset = position ? position - 1 : f.next;
    check_reach(uint64_t(offset) + count);
    std::string bytes;
    while (bytes.size() < count) {
        const auto chunk = uint16_t(std::min<size_t>(count - bytes.size(), transfer_bytes));
        const uint32_t got = read_at(f, offset + uint32_t(bytes.size()), transfer(), chunk);
        const size_t old = bytes.size();
        bytes.resize(old + got);
        host_.memory().read_bytes(host_.ds(), transfer_,
                                  std::span(reinterpret_cast<uint8_t*>(bytes.data() + old), got));
        if (got < chunk) break;
    }
    f.short_read = bytes.size() < count;
    f.next = offset + uint32_t(bytes.size());
    f.last = f.next;
    return bytes;
}

void FileTable::put_bytes(int number, uint32_t position, std::string_view bytes) {
    OpenFile& f = record_file(number, FileMode::binary);
    check_position(position);
    const uint32_t offset = position ? position - 1 : f.next;
    check_reach(uint64_t(offset) + bytes.size());
    for (size_t done = 0; done < bytes.size();) {
        const auto chunk = uint16_t(std::min<size_t>(bytes.size() - done, transfer_bytes));
        host_.memory().write_bytes(
            host_.ds(), transfer(),
            std::span(reinterpret_cast<const uint8_t*>(bytes.data() + done), chunk));
        write_at(f, offset + uint32_t(done), transfer_, chunk);
        done += chunk;
    }
    f.short_read = false;
    f.next = offset + uint32_t(bytes.size());
    f.last = f.next;
}

void FileTable::lock(int number, uint32_t first, uint32_t last, bool locking) {
    OpenFile& f = disk_file(number);
    uint32_t offset = 0;
    uint32_t length = whole_file_bytes;
    if (first != 0 && (f.mode == FileMode::random || f.mode == FileMode::binary)) {
        check_position(first);
        check_position(last);
        if (last < first) throw BasicError{basic_error::bad_record_number};
        const uint32_t unit = f.mode == FileMode::random ? f.record_length : 1;
        offset = record_offset(first - 1, unit);
        length = record_offset(last, unit) - offset;
    }
    Regs r = handle_request(int21::lock_region, f.handle);
    r.set_al(locking ? lock_function : unlock_function);
    r.cx = uint16_t(offset >> 16);
    r.dx = uint16_t(offset);
    r.si = uint16_t(length >> 16);
    r.di = uint16_t(length);
    checked(host_, r);
}

void FileTable::seek(int number, uint32_t position) {
    OpenFile& f = disk_file(number);
    if (position < 1) throw BasicError{basic_error::bad_record_number};
    check_position(position);
    const uint32_t offset =
        f.mode == FileMode::random ? record_offset(position - 1, f.record_length) : position - 1;
    switch (f.mode) {
        case FileMode::input:
            f.data_at = offset;
            f.data.clear();
            f.pos = 0;
            seek_to(f, offset);
            break;
        case FileMode::output:
        case FileMode::append:
            flush(f);
            f.data_at = offset;
            seek_to(f, offset);
            break;
        case FileMode::random:
        case FileMode::binary:
            f.next = offset;
            break;
    }
}

uint32_t FileTable::seek_position(int number) {
    OpenFile& f = disk_file(number);
    if (f.mode == FileMode::random) return f.next / f.record_length + 1;
    return as_long(uint64_t(position(f)) + 1);
}

uint32_t FileTable::loc(int number) {
    if (const OpenFile& f = file(number); f.basic == BasicDevice::serial)
        return uint32_t(serial_waiting(f));  // the characters that wait to be read
    OpenFile& f = disk_file(number);
    if (f.mode == FileMode::random || f.mode == FileMode::binary) return as_long(f.last);
    return position(f) / sequential_block;
}

uint32_t FileTable::lof(int number) {
    OpenFile& f = disk_file(number);
    if (f.mode == FileMode::output || f.mode == FileMode::append) flush(f);
    return as_long(size(f));
}

}  // namespace qbkit::host
