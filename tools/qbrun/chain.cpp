// CHAIN and RUN: parsed, carried out by handing over to the next program,
// and the runner that loads it from the drive and starts it.
#include "tools/qbrun/chain.h"

#include <algorithm>

#include "host/errors.h"
#include "host/files.h"
#include "host/runtime.h"
#include "host/text.h"
#include "tools/qbrun/include_files.h"
#include "tools/qbrun/interpreter.h"
#include "tools/qbrun/libraries.h"
#include "tools/qbrun/parser.h"
#include "tools/qbrun/parser_internal.h"
#include "tools/qbrun/stack.h"

namespace qbkit::qbrun {

namespace {

using host::BasicError;

constexpr std::string_view default_extension = ".BAS";

// A program's DOS name, upper-cased as DOS keeps names, with .BAS when its
// last part has no extension.
std::string program_name(std::string name) {
    name = host::ascii_upper(name);
    const size_t part = name.find_last_of("\\:/");
    const size_t dot = name.find('.', part == std::string::npos ? 0 : part + 1);
    if (dot == std::string::npos) name += default_extension;
    return name;
}

}  // namespace

// --- the statements

void Interpreter::chain_statement(const Instr& in) {
    ProgramSwitch next;
    next.keeps_files = in.op == Op::chain;
    if (!in.args.empty()) {
        next.file_name = program_name(eval_string(*in.args[0]));
        // Beside this program, as its include files are.
        next.dos_name = beside(dos_folder(program_.dos_name), next.file_name);
        // Read now, so that a missing file is an error this program can trap.
        next.source = host::read_whole_file(host_, next.dos_name);
    }
    if (in.op == Op::chain) next.commons = common_values();
    if (in.target_pc >= 0) next.start_pc = in.target_pc;
    throw next;
}

std::vector<CommonValues> Interpreter::common_values() const {
    std::vector<CommonValues> out;
    for (const CommonBlock& block : program_.commons) {
        CommonValues& carried = out.emplace_back();
        carried.block = block.name;
        for (uint16_t member : block.members) carried.values.push_back(common_value(member));
    }
    return out;
}

CommonValue Interpreter::common_value(uint16_t member) const {
    const VarInfo& var = program_.main.vars[member];
    const Slot& s = globals_[member];
    CommonValue carried;
    carried.is_array = var.array;
    if (!var.array) {
        carried.value = load(s.address, var);
        return carried;
    }
    if (!s.array || !s.array->dimensioned) return carried;
    const ArrayInfo& a = *s.array;
    CommonArray& array = carried.array.emplace();
    for (size_t d = 0; d < a.lower.size(); ++d) {
        array.lower.push_back(a.lower[d]);
        array.upper.push_back(a.lower[d] + a.extent[d] - 1);
    }
    array.elements.reserve(a.count);
    for (uint32_t i = 0; i < a.count; ++i)
        array.elements.push_back(load(element_at(a, i), a.storage));
    return carried;
}

// Blank COMMON goes by the order of its variables, a named block by its
// name; a value goes into the variable in its place as an assignment would
// (a number of another type converted, a string for a number Type mismatch,
// reported at the variable's COMMON), and what either program has more of
// is left out. An array for a simple variable, or the other way round, is
// a Type mismatch too.
void Interpreter::take_commons() {
    const auto& vars = program_.main.vars;
    for (const CommonValues& carried : received_commons_) {
        for (const CommonBlock& block : program_.commons) {
            if (block.name != carried.block) continue;
            const size_t n = std::min(block.members.size(), carried.values.size());
            for (size_t i = 0; i < n; ++i) {
                try {
                    take_common(block.members[i], carried.values[i]);
                } catch (const BasicError& e) {
                    const VarInfo& var = vars[block.members[i]];
                    throw LoadError{var.line, 0,
                                    "run-time error " + std::to_string(e.code) + ": " +
                                        std::string(host::error_text(e.code)) + " in COMMON " +
                                        var.name + ", as the chaining program left it"};
                }
            }
        }
    }
    received_commons_.clear();
}

void Interpreter::take_common(uint16_t member, const CommonValue& carried) {
    const VarInfo& var = program_.main.vars[member];
    if (var.array != carried.is_array) throw BasicError{host::basic_error::type_mismatch};
    if (!var.array) return store(globals_[member].address, var, carried.value);
    if (carried.array) take_common_array(member, *carried.array);
}

// An array that is static here keeps its own bounds (its DIM then finds it
// dimensioned) and takes the elements in their order, as many as both
// have; a dynamic one takes the bounds it was given.
void Interpreter::take_common_array(uint16_t member, const CommonArray& carried) {
    ArrayInfo& a = array_object(globals_[member], program_.main.vars[member]);
    std::vector<Bounds> bounds;
    if (const Instr* dim = static_dim_of(member)) {
        a.is_static = true;
        bounds = bounds_of(dim->args);
    } else {
        for (size_t d = 0; d < carried.lower.size(); ++d)
            bounds.push_back({carried.lower[d], carried.upper[d]});
    }
    allocate_elements(a, bounds);
    const size_t n = std::min<size_t>(a.count, carried.elements.size());
    for (size_t i = 0; i < n; ++i)
        store(element_at(a, uint32_t(i)), a.storage, carried.elements[i]);
}

const Instr* Interpreter::static_dim_of(uint16_t member) const {
    const auto& code = program_.main.code;
    const auto dim = std::find_if(code.begin(), code.end(), [&](const Instr& in) {
        return in.op == Op::dim && in.detail().static_array && in.target->var.global &&
               in.target->var.index == member;
    });
    return dim == code.end() ? nullptr : &*dim;
}

// --- the runner

ProgramRunner::ProgramRunner(Program first, host::Host& host,
                             std::span<const host::Library* const> libraries)
    : current_(std::make_unique<Program>(std::move(first))),
      host_(host),
      libraries_(libraries.begin(), libraries.end()) {}

// On one stack of their own for all the programs, so that a RUN does not
// cost a thread (and its stack) of its own.
void ProgramRunner::run() {
    on_own_stack([this] { run_programs(); });
}

void ProgramRunner::run_programs() {
    std::vector<CommonValues> commons;
    int start_pc = 0;
    for (;;) {
        ProgramSwitch next;
        {
            Interpreter interpreter(*current_, host_);
            interpreter.receive(std::move(commons));
            interpreter.start_at(start_pc);
            interpreter.limit_steps(steps_left_);
            try {
                interpreter.run();
                return;
            } catch (ProgramSwitch& s) {
                next = std::move(s);
            }
            steps_left_ = interpreter.steps_left();
            steps_left_ -= std::min(steps_left_, program_start_steps);
        }  // the program's memory is back with the host
        if (!next.keeps_files) host_.runtime().files().close_all();
        if (!next.file_name.empty()) load(next);
        commons = std::move(next.commons);
        start_pc = next.start_pc;
    }
}

void ProgramRunner::load(const ProgramSwitch& next) {
    auto program = std::make_unique<Program>();
    program->file_name = next.file_name;
    program->dos_name = next.dos_name;
    program->lines = source_lines(next.source);
    try {
        *program =
            parse(next.source, next.file_name, include_reader(host_, dos_folder(next.dos_name)));
        program->dos_name = next.dos_name;
    } catch (const SyntaxError& e) {
        current_ = std::move(program);
        throw LoadError{e.line, e.column, std::string("Syntax error: ") + e.what()};
    }
    const auto problem = check_library_calls(
        *program, libraries_,
        host_.prefers_first_loaded() ? SharedNames::first_named_wins : SharedNames::refused);
    current_ = std::move(program);
    if (problem) throw LoadError{problem->pos.line, problem->pos.column, problem->message};
}

}  // namespace qbkit::qbrun

// --- parsing

namespace qbkit::qbrun::parsing {

void Parser::parse_chain(SourcePos pos) {
    const SourcePos name_pos = here();
    ExprPtr name = parse_expression();
    if (yields_string(*name) == false) fail_at(name_pos, "Type mismatch");
    emit(Op::chain, pos).args.push_back(std::move(name));
}

// RUN, RUN line number (of the module), RUN file$.
void Parser::parse_run(SourcePos pos) {
    if (at_statement_end()) {
        emit(Op::run, pos);
        return;
    }
    if (peek().kind == TokenKind::number) {
        emit(Op::run, pos);
        return jump_to_module_label();
    }
    parse_chain(pos);
    unit_->code.back().op = Op::run;
}

}  // namespace qbkit::qbrun::parsing
