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
    unit_->code[size_t(at)].aux = print_to_printer;
}

void Parser::parse_out(SourcePos pos) {
    emit_with_arguments(Op::out, pos, 2, 2);
}

void Parser::parse_wait(SourcePos pos) {
    emit_with_arguments(Op::wait, pos, 3, 2);
}

void Parser::parse_bload(SourcePos pos) {
    emit_with_arguments(Op::bload, pos, 2, 1);
}

void Parser::parse_bsave(SourcePos pos) {
    emit_with_arguments(Op::bsave, pos, 3, 3);
}

void Parser::parse_shell(SourcePos pos) {
    emit_with_arguments(Op::shell, pos, 1);
}

}  // namespace parsing

namespace {

using host::BasicError;
namespace err = host::basic_error;

// How often WAIT reads its port before it gives up: a port that never
// shows the bits would otherwise hold the program for ever, beyond the
// reach of Ctrl+Break.
constexpr long wait_reads_before_timeout = 10'000'000;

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

void Interpreter::device_statement(const Instr& in) {
    platform::Pc& pc = host_.pc();
    const auto byte = [&](size_t i) { return uint8_t(in_range(eval_long(*in.args[i]), 0, 255)); };
    switch (in.op) {
        case Op::out: {
            const uint16_t port = port_argument(*in.args[0]);
            pc.out(port, byte(1));
            break;
        }
        case Op::wait: {
            const uint16_t port = port_argument(*in.args[0]);
            const uint8_t mask = byte(1);
            const uint8_t flip = in.args.size() > 2 && in.args[2] ? byte(2) : 0;
            for (long reads = 0; ((pc.in(port) ^ flip) & mask) == 0; ++reads)
                if (reads == wait_reads_before_timeout) throw BasicError{err::device_timeout};
            break;
        }
        case Op::bsave: {
            const std::string name = eval_string(*in.args[0]);
            const uint16_t offset = offset_argument(*in.args[1]);
            const auto length = uint16_t(in_range(eval_long(*in.args[2]), 0, 0xFFFF));
            host::bsave(host_, name, host_.current_segment(), offset, length);
            break;
        }
        case Op::bload: {
            const std::string name = eval_string(*in.args[0]);
            std::optional<uint16_t> offset;
            if (in.args.size() > 1 && in.args[1]) offset = offset_argument(*in.args[1]);
            host::bload(host_, name, host_.current_segment(), offset);
            break;
        }
        default: {  // SHELL: the built-in interpreter, never a host command
            host::CommandInterpreter shell(host_);
            if (!in.args.empty() && in.args[0]) {
                shell.run(eval_string(*in.args[0]));
            } else {
                shell.interact();
            }
            break;
        }
    }
}

}  // namespace qbkit::qbrun
