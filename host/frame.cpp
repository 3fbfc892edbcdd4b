// The routine's view of its CALL, read through SS:BP as the original did.
#include "host/frame.h"

#include <algorithm>

namespace qbkit::host {

void Frame::misread(int n, bool whole_array) const {
    const uint16_t arguments = takes_.arguments;
    if (n < 0 || n >= arguments)
        throw CallFault("reads argument " + std::to_string(n + 1) + " of " +
                        std::to_string(arguments));
    throw CallFault("reads argument " + std::to_string(n + 1) + " as " +
                    (whole_array ? "a whole array" : "a single value") + ", which it is not");
}

StringDescriptor Frame::get_descriptor(int n) const {
    return host_.descriptor(address(n));
}
std::string Frame::get_string(int n) const {
    return host_.string_value(address(n));
}

uint16_t Frame::write_in_place(int n, uint16_t position, std::string_view bytes) {
    const StringDescriptor d = get_descriptor(n);
    if (position >= d.length) return 0;
    const auto count = uint16_t(std::min<size_t>(bytes.size(), d.length - position));
    for (uint16_t k = 0; k < count; ++k)
        host_.poke(uint16_t(d.offset + position + k), uint8_t(bytes[k]));
    return count;
}

void Frame::assign_string(int n, std::string_view bytes) {
    host_.assign(address(n), bytes);
}

uint16_t Frame::array_argument(int n) const {
    return word_address(n, true);
}

ArrayDescriptor Frame::get_array(int n) const {
    return host_.array(array_argument(n));
}

uint16_t Frame::data_int(const DataField& field, int16_t value) {
    const uint16_t at = data(field);
    host_.poke_int(at, value);
    return at;
}

uint16_t Frame::data_string(const DataField& descriptor, const DataField& characters,
                            std::string_view text) {
    text = text.substr(0, characters.bytes);
    const uint16_t chars = data(characters);
    for (size_t i = 0; i < text.size(); ++i) host_.poke(uint16_t(chars + i), uint8_t(text[i]));
    const uint16_t at = data(descriptor);
    host_.poke_int(at, int16_t(text.size()));
    host_.poke_int(uint16_t(at + 2), int16_t(chars));
    return at;
}

void Frame::call(std::string_view name, std::initializer_list<uint16_t> addresses) {
    call(name, Arguments(addresses));
}

void Frame::call(std::string_view name, const Arguments& arguments) {
    host_.call_within(library_, name, arguments);
}

}  // namespace qbkit::host
