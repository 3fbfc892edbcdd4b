// BSAVE and BLOAD: memory images in files, through DOS handles. The name
// goes to DOS from the data segment, the bytes straight from and to the
// memory they belong to. Also a whole file read for CHAIN and RUN.
#include "host/file_handles.h"
#include "host/files.h"
#include "host/host.h"
#include "platform/dos.h"
#include "platform/dos_modes.h"

namespace qbkit::host {

namespace {

using file_handles::checked;
using file_handles::handle_request;
using platform::Regs;
namespace int21 = platform::int21;

// clang-format off
constexpr uint8_t  image_mark   = 0xFD;  // the first byte of a BSAVE file
constexpr uint16_t header_bytes = 7;     // mark, segment, offset, length
constexpr uint16_t chunk_bytes  = 512;   // what a whole file is read by
// clang-format on

// A DOS handle for the length of one statement.
class Handle {
  public:
    Handle(Host& host, std::string_view name, uint8_t function) : host_(host) {
        if (!file_handles::valid_dos_name(name)) throw BasicError{basic_error::bad_file_name};
        const DosName dos_name(host, name);
        Regs r;
        r.ax = uint16_t(function << 8 |
                        (function == int21::open ? platform::dos_mode::access_read : 0));
        r.dx = dos_name.offset();
        handle_ = checked(host, r).ax;
    }
    ~Handle() { dos_call(host_, handle_request(int21::close, handle_)); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // Reads or writes `count` bytes at `segment`:`offset`; the bytes moved.
    uint16_t transfer(uint8_t function, uint16_t segment, uint16_t offset, uint16_t count) {
        Regs r = handle_request(function, handle_);
        r.cx = count;
        r.dx = offset;
        r.ds = segment;
        host_.pc().interrupt(int21::vector, r);
        if (r.cf) throw BasicError{file_handles::basic_error_for(r.ax)};
        return r.ax;
    }

  private:
    Host& host_;
    uint16_t handle_ = 0;
};

}  // namespace

void bsave(Host& host, std::string_view name, uint16_t segment, uint16_t offset, uint16_t length) {
    Handle file(host, name, int21::create);
    Scratch header(host, header_bytes);
    host.poke(header.offset(), image_mark);
    for (const auto& [at, word] : {std::pair{1, segment}, {3, offset}, {5, length}})
        host.poke_int(uint16_t(header.offset() + at), int16_t(word));
    if (file.transfer(int21::write, host.ds(), header.offset(), header_bytes) < header_bytes ||
        file.transfer(int21::write, segment, offset, length) < length)
        throw BasicError{basic_error::disk_full};
}

void bload(Host& host, std::string_view name, uint16_t segment, std::optional<uint16_t> offset) {
    Handle file(host, name, int21::open);
    Scratch header(host, header_bytes);
    if (file.transfer(int21::read, host.ds(), header.offset(), header_bytes) < header_bytes ||
        host.peek(header.offset()) != image_mark)
        throw BasicError{basic_error::bad_file_mode};
    const auto saved_offset = uint16_t(host.peek_int(uint16_t(header.offset() + 3)));
    const auto length = uint16_t(host.peek_int(uint16_t(header.offset() + 5)));
    file.transfer(int21::read, segment, offset.value_or(saved_offset), length);
}

std::string read_whole_file(Host& host, std::string_view name) {
    // A device is no file to read whole: CON would wait for the keyboard.
    const size_t last = name.find_last_of("\\/:");
    if (platform::dos_names::device_of(name.substr(last == name.npos ? 0 : last + 1)) !=
        platform::dos_names::Device::file)
        throw BasicError{basic_error::bad_file_name};
    Handle file(host, name, int21::open);
    Scratch chunk(host, chunk_bytes);
    std::string bytes;
    for (;;) {
        const uint16_t got = file.transfer(int21::read, host.ds(), chunk.offset(), chunk_bytes);
        for (uint16_t i = 0; i < got; ++i) bytes += char(host.peek(uint16_t(chunk.offset() + i)));
        if (got < chunk_bytes) return bytes;
    }
}

}  // namespace qbkit::host
