// Find first / find next: the 43-byte record in the transfer area, whose
// first 21 bytes carry what find-next needs to go on.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <limits>

#include "platform/dos.h"
#include "platform/pc.h"
#include "platform/regs.h"

namespace qbkit::platform {

namespace {

// clang-format off
//                              offset in the record's reserved bytes
constexpr uint16_t state_drive      = 0;   // byte: drive number, 1 = A
constexpr uint16_t state_pattern    = 1;   // 11 bytes: the pattern in fcb_form
constexpr uint16_t state_attributes = 12;  // byte: the search attributes
constexpr uint16_t state_next       = 13;  // word: entry to look at next
constexpr uint16_t state_folder     = 15;  // word: which folder is searched
constexpr uint16_t state_mark       = 17;  // dword: marks a record find-next can go on with
constexpr uint32_t search_mark      = 0x4E464451;
constexpr size_t   pattern_chars    = 11;
// clang-format on

// DOS's rule: normal files always; hidden, system and directories only when
// asked for; a search for the volume label finds nothing else.
bool attributes_match(uint8_t entry, uint8_t search) {
    if (search & dos_attr::volume) return entry & dos_attr::volume;
    const uint8_t special = entry & (dos_attr::hidden | dos_attr::system | dos_attr::directory);
    return (special & ~search) == 0;
}

}  // namespace

void Dos::find_first(Regs& r) {
    Resolved where = resolve_at(r.ds, r.dx, true);
    if (where.error) return fail(r, where.error);
    if (where.last.empty()) return fail(r, dos_error::file_not_found);
    const size_t folder_chars = where.dos_path.size() - where.last.size();
    std::pair<char, std::string> folder{
        where.drive, where.dos_path.substr(0, folder_chars ? folder_chars - 1 : 0)};
    auto known = std::find(search_folders_.begin(), search_folders_.end(), folder);
    if (known == search_folders_.end()) known = search_folders_.insert(known, folder);
    Search search{uint8_t(where.drive - 'A' + 1), dos_names::fcb_form(where.last), r.cl(), 0,
                  uint16_t(known - search_folders_.begin())};
    if (find_from(dta_segment_, dta_offset_, search) != 0) {
        // Nothing there: a plain name is "not found", a pattern has "no more".
        return fail(r, dos_names::has_wildcards(where.last) ? dos_error::no_more_files
                                                            : dos_error::file_not_found);
    }
    r.ax = 0;
}

void Dos::find_next(Regs& r) {
    const Memory& memory = pc_.memory();
    const uint16_t seg = dta_segment_, off = dta_offset_;
    if (memory.read32(seg, uint16_t(off + state_mark)) != search_mark)
        return fail(r, dos_error::no_more_files);
    Search search;
    search.drive_number = memory.read8(seg, uint16_t(off + state_drive));
    for (size_t i = 0; i < pattern_chars; ++i)
        search.pattern += char(memory.read8(seg, uint16_t(off + state_pattern + i)));
    search.attributes = memory.read8(seg, uint16_t(off + state_attributes));
    search.next = memory.read16(seg, uint16_t(off + state_next));
    search.folder = memory.read16(seg, uint16_t(off + state_folder));
    if (search.folder >= search_folders_.size() || find_from(seg, off, search) != 0)
        return fail(r, dos_error::no_more_files);
    r.ax = 0;
}

uint16_t Dos::find_from(uint16_t seg, uint16_t off, const Search& search) {
    const auto& [letter, folder] = search_folders_[search.folder];
    Resolved where = resolve(std::string(1, letter) + ":\\" + folder);
    if (where.error || where.kind != EntryKind::folder) return dos_error::no_more_files;
    const HostFd searched = open_entry(where);
    if (!searched) return dos_error::no_more_files;

    // A subdirectory starts with "." and "..", as on a FAT disk; links are
    // no entries DOS shows.
    const auto& listed = listing(searched.get()).entries;
    std::vector<const dos_names::Entry*> entries;
    static const dos_names::Entry dot{".", ".", EntryKind::folder};
    static const dos_names::Entry dot_dot{"..", ".", EntryKind::folder};
    if (!folder.empty()) entries = {&dot, &dot_dot};
    for (const auto& entry : listed) {
        if (entry.kind != EntryKind::link) entries.push_back(&entry);
    }

    for (size_t i = search.next; i < entries.size(); ++i) {
        if (!dos_names::matches(search.pattern, entries[i]->dos_name)) continue;
        const HostFd item =
            entries[i]->host_name == "."
                ? HostFd(::fcntl(searched.get(), F_DUPFD_CLOEXEC, 0))
                : HostFd(open_beneath(searched.get(), entries[i]->host_name, O_PATH));
        struct stat st {};
        if (!item || ::fstat(item.get(), &st) != 0) continue;  // gone meanwhile
        const uint8_t attributes = attributes_.get(item.get());
        if (!attributes_match(attributes, search.attributes)) continue;
        const PackedDateTime stamp = pack_local_time(st.st_mtime);
        const bool folder_entry = attributes & dos_attr::directory;
        const auto size =
            uint32_t(folder_entry ? 0
                                  : std::min<uint64_t>(uint64_t(st.st_size),
                                                       std::numeric_limits<uint32_t>::max()));
        Memory& memory = pc_.memory();
        auto at = [&](uint16_t field) { return uint16_t(off + field); };
        memory.fill(seg, off, dos_find_record::bytes, 0);
        memory.write8(seg, at(state_drive), search.drive_number);
        for (size_t c = 0; c < pattern_chars; ++c)
            memory.write8(seg, at(uint16_t(state_pattern + c)), uint8_t(search.pattern[c]));
        memory.write8(seg, at(state_attributes), search.attributes);
        memory.write16(seg, at(state_next), uint16_t(i + 1));
        memory.write16(seg, at(state_folder), search.folder);
        memory.write32(seg, at(state_mark), search_mark);
        memory.write8(seg, at(dos_find_record::attribute), attributes);
        memory.write16(seg, at(dos_find_record::time), stamp.time);
        memory.write16(seg, at(dos_find_record::date), stamp.date);
        memory.write32(seg, at(dos_find_record::size), size);
        const std::string& name = entries[i]->dos_name;
        for (size_t c = 0; c < name.size(); ++c)
            memory.write8(seg, at(uint16_t(dos_find_record::name + c)), uint8_t(name[c]));
        return 0;
    }
    return dos_error::no_more_files;
}

}  // namespace qbkit::platform
