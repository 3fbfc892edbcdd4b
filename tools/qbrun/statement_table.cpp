// The table of the language's words. To add a statement: one row here, and
// the function it names (see README.md, "How to add a statement").
#include "tools/qbrun/statement_table.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "tools/qbrun/interpreter.h"
#include "tools/qbrun/parser_internal.h"

namespace qbkit::qbrun {

// The rows are made by these, one for each kind of row.
struct WordTable {
    using P = parsing::Parser;
    using I = Interpreter;

    // A statement of its own syntax, parsed by its own member of the parser.
    static constexpr Word syntax(std::string_view name, StatementParser parse) {
        return {name, WordRole::statement, true, Shape(""), parse};
    }
    // The same, run by a member of the interpreter from an Op::statement.
    static constexpr Word syntax(std::string_view name, StatementParser parse, StatementRun run) {
        return {name, WordRole::statement, true, Shape(""), parse, run};
    }
    // A statement read by its shape, its arguments checked against it, and
    // run by a member of the interpreter.
    static constexpr Word shaped(std::string_view name, std::string_view shape, StatementRun run) {
        return {name, WordRole::statement, true, Shape(shape), nullptr, run};
    }
    // A statement whose own parser looks first (PLAY ON, CLEAR in a SUB)
    // and then reads the arguments by the shape, as `shaped` does.
    static constexpr Word fronted(std::string_view name, StatementParser parse,
                                  std::string_view shape, StatementRun run) {
        return {name, WordRole::statement, true, Shape(shape), parse, run};
    }
    static constexpr Word function(std::string_view name, std::string_view shape, Builtin id) {
        return {name, WordRole::function, true, Shape(shape), nullptr, nullptr, id};
    }
    // A word of QuickBASIC that qbrun does not carry out: refused by name.
    static constexpr Word refused(std::string_view name, WordRole role, std::string_view why = "") {
        Word w{name, role, true, Shape("")};
        w.refused = true;
        w.refusal = why;
        return w;
    }
    // A row of a word that programs here use as a name, as QuickBASIC
    // does not allow: the word where it stands as a statement (not
    // assigned to) or calls a function, else a name.
    static constexpr Word unreserved(Word w) {
        w.reserved = false;
        return w;
    }
    static constexpr Word clause(std::string_view name) { return {name, WordRole::clause}; }

    static constexpr auto statement = WordRole::statement;
    static constexpr auto function_ = WordRole::function;

    static const Word rows[];
};

// Defined out of the class, so that the makers above are complete; in
// the class's scope, so that the rows may name private members.
// clang-format off
const Word WordTable::rows[] = {
        // --- statements of their own syntax
        //      name         parser
        syntax("CALL",      &P::parse_call),
        syntax("CASE",      &P::parse_case),
        syntax("CHAIN",     &P::parse_chain),
        syntax("CLOSE",     &P::parse_close),
        syntax("COMMON",    &P::parse_common),
        syntax("CONST",     &P::parse_const),
        syntax("DATA",      &P::parse_data),
        syntax("DECLARE",   &P::parse_declare),
        syntax("DEFDBL",    &P::parse_deftype),
        syntax("DEFINT",    &P::parse_deftype),
        syntax("DEFLNG",    &P::parse_deftype),
        syntax("DEFSNG",    &P::parse_deftype),
        syntax("DEFSTR",    &P::parse_deftype),
        syntax("DIM",       &P::parse_dim),
        syntax("DO",        &P::parse_do),
        syntax("ELSEIF",    &P::parse_elseif),
        syntax("END",       &P::parse_end),
        syntax("ERASE",     &P::parse_erase),
        syntax("EXIT",      &P::parse_exit),
        syntax("FIELD",     &P::parse_field),
        syntax("FOR",       &P::parse_for),
        syntax("FUNCTION",  &P::parse_sub),
        syntax("GET",       &P::parse_get,            &I::run_graphics_get),
        syntax("GOSUB",     &P::parse_gosub),
        syntax("GOTO",      &P::parse_goto),
        syntax("IF",        &P::parse_if),
        syntax("INPUT",     &P::parse_input),
        unreserved(syntax("KEY", &P::parse_key)),
        syntax("LET",       &P::parse_let),
        syntax("LINE",      &P::parse_line_input,     &I::run_line),
        syntax("LOOP",      &P::parse_loop),
        syntax("LPRINT",    &P::parse_lprint),
        syntax("NEXT",      &P::parse_next),
        syntax("ON",        &P::parse_on),
        syntax("OPEN",      &P::parse_open),
        syntax("OPTION",    &P::parse_option),
        syntax("PRINT",     &P::parse_print),
        syntax("PUT",       &P::parse_put,            &I::run_graphics_put),
        syntax("READ",      &P::parse_read),
        syntax("REDIM",     &P::parse_redim),
        syntax("RESET",     &P::parse_reset),
        syntax("RESTORE",   &P::parse_restore),
        syntax("RESUME",    &P::parse_resume),
        syntax("RETURN",    &P::parse_return),
        syntax("RUN",       &P::parse_run),
        syntax("SEEK",      &P::parse_seek),
        syntax("SELECT",    &P::parse_select),
        syntax("SHARED",    &P::parse_shared),
        syntax("STATIC",    &P::parse_static),
        syntax("STOP",      &P::parse_system),
        syntax("SUB",       &P::parse_sub),
        syntax("SYSTEM",    &P::parse_system),
        syntax("TIMER",     &P::parse_timer),
        syntax("TYPE",      &P::parse_type),
        syntax("WEND",      &P::parse_wend),
        syntax("WHILE",     &P::parse_while),
        syntax("WRITE",     &P::parse_write),

        // --- statements of their own syntax, run by a member of the interpreter
        //      name         parser                    run
        syntax("DATE$",     &P::parse_date_assign,    &I::run_set_date),
        syntax("DEF",       &P::parse_def_seg,        &I::run_def_seg),
        syntax("LOCK",      &P::parse_lock,           &I::run_lock),
        syntax("LSET",      &P::parse_lset,           &I::run_lset),
        syntax("MID$",      &P::parse_mid_assign,     &I::run_mid_assign),
        syntax("RSET",      &P::parse_rset,           &I::run_rset),
        syntax("SWAP",      &P::parse_swap,           &I::run_swap),
        syntax("TIME$",     &P::parse_time_assign,    &I::run_set_time),
        syntax("UNLOCK",    &P::parse_unlock,         &I::run_unlock),
        syntax("VIEW",      &P::parse_view,           &I::run_view),
        syntax("WIDTH",     &P::parse_width,          &I::run_width),
        syntax("CIRCLE",    &P::parse_circle,         &I::run_circle),
        syntax("PAINT",     &P::parse_paint,          &I::run_paint),
        syntax("PALETTE",   &P::parse_palette,        &I::run_palette),
        syntax("PRESET",    &P::parse_preset,         &I::run_preset),
        syntax("PSET",      &P::parse_pset,           &I::run_pset),
        syntax("WINDOW",    &P::parse_window,         &I::run_window),

        // --- statements read by their shape
        //      name         arguments                   run
        shaped("BEEP",      "",                         &I::run_beep),
        shaped("BLOAD",     "s [, n]",                  &I::run_bload),
        shaped("BSAVE",     "s, n, n",                  &I::run_bsave),
        shaped("CHDIR",     "s",                        &I::run_chdir),
        shaped("DRAW",      "s",                        &I::run_draw),
        shaped("CLS",       "[n]",                      &I::run_cls),
        shaped("COLOR",     "[n], [n], [n]",            &I::run_color),
        shaped("ENVIRON",   "s",                        &I::run_environ),
        shaped("ERROR",     "n",                        &I::run_error),
        shaped("FILES",     "[s]",                      &I::run_files),
        shaped("KILL",      "s",                        &I::run_kill),
        shaped("LOCATE",    "[n], [n], [n], [n], [n]",  &I::run_locate),
        shaped("MKDIR",     "s",                        &I::run_mkdir),
        shaped("NAME",      "s AS s",                   &I::run_name),
        shaped("PCOPY",     "n, n",                     &I::run_pcopy),
        shaped("OUT",       "n, n",                     &I::run_out),
        shaped("POKE",      "n, n",                     &I::run_poke),
        shaped("RANDOMIZE", "[n]",                      &I::run_randomize),
        shaped("RMDIR",     "s",                        &I::run_rmdir),
        shaped("SCREEN",    "[n], [n], [n], [n]",       &I::run_screen),
        shaped("SHELL",     "[s]",                      &I::run_shell),
        shaped("SLEEP",     "[n]",                      &I::run_sleep),
        shaped("SOUND",     "n, n",                     &I::run_sound),
        shaped("TROFF",     "",                         &I::run_troff),
        shaped("TRON",      "",                         &I::run_tron),
        shaped("WAIT",      "n, n [, n]",               &I::run_wait),

        // --- statements read by their shape after a look of their own
        //       name        parser           arguments          run
        fronted("CLEAR",    &P::parse_clear, "[n], [n], [n]",   &I::run_clear),
        fronted("PLAY",     &P::parse_play,  "s",               &I::run_play),

        // --- built-in functions
        //        name         arguments        runs
        function("ABS",       "n",             Builtin::abs),
        function("ASC",       "s",             Builtin::asc),
        function("ATN",       "n",             Builtin::atn),
        function("CDBL",      "n",             Builtin::cdbl),
        function("CHR$",      "n",             Builtin::chr),
        function("CINT",      "n",             Builtin::cint),
        function("CLNG",      "n",             Builtin::clng),
        function("COMMAND$",  "",              Builtin::command),
        function("COS",       "n",             Builtin::cos),
        function("CSNG",      "n",             Builtin::csng),
        function("CSRLIN",    "",              Builtin::csrlin),
        function("CVD",       "s",             Builtin::cvd),
        function("CVDMBF",    "s",             Builtin::cvdmbf),
        function("CVI",       "s",             Builtin::cvi),
        function("CVL",       "s",             Builtin::cvl),
        function("CVS",       "s",             Builtin::cvs),
        function("CVSMBF",    "s",             Builtin::cvsmbf),
        function("DATE$",     "",              Builtin::date),
        function("ENVIRON$",  "x",             Builtin::environ),
        function("EOF",       "n",             Builtin::eof),
        function("ERDEV",     "",              Builtin::erdev),
        function("ERDEV$",    "",              Builtin::erdev_text),
        function("ERL",       "",              Builtin::erl),
        function("ERR",       "",              Builtin::err),
        function("EXP",       "n",             Builtin::exp),
        function("FIX",       "n",             Builtin::fix),
        function("FRE",       "x",             Builtin::fre),
        function("FREEFILE",  "",              Builtin::freefile),
        function("HEX$",      "n",             Builtin::hex),
        function("INKEY$",    "",              Builtin::inkey),
        function("INP",       "n",             Builtin::inp),
        function("INPUT$",    "n [, #n]",      Builtin::input),
        function("INSTR",     "[n], s, s",     Builtin::instr),
        function("INT",       "n",             Builtin::int_),
        function("LBOUND",    "a [, n]",       Builtin::lbound),
        function("LCASE$",    "s",             Builtin::lcase),
        function("LEFT$",     "s, n",          Builtin::left),
        function("LEN",       "x",             Builtin::len),
        function("LOC",       "n",             Builtin::loc),
        function("LOF",       "n",             Builtin::lof),
        function("LOG",       "n",             Builtin::log),
        function("LPOS",      "n",             Builtin::lpos),
        function("LTRIM$",    "s",             Builtin::ltrim),
        function("MID$",      "s, n [, n]",    Builtin::mid),
        function("MKD$",      "n",             Builtin::mkd),
        function("MKDMBF$",   "n",             Builtin::mkdmbf),
        function("MKI$",      "n",             Builtin::mki),
        function("MKL$",      "n",             Builtin::mkl),
        function("MKS$",      "n",             Builtin::mks),
        function("MKSMBF$",   "n",             Builtin::mksmbf),
        function("OCT$",      "n",             Builtin::oct),
        function("PEEK",      "n",             Builtin::peek),
        function("PLAY",      "n",             Builtin::play),
        function("PMAP",      "n, n",          Builtin::pmap),
        unreserved(function("POINT", "n [, n]", Builtin::point)),
        function("POS",       "n",             Builtin::pos),
        function("RIGHT$",    "s, n",          Builtin::right),
        function("RND",       "[n]",           Builtin::rnd),
        function("RTRIM$",    "s",             Builtin::rtrim),
        function("SADD",      "v",             Builtin::sadd),
        function("SCREEN",    "n, n [, n]",    Builtin::screen),
        function("SEEK",      "n",             Builtin::seek),
        function("SGN",       "n",             Builtin::sgn),
        function("SIN",       "n",             Builtin::sin),
        function("SPACE$",    "n",             Builtin::space),
        function("SQR",       "n",             Builtin::sqr),
        function("STR$",      "n",             Builtin::str),
        function("STRING$",   "n, x",          Builtin::string_),
        function("TAN",       "n",             Builtin::tan),
        function("TIME$",     "",              Builtin::time),
        function("TIMER",     "",              Builtin::timer),
        function("UBOUND",    "a [, n]",       Builtin::ubound),
        function("UCASE$",    "s",             Builtin::ucase),
        function("VAL",       "s",             Builtin::val),
        function("VARPTR",    "v",             Builtin::varptr),
        function("VARSEG",    "v",             Builtin::varseg),
        function("VARPTR$",   "v",             Builtin::varptr_string),

        // --- words of QuickBASIC that qbrun does not carry out
        //       name        role        why
        unreserved(refused("CALLS", statement)),
        refused("COM",      statement),
        refused("IOCTL",    statement),
        refused("PEN",      statement),
        refused("STRIG",    statement),
        refused("UEVENT",   statement),
        refused("FILEATTR", function_),
        refused("IOCTL$",   function_),
        refused("PEN",      function_),
        refused("SETMEM",   function_),
        refused("STICK",    function_),
        refused("STRIG",    function_),

        // --- reserved words inside statements and expressions (BASE, LIST
        // and LOCAL, reserved in QuickBASIC, are names that programs here use)
        clause("ACCESS"),  clause("ALIAS"),   clause("AND"),     clause("ANY"),
        clause("APPEND"),  clause("AS"),      clause("BINARY"),
        clause("BYVAL"),   clause("CDECL"),   clause("DOUBLE"),  clause("ELSE"),
        clause("EQV"),     clause("IMP"),     clause("INTEGER"), clause("IS"),
        clause("LONG"),    clause("MOD"),
        clause("NOT"),     clause("OFF"),     clause("OR"),      clause("OUTPUT"),
        clause("RANDOM"),  clause("REM"),     clause("SEG"),     clause("SIGNAL"),
        clause("SINGLE"),  clause("SPC"),     clause("STEP"),    clause("STRING"),
        clause("TAB"),     clause("THEN"),    clause("TO"),      clause("UNTIL"),
        clause("USING"),   clause("XOR"),
};
// clang-format on

namespace {

struct Key {
    std::string_view name;
    WordRole role;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    size_t operator()(const Key& k) const {
        return std::hash<std::string_view>()(k.name) ^ size_t(k.role);
    }
};

const std::unordered_map<Key, const Word*, KeyHash>& index() {
    static const auto map = [] {
        std::unordered_map<Key, const Word*, KeyHash> m;
        for (const Word& w : WordTable::rows) m.emplace(Key{w.name, w.role}, &w);
        return m;
    }();
    return map;
}

}  // namespace

std::span<const Word> words() {
    return WordTable::rows;
}

const Word* find_word(std::string_view name, WordRole role) {
    const auto it = index().find(Key{name, role});
    return it == index().end() ? nullptr : it->second;
}

const Word& builtin_word(Builtin id) {
    static const auto by_id = [] {
        std::unordered_map<Builtin, const Word*> m;
        for (const Word& w : WordTable::rows)
            if (w.role == WordRole::function && !w.refused) m.emplace(w.builtin, &w);
        return m;
    }();
    return *by_id.at(id);
}

bool is_reserved(std::string_view name) {
    for (const WordRole role : {WordRole::statement, WordRole::function, WordRole::clause})
        if (const Word* w = find_word(name, role); w && w->reserved) return true;
    return false;
}

}  // namespace qbkit::qbrun
