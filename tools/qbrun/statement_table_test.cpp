// The statement table: its rows, the reserved words it gives the lexer, and
// the checks of arguments it gives the parser before the run.
#include "tools/qbrun/statement_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tools/qbrun/lexer.h"
#include "tools/qbrun/parser.h"

namespace qbkit::qbrun {
namespace {

TEST(StatementTable, EveryRowSaysHowItIsParsedAndRun) {
    std::set<std::pair<std::string_view, WordRole>> seen;
    std::set<Builtin> builtins;
    for (const Word& w : words()) {
        EXPECT_TRUE(seen.insert({w.name, w.role}).second) << "twice: " << w.name;
        if (w.refused) continue;
        switch (w.role) {
            case WordRole::statement:
                EXPECT_TRUE(w.parse || w.run) << w.name;
                break;
            case WordRole::function:
                EXPECT_TRUE(builtins.insert(w.builtin).second)
                    << "one builtin, two rows: " << w.name;
                EXPECT_EQ(&builtin_word(w.builtin), &w) << w.name;
                break;
            case WordRole::clause:
                EXPECT_FALSE(w.parse || w.run) << w.name;
                break;
        }
    }
    // Every built-in the interpreter runs has its row.
    EXPECT_EQ(builtins.size(), size_t(Builtin::varptr_string) + 1);
}

TEST(StatementTable, ShapesReadTheirArguments) {
    constexpr Shape mid("s, n [, n]");
    static_assert(mid.count == 3 && mid.least == 2);
    static_assert(mid.args[0].type == ArgType::string && mid.args[2].optional);
    constexpr Shape instr("[n], s, s");
    static_assert(instr.count == 3 && instr.least == 2 && instr.args[0].optional);
    constexpr Shape name("s AS s");
    static_assert(name.count == 2 && name.args[1].keyword == "AS");
    constexpr Shape input("n [, #n]");
    static_assert(input.args[1].file_number && !input.args[0].file_number);
    SUCCEED();
}

TEST(StatementTable, TheLexerMarksReservedWords) {
    const std::vector<Token> tokens = tokenize("KILL width mid$ MID Total% INSTR AS fnx\n");
    const std::pair<std::string_view, bool> expected[] = {
        {"KILL", true},    {"WIDTH", true}, {"MID$", true}, {"MID", false},
        {"TOTAL%", false}, {"INSTR", true}, {"AS", true},   {"FNX", false},
    };
    ASSERT_GE(tokens.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(tokens[i].text, expected[i].first);
        EXPECT_EQ(tokens[i].reserved, expected[i].second) << tokens[i].text;
    }
}

struct Refusal {
    const char* source;
    int line, column;
    const char* message_part;
};

void expect_refused(std::span<const Refusal> cases) {
    for (const Refusal& r : cases) {
        try {
            parse(r.source, "T.BAS");
            ADD_FAILURE() << "accepted: " << r.source;
        } catch (const SyntaxError& e) {
            EXPECT_EQ(e.line, r.line) << r.source << ": " << e.what();
            EXPECT_EQ(e.column, r.column) << r.source << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(r.message_part), std::string::npos)
                << r.source << ": " << e.what();
        }
    }
}

TEST(StatementTable, MistypedArgumentsAreRefusedBeforeTheRun) {
    // clang-format off
    const Refusal cases[] = {
        // statements read by their shape
        {"LOCATE \"a\"\n",                     1, 8,  "Type mismatch: argument 1 of LOCATE"},
        {"LOCATE 1, \"a\"\n",                  1, 11, "Type mismatch: argument 2 of LOCATE"},
        {"COLOR \"red\"\n",                    1, 7,  "Type mismatch: argument 1 of COLOR"},
        {"MKDIR 5\n",                          1, 7,  "Type mismatch: argument 1 of MKDIR"},
        {"KILL 5\n",                           1, 6,  "Type mismatch: argument 1 of KILL"},
        {"NAME \"a\" AS 5\n",                  1, 13, "Type mismatch: argument 2 of NAME"},
        {"SOUND \"a\", 1\n",                   1, 7,  "Type mismatch: argument 1 of SOUND"},
        {"POKE 1, \"a\"\n",                    1, 9,  "Type mismatch: argument 2 of POKE"},
        {"OUT \"a\", 1\n",                     1, 5,  "Type mismatch: argument 1 of OUT"},
        {"BSAVE 1, 2, 3\n",                    1, 7,  "Type mismatch: argument 1 of BSAVE"},
        {"SLEEP \"1\"\n",                      1, 7,  "Type mismatch: argument 1 of SLEEP"},
        {"WIDTH 80, \"a\"\n",                  1, 11, "Type mismatch: argument 2 of WIDTH"},
        {"PLAY 5\n",                           1, 6,  "Type mismatch: argument 1 of PLAY"},
        {"ERROR \"x\"\n",                      1, 7,  "Type mismatch: argument 1 of ERROR"},
        {"ENVIRON 5\n",                        1, 9,  "Type mismatch: argument 1 of ENVIRON"},
        {"CLEAR , , \"x\"\n",                  1, 11, "Type mismatch: argument 3 of CLEAR"},
        // statements of their own syntax
        {"OPEN 5 FOR INPUT AS 1\n",            1, 6,  "Type mismatch: argument 1 of OPEN"},
        {"OPEN \"a\" FOR INPUT AS \"b\"\n",    1, 23, "Type mismatch: argument 2 of OPEN"},
        {"CLOSE #1, \"b\"\n",                  1, 11, "Type mismatch: argument 2 of CLOSE"},
        {"PRINT #\"a\", 1\n",                  1, 8,  "Type mismatch: argument 1 of PRINT"},
        {"SEEK #1, \"a\"\n",                   1, 10, "Type mismatch: argument 2 of SEEK"},
        {"GET #\"a\"\n",                       1, 6,  "Type mismatch: argument 1 of GET"},
        {"VIEW PRINT 1 TO \"a\"\n",            1, 17, "Type mismatch: argument 2 of VIEW PRINT"},
        {"DEF SEG = \"a\"\n",                  1, 11, "Type mismatch: argument 1 of DEF SEG"},
        {"KEY 1, 2\n",                         1, 8,  "Type mismatch: argument 2 of KEY"},
        {"ON TIMER(\"a\") GOSUB 10\n10 RETURN\n", 1, 10, "Type mismatch: argument 1 of ON TIMER"},
        {"a$ = \"x\": MID$(a$, \"1\") = \"b\"\n", 1, 20, "Type mismatch: argument 2 of MID$"},
        // built-in functions
        {"x = ABS(\"1\")\n",                   1, 9,  "Type mismatch: argument 1 of ABS"},
        {"x$ = CHR$(\"A\")\n",                 1, 11, "Type mismatch: argument 1 of CHR$"},
        {"x = VAL(5)\n",                       1, 9,  "Type mismatch: argument 1 of VAL"},
        {"x$ = MID$(\"abc\", \"1\")\n",        1, 18, "Type mismatch: argument 2 of MID$"},
        {"x = INSTR(1, \"a\")\n",              1, 11, "Type mismatch: argument 1 of INSTR"},
        {"x = INSTR(\"a\", \"b\", \"c\")\n",   1, 11, "Type mismatch: argument 1 of INSTR"},
        {"x = INSTR(1, \"a\", 2)\n",           1, 19, "Type mismatch: argument 3 of INSTR"},
        {"x$ = STR$(\"1\")\n",                 1, 11, "Type mismatch: argument 1 of STR$"},
        {"x = CVI(1)\n",                       1, 9,  "Type mismatch: argument 1 of CVI"},
        {"x$ = INPUT$(1, \"a\")\n",            1, 16, "Type mismatch: argument 2 of INPUT$"},
        {"x = SCREEN(\"1\", 1)\n",             1, 12, "Type mismatch: argument 1 of SCREEN"},
        // subscripts
        {"DIM a(3)\nx = a(\"X\")\n",           2, 7,  "Type mismatch"},
        // counts
        {"x$ = MID$(\"abc\")\n",               1, 6,  "Wrong number of arguments to MID$"},
        {"x = INSTR(1, \"a\", \"b\", \"c\")\n", 1, 5, "Wrong number of arguments to INSTR"},
        {"SOUND 1\n",                          1, 1,  "Missing argument"},
        {"POKE 1, 2, 3\n",                     1, 12, "Too many arguments"},
    };
    // clang-format on
    expect_refused(cases);
}

TEST(StatementTable, AReservedWordIsNeverANameOrALabel) {
    // clang-format off
    const Refusal cases[] = {
        {"y = KILL\n",                     1, 5,  "Expected an expression, found KILL"},
        {"y = KILL + WIDTH\n",             1, 5,  "Expected an expression, found KILL"},
        {"DIM width(3)\n",                 1, 5,  "Expected a name, found WIDTH"},
        {"DIM kill(3)\n",                  1, 5,  "Expected a name, found KILL"},
        {"FOR sleep = 1 TO 2: NEXT\n",     1, 5,  "Expected a name, found SLEEP"},
        {"lprint = 1\n",                   1, 8,  "Expected an expression"},
        {"GOTO write\n",                   1, 6,  "Expected a label"},
        {"SUB clear\nEND SUB\n",           1, 5,  "Expected a name, found CLEAR"},
        {"x = len\n",                      1, 5,  "Wrong number of arguments to LEN"},
    };
    // clang-format on
    expect_refused(cases);
    // Before a colon a statement's name is its statement, so the same
    // line twice is no duplicate label.
    EXPECT_NO_THROW(
        parse("LPRINT : LPRINT \"x\"\nLPRINT : LPRINT \"y\"\nSLEEP: RESET:\n", "T.BAS"));
}

}  // namespace
}  // namespace qbkit::qbrun
