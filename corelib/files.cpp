// File handles, copying and existence: DOS handles kept by the program in
// integers, bytes moved between a file and a buffer in the program's data,
// the file pointer set by record or to the end, a whole-file copy that keeps
// the date and time, and whether a file can be opened.
#include <optional>

#include "corelib/corelib.h"
#include "corelib/data.h"
#include "corelib/dos_services.h"
#include "host/in_place.h"
#include "platform/dos.h"
#include "platform/pc.h"

namespace qbkit::corelib {

namespace {

// clang-format off
constexpr uint16_t access_mask   = 3;  // 0 read, 1 write, 2 read and write
constexpr uint16_t sharing_mask  = 7;  // 0 compatibility ... 4 deny none
constexpr int      sharing_shift = 4;
constexpr int      high_word     = 16;
constexpr uint16_t normal_attributes = 0;
// clang-format on

// Outputs of FOPEN and FCREATE: the handle and 0, or 0 and the DOS error.
void put_handle(host::Frame& frame, int handle, const platform::Regs& r) {
    frame.set_int(handle, r.cf ? int16_t(0) : int16_t(r.ax));
    frame.set_int(handle + 1, int16_t(dos::error_of(r)));
}

// FREAD and FWRITE: DOS read or write of count bytes at the buffer's offset.
void transfer(host::Frame& frame, uint8_t function) {
    platform::Regs r;
    r.bx = uint16_t(frame.get_int(0));
    r.dx = uint16_t(frame.get_int(1));
    r.cx = uint16_t(frame.get_int(2));
    r = dos::call(frame, function, r);
    if (r.cf) {
        frame.set_int(3, 0);
        frame.set_int(4, int16_t(r.ax));
        return;
    }
    frame.set_int(3, int16_t(r.ax));
    frame.set_int(4, r.ax == r.cx ? int16_t(0) : host::failed);
}

// One read or write of `count` bytes through the copy buffer: the number
// moved, or nothing when DOS failed.
std::optional<uint16_t> copy_step(host::Frame& frame, uint8_t function, uint16_t handle,
                                  uint16_t count) {
    platform::Regs r;
    r.bx = handle;
    r.cx = count;
    r.dx = frame.data(data::copy_buffer);
    r = dos::call(frame, function, r);
    if (r.cf) return std::nullopt;
    return r.ax;
}

enum class Copied : uint8_t { whole, read_failed, write_short };

// The copy loop: up to a buffer full at a time, each written whole; a read
// shorter than the buffer was the last.
Copied copy_contents(host::Frame& frame, uint16_t source, uint16_t destination) {
    const uint16_t buffer_bytes = data::copy_buffer.bytes;
    for (;;) {
        // A long copy stays stoppable: a signal ends the program in order.
        frame.pc().frontend().busy();
        const auto got = copy_step(frame, dos::function::read, source, buffer_bytes);
        if (!got) return Copied::read_failed;
        if (*got == 0) return Copied::whole;
        const auto put = copy_step(frame, dos::function::write, destination, *got);
        if (!put || *put != *got) return Copied::write_short;
        if (*got < buffer_bytes) return Copied::whole;
    }
}

void keep_stamp(host::Frame& frame, const dos::Stamp& stamp) {
    frame.memory().write16(frame.ds(), frame.data(data::copy_time), stamp.time);
    frame.memory().write16(frame.ds(), frame.data(data::copy_date), stamp.date);
}

// Sets the destination's date and time to the pair kept from the source.
void stamp_kept(host::Frame& frame, uint16_t handle) {
    platform::Regs r;
    r.set_al(dos::set);
    r.bx = handle;
    r.cx = frame.memory().read16(frame.ds(), frame.data(data::copy_time));
    r.dx = frame.memory().read16(frame.ds(), frame.data(data::copy_date));
    dos::call(frame, dos::function::file_date_time, r);
}

// Whether the two names lead to one file, so that creating the destination
// would cut the source.
bool same_file(host::Frame& frame) {
    const auto source = dos::name_of(frame, 0), destination = dos::name_of(frame, 1);
    return source && destination && frame.pc().dos().same_file(*source, *destination);
}

// Creates (or cuts) the destination with normal attributes, unless it is
// the source itself: its handle, or nothing.
std::optional<uint16_t> create_destination(host::Frame& frame) {
    if (same_file(frame)) return std::nullopt;
    platform::Regs r;
    r.cx = normal_attributes;
    r = dos::call_with_name(frame, dos::function::create, 1, r);
    if (r.cf) return std::nullopt;
    return r.ax;
}

void move_pointer(host::Frame& frame, uint8_t origin, uint32_t distance) {
    platform::Regs r;
    r.set_al(origin);
    r.bx = uint16_t(frame.get_int(0));
    r.cx = uint16_t(distance >> high_word);
    r.dx = uint16_t(distance);
    dos::call(frame, dos::function::move_pointer, r);
}

}  // namespace

// FOPEN (name$, access%, sharing%, handle%, error%)
void FOPEN(host::Frame& frame) {
    platform::Regs r;
    r.set_al(uint8_t((uint16_t(frame.get_int(2)) & sharing_mask) << sharing_shift |
                     (uint16_t(frame.get_int(1)) & access_mask)));
    put_handle(frame, 3, dos::call_with_name(frame, dos::function::open, 0, r));
}

// FCREATE (name$, attributes%, handle%, error%): an existing file is cut to 0.
void FCREATE(host::Frame& frame) {
    platform::Regs r;
    r.cx = uint16_t(frame.get_int(1));
    put_handle(frame, 2, dos::call_with_name(frame, dos::function::create, 0, r));
}

// FCLOSE (handle%)
void FCLOSE(host::Frame& frame) {
    dos::close(frame, uint16_t(frame.get_int(0)));
}

// FREAD (handle%, buffer%, count%, done%, status%): status -1 for a short read.
void FREAD(host::Frame& frame) {
    transfer(frame, dos::function::read);
}

// FWRITE (handle%, buffer%, count%, done%, status%): status -1 for a short write.
void FWRITE(host::Frame& frame) {
    transfer(frame, dos::function::write);
}

// FSETREC (handle%, length%, record%): record 1 starts the file; the offset
// is the unsigned 32-bit product, beyond the reach of one integer.
void FSETREC(host::Frame& frame) {
    const uint32_t record_index = uint16_t(frame.get_int(2) - 1);
    move_pointer(frame, dos::from_start, record_index * uint16_t(frame.get_int(1)));
}

// FSETEND (handle%): the next FWRITE appends.
void FSETEND(host::Frame& frame) {
    move_pointer(frame, dos::from_end, 0);
}

// COPYFILE (source$, destination$, result%): 0; the DOS error when the
// source does not open; -1 when the destination cannot be created or is
// the source itself under any name (nothing is touched then), or takes
// fewer bytes than were read (the part written stays). A read that fails
// is -1 too, and the part-copy it would leave behind is removed.
void COPYFILE(host::Frame& frame) {
    const dos::Opened source = dos::open(frame, 0, dos::open_read);
    if (!source) {
        frame.set_int(2, int16_t(source.error));
        return;
    }
    keep_stamp(frame, dos::file_stamp(frame, source.handle));
    const auto destination = create_destination(frame);
    if (!destination) {
        dos::close(frame, source.handle);
        frame.set_int(2, host::failed);
        return;
    }
    const Copied copied = copy_contents(frame, source.handle, *destination);
    dos::close(frame, source.handle);
    if (copied == Copied::whole) stamp_kept(frame, *destination);
    dos::close(frame, *destination);
    if (copied == Copied::read_failed) dos::call_with_name(frame, dos::function::remove, 1);
    frame.set_int(2, copied == Copied::whole ? int16_t(0) : host::failed);
}

// EXIST (name$, flag%): a file that opens for reading; directories, locked
// files and files without read permission count as absent.
void EXIST(host::Frame& frame) {
    const dos::Opened file = dos::open(frame, 0, dos::open_read);
    if (file) dos::close(frame, file.handle);
    frame.set_int(1, dos::truth(bool(file)));
}

}  // namespace qbkit::corelib
