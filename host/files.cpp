// Sequential files over DOS handles. Reads and writes go through one
// transfer buffer in the data segment, a block at a time, so that a program
// reading a long file line by line does not make a DOS call per character.
#include "host/files.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <span>

#include "host/console.h"
#include "host/file_handles.h"
#include "host/host.h"
#include "host/runtime.h"
#include "host/text.h"
#include "platform/dos_modes.h"

namespace qbkit::host {

namespace {

using file_handles::checked;
using file_handles::handle_request;
using platform::Regs;
namespace int21 = platform::int21;

using ascii::ctrl_z;
constexpr std::string_view printer_name = "PRN";

using platform::dos_mode::access_read, platform::dos_mode::access_read_write,
    platform::dos_mode::access_write;

bool writes_text(FileMode mode) {
    return mode == FileMode::output || mode == FileMode::append;
}

bool is_line_break(char c) {
    return c == '\r' || c == '\n';
}

// Where LINE INPUT # stops: CR, LF and Ctrl+Z. A table, as it is asked of
// every character read.
constexpr std::array<bool, 256> stops_line_input = [] {
    std::array<bool, 256> table{};
    table['\r'] = table['\n'] = table[ctrl_z] = true;
    return table;
}();

void check_number(int number) {
    if (number < 1 || number > FileTable::max_files) {
        throw BasicError{basic_error::bad_file_name_or_number};
    }
}

}  // namespace

namespace file_handles {

int basic_error_for(uint16_t dos_code) {
    namespace de = platform::dos_error;
    namespace be = basic_error;
    switch (dos_code) {
        case de::file_not_found:
            return be::file_not_found;
        case de::path_not_found:
            return be::path_not_found;
        case de::too_many_open:
            return be::too_many_files;
        case de::access_denied:
            return be::path_file_access_error;
        case de::invalid_handle:
            return be::bad_file_name_or_number;
        case de::invalid_access:
            return be::path_file_access_error;
        case de::invalid_drive:
            return be::device_unavailable;
        case de::sharing_violation:
        case de::lock_violation:
            return be::permission_denied;
        case de::write_fault:
            return be::device_fault;
        case de::file_exists:
            return be::file_already_exists;
        default:
            return be::device_io_error;
    }
}

}  // namespace file_handles

FileTable::FileTable(Host& host) : host_(host) {}

FileTable::~FileTable() {
    close_all_at_end();
}

uint16_t FileTable::transfer() {
    if (transfer_ == 0) transfer_ = host_.allocate(transfer_bytes);
    return transfer_;
}

void FileTable::release_transfer_when_idle() {
    if (transfer_ == 0 || printer_) return;
    if (std::any_of(files_.begin(), files_.end(), [](const auto& f) { return f != nullptr; }))
        return;
    host_.release(transfer_, transfer_bytes);
    transfer_ = 0;
}

// Which host file an existing DOS name is, under whatever name or drive.
std::optional<platform::HostFileId> FileTable::host_file_of(std::string_view name) const {
    if (platform::dos_names::device_of(name) != platform::dos_names::Device::file) return {};
    return host_.pc().dos().file_id(name);
}

// A file open for OUTPUT or APPEND is opened under no other number, and
// none is opened for OUTPUT or APPEND while it is open under one: two
// buffers would write over each other's lines. INPUT, RANDOM and BINARY go
// together, as in QuickBASIC.
bool FileTable::open_elsewhere_conflicts(const std::optional<platform::HostFileId>& host_file,
                                         FileMode mode) const {
    if (!host_file) return false;
    return std::any_of(files_.begin(), files_.end(), [&](const auto& f) {
        return f && f->host_file == host_file && (writes_text(mode) || writes_text(f->mode));
    });
}

// The DOS access and sharing of an OPEN, and the handle DOS gives.
uint16_t FileTable::open_handle(std::string_view name, FileMode mode, const OpenOptions& options) {
    // clang-format off
    using namespace platform::dos_mode;
    static constexpr uint8_t sharing[] = {
        open_mode(0, share_compatibility),  // no lock clause
        open_mode(0, share_deny_none),      // SHARED
        open_mode(0, share_deny_read),      // LOCK READ
        open_mode(0, share_deny_write),     // LOCK WRITE
        open_mode(0, share_deny_all),       // LOCK READ WRITE
    };
    static constexpr uint8_t access_of[] = {access_read_write, access_read, access_write,
                                            access_read_write};
    // clang-format on
    const DosName dos_name(host_, name);
    const auto open_for = [&](uint8_t access) {
        Regs r;
        r.ax = uint16_t(int21::open << 8 | sharing[size_t(options.lock)] | access);
        r.dx = dos_name.offset();
        return dos_call(host_, r);
    };
    const auto create = [&] {
        Regs r;
        r.set_ah(int21::create);
        r.dx = dos_name.offset();
        return dos_call(host_, r);
    };
    Regs opened;
    switch (mode) {
        case FileMode::input:
            opened = open_for(access_read);
            break;
        case FileMode::output:
            opened = create();
            break;
        case FileMode::append:
        case FileMode::random:
        case FileMode::binary: {
            const bool record = mode != FileMode::append;
            opened = open_for(record ? access_of[size_t(options.access)] : access_read_write);
            // Without ACCESS a file DOS does not let us write is read.
            if (record && options.access == FileAccess::any && opened.cf &&
                opened.ax == platform::dos_error::access_denied)
                opened = open_for(access_read);
            if (opened.cf && opened.ax == platform::dos_error::file_not_found &&
                options.access != FileAccess::read)
                opened = create();
            break;
        }
    }
    if (opened.cf) throw BasicError{file_handles::basic_error_for(opened.ax)};
    return opened.ax;
}

void FileTable::open(int number, std::string_view name, FileMode mode, const OpenOptions& options) {
    check_number(number);
    if (files_[size_t(number)]) throw BasicError{basic_error::file_already_open};
    if (open_device(number, name, mode)) return;
    if (!file_handles::valid_dos_name(name)) throw BasicError{basic_error::bad_file_name};
    const uint16_t record_length =
        options.record_length ? options.record_length : default_record_length;
    if (record_length > max_record_length) throw BasicError{basic_error::bad_record_length};
    if (open_elsewhere_conflicts(host_file_of(name), mode))
        throw BasicError{basic_error::file_already_open};
    auto f = std::make_unique<OpenFile>();
    f->handle = open_handle(name, mode, options);
    f->mode = mode;
    f->host_file = host_file_of(name);  // a file OPEN made exists only now
    f->device = platform::dos_names::device_of(name) != platform::dos_names::Device::file;
    OpenFile& opened = *f;
    files_[size_t(number)] = std::move(f);
    try {
        if (mode == FileMode::random) {
            opened.record_length = record_length;
            opened.buffer = host_.allocate(record_length);
        }
        if (mode == FileMode::append) append_at_end(opened);
        if (writes_text(mode)) opened.host_fd = host_.pc().dos().host_descriptor(opened.handle);
    } catch (const BasicError&) {
        close(number);
        throw;
    }
}

// APPEND writes at the end of the file, after a final Ctrl+Z, which marks
// the end of a DOS text file, is cut away. Every write lands at the end as
// it is then, so that programs appending to one file at the same time add
// their lines after one another's instead of over them.
void FileTable::append_at_end(OpenFile& f) {
    uint32_t end = size(f);
    if (end != 0 && read_at(f, end - 1, transfer(), 1) == 1 && host_.peek(transfer_) == ctrl_z) {
        --end;
        seek_to(f, end);
        Regs cut = handle_request(int21::write, f.handle);  // a write of nothing cuts there
        checked(host_, cut);
    }
    f.data_at = end;
    seek_to(f, end);
    f.appending = host_.pc().dos().append_only(f.handle);
}

FileMode FileTable::mode(int number) {
    return file(number).mode;
}

FileTable::OpenFile& FileTable::file(int number) {
    check_number(number);
    if (!files_[size_t(number)]) throw BasicError{basic_error::bad_file_name_or_number};
    return *files_[size_t(number)];
}

// A serial port, opened FOR RANDOM as a rule, takes text both ways.
FileTable::OpenFile& FileTable::output_file(int number) {
    OpenFile& f = file(number);
    if (!writes_text(f.mode) && f.basic != BasicDevice::serial)
        throw BasicError{basic_error::bad_file_mode};
    return f;
}

FileTable::OpenFile& FileTable::input_file(int number) {
    OpenFile& f = file(number);
    if (f.mode != FileMode::input && f.basic != BasicDevice::serial)
        throw BasicError{basic_error::bad_file_mode};
    return f;
}

FileTable::OpenFile& FileTable::disk_file(int number) {
    OpenFile& f = file(number);
    if (f.basic != BasicDevice::none) throw BasicError{basic_error::bad_file_mode};
    return f;
}

bool FileTable::is_open(int number) const {
    return number >= 1 && number <= max_files && files_[size_t(number)] != nullptr;
}

int FileTable::freefile() const {
    for (int n = 1; n <= max_files; ++n) {
        if (!files_[size_t(n)]) return n;
    }
    throw BasicError{basic_error::too_many_files};
}

void FileTable::flush(OpenFile& f, bool whole) {
    if (f.basic != BasicDevice::none) return device_write(f);
    // Written text leaves the buffer even when a later block fails. A
    // device's text is not kept for another try: it was lost when it was
    // written, and the error told so.
    size_t written = 0;
    const auto drop_written = [&] {
        f.pending.changing();
        f.data.erase(0, f.device ? f.data.size() : written);
        f.data_at += uint32_t(written);
        hold(f);
    };
    try {
        while (f.data.size() - written >= (whole ? 1 : transfer_bytes)) {
            const auto chunk = next_chunk(f, written);
            const uint16_t buffer = transfer();
            host_.memory().write_bytes(
                host_.ds(), buffer,
                std::span(reinterpret_cast<const uint8_t*>(f.data.data() + written), chunk));
            Regs w = handle_request(int21::write, f.handle);
            w.cx = chunk;
            w.dx = buffer;
            if (checked(host_, w).ax < chunk) throw BasicError{basic_error::disk_full};
            written += chunk;
        }
    } catch (const BasicError&) {
        drop_written();
        throw;
    }
    drop_written();
}

// What one DOS write of the buffer from `from` takes: a transfer block at
// most; appending, a block that is not the last ends after a line end, so
// that no line is cut by another program's lines appended between its parts.
uint16_t FileTable::next_chunk(const OpenFile& f, size_t from) const {
    const size_t left = f.data.size() - from;
    if (left <= transfer_bytes) return uint16_t(left);
    if (f.mode == FileMode::append) {
        const size_t line_end = f.data.rfind('\n', from + transfer_bytes - 1);
        if (line_end != std::string::npos && line_end >= from) return uint16_t(line_end + 1 - from);
    }
    return transfer_bytes;
}

void FileTable::flush_all() {
    for (auto& f : files_) {
        if (f && writes_text(f->mode)) flush(*f);
    }
}

void FileTable::close(int number) {
    check_number(number);
    if (const auto f = std::move(files_[size_t(number)])) close_file(*f);
}

// `f` is out of the table already.
void FileTable::close_file(OpenFile& f) {
    // The handle and the buffers go whether or not the last write succeeds.
    struct Release {
        FileTable& table;
        OpenFile& file;
        ~Release() {
            file.pending.changing();  // its descriptor is about to go
            if (file.basic == BasicDevice::none)
                dos_call(table.host_, handle_request(int21::close, file.handle));
            else
                table.device_close(file);
            if (file.buffer) table.host_.release(file.buffer, file.record_length);
            table.release_transfer_when_idle();
        }
    } release{*this, f};
    if (writes_text(f.mode)) flush(f);
}

void FileTable::close_all() {
    std::optional<BasicError> first_error;
    for (int n = 1; n <= max_files; ++n) {
        if (!files_[size_t(n)]) continue;  // at every RUN: few of the numbers are open
        try {
            close(n);
        } catch (const BasicError& e) {
            if (!first_error) first_error = e;
        }
    }
    try {
        if (const auto printer = std::move(printer_)) close_file(*printer);
    } catch (const BasicError& e) {
        if (!first_error) first_error = e;
    }
    if (first_error) throw *first_error;
}

void FileTable::close_all_at_end() {
    try {
        close_all();
    } catch (const BasicError&) {
        // the program is ending; there is nobody left to tell
    }
}

// What `f` holds back, shown to the signal handler's last resort; before
// a change of the buffer, `f.pending.changing()`.
void FileTable::hold(OpenFile& f) {
    if (f.host_fd < 0) return;
    f.pending.held(f.host_fd, f.data.data(), f.data.size(),
                   f.appending ? platform::PendingOutput::at_end : off_t(f.data_at));
}

void FileTable::write_out(OpenFile& f, std::string_view text) {
    f.pending.changing();
    if (f.width == 0) {
        f.data += text;
        const auto last_break = std::find_if(text.rbegin(), text.rend(), is_line_break);
        f.column = last_break == text.rend() ? f.column + int(text.size())
                                             : int(last_break - text.rbegin());
    } else {
        append_in_width(f, text);
    }
    if (f.device)
        flush(f);
    else if (f.data.size() >= transfer_bytes)
        flush(f, false);
    hold(f);
}

void FileTable::append_in_width(OpenFile& f, std::string_view text) {
    for (const char c : text) {
        if (is_line_break(c)) {
            f.column = 0;
        } else if (uint8_t(c) >= ascii::blank) {
            if (f.column >= f.width) {
                f.data += f.line_end;
                f.column = 0;
            }
            ++f.column;
        }
        f.data += c;
    }
}

void FileTable::print(int number, std::string_view text) {
    write_out(output_file(number), text);
}

void FileTable::print_line(int number, std::string_view text) {
    OpenFile& f = output_file(number);
    f.pending.changing();
    f.data.append(text);
    end_line(f);
}

void FileTable::end_line(OpenFile& f) {
    f.pending.changing();
    f.data.append(f.line_end);
    f.column = 0;  // whatever the text held, the line end comes last
    if (f.device)
        flush(f);
    else if (f.data.size() >= transfer_bytes)
        flush(f, false);
    hold(f);
}

int FileTable::checked_width(int width) {
    if (width < 1 || width > unlimited_width) throw BasicError{basic_error::illegal_function_call};
    return width == unlimited_width ? 0 : width;
}

void FileTable::set_width(int number, int width) {
    OpenFile& f = file(number);
    if (f.basic == BasicDevice::screen) return host_.runtime().console().width(width, {});
    f.width = checked_width(width);
}

int FileTable::column(int number) {
    return output_file(number).column;
}

// --- LPRINT

FileTable::OpenFile& FileTable::printer() {
    if (printer_) return *printer_;
    if (platform::BiosDataView(host_.memory()).printer_port(0) == 0)
        throw BasicError{basic_error::device_unavailable};
    auto f = std::make_unique<OpenFile>();
    f->mode = FileMode::output;
    f->device = true;
    f->handle = open_handle(printer_name, FileMode::output, {});
    f->width = lprint_width_;
    printer_ = std::move(f);
    return *printer_;
}

void FileTable::set_lprint_width(int width) {
    lprint_width_ = checked_width(width);
    if (printer_) printer_->width = lprint_width_;
}

void FileTable::lprint(std::string_view text) {
    write_out(printer(), text);
}

void FileTable::lprint_line_end() {
    end_line(printer());
}

int FileTable::lprint_column() {
    return printer().column;
}

bool FileTable::refill(OpenFile& f) {
    if (f.pos < f.data.size()) return true;
    if (f.basic != BasicDevice::none) return device_read(f);
    Regs r = handle_request(int21::read, f.handle);
    r.cx = transfer_bytes;
    r.dx = transfer();
    const uint16_t got = checked(host_, r).ax;
    f.data_at += uint32_t(f.data.size());
    f.data.resize(got);
    host_.memory().read_bytes(host_.ds(), r.dx,
                              std::span(reinterpret_cast<uint8_t*>(f.data.data()), got));
    f.pos = 0;
    return got > 0;
}

bool FileTable::at_end(OpenFile& f) {
    return !refill(f) || uint8_t(f.data[f.pos]) == ctrl_z;
}

bool FileTable::eof(int number) {
    OpenFile& f = file(number);
    if (f.basic == BasicDevice::keyboard) return false;  // a key can always come
    if (f.basic == BasicDevice::serial) return serial_waiting(f) == 0;
    if (f.mode == FileMode::random || f.mode == FileMode::binary) return f.short_read;
    return at_end(input_file(number));
}

std::string FileTable::line_input(int number) {
    std::string line;
    line_input(number, line);
    return line;
}

void FileTable::line_input(int number, std::string& line) {
    OpenFile& f = input_file(number);
    if (at_end(f)) throw BasicError{basic_error::input_past_end};
    line.clear();
    while (refill(f)) {
        const auto stop = std::find_if(f.data.begin() + std::ptrdiff_t(f.pos), f.data.end(),
                                       [](char c) { return stops_line_input[uint8_t(c)]; });
        const auto end = size_t(stop - f.data.begin());
        if (end == f.data.size()) {
            line.append(f.data, f.pos);
            f.pos = f.data.size();
            continue;
        }
        line.append(f.data, f.pos, end - f.pos);
        f.pos = end;
        const char c = f.data[f.pos];
        if (uint8_t(c) == ctrl_z) break;  // stays put: EOF from here on
        ++f.pos;
        if (c == '\r') take_line_feed(f);
        break;
    }
}

// The LF of a CR LF, after its CR. The keyboard's Enter is a CR alone, and
// looking for more would wait for the next key.
void FileTable::take_line_feed(OpenFile& f) {
    if (f.basic != BasicDevice::keyboard && refill(f) && f.data[f.pos] == '\n') ++f.pos;
}

int FileTable::peek_byte(OpenFile& f) {
    return refill(f) ? uint8_t(f.data[f.pos]) : -1;
}

std::string FileTable::input_item(int number, bool number_item) {
    OpenFile& f = input_file(number);
    const auto is_blank = [](int c) { return c == ' ' || c == '\t'; };
    const auto ends_line = [](int c) { return c == '\r' || c == '\n'; };
    const auto at_file_end = [](int c) { return c < 0 || c == ctrl_z; };
    // A number may start after line ends; a string starts on the line it is on.
    int c = peek_byte(f);
    while (is_blank(c) || (number_item && ends_line(c))) {
        ++f.pos;
        c = peek_byte(f);
    }
    if (at_file_end(c)) throw BasicError{basic_error::input_past_end};
    std::string item;
    if (c == '"') {
        ++f.pos;
        for (c = peek_byte(f); c != '"' && !at_file_end(c); c = peek_byte(f)) {
            item += char(c);
            ++f.pos;
        }
        if (c == '"') ++f.pos;
        // What follows the closing quote up to the delimiter is passed over.
        for (c = peek_byte(f); c != ',' && !ends_line(c) && !at_file_end(c); c = peek_byte(f))
            ++f.pos;
    } else {
        for (; c != ',' && !ends_line(c) && !at_file_end(c) && !(number_item && is_blank(c));
             c = peek_byte(f)) {
            item += char(c);
            ++f.pos;
        }
        item.erase(item.find_last_not_of(" \t") + 1);
    }
    while (is_blank(c)) {
        ++f.pos;
        c = peek_byte(f);
    }
    if (c == ',' || c == '\n') {
        ++f.pos;
    } else if (c == '\r') {
        ++f.pos;
        take_line_feed(f);
    }
    return item;
}

std::string FileTable::input_bytes(int number, uint16_t count) {
    OpenFile& f = file(number);
    std::string bytes;
    if (f.mode == FileMode::binary) {
        bytes = get_bytes(number, 0, count);
    } else {
        input_file(number);
        while (bytes.size() < count && refill(f)) {
            const size_t n = std::min(size_t(count) - bytes.size(), f.data.size() - f.pos);
            bytes.append(f.data, f.pos, n);
            f.pos += n;
        }
    }
    if (bytes.size() < count) throw BasicError{basic_error::input_past_end};
    return bytes;
}

}  // namespace qbkit::host
