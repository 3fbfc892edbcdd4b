// The files of the run time, over DOS handles: OPEN in every mode and CLOSE;
// sequential PRINT #, LINE INPUT #, INPUT #, INPUT$; RANDOM records with
// their buffer for FIELD, GET and PUT; BINARY bytes; SEEK, LOC, LOF, EOF.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host_folder.h"

namespace qbkit::platform {
class SerialLine;
}

namespace qbkit::host {

class Host;

enum class FileMode : uint8_t { input, output, append, random, binary };

// OPEN's ACCESS and lock clauses; `any` and `none` when the OPEN has none.
enum class FileAccess : uint8_t { any, read, write, read_write };
enum class FileLock : uint8_t { none, shared, lock_read, lock_write, lock_read_write };

struct OpenOptions {
    uint16_t record_length = 0;  // LEN =: RANDOM records; 0 for the 128 bytes QuickBASIC takes
    FileAccess access = FileAccess::any;
    FileLock lock = FileLock::none;
};

// Errors are BasicError: 52 for a number outside 1-255 or not open, 55
// when it is open already, 54 for the wrong mode, 64 for a name DOS
// cannot take, 63 for a record number below 1, DOS failures as 53, 76,
// 75, 70, 67, 61, 57.
class FileTable {
  public:
    static constexpr int max_files = 255;
    static constexpr uint16_t transfer_bytes = 8192;  // one DOS read or write at most
    explicit FileTable(Host& host);
    ~FileTable();  // closes whatever is still open
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;

    static constexpr uint16_t default_record_length = 128;
    static constexpr uint16_t max_record_length = 32767;

    // APPEND creates a missing file and writes over a final Ctrl+Z; RANDOM
    // and BINARY create a missing file and, without ACCESS, open it for
    // reading and writing, else for what DOS allows. The devices of BASIC:
    // SCRN: and CONS: print on the screen; KYBD: reads keys without showing
    // them; LPT1: to LPT3: print on the printer; COMn:speed,parity,data,stop
    // with its options sets up the serial port and sends what is printed,
    // a line ending in a CR (CR LF with the LF option). Nothing is ever
    // received on a serial port: EOF is true, LOC 0, and reading is Device
    // timeout (24). A device the PC lacks is Device unavailable (68), a
    // mode the device does not take Bad file mode, COM options it does not
    // know Bad file name (64).
    void open(int number, std::string_view name, FileMode mode, const OpenOptions& options = {});
    FileMode mode(int number);
    void close(int number);  // a number that is not open is left alone, as CLOSE does
    void close_all();
    // close_all() as the program ends, its errors untold: nobody is left to
    // hear of them.
    void close_all_at_end();
    void print(int number, std::string_view text);       // no line end added
    void print_line(int number, std::string_view text);  // text + CR LF
    // CR LF, LF or CR ends a line; a final line without one is returned
    // whole; Ctrl+Z ends the file; BasicError 62 at the end.
    std::string line_input(int number);
    // The same into `line`, whose storage is reused, for reading a file
    // line by line; `line` is left alone at the end of the file.
    void line_input(int number, std::string& line);
    // INPUT #: the next item as text: a quoted string without its quotes,
    // else what stands before a comma or a line end (for a number, also
    // before a blank), blanks around it left out; the comma or line end after
    // it is taken too. BasicError 62 at the end of the file.
    std::string input_item(int number, bool number_item);
    // INPUT$(n, #): the next `count` bytes as they are, of an INPUT or BINARY
    // file; BasicError 62 when fewer are left.
    std::string input_bytes(int number, uint16_t count);
    // INPUT: whether a further read meets the end; RANDOM and BINARY: whether
    // the last GET came short of its bytes.
    bool eof(int number);
    int freefile() const;  // the lowest free number; BasicError 67 when none is
    bool is_open(int number) const;
    // Characters written since the last line end: where PRINT #'s zones and
    // TAB count from (0 = at the start of a line).
    int column(int number);
    // Writes what is buffered for every output file to DOS.
    void flush_all();

    // --- line widths (WIDTH): 1 to 255, 255 for lines of any length;
    // another width is Illegal function call (5). A line as long as the
    // width is ended (CR LF, a serial port's line end) before the next
    // character that shows, as PRINT # and LPRINT write it.
    static constexpr int unlimited_width = 255;
    static constexpr int printer_width = 80;  // LPRINT's and LPTn:'s until WIDTH says otherwise
    // WIDTH #n, w: at once, for what the file is written from now on; on a
    // SCRN: file, the screen's width (WIDTH w).
    void set_width(int number, int width);
    // WIDTH "device", w: the width of the files opened on LPT1:-LPT3: or
    // COM1:-COM4: from now on (files open on it keep theirs); "SCRN:" sets
    // the screen's width at once. Another name is Bad file name (64).
    void set_device_width(std::string_view device, int width);
    // WIDTH LPRINT w: LPRINT's lines from now on.
    void set_lprint_width(int width);

    // --- RANDOM and BINARY
    // RANDOM: the record buffer in the data segment that FIELD lays out and
    // GET and PUT without a variable fill and write; its length is LEN.
    uint16_t record_buffer(int number);
    uint16_t record_length(int number);
    // RANDOM: record `record` (from 1; 0 for the one after the last taken)
    // into the buffer, zeros past the end of the file; from the buffer.
    void get_record(int number, uint32_t record);
    void put_record(int number, uint32_t record);
    // BINARY: `count` bytes from byte `position` (from 1; 0 for the current
    // one), fewer at the end of the file; bytes written there.
    std::string get_bytes(int number, uint32_t position, uint16_t count);
    void put_bytes(int number, uint32_t position, std::string_view bytes);
    // SEEK #n, position: the record (RANDOM) or byte (else) the next read
    // or write takes, from 1; SEEK(n) gives it.
    void seek(int number, uint32_t position);
    uint32_t seek_position(int number);
    // LOC: the last record read or written (RANDOM), the last byte's
    // position (BINARY), the position over 128 (sequential files).
    uint32_t loc(int number);
    uint32_t lof(int number);  // the length of the file in bytes
    // LOCK and UNLOCK: records (RANDOM) or bytes (BINARY) `first` to `last`,
    // from 1, kept from other programs and the program's other numbers of
    // the file; first = 0 for the whole file, which a sequential file always
    // locks. An UNLOCK names what a LOCK locked. Permission denied (70) for a
    // region another has locked or for an UNLOCK of nothing locked.
    void lock(int number, uint32_t first, uint32_t last, bool locking);
    // The three give a LONG: a figure past 2147483647 is Overflow (6).

    // --- LPRINT: the first printer, through DOS, opened on first use and
    // written through at once; BasicError 68 when the PC has no printer.
    void lprint(std::string_view text);
    void lprint_line_end();
    int lprint_column();  // as column()

  private:
    struct OpenFile;
    std::optional<platform::HostFileId> host_file_of(std::string_view name) const;
    bool open_elsewhere_conflicts(const std::optional<platform::HostFileId>& host_file,
                                  FileMode mode) const;
    OpenFile& file(int number);
    OpenFile& output_file(int number);
    OpenFile& input_file(int number);
    OpenFile& disk_file(int number);                   // no device of BASIC, else 54
    OpenFile& record_file(int number, FileMode mode);  // RANDOM or BINARY, else 54
    OpenFile& printer();
    // --- BASIC's devices (device_files.cpp)
    bool open_device(int number, std::string_view name, FileMode mode);  // false: no such name
    void device_write(OpenFile& f);
    void check_serial_line(uint16_t base);
    // The far end of the modelled serial port at `base`, or nullptr.
    platform::SerialLine* serial_line_at(uint16_t base);
    // The next byte the serial port at `base` receives, waiting for it.
    uint8_t received_byte(uint16_t base);
    // The bytes a serial port's file has received and not yet read.
    size_t serial_waiting(const OpenFile& f);
    bool device_read(OpenFile& f);
    void device_close(OpenFile& f);
    void close_file(OpenFile& f);
    void end_line(OpenFile& f);
    bool refill(OpenFile& f);
    bool at_end(OpenFile& f);  // EOF of an input file
    int peek_byte(OpenFile& f);
    void take_line_feed(OpenFile& f);  // the next input byte, -1 at the end
    uint16_t open_handle(std::string_view name, FileMode mode, const OpenOptions& options);
    void append_at_end(OpenFile& f);
    uint32_t position(const OpenFile& f) const;  // of the next byte, from 0
    void seek_to(const OpenFile& f, uint32_t offset);
    uint32_t size(OpenFile& f);
    // DOS reads and writes of `bytes` at `buffer` in the data segment, in
    // transfer-sized steps; the bytes read.
    uint32_t read_at(OpenFile& f, uint32_t offset, uint16_t buffer, uint32_t bytes);
    void write_at(OpenFile& f, uint32_t offset, uint16_t buffer, uint32_t bytes);
    // Writes the buffered output to DOS a transfer block at a time: all of
    // it when `whole`, else only whole blocks (the rest waits for more).
    void flush(OpenFile& f, bool whole = true);
    uint16_t next_chunk(const OpenFile& f, size_t from) const;
    void write_out(OpenFile& f, std::string_view text);
    void append_in_width(OpenFile& f, std::string_view text);  // the lines kept to f.width
    static int checked_width(int width);                       // as OpenFile::width holds it
    void hold(OpenFile& f);
    uint16_t transfer();  // the offset of the transfer buffer, allocated on first use
    void release_transfer_when_idle();

    Host& host_;
    std::array<std::unique_ptr<OpenFile>, max_files + 1> files_;
    std::unique_ptr<OpenFile> printer_;
    int lprint_width_ = printer_width;
    // What WIDTH "LPTn:" and "COMn:" set for the files opened on them later:
    // 0 for no width; a serial port has none unless asked.
    std::array<int, 3> printer_widths_{printer_width, printer_width, printer_width};
    std::array<int, 4> serial_widths_{};
    uint16_t transfer_ = 0;
};

// BSAVE and BLOAD: `length` bytes of memory from `segment`:`offset` in a
// file behind QuickBASIC's seven-byte header (FDh, the segment, the offset
// and the length, words low byte first), and back into `segment` at
// `offset`, or without one at the offset the file gives. BLOAD of a file
// without the header is Bad file mode (54); errors of the names and DOS as
// for OPEN.
void bsave(Host& host, std::string_view name, uint16_t segment, uint16_t offset, uint16_t length);
void bload(Host& host, std::string_view name, uint16_t segment, std::optional<uint16_t> offset);
// The bytes of the file `name` through DOS, whole, as CHAIN and RUN read a
// program or an include file; errors of the names and DOS as for OPEN, a
// device (CON, NUL, ...) Bad file name.
std::string read_whole_file(Host& host, std::string_view name);

}  // namespace qbkit::host
