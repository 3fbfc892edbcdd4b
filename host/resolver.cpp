// Routine names of the loaded libraries, the clash rule, and the checks of
// a CALL's argument list.
#include "host/resolver.h"

#include <bit>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <utility>

#include "host/text.h"

namespace qbkit::host {

namespace {

std::string counted(size_t n, std::string_view noun) {
    return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

// "a", "a and b", "a, b and c"; "both a and b" when `both` and there are two.
std::string listed(std::span<const std::string_view> items, bool both) {
    std::string out = both && items.size() == 2 ? "both " : "";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
        out += items[i];
    }
    return out;
}

struct Export {
    const Routine* routine;
    size_t library;
};
// Every library that exports one name, and the one a CALL reaches.
struct Entry {
    std::vector<Export> exporters;
    const Export* resolved = nullptr;  // null while ambiguous
};

// The first and the last word of a name: eight bytes each from a name of
// eight bytes or more, four from one of four or more, its bytes from a
// shorter one. With its length they hold a name of up to sixteen bytes
// whole.
struct Ends {
    static constexpr size_t whole_up_to = 16;

    explicit Ends(std::string_view name) {
        const size_t n = name.size();
        if (n >= 8) {
            first = word<uint64_t>(name, 0), last = word<uint64_t>(name, n - 8);
        } else if (n >= 4) {
            first = word<uint32_t>(name, 0), last = word<uint32_t>(name, n - 4);
        } else if (n > 0) {
            first = uint8_t(name[0]);
            last = uint32_t(uint8_t(name[n / 2])) << 8 | uint8_t(name[n - 1]);
        }
    }
    bool operator==(const Ends&) const = default;

    // With bit 5 of every byte cleared: a-z fold to A-Z, and the few other
    // bytes that come to match only share a hash. The product's top bits
    // pick a slot.
    uint64_t folded_hash(size_t length) const {
        constexpr uint64_t fold = 0xDFDFDFDFDFDFDFDF;
        constexpr uint64_t odd1 = 0x9E3779B97F4A7C15, odd2 = 0xC2B2AE3D27D4EB4F;
        return ((first & fold) * odd1 ^ std::rotl((last & fold) * odd2, 31) ^ length) * odd1;
    }

    uint64_t first = 0, last = 0;

  private:
    template <typename Word>
    static uint64_t word(std::string_view name, size_t at) {
        Word w;
        std::memcpy(&w, name.data() + at, sizeof w);
        return w;
    }
};

// Entries by upper-cased name in an open-addressed table, where a CALL's
// name is looked up as it is spelt: hashed from its ends with their case
// folded, compared by its ends where they hold it whole, and no copy made.
// Entries keep their place as others come.
class EntryTable {
  public:
    EntryTable() : slots_(size_t{1} << initial_bits, nullptr) {}

    const Entry* find(std::string_view name) const {
        const Named* named = slots_[slot(name)];
        return named ? &named->entry : nullptr;
    }
    Entry* find(std::string_view name) {
        return const_cast<Entry*>(std::as_const(*this).find(name));
    }
    // The entry of `upper`, added empty if there is none.
    Entry& operator[](std::string_view upper) {
        if (Entry* entry = find(upper)) return *entry;
        if (2 * (named_.size() + 1) > slots_.size()) grow();
        Named& named = named_.emplace_back(upper);
        slots_[slot(upper)] = &named;
        return named.entry;
    }

  private:
    struct Named {
        explicit Named(std::string_view upper) : name(upper), ends(upper) {}
        std::string name;
        Ends ends;
        Entry entry{};
    };
    static constexpr int initial_bits = 6;

    // Whether `named` is `name` (whose ends are `ends`) spelt in any case;
    // spelt as the table spells it, the usual case, it is told first.
    static bool is(const Named& named, std::string_view name, const Ends& ends) {
        if (named.name.size() != name.size()) return false;
        if (named.ends == ends && (name.size() <= Ends::whole_up_to || named.name == name))
            return true;
        return same_upper(named.name, name);
    }
    // The slot that holds `name`, or the empty one where it would go.
    size_t slot(std::string_view name) const {
        const Ends ends(name);
        const size_t mask = slots_.size() - 1;
        size_t i = size_t(ends.folded_hash(name.size()) >> (64 - bits_));
        while (slots_[i] && !is(*slots_[i], name, ends)) i = (i + 1) & mask;
        return i;
    }
    // Twice the slots, every entry placed again; at most half are taken.
    void grow() {
        ++bits_;
        slots_.assign(size_t{1} << bits_, nullptr);
        for (Named& named : named_) slots_[slot(named.name)] = &named;
    }

    std::deque<Named> named_;
    std::vector<Named*> slots_;  // nullptr where empty
    int bits_ = initial_bits;
};

}  // namespace

struct Resolver::Names {
    // The entry of `name` in any case, or nullptr.
    const Entry* lookup(std::string_view name) const { return entries.find(name); }

    void resolve(const std::string& name, Entry& entry,
                 std::span<const Library* const> libraries) const {
        entry.resolved = nullptr;
        if (entry.exporters.size() == 1) {
            entry.resolved = &entry.exporters.front();
            return;
        }
        const auto choice = choices.find(name);
        if (choice == choices.end()) {
            if (first_added_wins) entry.resolved = &entry.exporters.front();
            return;
        }
        for (const Export& e : entry.exporters)
            if (same_upper(libraries[e.library]->name, choice->second)) entry.resolved = &e;
    }

    EntryTable entries;
    std::unordered_map<std::string, std::string> choices;  // routine -> library
    bool first_added_wins = false;
};

Resolver::Resolver() : names_(std::make_unique<Names>()) {}
Resolver::~Resolver() = default;

void Resolver::add(const Library& library) {
    names_->first_added_wins = prefer_first_added_;
    libraries_.push_back(&library);
    const size_t number = libraries_.size() - 1;
    for (const Routine& routine : library.routines) {
        const std::string name = ascii_upper(routine.name);
        auto& entry = names_->entries[name];
        entry.exporters.push_back({&routine, number});
        names_->resolve(name, entry, libraries_);
    }
}

void Resolver::choose(std::string_view routine, std::string_view library) {
    const std::string name = ascii_upper(routine);
    names_->choices[name] = std::string(library);
    if (Entry* entry = names_->entries.find(name)) names_->resolve(name, *entry, libraries_);
}

std::string Resolver::settled_by_order(std::string_view name) const {
    const Entry* entry = names_->lookup(name);
    if (!entry || !entry->resolved || entry->exporters.size() < 2 ||
        names_->choices.contains(ascii_upper(name)))
        return {};
    std::vector<std::string_view> others;
    for (const Export& e : entry->exporters)
        if (&e != entry->resolved) others.push_back(libraries_[e.library]->name);
    return ascii_upper(name) + " is " + std::string(libraries_[entry->resolved->library]->name) +
           "'s, the library named first with -l (" + listed(others, false) +
           (others.size() == 1 ? " has" : " have") + " one too)";
}

const Routine* Resolver::find(std::string_view name) const {
    const Entry* entry = names_->lookup(name);
    return entry && entry->resolved ? entry->resolved->routine : nullptr;
}

Target Resolver::target(std::string_view name, Signature call) const {
    const Entry* entry = names_->lookup(name);
    if (!entry || !entry->resolved || !entry->resolved->routine->accepts(call)) return {};
    return {entry->resolved->routine, entry->resolved->library};
}

std::string Resolver::refusal(std::string_view name, Signature call) const {
    const Entry* entry = names_->lookup(name);
    if (!entry) {
        std::vector<std::string_view> loaded;
        for (const Library* library : libraries_) loaded.push_back(library->name);
        return "Subprogram not defined: " + ascii_upper(name) + " (loaded libraries: " +
               (loaded.empty() ? std::string("none") : listed(loaded, false)) + ")";
    }
    if (!entry->resolved) {
        std::vector<std::string_view> exporters;
        std::string options;
        for (const Export& e : entry->exporters) {
            exporters.push_back(libraries_[e.library]->name);
            options += (options.empty() ? "-l " : " or -l ") + std::string(exporters.back());
        }
        return ascii_upper(name) + " is a routine of " + listed(exporters, true) +
               ": choose the library with " + options;
    }
    return mismatch(*entry->resolved->routine, call);
}

Resolution Resolver::resolve(std::string_view name, Signature call) const {
    const Target found = target(name, call);
    if (!found.routine) return {.refusal = refusal(name, call)};
    return {found.routine, found.library, {}};
}

Resolution Resolver::resolve_within(size_t library, std::string_view name, Signature call) const {
    if (const Entry* entry = names_->lookup(name))
        for (const Export& e : entry->exporters)
            if (e.library == library) {
                if (!e.routine->accepts(call)) return {.refusal = mismatch(*e.routine, call)};
                return {e.routine, e.library, {}};
            }
    return {.refusal = ascii_upper(name) + " is not a routine of " +
                       std::string(libraries_.at(library)->name)};
}

std::string Resolver::mismatch(const Routine& routine, Signature call) {
    const Signature takes = routine.signature();
    if (routine.more_arguments ? call.arguments < takes.arguments
                               : call.arguments != takes.arguments)
        return "Argument-count mismatch: " + std::string(routine.name) + " takes " +
               (routine.more_arguments ? "at least " : "") + counted(takes.arguments, "argument") +
               ", this CALL passes " + std::to_string(call.arguments);
    for (int n = 0; n < call.arguments; ++n) {
        if (takes.is_array(n) == call.is_array(n)) continue;
        const std::string which = "Parameter type mismatch: argument " + std::to_string(n + 1) +
                                  " of " + std::string(routine.name);
        return takes.is_array(n)
                   ? which + " is a whole array, passed as name(); this CALL passes a single value"
                   : which + " is a single value; this CALL passes a whole array";
    }
    return {};
}

}  // namespace qbkit::host
