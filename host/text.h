// The run time's names for the PC's text helpers (control codes, DOS's upper
// case, the eight-bytes-at-a-time tests), defined once in platform/text.h.
#pragma once

#include "platform/text.h"

namespace qbkit::host {

namespace ascii = platform::ascii;
using platform::any_byte_below;
using platform::ascii_upper;
using platform::byte_high_bits;
using platform::byte_ones;
using platform::byte_word;
using platform::same_upper;

}  // namespace qbkit::host
