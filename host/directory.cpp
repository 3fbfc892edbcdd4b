// The directory statements over DOS: FILES with find first and find next,
// the current directory and the free space; NAME, KILL, MKDIR, RMDIR, CHDIR.
#include "host/directory.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/dos_search.h"
#include "host/errors.h"
#include "host/file_handles.h"
#include "host/host.h"
#include "host/numbers.h"
#include "host/scratch.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/pc.h"

namespace qbkit::host {

namespace {

namespace int21 = platform::int21;
namespace dos_attr = platform::dos_attr;
using platform::Regs;

constexpr int files_entry_width = 18;
constexpr uint16_t directory_bytes = 64, pattern_bytes = dos_name_bytes;
constexpr uint16_t invalid_drive_answer = 0xFFFF;

struct Found {
    std::string name;
    bool directory = false;
};

// "NAME    .EXT" as FILES lists a name, "<DIR>" after a directory's; "."
// and ".." as they stand.
std::string files_entry(const std::string& name, bool directory) {
    constexpr size_t base_width = 8, extension_width = 3, name_width = 12;
    std::string entry = name;
    if (name.empty() || name[0] != '.') {
        const size_t dot = std::min(name.find('.'), name.size());
        std::string base = name.substr(0, dot);
        std::string extension = dot < name.size() ? name.substr(dot + 1) : "";
        base.resize(std::max(base.size(), base_width), ' ');
        extension.resize(std::max(extension.size(), extension_width), ' ');
        entry = base + "." + extension;
    }
    entry.resize(std::max(entry.size(), name_width), ' ');
    return directory ? entry + "<DIR>" : entry;
}

// The entries matching `spec`, as DOS's find first and find next give them;
// BasicError 53 when none matches.
std::vector<Found> find_all(Host& host, std::string_view spec, uint16_t attributes) {
    const FoundEntries found = find_entries(host, spec, uint8_t(attributes));
    if (found.error) {
        const bool none = found.error == platform::dos_error::file_not_found ||
                          found.error == platform::dos_error::no_more_files;
        // A folder DOS refuses to search (a link) is no missing path.
        const bool refused = found.error == platform::dos_error::access_denied;
        throw BasicError{none      ? basic_error::file_not_found
                         : refused ? basic_error::path_file_access_error
                                   : basic_error::path_not_found};
    }
    std::vector<Found> entries;
    for (const FoundEntry& entry : found.entries)
        entries.push_back({entry.name, entry.directory()});
    return entries;
}

// A DOS call that takes one name at DS:DX, and a second at ES:DI.
Regs name_call(Host& host, uint8_t function, std::string_view name, std::string_view second = {}) {
    Scratch names(host, 2 * pattern_bytes);
    names.put_asciiz(0, name);
    names.put_asciiz(pattern_bytes, second);
    Regs r;
    r.set_ah(function);
    r.dx = names.offset();
    r.es = host.ds();
    r.di = uint16_t(names.offset() + pattern_bytes);
    return dos_call(host, r);
}

void checked_name_call(Host& host, uint8_t function, std::string_view name) {
    const Regs r = name_call(host, function, name);
    if (r.cf) throw BasicError{file_handles::basic_error_for(r.ax)};
}

}  // namespace

void files(Host& host, Console& console, std::string_view pattern) {
    std::string spec = pattern.empty() ? "*.*" : std::string(pattern);
    if (spec.back() == '\\' || spec.back() == ':') spec += "*.*";
    const std::vector<Found> entries = find_all(host, spec, dos_attr::directory);

    Regs r;
    r.set_ah(int21::current_drive);
    int drive = dos_call(host, r).al();
    if (spec.size() >= 2 && spec[1] == ':') drive = std::toupper(uint8_t(spec[0])) - 'A';
    Scratch directory(host, directory_bytes);
    r = {};
    r.set_ah(int21::current_directory);
    r.set_dl(uint8_t(drive + 1));
    r.si = directory.offset();
    dos_call(host, r);
    console.print(std::string(1, char('A' + drive)) + ":\\" +
                  directory.get_asciiz(0, directory_bytes));
    console.new_line();

    const size_t per_row = size_t(std::max(1, console.columns() / files_entry_width));
    for (size_t i = 0; i < entries.size(); ++i) {
        const bool row_ends = (i + 1) % per_row == 0 || i + 1 == entries.size();
        std::string entry = files_entry(entries[i].name, entries[i].directory);
        if (!row_ends) entry.resize(files_entry_width, ' ');
        console.print(entry);
        if (row_ends) console.new_line();
    }

    r = {};
    r.set_ah(int21::free_space);
    r.set_dl(uint8_t(drive + 1));
    const Regs space = dos_call(host, r);
    const long long free_bytes =
        space.ax == invalid_drive_answer ? 0 : (long long)space.ax * space.bx * space.cx;
    console.print(print_form(integer_text(int32_t(std::min<long long>(free_bytes, INT32_MAX)))) +
                  "Bytes free");
    console.new_line();
}

void name_file(Host& host, std::string_view from, std::string_view to) {
    if (!name_call(host, int21::attributes, to).cf)
        throw BasicError{basic_error::file_already_exists};
    const Regs r = name_call(host, int21::rename, from, to);
    if (!r.cf) return;
    if (r.ax == platform::dos_error::not_same_device)
        throw BasicError{basic_error::rename_across_disks};
    throw BasicError{file_handles::basic_error_for(r.ax)};
}

void kill(Host& host, std::string_view pattern) {
    const std::string spec(pattern);
    const size_t cut = spec.find_last_of("\\/:");
    const std::string folder = cut == std::string::npos ? "" : spec.substr(0, cut + 1);
    for (const Found& entry : find_all(host, spec, 0)) {
        host.pc().frontend().busy();  // KILL "*.TMP" over thousands stays stoppable
        const Regs r = name_call(host, int21::remove, folder + entry.name);
        if (!r.cf) continue;
        // A file open under a number is not deleted from under it.
        if (r.ax == platform::dos_error::sharing_violation)
            throw BasicError{basic_error::file_already_open};
        throw BasicError{file_handles::basic_error_for(r.ax)};
    }
}

void make_directory(Host& host, std::string_view path) {
    checked_name_call(host, int21::make_directory, path);
}

void remove_directory(Host& host, std::string_view path) {
    checked_name_call(host, int21::remove_directory, path);
}

void change_directory(Host& host, std::string_view path) {
    checked_name_call(host, int21::change_directory, path);
}

}  // namespace qbkit::host
