// testlib: a library for tests only, linked into a test build of qbrun and
// never into the shipped one. Each routine leans on one piece of the
// contract between host and libraries, so that BASIC programs can show it
// end to end: private data with an initial image, calls within the
// library, a named COMMON block, the current segment, whole-array
// arguments.
#include <array>

#include "host/frame.h"
#include "host/in_place.h"
#include "platform/bda.h"
#include "tools/qbrun/libraries.h"

namespace qbkit::testlib {

namespace {

using host::DataField;

// --- the layout of the private data
// clang-format off
//                                                    placed after     bytes
constexpr DataField greeting        = DataField::first(                   8);
constexpr DataField calls           = greeting.then(                      2);
constexpr DataField doubled         = calls.then(                         2);
constexpr uint16_t private_bytes    = doubled.end();
// clang-format on
constexpr std::array<uint8_t, greeting.bytes> initial_image = {'T', 'E', 'S', 'T',
                                                               'L', 'I', 'B', '!'};

// The COMMON block the program shares with TLCOMMON: two integers.
constexpr std::string_view block_name = "TLVARS";
constexpr uint16_t block_bytes = 4;

// TLGREET (text): the greeting of the initial image, in place.
void TLGREET(host::Frame& frame) {
    std::string text(greeting.bytes, '\0');
    for (uint16_t i = 0; i < greeting.bytes; ++i)
        text[i] = char(frame.host().peek(uint16_t(frame.data(greeting) + i)));
    frame.write_in_place(0, 0, text);
}

// TLCOUNT (count): how many times it has been called, kept in the data.
void TLCOUNT(host::Frame& frame) {
    const uint16_t at = frame.data(calls);
    frame.host().poke_int(at, int16_t(frame.host().peek_int(at) + 1));
    frame.set_int(0, frame.host().peek_int(at));
}

// TLDOUBLE (number): doubles the integer.
void TLDOUBLE(host::Frame& frame) {
    frame.set_int(0, int16_t(frame.get_int(0) * 2));
}

// UPCASE (text): testlib's own, which turns the text into lower case, the
// opposite of corelib's routine of that name.
void UPCASE(host::Frame& frame) {
    host::map_chars(frame, 0, [](uint8_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
}

// TLINNER (number, text): calls TLDOUBLE with a copy of the number in the
// library's data and gives the result back, then calls UPCASE on the text:
// both reach testlib's routines, whatever else is loaded.
void TLINNER(host::Frame& frame) {
    const uint16_t copy = frame.data_int(doubled, frame.get_int(0));
    frame.call("TLDOUBLE", {copy});
    frame.set_int(0, frame.host().peek_int(copy));
    frame.call("UPCASE", {frame.address(1)});
}

// TLCOMMON (sum): counts its calls in the block's first integer, then
// reports the sum of the block's two integers.
void TLCOMMON(host::Frame& frame) {
    host::Host& host = frame.host();
    const uint16_t block = host.common(block_name, block_bytes);
    host.poke_int(block, int16_t(host.peek_int(block) + 1));
    frame.set_int(0, int16_t(host.peek_int(block) + host.peek_int(uint16_t(block + 2))));
}

// TLSEG: leaves the current segment at the BIOS data area.
void TLSEG(host::Frame& frame) {
    frame.host().set_current_segment(platform::memory_map::bios_data_segment);
}

// TLSUM (numbers(), count, total): the sum of the first count elements of
// an integer array, never past its last; -1 in count when it has fewer.
void TLSUM(host::Frame& frame) {
    const host::ArrayDescriptor numbers = frame.get_array(0);
    const int16_t count = frame.get_int(1);
    if (count < 0 || count > numbers.count) {
        frame.set_int(1, host::failed);
        return;
    }
    int16_t total = 0;
    for (int16_t k = 0; k < count; ++k)
        total = int16_t(total + frame.host().peek_int(uint16_t(numbers.element0 + 2 * k)));
    frame.set_int(2, total);
}

// clang-format off
//                                  name      arguments  entry     whole arrays
constexpr host::Routine routines[] = {
    {"TLGREET",        1,    TLGREET},
    {"TLCOUNT",        1,    TLCOUNT},
    {"TLDOUBLE",       1,    TLDOUBLE},
    {"UPCASE",         1,    UPCASE},
    {"TLINNER",        2,    TLINNER},
    {"TLCOMMON",       1,    TLCOMMON},
    {"TLSEG",          0,    TLSEG},
    {"TLSUM",          3,    TLSUM,    host::whole_arrays(0)},
};
// clang-format on

const host::Library testlib{"testlib", routines, private_bytes, initial_image};

// Known to qbrun, so that -l testlib names it, before its main runs.
[[maybe_unused]] const bool added = (qbrun::add_known_library(testlib), true);

}  // namespace

}  // namespace qbkit::testlib
