// Reading the parameter lists of the routines' reference texts.
#include "host/reference.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace qbkit::host {

namespace {

// clang-format off
constexpr std::array<std::pair<std::string_view, Direction>, 3> directions{{
    {"in",     Direction::in},
    {"out",    Direction::out},
    {"in/out", Direction::in_out},
}};
constexpr std::array<std::pair<std::string_view, Kind>, 4> integer_kinds{{
    {"byte",    Kind::byte},
    {"offset",  Kind::offset},
    {"buffer",  Kind::buffer},
    {"segment", Kind::segment},
}};
// clang-format on

template <typename T, size_t N>
T look_up(const std::array<std::pair<std::string_view, T>, N>& table, std::string_view word,
          std::string_view item, std::string_view what) {
    for (const auto& [text, value] : table)
        if (text == word) return value;
    throw std::invalid_argument("\"" + std::string(item) + "\": " + std::string(what) + " \"" +
                                std::string(word) + "\"");
}

// The next word of `s`, taken off its front.
std::string_view take_word(std::string_view& s) {
    s = reference_detail::trim(s);
    const size_t end = s.find(' ');
    const std::string_view word = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
    return word;
}

Kind kind_of_name(std::string_view name, std::string_view item) {
    const bool array = name.ends_with("()");
    if (array) name.remove_suffix(2);
    if (name.size() < 2) throw std::invalid_argument("\"" + std::string(item) + "\": no name");
    switch (name.back()) {
        case '%':
            return array ? Kind::integer_array : Kind::integer;
        case '$':
            return array ? Kind::string_array : Kind::string;
        default:
            throw std::invalid_argument("\"" + std::string(item) + "\": a name needs % or $");
    }
}

Parameter parse_item(std::string_view item) {
    const size_t colon = item.find(':');
    std::string_view head = item.substr(0, colon);
    Parameter p;
    if (colon != std::string_view::npos)
        p.note = std::string(reference_detail::trim(item.substr(colon + 1)));
    p.name = std::string(take_word(head));
    p.kind = kind_of_name(p.name, item);
    p.direction = look_up(directions, take_word(head), item, "no direction");
    if (const std::string_view kind = take_word(head); !kind.empty()) {
        if (p.kind != Kind::integer)
            throw std::invalid_argument("\"" + std::string(item) +
                                        "\": only an INTEGER has a kind");
        p.kind = look_up(integer_kinds, kind, item, "no kind");
    }
    if (!reference_detail::trim(head).empty())
        throw std::invalid_argument("\"" + std::string(item) + "\": words after the kind");
    return p;
}

}  // namespace

std::vector<Parameter> parse_parameters(std::string_view list) {
    std::vector<Parameter> parameters;
    reference_detail::for_each_item(
        list, [&](std::string_view item) { parameters.push_back(parse_item(item)); });
    return parameters;
}

}  // namespace qbkit::host
