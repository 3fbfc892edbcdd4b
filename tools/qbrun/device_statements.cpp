// The statements of the PC's devices, parsed and run: LPRINT (and LPRINT
// USING) to the printer, OUT and WAIT on the I/O ports, BSAVE and BLOAD of
// memory in the current segment, and SHELL, which runs the built-in command
// interpreter over the modelled DOS.
#include "host/command_interpreter.h"
#include "host/errors.h"
#include "host/files.h"
#include "host/runtime.h"
#include "tools/qbrun/interpreter.h"
#include "tools/qbrun/parser_internal.h"

namespace qbkit::qbrun {

namespace parsing {

void Parser::parse_lprint(SourcePos pos) {
    if (peek().is_symbol("#")) fail("Expected an expression, found #");
    const int at = pc();
    parse_print(pos);
    unit_->code[size_t(at)].print_to = PrintTarget::printer;
}

}  // namespace parsing

namespace {

using host::BasicError;
namespace err = host::basic_error;

// How often WAIT reads its port before it gives up: a port that never
// shows the bits would otherwise hold the program for ever, beyond the
// reach of Ctrl+Break.
constexpr long wait_reads_before_timeout = 10'000'000;
constexpr long wait_reads_between_looks = 4096 - 1;  // at the frontend: a mask

int32_t in_range(int32_t value, int32_t low, int32_t high) {
    if (value < low || value > high) throw BasicError{err::illegal_function_call};
    return value;
}

}  // namespace

// A port number, 0 to 65535.
uint16_t Interpreter::port_argument(const Expr& e) {
    return uint16_t(in_range(eval_long(e), 0, 0xFFFF));
}

// An offset in the current segment: -32768 to 65535, negative ones as the
// 16-bit pattern, as PEEK and POKE take them.
uint16_t Interpreter::offset_argument(const Expr& e) {
    return uint16_t(in_range(eval_long(e), -32768, 0xFFFF));
}

uint8_t Interpreter::byte_argument(const Expr& e) {
    return uint8_t(in_range(eval_long(e), 0, 255));
}

void Interpreter::run_out(const Instr& in) {
    const uint16_t port = port_argument(*in.args[0]);
    host_.pc().out(port, byte_argument(*in.args[1]));
}

void Interpreter::run_wait(const Instr& in) {
    platform::Pc& pc = host_.pc();
    const uint16_t port = port_argument(*in.args[0]);
    const uint8_t mask = byte_argument(*in.args[1]);
    const uint8_t flip = in.args[2] ? byte_argument(*in.args[2]) : 0;
    for (long reads = 0; ((pc.in(port) ^ flip) & mask) == 0; ++reads) {
        if (reads == wait_reads_before_timeout) throw BasicError{err::device_timeout};
        if ((reads & wait_reads_between_looks) == 0) pc.frontend().busy();  // stays stoppable
    }
}

void Interpreter::run_bsave(const Instr& in) {
    const std::string name = eval_string(*in.args[0]);
    const uint16_t offset = offset_argument(*in.args[1]);
    const auto length = uint16_t(in_range(eval_long(*in.args[2]), 0, 0xFFFF));
    host::bsave(host_, name, host_.current_segment(), offset, length);
}

void Interpreter::run_bload(const Instr& in) {
    const std::string name = eval_string(*in.args[0]);
    std::optional<uint16_t> offset;
    if (in.args[1]) offset = offset_argument(*in.args[1]);
    host::bload(host_, name, host_.current_segment(), offset);
}

// SHELL: the built-in interpreter, never a host command.
void Interpreter::run_shell(const Instr& in) {
    host::CommandInterpreter shell(host_);
    if (in.args[0]) {
        shell.run(eval_string(*in.args[0]));
    } else {
        shell.interact();
    }
}

}  // namespace qbkit::qbrun
