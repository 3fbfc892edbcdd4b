// CMDLINE: the words of the command line into a string array.
#include <string>
#include <string_view>

#include "formlib/formlib.h"
#include "host/runtime.h"

namespace qbkit::formlib {

namespace {

// --- CMDLINE

constexpr char word_separator = ' ';

}  // namespace

// Words past the array's last element are not lost: the last element takes
// the rest of the command line, blanks and all, and the count says how many
// elements were filled.
void CMDLINE(host::Frame& frame) {
    const std::string text = frame.host().runtime().command_line();
    if (text.empty()) return frame.set_int(1, 0);
    const host::ArrayDescriptor words = frame.get_array(0);
    uint16_t stored = 0;
    size_t start = 0;
    while (stored < words.count) {
        const bool last_element = stored + 1 == words.count;
        const size_t blank = last_element ? std::string::npos : text.find(word_separator, start);
        frame.host().assign(uint16_t(words.element0 + host::string_descriptor_bytes * stored),
                            std::string_view(text).substr(start, blank - start));
        ++stored;
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    frame.set_int(1, int16_t(stored));
}

}  // namespace qbkit::formlib
