// Find first and find next as the run time and the command interpreter
// walk a folder with them: a transfer area of their own in the data segment,
// the program's put back after.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qbkit::host {

class Host;

// One entry of the 43-byte record find first / find next leave.
struct FoundEntry {
    std::string name;  // "NAME.EXT", "." or ".."
    uint8_t attributes = 0;
    uint16_t time = 0;  // DOS packed
    uint16_t date = 0;
    uint32_t size = 0;
    bool directory() const;
};

struct FoundEntries {
    uint16_t error = 0;  // find first's DOS error; 0 when something matched
    std::vector<FoundEntry> entries;
};

// Every entry `spec` matches under the search `attributes`, in DOS's order.
FoundEntries find_entries(Host& host, std::string_view spec, uint8_t attributes);

}  // namespace qbkit::host
