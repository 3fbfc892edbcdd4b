// The file statements as they run: OPEN in every mode, CLOSE, LINE INPUT,
// INPUT #, WRITE, GET and PUT of records and variables, FIELD, SEEK.
#include "host/directory.h"
#include "host/errors.h"
#include "host/print_items.h"
#include "host/runtime.h"
#include "host/text.h"
#include "tools/qbrun/interpreter.h"

namespace qbkit::qbrun {

namespace {

using host::BasicError;
namespace err = host::basic_error;

constexpr uint16_t length_prefix_bytes = 2;  // of a string in a RANDOM record

}  // namespace

void Interpreter::close_files(const Instr& in) {
    host::FileTable& files = host_.runtime().files();
    if (in.args.empty()) {
        for (int number = 1; number <= host::FileTable::max_files; ++number)
            if (files.is_open(number)) unbind_fields(number);
        files.close_all();
    }
    for (const ExprPtr& number : in.args) {
        const int n = eval_int(*number);
        if (n >= 1 && n <= host::FileTable::max_files && files.is_open(n)) unbind_fields(n);
        files.close(n);
    }
}

void Interpreter::input_file(const Instr& in) {
    host::FileTable& files = host_.runtime().files();
    const int number = eval_int(*in.args[0]);
    for (size_t i = 1; i < in.args.size(); ++i) {
        const Expr& target = *in.args[i];
        const bool numeric = is_numeric(target.var.type);
        const std::string item = files.input_item(number, numeric);
        assign(target, numeric ? convert(Value::double_(parse_val(item)), target.var.type)
                               : Value::string(item));
    }
}

void Interpreter::run_lock(const Instr& in) {
    lock_file(in, true);
}

void Interpreter::run_unlock(const Instr& in) {
    lock_file(in, false);
}

// The whole file, one record, or a range whose start is 1 when left out.
void Interpreter::lock_file(const Instr& in, bool locking) {
    const int number = eval_int(*in.args[0]);
    uint32_t first = 0, last = 0;
    if (in.args.size() > 1) {
        first = in.args[1] ? position_argument(*in.args[1]) : 1;
        last = in.args[2] ? position_argument(*in.args[2]) : first;
    }
    host_.runtime().files().lock(number, first, last, locking);
}

void Interpreter::seek_file(const Instr& in) {
    host_.runtime().files().seek(eval_int(*in.args[0]), position_argument(*in.args[1]));
}

void Interpreter::line_input(const Instr& in) {
    host::FileTable& files = host_.runtime().files();
    const std::string line = in.args[0] ? files.line_input(eval_int(*in.args[0]))
                                        : host_.runtime().console().line_input(
                                              in.detail().text, in.detail().input.stays_on_line);
    assign(*in.target, Value::string(line));
}

void Interpreter::run_name(const Instr& in) {
    const std::string from = eval_string(*in.args[0]);
    host::name_file(host_, from, eval_string(*in.args[1]));
}

void Interpreter::run_kill(const Instr& in) {
    host::kill(host_, eval_string(*in.args[0]));
}

void Interpreter::run_mkdir(const Instr& in) {
    host::make_directory(host_, eval_string(*in.args[0]));
}

void Interpreter::run_rmdir(const Instr& in) {
    host::remove_directory(host_, eval_string(*in.args[0]));
}

void Interpreter::run_chdir(const Instr& in) {
    host::change_directory(host_, eval_string(*in.args[0]));
}

// The arguments are worked out in the order they stand: OPEN name FOR mode
// AS number LEN = length, or the older OPEN mode, number, name, length.
void Interpreter::open_file(const Instr& in) {
    host::OpenOptions options;
    host::FileMode mode = in.detail().open.mode;
    const bool older_form = in.args.size() > 3;
    if (older_form) {
        // "I", "O", "A", "R" or "B", in either case.
        static constexpr std::string_view letters = "IOARB";
        const std::string letter = eval_string(*in.args[3]);
        const size_t at =
            letter.empty() ? std::string_view::npos : letters.find(host::ascii_upper(letter[0]));
        if (at == std::string_view::npos) throw BasicError{err::bad_file_mode};
        mode = host::FileMode(at);
    } else {
        options.access = in.detail().open.access;
        options.lock = in.detail().open.lock;
    }
    std::string name;
    if (!older_form) name = eval_string(*in.args[0]);
    const int number = eval_int(*in.args[1]);
    if (older_form) name = eval_string(*in.args[0]);
    if (in.args[2]) {
        const int32_t length = eval_long(*in.args[2]);
        if (length < 1 || length > host::FileTable::max_record_length)
            throw BasicError{err::bad_record_length};
        options.record_length = uint16_t(length);
    }
    host_.runtime().files().open(number, name, mode, options);
}

// WRITE: strings in quotes, numbers without blanks, commas between them.
void Interpreter::write_items(const Instr& in) {
    std::string line;
    for (size_t i = 1; i < in.args.size(); ++i) {
        if (i > 1) line += ',';
        const Value v = eval(*in.args[i]);
        line += v.is_string() ? '"' + v.s + '"' : number_text(v);
    }
    host::PrintItems out = in.args[0] ? host::PrintItems(host_.runtime(), eval_int(*in.args[0]))
                                      : host::PrintItems(host_.runtime());
    out.text(line);
    out.line_end();
}

uint32_t Interpreter::position_argument(const Expr& e) {
    const int32_t position = eval_long(e);
    if (position < 1) throw BasicError{err::bad_record_number};
    return uint32_t(position);
}

// The bytes of a variable as GET and PUT move them: a string of variable
// length gives its characters, any other its bytes in place.
std::string Interpreter::variable_bytes(const Expr& variable) {
    const Place at = place_of(variable);
    if (variable.var.has_descriptor()) return string_at(at.offset);
    return bytes_at(at, variable.var.bytes());
}

void Interpreter::set_variable_bytes(const Expr& variable, std::string bytes) {
    const Place at = place_of(variable);
    if (variable.var.has_descriptor()) return store_string(at.offset, bytes);
    bytes.resize(variable.var.bytes(), '\0');
    memory_.write_bytes(at.segment, at.offset,
                        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// GET and PUT. In a RANDOM file a variable takes the start of the record
// (a string of variable length behind its two-byte length); in a BINARY
// file it takes as many bytes as it holds.
void Interpreter::transfer(const Instr& in) {
    host::FileTable& files = host_.runtime().files();
    const int number = eval_int(*in.args[0]);
    const uint32_t position = in.args[1] ? position_argument(*in.args[1]) : 0;
    const Expr* variable = in.args[2].get();
    const bool put = in.detail().put;
    if (files.mode(number) != host::FileMode::random) {
        if (!variable) throw BasicError{err::bad_file_mode};
        if (files.mode(number) != host::FileMode::binary) throw BasicError{err::bad_file_mode};
        if (put) return files.put_bytes(number, position, variable_bytes(*variable));
        const size_t count = variable->var.has_descriptor()
                                 ? host_.descriptor(address_of(*variable)).length
                                 : variable->var.bytes();
        return set_variable_bytes(*variable, files.get_bytes(number, position, uint16_t(count)));
    }
    const uint16_t buffer = files.record_buffer(number);
    const uint16_t length = files.record_length(number);
    const bool counted = variable && variable->var.has_descriptor();
    if (put) {
        if (variable) {
            std::string bytes = variable_bytes(*variable);
            if (counted) {
                const auto n = uint16_t(bytes.size());
                bytes.insert(0, {char(n & 0xFF), char(n >> 8)});
            }
            if (bytes.size() > length) throw BasicError{err::bad_record_length};
            memory_.write_bytes(
                ds_, buffer,
                std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        }
        return files.put_record(number, position);
    }
    files.get_record(number, position);
    if (!variable) return;
    if (!counted) {
        if (variable->var.bytes() > length) throw BasicError{err::bad_record_length};
        return set_variable_bytes(*variable, bytes_at(buffer, variable->var.bytes()));
    }
    const uint16_t n = memory_.read16(ds_, buffer);
    if (n > length - length_prefix_bytes) throw BasicError{err::bad_record_length};
    set_variable_bytes(*variable, bytes_at(uint16_t(buffer + length_prefix_bytes), n));
}

// FIELD points string variables into the record buffer, side by side.
void Interpreter::field(const Instr& in) {
    host::FileTable& files = host_.runtime().files();
    const int number = eval_int(*in.args[0]);
    const uint16_t buffer = files.record_buffer(number);
    const uint16_t length = files.record_length(number);
    uint32_t offset = 0;
    for (size_t i = 1; i + 1 < in.args.size(); i += 2) {
        const int32_t width = eval_long(*in.args[i]);
        if (width < 0 || width > host::FileTable::max_record_length)
            throw BasicError{err::illegal_function_call};
        if (offset + uint32_t(width) > length) throw BasicError{err::field_overflow};
        const uint16_t descriptor = address_of(*in.args[i + 1]);
        const host::StringDescriptor place{uint16_t(width), uint16_t(buffer + offset)};
        host_.clear_string(descriptor);
        memory_.write16(ds_, descriptor, place.length);
        memory_.write16(ds_, uint16_t(descriptor + 2), place.offset);
        fields_[number].push_back({descriptor, place});
        offset += uint32_t(width);
    }
}

// A file's buffer goes with CLOSE: variables still pointing into it become
// empty strings.
void Interpreter::unbind_fields(int number) {
    const auto it = fields_.find(number);
    if (it == fields_.end()) return;
    for (const FieldBinding& binding : it->second) {
        const host::StringDescriptor now = host_.descriptor(binding.descriptor);
        if (now.length == binding.place.length && now.offset == binding.place.offset)
            memory_.write32(ds_, binding.descriptor, 0);
    }
    fields_.erase(it);
}

}  // namespace qbkit::qbrun
