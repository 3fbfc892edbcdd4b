// The run time's system functions, and the bundle of its services.
#include "host/runtime.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "host/errors.h"
#include "host/host.h"
#include "host/scratch.h"
#include "host/text.h"
#include "platform/bda.h"
#include "platform/clock.h"
#include "platform/interrupts.h"

namespace qbkit::host {

namespace {

namespace map = platform::memory_map;
constexpr uint16_t psp_environment_segment = 0x2C;
constexpr double seconds_per_day = 86400.0;
constexpr int max_command_tail = 127;  // PSP:81h-FFh

std::string two_digits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n % 100);
    return text;
}

}  // namespace

Runtime::Runtime(Host& host)
    : host_(host), console_(host), graphics_(host), files_(host), sound_(host) {
    host_.attach(this);
}

// The files close while the run time is still attached: a file on the
// screen writes what it holds through the console.
Runtime::~Runtime() {
    files_.close_all_at_end();
    host_.attach(nullptr);
}

Console& Runtime::console() {
    return console_;
}
Graphics& Runtime::graphics() {
    return graphics_;
}
FileTable& Runtime::files() {
    return files_;
}
Sound& Runtime::sound() {
    return sound_;
}

double Runtime::timer() {
    return host_.pc().clock().ticks() * seconds_per_day / platform::Clock::ticks_per_day;
}

std::string Runtime::time_string() {
    platform::Regs r;
    r.set_ah(platform::int21::get_time);
    r = dos_call(host_, r);
    return two_digits(r.ch()) + ":" + two_digits(r.cl()) + ":" + two_digits(r.dh());
}

std::string Runtime::date_string() {
    platform::Regs r;
    r.set_ah(platform::int21::get_date);
    r = dos_call(host_, r);
    char year[8];
    std::snprintf(year, sizeof year, "%04d", int(r.cx));
    return two_digits(r.dh()) + "-" + two_digits(r.dl()) + "-" + year;
}

uint16_t Runtime::environment_segment() const {
    return host_.pc().memory().read16(map::psp_segment, psp_environment_segment);
}

std::vector<std::string> Runtime::environment_strings() const {
    const auto& memory = host_.pc().memory();
    const uint16_t segment = environment_segment();
    std::vector<std::string> strings;
    uint32_t offset = 0;
    while (offset < map::dos_environment_bytes && memory.read8(segment, uint16_t(offset)) != 0) {
        std::string entry;
        for (uint8_t c; offset < map::dos_environment_bytes &&
                        (c = memory.read8(segment, uint16_t(offset))) != 0;
             ++offset) {
            entry += char(c);
        }
        ++offset;
        strings.push_back(std::move(entry));
    }
    return strings;
}

std::string Runtime::environ(std::string_view name) {
    const std::string wanted = ascii_upper(name) + "=";
    for (const auto& entry : environment_strings()) {
        if (ascii_upper(entry.substr(0, wanted.size())) == wanted)
            return entry.substr(wanted.size());
    }
    return {};
}

std::string Runtime::environ(int index) {
    if (index < 1) throw BasicError{basic_error::illegal_function_call};
    const auto strings = environment_strings();
    return size_t(index) <= strings.size() ? strings[size_t(index - 1)] : std::string{};
}

std::string Runtime::command_line() {
    const auto& memory = host_.pc().memory();
    const int count =
        std::min<int>(memory.read8(map::psp_segment, map::psp_command_tail), max_command_tail);
    std::string tail;
    for (int i = 1; i <= count; ++i) {
        tail += char(memory.read8(map::psp_segment, uint16_t(map::psp_command_tail + i)));
    }
    tail.erase(0, tail.find_first_not_of(' '));
    return ascii_upper(tail);
}

namespace {

// The numbers of a date or time text between its separators, each of one
// or two digits (the year: two or four); nothing when the text is not so.
std::optional<std::vector<int>> fields_of(std::string_view text, std::string_view separators,
                                          size_t most) {
    std::vector<int> fields;
    size_t at = 0;
    while (true) {
        size_t digits = 0;
        int value = 0;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits)
            value = value * 10 + (text[at] - '0');
        if (digits == 0 || digits > 4) return std::nullopt;
        fields.push_back(value);
        if (at == text.size()) break;
        if (separators.find(text[at]) == std::string_view::npos || fields.size() == most)
            return std::nullopt;
        ++at;
    }
    return fields;
}

constexpr int century = 1900;  // of a two-digit year

}  // namespace

void Runtime::set_date(std::string_view text) {
    const auto f = fields_of(text, "-/", 3);
    if (!f || f->size() != 3) throw BasicError{basic_error::illegal_function_call};
    const int month = (*f)[0], day = (*f)[1];
    const int year = (*f)[2] < 100 ? century + (*f)[2] : (*f)[2];
    platform::Regs r;
    r.set_ah(platform::int21::set_date);
    r.cx = uint16_t(year);
    r.set_dh(uint8_t(month));
    r.set_dl(uint8_t(day));
    // DOS refuses a day the month has not and a year outside 1980-2099 (AL = FFh).
    if (dos_call(host_, r).al() != 0) throw BasicError{basic_error::illegal_function_call};
}

void Runtime::set_time(std::string_view text) {
    const auto f = fields_of(text, ":", 3);
    if (!f) throw BasicError{basic_error::illegal_function_call};
    std::vector<int> t = *f;
    t.resize(3, 0);
    platform::Regs r;
    r.set_ah(platform::int21::set_time);
    r.set_ch(uint8_t(t[0]));
    r.set_cl(uint8_t(t[1]));
    r.set_dh(uint8_t(t[2]));  // fields above 255 fail as above 59 do
    r.set_dl(0);
    if (dos_call(host_, r).al() != 0) throw BasicError{basic_error::illegal_function_call};
}

void Runtime::set_environ(std::string_view entry) {
    const size_t equals = entry.find_first_of("= ");
    if (equals == 0 || equals == std::string_view::npos)
        throw BasicError{basic_error::illegal_function_call};
    const std::string name = ascii_upper(entry.substr(0, equals));
    const std::string value(entry.substr(equals + 1));
    std::vector<std::string> strings = environment_strings();
    std::erase_if(strings, [&](const std::string& e) {
        return ascii_upper(e.substr(0, name.size() + 1)) == name + "=";
    });
    if (!value.empty()) strings.push_back(name + "=" + value);
    std::string block;
    for (const std::string& e : strings) block += e + '\0';
    block += '\0';
    if (block.size() > map::dos_environment_bytes) throw BasicError{basic_error::out_of_memory};
    auto& memory = host_.pc().memory();
    for (size_t i = 0; i < block.size(); ++i)
        memory.write8(environment_segment(), uint16_t(i), uint8_t(block[i]));
}

}  // namespace qbkit::host
