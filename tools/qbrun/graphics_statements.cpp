// The graphics statements, parsed and run: PSET, PRESET, LINE, CIRCLE,
// PAINT, DRAW, GET and PUT of a screen area, PALETTE [USING], VIEW [SCREEN],
// WINDOW [SCREEN], PCOPY, and SCREEN, COLOR and CLS in every mode; the
// functions POINT, PMAP and VARPTR$. The drawing is the run time's
// (host/graphics.h); a graphics statement in text mode is Illegal function
// call when it runs, so a program's ON ERROR fallback is taken.
#include <algorithm>

#include "host/errors.h"
#include "host/graphics.h"
#include "host/runtime.h"
#include "tools/qbrun/interpreter.h"
#include "tools/qbrun/parser_internal.h"

namespace qbkit::qbrun {

namespace {

struct PutActionWord {
    std::string_view word;
    host::PutAction action;
};
// clang-format off
constexpr PutActionWord put_actions[] = {
    {"PSET",   host::PutAction::pset},
    {"PRESET", host::PutAction::preset},
    {"AND",    host::PutAction::and_},
    {"OR",     host::PutAction::or_},
    {"XOR",    host::PutAction::xor_},
};
// clang-format on

// VARPTR$'s type byte of each type: what DRAW and PLAY read behind "=" and X.
struct VarptrType {
    Type type;
    uint8_t byte;
};
// clang-format off
constexpr VarptrType varptr_types[] = {
    {Type::integer, 2},
    {Type::string,  3},
    {Type::single,  4},
    {Type::double_, 8},
    {Type::long_,   20},
};
// clang-format on

}  // namespace

namespace parsing {

// [STEP] (x, y): two arguments more; whether STEP stood before them.
bool Parser::parse_graphics_point(Instr& in, std::string_view statement, bool step_allowed) {
    const bool step = step_allowed && accept_name("STEP");
    expect_symbol("(");
    in.args.push_back(parse_typed(ArgType::number, statement, in.args.size() + 1));
    expect_symbol(",");
    in.args.push_back(parse_typed(ArgType::number, statement, in.args.size() + 1));
    expect_symbol(")");
    return step;
}

// Up to `most` arguments more, each after its comma and each of them may be
// left out; those not given are null.
void Parser::parse_graphics_options(Instr& in, std::string_view statement, size_t most,
                                    ArgType type) {
    const size_t end = in.args.size() + most;
    while (in.args.size() < end && accept_symbol(",")) {
        const bool left_out = peek().is_symbol(",") || at_statement_end();
        in.args.push_back(left_out ? nullptr : parse_typed(type, statement, in.args.size() + 1));
    }
    in.args.resize(end);
}

// GET and PUT's array: `name`, `name()` or an element to start at; never
// one of strings behind descriptors.
ExprPtr Parser::parse_graphics_array(std::string_view statement) {
    const SourcePos at = here();
    const std::string name = expect_identifier();
    const Storage type = storage_of_name(name);
    ExprPtr e;
    if (!peek().is_symbol("(") || peek(1).is_symbol(")")) {
        if (accept_symbol("(")) expect_symbol(")");
        e = make_expr(ExprKind::whole_array, at);
        e->var = lookup(key_of(base_of(name), type, true), type, true, false, at);
    } else {
        e = parse_variable(name, at, false);
        if (e->kind != ExprKind::element)
            fail_at(at, "Expected an array for " + std::string(statement));
    }
    if (e->var.has_descriptor())
        fail_at(at, "Type mismatch: the array of " + std::string(statement));
    return e;
}

void Parser::parse_pset(SourcePos pos) {
    parse_point_statement("PSET", pos);
}

void Parser::parse_preset(SourcePos pos) {
    parse_point_statement("PRESET", pos);
}

// PSET and PRESET [STEP] (x, y)[, colour]: x, y, colour.
void Parser::parse_point_statement(std::string_view statement, SourcePos pos) {
    Instr& in = emit_statement(statement, pos);
    in.detail_to_fill().graphics.step = parse_graphics_point(in, statement, true);
    parse_graphics_options(in, statement, 1, ArgType::number);
}

// LINE [[STEP] (x1, y1)]-[STEP] (x2, y2)[, [colour][, [B | BF][, style]]]:
// x1, y1 (null without the first point), x2, y2, colour, style.
void Parser::parse_graphics_line(SourcePos pos) {
    Instr& in = emit_statement("LINE", pos);
    if (peek().is_symbol("(") || peek().is_name("STEP")) {
        in.detail_to_fill().graphics.step = parse_graphics_point(in, "LINE", true);
    } else {
        in.args.resize(2);
    }
    expect_symbol("-");
    in.detail_to_fill().graphics.step_second = parse_graphics_point(in, "LINE", true);
    parse_graphics_options(in, "LINE", 1, ArgType::number);
    if (accept_symbol(",")) {
        if (accept_name("BF")) {
            in.detail_to_fill().graphics.shape = host::Drawing::LineShape::filled_box;
        } else if (accept_name("B")) {
            in.detail_to_fill().graphics.shape = host::Drawing::LineShape::box;
        }
        parse_graphics_options(in, "LINE", 1, ArgType::number);
    }
    in.args.resize(6);
}

// CIRCLE [STEP] (x, y), radius[, [colour][, [start][, [end][, aspect]]]].
void Parser::parse_circle(SourcePos pos) {
    Instr& in = emit_statement("CIRCLE", pos);
    in.detail_to_fill().graphics.step = parse_graphics_point(in, "CIRCLE", true);
    expect_symbol(",");
    in.args.push_back(parse_typed(ArgType::number, "CIRCLE", 3));
    parse_graphics_options(in, "CIRCLE", 4, ArgType::number);
}

// PAINT [STEP] (x, y)[, [colour | tile$][, [border][, background$]]].
void Parser::parse_paint(SourcePos pos) {
    Instr& in = emit_statement("PAINT", pos);
    in.detail_to_fill().graphics.step = parse_graphics_point(in, "PAINT", true);
    parse_graphics_options(in, "PAINT", 1, ArgType::any);
    parse_graphics_options(in, "PAINT", 1, ArgType::number);
    parse_graphics_options(in, "PAINT", 1, ArgType::string);
}

// GET [STEP] (x1, y1)-[STEP] (x2, y2), array: x1, y1, x2, y2, the array.
void Parser::parse_graphics_get(SourcePos pos) {
    Instr& in = emit_statement("GET", pos);
    in.detail_to_fill().graphics.step = parse_graphics_point(in, "GET", true);
    expect_symbol("-");
    in.detail_to_fill().graphics.step_second = parse_graphics_point(in, "GET", true);
    expect_symbol(",");
    in.args.push_back(parse_graphics_array("GET"));
}

// PUT [STEP] (x, y), array[, PSET | PRESET | AND | OR | XOR]: x, y, the array.
void Parser::parse_graphics_put(SourcePos pos) {
    Instr& in = emit_statement("PUT", pos);
    in.detail_to_fill().graphics.step = parse_graphics_point(in, "PUT", true);
    expect_symbol(",");
    in.args.push_back(parse_graphics_array("PUT"));
    if (accept_symbol(",")) {
        const auto it =
            std::find_if(std::begin(put_actions), std::end(put_actions),
                         [&](const PutActionWord& w) { return peek().is_name(w.word); });
        if (it == std::end(put_actions))
            fail("Expected PSET, PRESET, AND, OR or XOR, found " + describe(peek()));
        next();
        in.detail_to_fill().graphics.action = it->action;
    }
}

// PALETTE, PALETTE attribute, colour, or PALETTE USING array.
void Parser::parse_palette(SourcePos pos) {
    Instr& in = emit_statement("PALETTE", pos);
    if (at_statement_end()) return;
    if (accept_name("USING")) {
        in.detail_to_fill().graphics.using_array = true;
        in.args.push_back(parse_graphics_array("PALETTE USING"));
        return;
    }
    in.args.push_back(parse_typed(ArgType::number, "PALETTE", 1));
    expect_symbol(",");
    in.args.push_back(parse_typed(ArgType::number, "PALETTE", 2));
}

// VIEW [[SCREEN] (x1, y1)-(x2, y2)[, [colour][, border]]], after VIEW PRINT
// has not been found.
void Parser::parse_graphics_view(SourcePos pos) {
    Instr& in = emit_statement("VIEW", pos);
    in.detail_to_fill().graphics.viewport = true;
    if (at_statement_end()) return;
    in.detail_to_fill().graphics.screen = accept_name("SCREEN");
    parse_graphics_point(in, "VIEW", false);
    expect_symbol("-");
    parse_graphics_point(in, "VIEW", false);
    parse_graphics_options(in, "VIEW", 2, ArgType::number);
}

// WINDOW [[SCREEN] (x1, y1)-(x2, y2)].
void Parser::parse_window(SourcePos pos) {
    Instr& in = emit_statement("WINDOW", pos);
    if (at_statement_end()) return;
    in.detail_to_fill().graphics.screen = accept_name("SCREEN");
    parse_graphics_point(in, "WINDOW", false);
    expect_symbol("-");
    parse_graphics_point(in, "WINDOW", false);
}

}  // namespace parsing

// --- running them

namespace {

using host::BasicError;
namespace err = host::basic_error;

[[noreturn]] void illegal() {
    throw BasicError{err::illegal_function_call};
}

}  // namespace

host::Drawing& Interpreter::drawing() {
    return host_.runtime().graphics().drawing();
}

std::optional<double> Interpreter::optional_number(const Instr& in, size_t i) {
    if (i >= in.args.size() || !in.args[i]) return std::nullopt;
    return eval(*in.args[i]).number();
}

// The point of args i and i + 1, from `from` when STEP stood before it.
host::Point Interpreter::graphics_point(const Instr& in, size_t i, bool step, host::Point from) {
    const host::Point p{eval(*in.args[i]).number(), eval(*in.args[i + 1]).number()};
    return step ? host::Point{from.x + p.x, from.y + p.y} : p;
}

host::Point Interpreter::last_graphics_point() {
    host::Drawing& d = drawing();
    return {d.last_point(2), d.last_point(3)};
}

// The bytes of GET's or PUT's array from the element named (the first, for
// the array alone) to the array's end.
Interpreter::ArrayBytes Interpreter::array_bytes(const Expr& array) {
    const ArrayInfo& a = array_of(array.var);
    const uint16_t start =
        array.kind == ExprKind::element ? element_place(array).offset : a.element0;
    const size_t end = size_t(a.element0) + size_t(a.count) * a.element_bytes;
    return {a.segment, start, end - start, a.element_bytes};
}

void Interpreter::run_pset(const Instr& in) {
    host::Drawing& d = drawing();
    d.pset(graphics_point(in, 0, in.detail().graphics.step, last_graphics_point()),
           optional_int(in, 2));
}

void Interpreter::run_preset(const Instr& in) {
    host::Drawing& d = drawing();
    d.preset(graphics_point(in, 0, in.detail().graphics.step, last_graphics_point()),
             optional_int(in, 2));
}

void Interpreter::run_line(const Instr& in) {
    host::Drawing& d = drawing();
    const host::Point last = last_graphics_point();
    const host::Point a =
        in.args[0] ? graphics_point(in, 0, in.detail().graphics.step, last) : last;
    const host::Point b = graphics_point(in, 2, in.detail().graphics.step_second, a);
    std::optional<int> style;
    if (in.args[5]) style = eval_long(*in.args[5]);
    d.line(a, b, optional_int(in, 4), in.detail().graphics.shape, style);
}

void Interpreter::run_circle(const Instr& in) {
    host::Drawing& d = drawing();
    const host::Point centre =
        graphics_point(in, 0, in.detail().graphics.step, last_graphics_point());
    const double radius = eval(*in.args[2]).number();
    const std::optional<int> colour = optional_int(in, 3);
    const std::optional<double> start = optional_number(in, 4), end = optional_number(in, 5);
    d.circle(centre, radius, colour, start, end, optional_number(in, 6));
}

void Interpreter::run_paint(const Instr& in) {
    host::Drawing& d = drawing();
    const host::Point at = graphics_point(in, 0, in.detail().graphics.step, last_graphics_point());
    host::PaintFill fill;
    if (in.args[2]) {
        Value v = eval(*in.args[2]);
        if (v.is_string()) {
            fill.tile = std::move(v.s);
        } else {
            fill.colour = to_integer(v);
        }
    }
    std::optional<std::string> background;
    if (in.args[4]) background = eval_string(*in.args[4]);
    d.paint(at, fill, optional_int(in, 3), background);
}

void Interpreter::run_draw(const Instr& in) {
    const std::string commands = eval_string(*in.args[0]);
    host::Drawing& d = drawing();
    const host::DrawVariables variables{[this](uint8_t type_byte, uint16_t address) {
                                            for (const VarptrType& t : varptr_types)
                                                if (t.byte == type_byte && t.type != Type::string)
                                                    return load(address, Storage(t.type)).number();
                                            illegal();
                                        },
                                        [this](uint16_t address) { return string_at(address); }};
    d.draw(commands, variables);
}

void Interpreter::run_graphics_get(const Instr& in) {
    host::Drawing& d = drawing();
    const host::Point a = graphics_point(in, 0, in.detail().graphics.step, last_graphics_point());
    const host::Point b = graphics_point(in, 2, in.detail().graphics.step_second, a);
    const std::vector<uint8_t> bytes = d.get(a, b);
    const ArrayBytes to = array_bytes(*in.args[4]);
    if (bytes.size() > to.count) illegal();
    memory_.write_bytes(to.segment, to.offset, bytes);
}

void Interpreter::run_graphics_put(const Instr& in) {
    host::Drawing& d = drawing();
    const host::Point at = graphics_point(in, 0, in.detail().graphics.step, last_graphics_point());
    const ArrayBytes from = array_bytes(*in.args[2]);
    constexpr size_t header_bytes = 4;
    std::vector<uint8_t> picture(std::min(from.count, header_bytes));
    memory_.read_bytes(from.segment, from.offset, picture);
    picture.resize(std::min(from.count, d.picture_bytes(picture)));
    memory_.read_bytes(from.segment, from.offset, picture);
    d.put(at, picture, in.detail().graphics.action);
}

void Interpreter::run_palette(const Instr& in) {
    host::Graphics& graphics = host_.runtime().graphics();
    if (in.args.empty()) return graphics.palette_reset();
    if (!in.detail().graphics.using_array) {
        const int attribute = eval_int(*in.args[0]);
        return graphics.palette(attribute, eval_long(*in.args[1]));
    }
    const ArrayBytes from = array_bytes(*in.args[0]);
    const Storage element(in.args[0]->var.type);
    if (element.type != Type::integer && element.type != Type::long_) illegal();
    std::vector<int32_t> colours;
    for (size_t at = 0; at + from.element_bytes <= from.count; at += from.element_bytes)
        colours.push_back(to_long(load(Place{from.segment, uint16_t(from.offset + at)}, element)));
    graphics.palette_using(colours);
}

void Interpreter::run_view(const Instr& in) {
    if (!in.detail().graphics.viewport) return run_view_print(in);
    host::Drawing& d = drawing();
    if (in.args.empty()) return d.view_all();
    const auto [x1, y1, x2, y2] = ints<4>(in);
    const auto [colour, border] = optional_ints<2>(in, 4);
    d.view(x1, y1, x2, y2, in.detail().graphics.screen, colour, border);
}

void Interpreter::run_window(const Instr& in) {
    host::Drawing& d = drawing();
    if (in.args.empty()) return d.window_off();
    const host::Point a = graphics_point(in, 0, false, {}), b = graphics_point(in, 2, false, {});
    d.window(a.x, a.y, b.x, b.y, in.detail().graphics.screen);
}

void Interpreter::run_pcopy(const Instr& in) {
    const auto [from, to] = ints<2>(in);
    host_.runtime().graphics().pcopy(from, to);
}

// SCREEN without a mode keeps the mode and changes the pages, as a program
// that draws on one page while it shows the other does.
void Interpreter::run_screen(const Instr& in) {
    host::Graphics& graphics = host_.runtime().graphics();
    const std::optional<int> mode = optional_int(in, 0);  // the colour switch is not used
    const auto [active, visual] = optional_ints<2>(in, 2);
    graphics.screen(mode.value_or(graphics.screen_number()), active, visual);
}

void Interpreter::run_color(const Instr& in) {
    const auto [foreground, background, border] = optional_ints<3>(in);
    host_.runtime().graphics().color(foreground, background, border);
}

void Interpreter::run_cls(const Instr& in) {
    host_.runtime().graphics().cls(optional_int(in, 0));
}

// POINT(x, y), POINT(n), PMAP(value, n) and VARPTR$(variable).
Value Interpreter::graphics_builtin(const Expr& e) {
    const auto number = [&](size_t i) { return eval(*e.args[i]).number(); };
    if (e.builtin == Builtin::point && e.args.size() == 1)
        return Value::single(float(drawing().last_point(eval_int(*e.args[0]))));
    if (e.builtin == Builtin::point) return Value::integer(drawing().point({number(0), number(1)}));
    if (e.builtin == Builtin::pmap)
        return Value::single(float(drawing().pmap(number(0), eval_int(*e.args[1]))));
    const Expr& v = *e.args[0];  // VARPTR$
    const auto it = std::find_if(std::begin(varptr_types), std::end(varptr_types),
                                 [&](const VarptrType& t) { return t.type == v.var.type; });
    if (it == std::end(varptr_types) || v.var.is_record() || v.var.is_fixed_string())
        throw BasicError{err::type_mismatch};
    const uint16_t address = address_of(v);
    return Value::string({char(it->byte), char(address & 0xFF), char(address >> 8)});
}

}  // namespace qbkit::qbrun
