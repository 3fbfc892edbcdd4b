// The commands on files and folders: DIR (DOS 3.30's layout), VOL, TYPE,
// COPY, DEL, REN, MD, CD and RD, each through INT 21h.
#include <algorithm>
#include <cstdio>

#include "host/command_interpreter.h"
#include "host/command_words.h"
#include "host/console.h"
#include "host/dos_search.h"
#include "host/file_handles.h"
#include "host/host.h"
#include "host/scratch.h"
#include "host/text.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/pc.h"
#include "platform/regs.h"

namespace qbkit::host {

namespace {

namespace int21 = platform::int21;
namespace dos_attr = platform::dos_attr;
using platform::Regs;
using namespace command_words;

// clang-format off
// DIR's line: columns 1-8 the name, 10-12 the extension, 13-21 the size
// (or <DIR> from column 14), 24-31 the date, 34-39 the time.
constexpr size_t   base_width     = 8;
constexpr size_t   extension_width = 3;
constexpr int      size_width     = 9;
constexpr int      count_width    = 9;      // the counts of "File(s)"
constexpr int      free_width     = 9;      // the free bytes after them and a blank
constexpr size_t   wide_per_line  = 5;      // DIR /W
constexpr int      rows_kept      = 2;      // DIR /P pauses when the screen but these is full
constexpr uint16_t bad_drive      = 0xFFFF; // AX of 36h for a drive that is not there
constexpr uint8_t  read_access    = 0;
constexpr uint8_t  read_write     = 2;
constexpr uint8_t  get_stamp      = 0, set_stamp = 1;
constexpr uint8_t  seek_from_start = 0;
constexpr int      noon           = 12;
constexpr int      year_base      = 1980;
// clang-format on
constexpr std::string_view directory_field = " <DIR>     ";
constexpr std::string_view wide_gap = "    ";

std::string padded(std::string text, size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

std::string right_aligned(unsigned long value, int width) {
    char text[24];
    std::snprintf(text, sizeof text, "%*lu", width, value);
    return text;
}

// "NAME     EXT": the name in 8 columns, a blank, the extension in 3.
std::string listed_name(std::string_view name) {
    const NameParts parts = name_parts(name);
    return padded(parts.base, base_width) + " " + padded(parts.extension, extension_width);
}

// " 3-15-90  10:30a" from DOS's packed date and time.
std::string stamp_text(uint16_t date, uint16_t time) {
    const int month = (date >> 5) & 0x0F, day = date & 0x1F;
    const int year = (year_base + (date >> 9)) % 100;
    const int hour = time >> 11, minute = (time >> 5) & 0x3F;
    const int shown_hour = hour % noon == 0 ? noon : hour % noon;
    char text[24];
    std::snprintf(text, sizeof text, "%2d-%02d-%02d  %2d:%02d%c", month, day, year, shown_hour,
                  minute, hour < noon ? 'a' : 'p');
    return text;
}

std::string dir_line(const FoundEntry& entry) {
    const std::string middle = entry.directory() ? std::string(directory_field)
                                                 : right_aligned(entry.size, size_width) + "  ";
    return listed_name(entry.name) + middle + stamp_text(entry.date, entry.time);
}

// The name `pattern` makes of `name`, as COPY and REN map wildcards: a '?'
// keeps the character there, a '*' the rest of the part.
std::string mapped_name(std::string_view pattern, std::string_view name) {
    const auto map_part = [](std::string_view wanted, std::string_view given) {
        std::string out;
        for (size_t i = 0; i < wanted.size(); ++i) {
            if (wanted[i] == '*') return out + std::string(given.substr(std::min(i, given.size())));
            if (wanted[i] != '?') {
                out += wanted[i];
            } else if (i < given.size()) {
                out += given[i];
            }
        }
        return out;
    };
    const NameParts want = name_parts(pattern), have = name_parts(name);
    const std::string base = map_part(want.base, have.base);
    const std::string extension = map_part(want.extension, have.extension);
    return extension.empty() ? base : base + "." + extension;
}

// Whether a folder-ending name stands for a folder as it is written: "",
// "C:", "SUB\", ".", "..", "SUB\..".
bool names_folder_by_form(std::string_view name) {
    if (name.empty() || name.back() == '\\' || name.back() == ':') return true;
    const std::string_view last = name.substr(name_start(name));
    return last == "." || last == "..";
}

// A device's name (CON, NUL, PRN, AUX, ... in any folder): read and
// written through DOS as they stand, as text, never looked for in a folder.
bool is_device(std::string_view name) {
    return platform::dos_names::device_of(name.substr(name_start(name))) !=
           platform::dos_names::Device::file;
}

}  // namespace

// ---------------------------------------------------------------- DIR and VOL

void CommandInterpreter::volume_lines(char drive) {
    uint16_t error = 0;
    const auto label = files_matching(std::string(1, drive) + ":\\*.*", dos_attr::volume, error);
    std::string text = " Volume in drive " + std::string(1, drive);
    if (label.empty()) {
        line(text + " has no label");
        return;
    }
    std::string name = label.front().name;
    name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
    line(text + " is " + name);
}

void CommandInterpreter::dir(std::string_view rest) {
    bool wide = false, paged = false;
    std::string spec;
    for (const std::string& word : words(rest)) {
        const std::string upper = ascii_upper(word);
        if (upper == "/W") {
            wide = true;
        } else if (upper == "/P") {
            paged = true;
        } else if (is_switch(upper)) {
            line("Invalid switch");
            return;
        } else if (spec.empty()) {
            spec = upper;
        } else {
            line("Too many parameters");
            return;
        }
    }
    char drive = current_drive();
    std::string path = spec;
    if (path.size() >= 2 && path[1] == ':') {
        drive = path[0];
        path.erase(0, 2);
    }
    Regs r;
    r.set_ah(int21::free_space);
    r.set_dl(uint8_t(drive - 'A' + 1));
    const Regs space = dos_call(host_, r);
    if (space.ax == bad_drive) {
        say("Invalid drive specification");
        return;
    }

    // The folder listed and the names in it: a folder's name lists all of
    // it; a name without an extension lists every extension.
    const bool folder = is_folder(std::string(1, drive) + ":" + path);
    std::string folder_part = folder ? path : path.substr(0, name_start(path));
    std::string names = folder ? "*.*" : path.substr(name_start(path));
    if (names.find('.') == std::string::npos) names += ".*";
    std::vector<std::string> parts;
    if (folder_part.empty() || folder_part.front() != '\\')
        parts = path_parts(current_directory(drive).value_or(""));
    bool inside = true;  // no ".." climbs above the root
    for (const std::string& part : path_parts(folder_part)) {
        if (part == ".") continue;
        if (part != "..") {
            parts.push_back(part);
        } else if (parts.empty()) {
            inside = false;
        } else {
            parts.pop_back();
        }
    }
    std::string listed = std::string(1, drive) + ":\\";
    for (size_t i = 0; i < parts.size(); ++i) listed += (i ? "\\" : "") + parts[i];

    const int page_lines = std::max(1, console_.rows() - rows_kept);
    int lines_shown = 0;
    const auto listing_line = [&](std::string_view text) {
        line(text);
        if (paged && ++lines_shown % page_lines == 0) pause();
    };
    listing_line("");
    volume_lines(drive);
    ++lines_shown;
    listing_line(" Directory of  " + listed);
    listing_line("");

    uint16_t error = 0;
    const auto entries = inside ? files_matching(joined(listed, names), dos_attr::directory, error)
                                : std::vector<FoundEntry>{};
    if (entries.empty()) {
        listing_line("File not found");
        return;
    }
    std::string wide_line;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!wide) {
            listing_line(dir_line(entries[i]));
            continue;
        }
        wide_line +=
            (i % wide_per_line ? std::string(wide_gap) : "") + listed_name(entries[i].name);
        if ((i + 1) % wide_per_line == 0 || i + 1 == entries.size())
            listing_line(std::exchange(wide_line, {}));
    }
    const unsigned long free_bytes = (unsigned long)space.ax * space.bx * space.cx;
    listing_line(right_aligned(entries.size(), count_width) + " File(s) " +
                 right_aligned(free_bytes, free_width) + " bytes free");
}

void CommandInterpreter::vol(std::string_view rest) {
    const Words given = words(rest);
    char drive = current_drive();
    if (!given.empty()) {
        const std::string upper = ascii_upper(given[0]);
        if (upper.size() != 2 || upper[1] != ':') {
            line("Invalid drive specification");
            return;
        }
        drive = upper[0];
    }
    Regs r;
    r.set_ah(int21::free_space);
    r.set_dl(uint8_t(drive - 'A' + 1));
    if (dos_call(host_, r).ax == bad_drive) {
        say("Invalid drive specification");
        return;
    }
    line();
    volume_lines(drive);
}

// ---------------------------------------------------------------- TYPE

void CommandInterpreter::type(std::string_view rest) {
    const Words given = words(rest);
    if (given.empty()) {
        line("Required parameter missing");
        return;
    }
    if (given.size() > 1) {
        line("Too many parameters");
        return;
    }
    const auto handle = has_wildcards(given[0]) ? std::nullopt : open(given[0], read_access);
    if (!handle) {
        line("File not found");
        return;
    }
    // Block by block up to a Ctrl+Z (a device, CON, gives a line a read); a
    // CR at a block's end waits for the LF that may follow it.
    std::string text;
    for (bool end = false; !end;) {
        end = read(*handle, text, buffer_->bytes()) == 0;
        const size_t stop = text.find(char(ascii::ctrl_z));
        end = end || stop != std::string::npos;
        text.resize(std::min(stop, text.size()));
        const bool held = !end && !text.empty() && text.back() == '\r';
        write(std::string_view(text).substr(0, text.size() - held));
        text.erase(0, text.size() - held);
    }
    close(*handle);
}

// ---------------------------------------------------------------- COPY

// The bytes of `from` written to the open `to`, in ASCII mode up to its
// first Ctrl+Z; false when `from` cannot be read or the disk is full.
bool CommandInterpreter::copy_into(uint16_t to, std::string_view from, bool ascii) {
    const auto handle = open(from, read_access);
    if (!handle) return false;
    bool written = true;
    for (std::string block; written && read(*handle, block, buffer_->bytes()) != 0; block.clear()) {
        host_.pc().frontend().busy();  // a long copy stays stoppable
        const size_t end = ascii ? block.find(char(ascii::ctrl_z)) : std::string::npos;
        written = write_handle(to, std::string_view(block).substr(0, end));
        if (end != std::string::npos) break;
    }
    close(*handle);
    return written;
}

// One file copied whole, with the date and time of its source, as DOS
// copies (a device: its text, up to a Ctrl+Z); the copy is removed when it
// could not be written in full.
bool CommandInterpreter::copy_stamped(std::string_view from, std::string_view to) {
    const bool device = is_device(from);
    Regs stamp;
    if (!device) {
        const auto source = open(from, read_access);
        if (!source) return false;
        Regs r = file_handles::handle_request(int21::file_date_time, *source);
        r.set_al(get_stamp);
        stamp = dos_call(host_, r);
        close(*source);
    }
    const auto target = create(to);
    if (!target) {
        line("File creation error");
        return false;
    }
    const bool written = copy_into(*target, from, device);
    if (written && !device && !is_device(to)) {
        Regs r = file_handles::handle_request(int21::file_date_time, *target);
        r.set_al(set_stamp);
        r.cx = stamp.cx;
        r.dx = stamp.dx;
        dos_call(host_, r);
    }
    close(*target);
    if (!written) {
        name_call(int21::remove, to);
        line("Insufficient disk space");
    }
    return written;
}

namespace {

// COPY's words: the sources joined by '+', a destination, /A, /B and /V.
struct CopyRequest {
    std::vector<std::string> sources;
    std::string destination;
    bool ascii = false, binary = false;
};

// The request, or DOS's message for a line it refuses.
std::optional<CopyRequest> copy_request(std::string_view rest, std::string& refusal) {
    std::string text(rest);
    for (size_t at = text.find('+'); at != std::string::npos; at = text.find('+', at + 3))
        text.replace(at, 1, " + ");
    CopyRequest request;
    bool joining = false;
    for (const std::string& word : words(text)) {
        const std::string upper = ascii_upper(word);
        if (upper == "/A" || upper == "/B" || upper == "/V") {
            request.ascii = request.ascii || upper == "/A";
            request.binary = request.binary || upper == "/B";
        } else if (is_switch(upper)) {
            refusal = "Invalid switch";
        } else if (upper == "+") {
            joining = true;
        } else if (request.sources.empty() || joining) {
            request.sources.push_back(upper);
            joining = false;
        } else if (request.destination.empty()) {
            request.destination = upper;
        } else {
            refusal = "Too many parameters";
        }
    }
    if (request.sources.empty() && refusal.empty()) refusal = "Required parameter missing";
    if (!refusal.empty()) return std::nullopt;
    return request;
}

}  // namespace

bool CommandInterpreter::is_folder(std::string_view name) {
    if (names_folder_by_form(name)) return true;
    if (has_wildcards(name)) return false;
    const auto found = attributes(name);
    return found && (*found & dos_attr::directory);
}

void CommandInterpreter::copied_line(int count) {
    line(right_aligned((unsigned long)count, count_width) + " File(s) copied");
}

void CommandInterpreter::copy(std::string_view rest) {
    std::string refusal;
    const auto request = copy_request(rest, refusal);
    if (!request) {
        line(refusal);
        return;
    }
    const std::vector<std::string> files = copy_sources(request->sources);
    if (files.empty()) {
        line("File not found");
        copied_line(0);
        return;
    }
    const std::string& destination = request->destination;
    const bool into_folder = is_folder(destination);
    const bool pattern = has_wildcards(request->sources.front());
    // Several sources, or a pattern into one file, are joined into one.
    if (request->sources.size() > 1 ||
        (pattern && !into_folder && !has_wildcards(destination) && !destination.empty())) {
        copied_line(copy_joined(files, destination.empty() ? files.front() : destination,
                                request->ascii || !request->binary)
                        ? 1
                        : 0);
        return;
    }
    int count = 0;
    for (const std::string& from : files) {
        const std::string name = from.substr(name_start(from));
        const size_t cut = name_start(destination);
        const std::string to =
            into_folder ? joined(destination, name)
                        : destination.substr(0, cut) + mapped_name(destination.substr(cut), name);
        if (pattern) line(from);
        if (host_.pc().dos().same_file(from, to)) {
            line("File cannot be copied onto itself");
            continue;
        }
        if (copy_stamped(from, to)) ++count;
    }
    copied_line(count);
}

// Every source with the names its wildcards stand for (a folder: all its
// files); a device as it stands.
std::vector<std::string> CommandInterpreter::copy_sources(const std::vector<std::string>& sources) {
    std::vector<std::string> files;
    for (std::string source : sources) {
        if (is_device(source)) {
            files.push_back(source);
            continue;
        }
        if (is_folder(source)) source = joined(source, "*.*");
        uint16_t error = 0;
        const std::string folder = source.substr(0, name_start(source));
        for (const FoundEntry& entry : files_matching(source, 0, error))
            files.push_back(folder + entry.name);
    }
    return files;
}

// The files joined into `target`, each named as it is copied: in text mode
// each up to its Ctrl+Z and one Ctrl+Z after all. A target that is the first
// source takes the others after its own text; a later source that is the
// target is left out, its content gone before it could be read.
bool CommandInterpreter::copy_joined(const std::vector<std::string>& files,
                                     const std::string& target, bool text_mode) {
    const bool onto_first = host_.pc().dos().same_file(files.front(), target);
    const auto handle = onto_first ? open_at_end(target, text_mode) : create(target);
    if (!handle) {
        line("File creation error");
        return false;
    }
    bool written = true;
    for (size_t i = 0; i < files.size() && written; ++i) {
        line(files[i]);
        if (i == 0 && onto_first) continue;
        if (host_.pc().dos().same_file(files[i], target)) {
            line("Content of destination lost before copy");
            continue;
        }
        written = copy_into(*handle, files[i], text_mode);
    }
    if (written && text_mode) written = write_handle(*handle, std::string(1, char(ascii::ctrl_z)));
    close(*handle);
    if (!written) {
        if (!onto_first) name_call(int21::remove, target);
        line("Insufficient disk space");
    }
    return written;
}

// `name` open for writing after its content: in text mode at its Ctrl+Z.
std::optional<uint16_t> CommandInterpreter::open_at_end(const std::string& name, bool text_mode) {
    const auto handle = open(name, read_write);
    if (!handle) return std::nullopt;
    std::string content;
    while (read(*handle, content, buffer_->bytes()) != 0) {
    }
    const size_t end =
        text_mode ? std::min(content.find(char(ascii::ctrl_z)), content.size()) : content.size();
    Regs r = file_handles::handle_request(int21::move_pointer, *handle);
    r.set_al(seek_from_start);
    r.cx = uint16_t(end >> 16);
    r.dx = uint16_t(end & 0xFFFF);
    dos_call(host_, r);
    return handle;
}

// ---------------------------------------------------------------- DEL and REN

void CommandInterpreter::del(std::string_view rest) {
    const Words given = words(rest);
    if (given.empty()) {
        line("Required parameter missing");
        return;
    }
    std::string spec = ascii_upper(given[0]);
    if (is_folder(spec)) spec = joined(spec, "*.*");
    const std::string folder = spec.substr(0, name_start(spec));
    const std::string names = spec.substr(name_start(spec));
    if (platform::dos_names::fcb_form(names) == std::string(11, '?')) {
        write("Are you sure (Y/N)? ");
        const auto answer = read_line();
        const std::string_view given_answer = answer ? skip_blanks(*answer) : "";
        if (given_answer.empty() || ascii_upper(given_answer.front()) != 'Y') return;
    }
    uint16_t error = 0;
    const auto entries = files_matching(spec, 0, error);
    if (entries.empty()) {
        line("File not found");
        return;
    }
    for (const FoundEntry& entry : entries) {
        if (name_call(int21::remove, folder + entry.name) != 0) line("Access denied");
    }
}

void CommandInterpreter::ren(std::string_view rest) {
    const Words given = words(rest);
    if (given.size() != 2) {
        line("Invalid number of parameters");
        return;
    }
    const std::string from = ascii_upper(given[0]), to = ascii_upper(given[1]);
    if (name_start(to) != 0) {
        line("Invalid parameter");
        return;
    }
    uint16_t error = 0;
    const auto entries = files_matching(from, 0, error);
    const std::string folder = from.substr(0, name_start(from));
    bool failed = entries.empty();
    for (const FoundEntry& entry : entries) {
        if (name_call(int21::rename, folder + entry.name, folder + mapped_name(to, entry.name)) !=
            0)
            failed = true;
    }
    if (failed) line("Duplicate file name or File not found");
}

// ---------------------------------------------------------------- folders

void CommandInterpreter::md(std::string_view rest) {
    const Words given = words(rest);
    if (given.empty()) {
        line("Required parameter missing");
        return;
    }
    if (name_call(int21::make_directory, given[0]) != 0) line("Unable to create directory");
}

void CommandInterpreter::cd(std::string_view rest) {
    const Words given = words(rest);
    const std::string upper = given.empty() ? "" : ascii_upper(given[0]);
    if (upper.empty() || (upper.size() == 2 && upper[1] == ':')) {
        const char drive = upper.empty() ? current_drive() : upper[0];
        const auto folder = current_directory(drive);
        if (!folder) {
            say("Invalid drive specification");
            return;
        }
        line(std::string(1, drive) + ":\\" + *folder);
        return;
    }
    if (name_call(int21::change_directory, upper) != 0) line("Invalid directory");
}

void CommandInterpreter::rd(std::string_view rest) {
    const Words given = words(rest);
    if (given.empty()) {
        line("Required parameter missing");
        return;
    }
    if (name_call(int21::remove_directory, given[0]) != 0) {
        line("Invalid path, not directory,");
        line("or directory not empty");
    }
}

}  // namespace qbkit::host
