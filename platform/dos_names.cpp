// DOS names on host folders: 8.3 forms, generated aliases, wildcards and the
// resolution of a DOS path to a host entry that never leaves its drive.
#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "platform/dos.h"
#include "platform/pc.h"

namespace qbkit::platform {

namespace fs = std::filesystem;

namespace dos_names {

namespace {

constexpr size_t base_chars = 8;
constexpr size_t extension_chars = 3;
constexpr size_t alias_prefix_chars = 6;
constexpr std::string_view punctuation = "!#$%&'()-@^_`{}~";

char upper(char c) {
    return char(std::toupper(static_cast<unsigned char>(c)));
}

// The characters of `text` DOS allows, upper-cased, at most `limit` of them.
std::string valid_part(std::string_view text, size_t limit) {
    std::string out;
    for (char c : text) {
        if (out.size() == limit) break;
        if (valid_char(c)) out += upper(c);
    }
    return out;
}

// The names aliases are made from: the first valid characters of a host
// name's base and of its last extension.
struct AliasParts {
    std::string base;
    std::string extension;
};

AliasParts alias_parts(std::string_view host_name) {
    size_t dot = host_name.rfind('.');
    if (dot == 0 || dot == std::string_view::npos) dot = host_name.size();
    std::string base = valid_part(host_name.substr(0, dot), base_chars);
    if (base.empty()) base = "_";
    std::string extension =
        dot < host_name.size() ? valid_part(host_name.substr(dot + 1), extension_chars) : "";
    return {std::move(base), std::move(extension)};
}

// "LONGNA~1.TXT": the base, a tilde and the lowest number that makes the
// name unique, and the extension. `next` holds, per prefix and extension,
// the number below which every alias is taken, so that a folder of
// thousands of similar names is aliased in one pass, not a search per name.
std::string make_alias(const AliasParts& parts, const std::unordered_set<std::string>& taken,
                       std::unordered_map<std::string, int>& next) {
    const std::string key = parts.base.substr(0, alias_prefix_chars) + "." + parts.extension;
    int& number = next.try_emplace(key, 1).first->second;
    for (;; ++number) {
        std::string tail = "~" + std::to_string(number);
        std::string alias =
            parts.base.substr(0, std::min(alias_prefix_chars, base_chars - tail.size()));
        alias += tail;
        if (!parts.extension.empty()) alias += "." + parts.extension;
        if (!taken.contains(alias)) return alias;
    }
}

// A part of a name as DOS reads it: cut to `limit`, characters checked.
std::optional<std::string> read_part(std::string_view text, size_t limit, bool wildcards) {
    std::string out;
    for (char c : text) {
        if (!valid_char(c) && !(wildcards && is_wildcard(c))) return std::nullopt;
        if (out.size() < limit) out += upper(c);
    }
    return out;
}

void fill_field(std::string_view part, std::span<char> field) {
    size_t i = 0;
    for (char c : part) {
        if (i == field.size()) break;
        if (c == '*') {
            std::fill(field.begin() + long(i), field.end(), '?');
            return;
        }
        field[i++] = upper(c);
    }
}

}  // namespace

bool valid_char(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x80 && std::isalnum(u)) return true;
    return c != '\0' && punctuation.find(c) != std::string_view::npos;
}

bool is_wildcard(char c) {
    return c == '?' || c == '*';
}

bool has_wildcards(std::string_view name) {
    return std::any_of(name.begin(), name.end(), is_wildcard);
}

std::optional<std::string> short_form(std::string_view host_name) {
    size_t dot = host_name.find('.');
    std::string_view base = host_name.substr(0, dot);
    std::string_view extension =
        dot == std::string_view::npos ? std::string_view{} : host_name.substr(dot + 1);
    if (base.empty() || base.size() > base_chars || extension.size() > extension_chars)
        return std::nullopt;
    if (dot != std::string_view::npos && extension.empty()) return std::nullopt;  // "NAME."
    for (char c : host_name.substr(0, dot)) {
        if (!valid_char(c)) return std::nullopt;
    }
    for (char c : extension) {
        if (!valid_char(c)) return std::nullopt;
    }
    std::string out(host_name);
    std::transform(out.begin(), out.end(), out.begin(), upper);
    return out;
}

std::optional<std::string> normalize(std::string_view name, bool wildcards) {
    size_t dot = name.find('.');
    auto base = read_part(name.substr(0, dot), base_chars, wildcards);
    if (!base || base->empty()) return std::nullopt;
    if (dot == std::string_view::npos) return base;
    std::string_view rest = name.substr(dot + 1);
    if (rest.find('.') != std::string_view::npos) return std::nullopt;
    auto extension = read_part(rest, extension_chars, wildcards);
    if (!extension) return std::nullopt;
    return extension->empty() ? *base : *base + "." + *extension;
}

std::string fcb_form(std::string_view name) {
    std::string out(base_chars + extension_chars, ' ');
    if (name == "." || name == "..") return out.replace(0, name.size(), name);
    size_t dot = name.find('.');
    fill_field(name.substr(0, dot), std::span(out).first(base_chars));
    if (dot != std::string_view::npos)
        fill_field(name.substr(dot + 1), std::span(out).subspan(base_chars));
    return out;
}

bool matches(std::string_view fcb_pattern, std::string_view dos_name) {
    std::string name = fcb_form(dos_name);
    return std::equal(name.begin(), name.end(), fcb_pattern.begin(), fcb_pattern.end(),
                      [](char n, char p) { return p == '?' || p == n; });
}

Device device_of(std::string_view dos_name) {
    struct Named {
        std::string_view name;
        Device device;
    };
    // clang-format off
    static constexpr std::array<Named, 12> devices{{
        {"CON",  Device::console}, {"NUL",  Device::null},
        {"PRN",  Device::printer}, {"LPT1", Device::printer},
        {"LPT2", Device::printer}, {"LPT3", Device::printer},
        {"AUX",  Device::aux},     {"COM1", Device::aux},
        {"COM2", Device::aux},     {"COM3", Device::aux},
        {"COM4", Device::aux},     {"CLOCK$", Device::clock},
    }};
    // clang-format on
    std::string base(dos_name.substr(0, dos_name.find('.')));
    std::transform(base.begin(), base.end(), base.begin(), upper);
    for (const auto& d : devices) {
        if (d.name == base) return d.device;
    }
    return Device::file;
}

bool inside(const fs::path& root, const fs::path& path) {
    std::error_code error;
    fs::path real = fs::weakly_canonical(path, error);
    if (error) return false;
    auto [r, p] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
    return r == root.end();
}

std::vector<Entry> list(int folder) {
    std::vector<Entry> entries;
    for (HostEntry& item : read_folder(folder))
        entries.push_back({"", std::move(item.name), item.kind});
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.host_name < b.host_name; });
    std::unordered_set<std::string> taken;
    for (auto& entry : entries) {
        auto name = short_form(entry.host_name);
        if (name && taken.insert(*name).second) entry.dos_name = *name;
    }
    std::unordered_map<std::string, int> next;
    for (auto& entry : entries) {
        if (!entry.dos_name.empty()) continue;
        entry.dos_name = make_alias(alias_parts(entry.host_name), taken, next);
        taken.insert(entry.dos_name);
    }
    return entries;
}

Listing::Listing(std::vector<Entry> listed) : entries(std::move(listed)) {
    by_dos_name.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) by_dos_name.emplace(entries[i].dos_name, i);
}

const Entry* Listing::find(const std::string& dos_name) const {
    const auto it = by_dos_name.find(dos_name);
    return it == by_dos_name.end() ? nullptr : &entries[it->second];
}

std::vector<Entry> list(const fs::path& folder) {
    const HostFd fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return fd ? list(fd.get()) : std::vector<Entry>{};
}

}  // namespace dos_names

// ---------------------------------------------------------------- Dos

namespace {

std::vector<std::string> split(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = std::min(text.find('\\', start), text.size());
        parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : "\\") + part;
    return out;
}

}  // namespace

Dos::Drive* Dos::drive(char letter) {
    return const_cast<Drive*>(static_cast<const Dos*>(this)->drive(letter));
}

const Dos::Drive* Dos::drive(char letter) const {
    letter = char(std::toupper(static_cast<unsigned char>(letter)));
    auto it = std::find_if(drives_.begin(), drives_.end(),
                           [&](const Drive& d) { return d.letter == letter; });
    return it == drives_.end() ? nullptr : &*it;
}

Dos::Drive* Dos::drive_of(uint8_t number) {
    return number == 0 ? drive(current_drive_) : drive(char('A' + number - 1));
}

std::optional<std::string> Dos::read_name(uint16_t segment, uint16_t offset) const {
    std::string name;
    for (int i = 0; i < max_path; ++i) {
        char c = char(pc_.memory().read8(segment, uint16_t(offset + i)));
        if (c == '\0') return name;
        name += c;
    }
    return std::nullopt;
}

Dos::Resolved Dos::refused(uint16_t error) {
    Resolved out;
    out.error = error;
    return out;
}

Dos::Resolved Dos::resolve_at(uint16_t segment, uint16_t offset, bool wildcards) const {
    auto name = read_name(segment, offset);
    if (!name) return refused(dos_error::path_not_found);
    return resolve(*name, wildcards);
}

const dos_names::Listing& Dos::listing(int folder) const {
    return listings_.get(folder, [](int fd) { return dos_names::Listing(dos_names::list(fd)); });
}

HostFd Dos::open_entry(const Resolved& where) const {
    if (where.last.empty()) return HostFd(::fcntl(where.folder.get(), F_DUPFD_CLOEXEC, 0));
    return HostFd(open_beneath(where.folder.get(), where.host_name, O_PATH));
}

Dos::Resolved Dos::resolve(std::string_view name, bool wildcards) const {
    Resolved out;
    std::string text(name);
    std::replace(text.begin(), text.end(), '/', '\\');
    out.drive = current_drive_;
    if (text.size() >= 2 && text[1] == ':') {
        out.drive = char(std::toupper(static_cast<unsigned char>(text[0])));
        text.erase(0, 2);
    }
    const Drive* where = drive(out.drive);
    if (!where) return refused(dos_error::path_not_found);

    // The DOS path, from the drive's root, with "." and ".." taken out; ".."
    // never climbs above the root.
    std::vector<std::string> parts;
    if (!text.empty() && text[0] == '\\') {
        text.erase(0, 1);
    } else if (!where->current.empty()) {
        parts = split(where->current);
    }
    std::vector<std::string> given = text.empty() ? std::vector<std::string>{} : split(text);
    for (size_t i = 0; i < given.size(); ++i) {
        const std::string& piece = given[i];
        if (piece == ".") continue;
        if (piece == "..") {
            if (parts.empty()) return refused(dos_error::path_not_found);
            parts.pop_back();
            continue;
        }
        auto part = dos_names::normalize(piece, wildcards && i + 1 == given.size());
        if (!part) return refused(dos_error::path_not_found);
        parts.push_back(*part);
    }
    out.dos_path = join(parts);
    if (uint16_t error = walk_to_folder(out, *where, parts)) return refused(error);
    if (parts.empty()) {
        out.exists = true;  // the root itself
        return out;
    }
    out.last = parts.back();
    if (uint16_t error = find_last(out)) return refused(error);
    return out;
}

// Down the host folders from the drive's root descriptor to the folder that
// holds the last part, each opened beneath the one before and held open: a
// name swapped for a link meanwhile is refused, never followed.
uint16_t Dos::walk_to_folder(Resolved& out, const Drive& where,
                             const std::vector<std::string>& parts) const {
    out.folder = HostFd(::fcntl(where.root_fd.get(), F_DUPFD_CLOEXEC, 0));
    out.shown = where.root;
    if (!out.folder) return dos_error::path_not_found;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const auto* entry = listing(out.folder.get()).find(parts[i]);
        if (!entry || entry->kind == EntryKind::file || entry->kind == EntryKind::other)
            return dos_error::path_not_found;
        if (entry->kind == EntryKind::link) return dos_error::access_denied;
        HostFd next = open_folder_beneath(out.folder.get(), entry->host_name);
        if (!next) return errno == ELOOP ? dos_error::access_denied : dos_error::path_not_found;
        out.folder = std::move(next);
        out.shown /= entry->host_name;
    }
    return 0;
}

// The last part in its folder: the entry the listing shows under that DOS
// name, or the name a new entry would take.
uint16_t Dos::find_last(Resolved& out) const {
    out.host_name = out.last;
    out.kind = EntryKind::file;
    if (dos_names::has_wildcards(out.last)) {
        out.shown /= out.last;
        return 0;
    }
    if (const auto* entry = listing(out.folder.get()).find(out.last)) {
        if (entry->kind == EntryKind::link) return dos_error::access_denied;
        out.host_name = entry->host_name;
        out.kind = entry->kind;
        out.exists = true;
    } else {
        // Never create over a host entry the listing did not show.
        struct stat st {};
        if (::fstatat(out.folder.get(), out.last.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            return dos_error::access_denied;
    }
    out.shown /= out.host_name;
    return 0;
}

std::optional<fs::path> Dos::host_path(std::string_view dos_name) const {
    Resolved where = resolve(dos_name);
    if (where.error) return std::nullopt;
    return where.shown;
}

std::optional<HostFileId> Dos::file_id(std::string_view dos_name) const {
    Resolved where = resolve(dos_name);
    if (where.error || !where.exists) return std::nullopt;
    const HostFd entry = open_entry(where);
    struct stat st {};
    if (!entry || ::fstat(entry.get(), &st) != 0) return std::nullopt;
    return platform::file_id(st);
}

bool Dos::same_file(std::string_view a, std::string_view b) const {
    const auto first = file_id(a), second = file_id(b);
    return first && second && *first == *second;
}

std::optional<std::string> Dos::dos_name_of(const fs::path& host) const {
    std::error_code error;
    const fs::path real = fs::canonical(host, error);
    if (error) return std::nullopt;
    for (const Drive& d : drives_) {
        auto [r, p] = std::mismatch(d.root.begin(), d.root.end(), real.begin(), real.end());
        if (r != d.root.end() || p == real.end()) continue;
        // Each host name of the path by the DOS name its folder shows it under.
        std::string name = std::string(1, d.letter) + ":";
        HostFd folder(::fcntl(d.root_fd.get(), F_DUPFD_CLOEXEC, 0));
        for (auto part = p; part != real.end(); ++part) {
            const auto& entries = listing(folder.get()).entries;
            auto it = std::find_if(entries.begin(), entries.end(),
                                   [&](const auto& e) { return e.host_name == part->string(); });
            if (it == entries.end() || it->kind == EntryKind::link) return std::nullopt;
            name += "\\" + it->dos_name;
            if (std::next(part) != real.end())
                folder = open_folder_beneath(folder.get(), it->host_name);
            if (!folder) return std::nullopt;
        }
        return name;
    }
    return std::nullopt;
}

}  // namespace qbkit::platform
