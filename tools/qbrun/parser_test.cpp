// The parser: what it refuses, and where it says the fault is.
#include "tools/qbrun/parser.h"

#include <gtest/gtest.h>

#include <array>
#include <span>

namespace qbkit::qbrun {
namespace {

struct Fault {
    const char* source;
    int line, column;
    const char* message_part;
};

void expect_faults(std::span<const Fault> faults) {
    for (const Fault& f : faults) {
        try {
            parse(f.source, "T.BAS");
            ADD_FAILURE() << "accepted: " << f.source;
        } catch (const SyntaxError& e) {
            EXPECT_EQ(e.line, f.line) << f.source << ": " << e.what();
            EXPECT_EQ(e.column, f.column) << f.source << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(f.message_part), std::string::npos)
                << f.source << ": " << e.what();
        }
    }
}

TEST(Parser, FaultsNameLineColumnAndWhat) {
    // clang-format off
    const Fault faults[] = {
        {"PRINT 1 +\n",                          1, 10, "Expected an expression"},
        {"x = 1\nFOR i = 1 TO\n",                2, 13, "Expected an expression"},
        {"FROB 1, 2\n",                          1, 1,  "Unknown statement: FROB"},
        {"IF x THEN\nPRINT 1\n",                 1, 1,  "IF without END IF"},
        {"FOR i = 1 TO 2\n",                     1, 1,  "FOR without NEXT"},
        {"NEXT\n",                               1, 5,  "NEXT without FOR"},
        {"FOR i = 1 TO 2\nNEXT j\n",             2, 1,  "does not match"},
        {"DO\nWEND\n",                           2, 5,  "WEND without WHILE"},
        {"GOTO nowhere\n",                       1, 6,  "Label not defined: NOWHERE"},
        {"a:\na:\n",                             2, 1,  "Duplicate label A"},
        {"LPRINT : LPRINT 1\nLPRINT : LPRINT 2\nGOTO lprint\n", 3, 6, "Expected a label or line number, found LPRINT"},
        {"DEFINT\nPRINT 1\n",                    1, 7,  "Expected a letter range"},
        {"DEFSTR A-\nPRINT 1\n",                 1, 10, "Expected a letter range"},
        {"x = 1\nDEFLNG 5\n",                    2, 8,  "Expected a letter range"},
        {"CONST c = 1\nc = 2\n",                 2, 1,  "constant"},
        {"x = LEN(1, 2)\n",                      1, 5,  "Wrong number of arguments to LEN"},
        {"p = VARPTR(1 + 2)\n",                  1, 5,  "VARPTR needs a variable"},
        {"DIM a(5)\nDIM a(6)\n",                 2, 5,  "already dimensioned"},
        {"CALL F(1)\nFUNCTION F (n)\nEND FUNCTION\n", 1, 1, "CALL of the FUNCTION F"},
        {"S 1, 2\nSUB S (a)\nEND SUB\n",         1, 1,  "S takes 1, given 2"},
        {"SUB S\nPRINT\n",                       1, 1,  "SUB or FUNCTION without END"},
        {"DIM a(2)\nPRINT a()\n",                2, 7,  "only a CALL argument"},
        {"ELSE\n",                               1, 1,  "ELSE without IF"},
        {"x = 1 +* 2\n",                         1, 8,  "Expected an expression"},
        {"DECLARE FUNCTION G ()\nx = G\n",      2, 5,  "declared but not defined"},
        {"x = \"a\" + 1\n",                       1, 9,  "Type mismatch"},
        {"a$ = 5\n",                              1, 6,  "Type mismatch"},
        {"n% = LEFT$(\"ab\", 1)\n",                1, 6,  "Type mismatch"},
        {"s$ = \"a\" * \"b\"\n",                    1, 10, "Type mismatch"},
        {"x = -\"a\"\n",                          1, 5,  "Type mismatch"},
        {"IF a$ > 1 THEN x = 1\n",                1, 7,  "Type mismatch"},
        {"SELECT CASE 1\nCASE \"x\"\nEND SELECT\n",     2, 6,  "Type mismatch"},
        {"SELECT CASE \"a\"\nCASE \"a\" TO 5\nEND SELECT\n", 2, 13, "Type mismatch"},
        {"SELECT CASE 1\nPRINT 2\nCASE 1\nEND SELECT\n", 2, 1, "between SELECT CASE and CASE"},
        {"DECLARE SUB S (n%)\nx! = 1\nS x!\nSUB S (n%)\nEND SUB\n", 3, 3, "Parameter type mismatch"},
        {"DIM a(2)\nS a()\nSUB S (b$())\nEND SUB\n", 2, 3, "Parameter type mismatch"},
        {"PRINT 3.5E+38!\n",                      1, 7,  "Overflow in constant"},
    };
    // clang-format on
    expect_faults(faults);
}

TEST(Parser, RecordsAndFixedLengthStringsAreCheckedBeforeTheRun) {
    const std::string t = "TYPE T\n a AS INTEGER\n s AS STRING * 4\nEND TYPE\n";
    const std::string u = "TYPE U\n a AS INTEGER\nEND TYPE\n";
    const std::string faults_source[] = {
        t + "DIM p AS T\nPRINT p\n",
        t + "DIM p AS T\np = 5\n",
        t + u + "DIM p AS T, q AS U\np = q\n",
        t + "DIM p AS T\nx = p.nope\n",
        t + "DIM p AS T\nx = p + 1\n",
        t + "DIM p AS T\nINPUT p\n",
        t + "DIM p AS T\nRSET p = p\n",
        "DIM r AS Unknown\n",
        "TYPE T\nEND TYPE\n",
        "TYPE T\n a AS INTEGER\n",
        "TYPE T\n a AS STRING * 0\nEND TYPE\n",
        "END TYPE\n",
        "TYPE T\n a AS INTEGER\n a AS LONG\nEND TYPE\n",
        "SUB S (a AS STRING * 5)\nEND SUB\n",
        "DIM s AS STRING * 4\np = SADD(s)\n",
        "SUB S\nTYPE T\n a AS INTEGER\nEND TYPE\nEND SUB\n",
    };
    // clang-format off
    const char* const messages[] = {
        "Type mismatch", "Type mismatch", "Type mismatch", "NOPE is not an element of T",
        "Type mismatch", "Type mismatch", "RSET needs a string variable",
        "Expected INTEGER, LONG, SINGLE, DOUBLE, STRING or a TYPE, found UNKNOWN",
        "TYPE T has no elements", "TYPE without END TYPE", "STRING * needs a length from 1",
        "END TYPE without TYPE", "Duplicate definition: A", "cannot be a fixed-length string",
        "SADD needs a variable-length string", "TYPE belongs in the module",
    };
    // clang-format on
    static_assert(std::size(faults_source) == std::size(messages));
    for (size_t i = 0; i < std::size(messages); ++i) {
        try {
            parse(faults_source[i], "T.BAS");
            ADD_FAILURE() << "accepted: " << faults_source[i];
        } catch (const SyntaxError& e) {
            EXPECT_NE(std::string(e.what()).find(messages[i]), std::string::npos)
                << faults_source[i] << ": " << e.what();
        }
    }
}

TEST(Parser, ArrayDeclarationsFollowQuickBasicsRules) {
    // clang-format off
    const Fault faults[] = {
        {"DIM a(5)\nREDIM a(9)\n",             2, 7,  "Array already dimensioned: A is a static array"},
        {"REDIM a(5)\nREDIM PRESERVE a(9)\n",  2, 7,  "REDIM PRESERVE is not part of QuickBASIC 4.5"},
        {"DIM a(5)\nOPTION BASE 1\n",          2, 1,  "OPTION BASE comes before any array"},
        {"OPTION BASE 2\n",                    1, 13, "OPTION BASE takes 0 or 1"},
        {"DIM a(5)\nDIM a(6)\n",               2, 5,  "Array already dimensioned: A"},
        {"n = 5\nDIM a(n)\nDIM a(6)\n",        3, 5,  "Array already dimensioned: A"},
        {"ERASE nothing\n",                    1, 7,  "Array not defined: NOTHING"},
    };
    // clang-format on
    expect_faults(faults);
    EXPECT_NO_THROW(parse(
        "n = 5\nDIM a(n)\nERASE a\nDIM a(n + 1)\n'$DYNAMIC\nDIM b(5)\nREDIM b(9)\n", "T.BAS"));
}

TEST(Parser, AnArrayUsedWithoutDimIsDimensionedByItsFirstUse) {
    // clang-format off
    const Fault faults[] = {
        {"x = a(1)\ny = a(1, 2)\n",              2, 5,  "Wrong number of dimensions: A has 1"},
        {"m(1, 2) = 0\nPRINT m(3)\n",            2, 7,  "Wrong number of dimensions: M has 2"},
        {"a(1) = 1\nDEF FNf = a(1, 2)\n",        2, 11, "Wrong number of dimensions: A"},
        {"a(1) = 2\nDIM a(5)\n",                 2, 5,  "Array already dimensioned: A"},
        {"a$(1) = \"x\"\nREDIM a$(5)\n",         2, 7,  "Array already dimensioned: A$ was used without DIM"},
        {"a(1) = 2\nOPTION BASE 1\n",            2, 1,  "Array already dimensioned: OPTION BASE"},
        {"SUB S\nb(1) = 1\nDIM b(3)\nEND SUB\n",  3, 5,  "Array already dimensioned: B"},
        {"a$(1) = 5\n",                          1, 9,  "Type mismatch"},
        {"DEFSTR s\ns(1) = 2\n",                  2, 8,  "Type mismatch"},
        {"FROB (1)\n",                           1, 1,  "Unknown statement: FROB"},
        {"x = WAIT(1)\n",                        1, 5,  "Array not defined: WAIT"},
        {"F(1) = 2\nFUNCTION F (n)\nEND FUNCTION\n", 1, 1, "Array not defined: F"},
        {"S a()\nSUB S (x())\nEND SUB\n",         1, 3,  "Array not defined: A"},
    };
    // clang-format on
    expect_faults(faults);
    // QuickBASIC's limit of 60 dimensions holds for them too.
    const auto used_with = [](int subscripts) {
        std::string list = "1";
        for (int i = 1; i < subscripts; ++i) list += ",1";
        return "x = a(" + list + ")\n";
    };
    EXPECT_NO_THROW(parse(used_with(60), "T.BAS"));
    const std::string too_many = used_with(61);
    expect_faults(std::array{Fault{too_many.c_str(), 1, 5, "Too many dimensions: A (60 at most)"}});
}

TEST(Parser, AnArrayUsedWithoutDimBelongsToTheScopeOfItsFirstUse) {
    const Program p = parse(
        "OPTION BASE 1\nx = FROB(1)\nm$(2, 3) = \"a\"\n"
        "SUB S\n  FROB(1, 2) = 3\nEND SUB\n"
        "SUB T\n  SHARED m$()\n  m$(1, 1) = \"b\"\nEND SUB\n",
        "T.BAS");
    const auto implicit = [](const Unit& unit) {
        std::vector<std::string> arrays;
        for (const VarInfo& v : unit.vars)
            if (v.implicit_dimensions != 0)
                arrays.push_back(v.name + " " + std::to_string(v.implicit_dimensions) + " from " +
                                 std::to_string(v.implicit_lower));
        return arrays;
    };
    EXPECT_EQ(implicit(p.main), (std::vector<std::string>{"FROB!() 1 from 1", "M$() 2 from 1"}));
    ASSERT_EQ(p.procedures.size(), 2u);
    // S's FROB is its own; T shares the module's M$.
    EXPECT_EQ(implicit(p.procedures[0].unit), (std::vector<std::string>{"FROB!() 2 from 1"}));
    EXPECT_TRUE(implicit(p.procedures[1].unit).empty());
}

TEST(Parser, DefFnIsAFunctionOfTheModuleDefinedBeforeItsUse) {
    // clang-format off
    const Fault faults[] = {
        {"y = FNf(2)\nDEF FNf (x) = x\n",            1, 5,  "Function not defined: FNF"},
        {"END DEF\n",                                1, 1,  "END DEF without DEF"},
        {"EXIT DEF\n",                               1, 1,  "EXIT DEF outside a DEF FN"},
        {"SUB S\nDEF FNf (x) = x\nEND SUB\n",        2, 1,  "DEF FN belongs in the module"},
        {"DEF FNf = 1\nDEF FNf = 2\n",               2, 5,  "Duplicate definition: FNF"},
        {"DEF FNf$ = 1\n",                           1, 12, "Type mismatch"},
        {"DEF FNf\nFNf = 1\n",                       1, 1,  "DEF FN without END DEF"},
    };
    // clang-format on
    expect_faults(faults);
}

TEST(Parser, SourceLinesAreTheLoadedTextWithoutLineEnds) {
    const SourceLines lines = source_lines("A = 1\r\n\nPRINT A\nEND\x1a\nnot BASIC\n");
    ASSERT_EQ(lines.size(), 4u);
    const std::string_view expected[] = {"A = 1", "", "PRINT A", "END"};
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
    EXPECT_EQ(source_lines("x\ny").size(), 2u);
    EXPECT_EQ(source_lines("").size(), 0u);
}

TEST(Parser, AnIncludeFileNotFoundIsRefusedWhereItsMetacommandStands) {
    // clang-format off
    const Fault faults[] = {
        {"' $INCLUDE: 'absent.bi'\n",              1, 3,  "Include file not found: absent.bi"},
        {"x = 1\nREM $include: 'absent.bi'\n",     2, 5,  "Include file not found: absent.bi"},
        {"IF 1 THEN x = 1 '$INCLUDE: 'absent.bi'\n", 1, 18, "Include file not found"},
        {"'$INCLUDE: absent.bi\n",                 1, 2,  "needs a file name in single quotes"},
        // A fault of the program's own text comes first, wherever it stands.
        {"'$INCLUDE: 'absent.bi'\nx = 1\ny = `\n",  3, 5,  "Unexpected character"},
    };
    // clang-format on
    expect_faults(faults);
    // Other words after a $ in a comment are a comment.
    EXPECT_NO_THROW(parse("' $ not a metacommand\n' $Id: x\nREM $\nx = 1\n", "T.BAS"));
}

TEST(Parser, WhatIsNotSupportedIsNamedByItsQuickBasicName) {
    // clang-format off
    const Fault faults[] = {
        {"ON COM(1) GOSUB 10\n10 RETURN\n",   1, 1,  "ON COM is not supported"},
        {"ON STRIG(0) GOSUB 10\n10 RETURN\n", 1, 1,  "ON STRIG is not supported"},
        {"IOCTL #1, \"x\"\n",                   1, 1,  "IOCTL is not supported"},
    };
    // clang-format on
    expect_faults(faults);
    // A variable may still have the name of such a statement where
    // QuickBASIC's own rules are not at stake.
    EXPECT_NO_THROW(parse("key = 5: PRINT key\n", "T.BAS"));
}

TEST(Parser, GraphicsStatementsWrittenWrongAreSyntaxErrors) {
    // clang-format off
    const Fault faults[] = {
        {"PSET 1, 2\n",                        1, 6,  "Expected (, found 1"},
        {"PSET STEP 1\n",                      1, 11, "Expected (, found 1"},
        {"PSET (\"a\", 1)\n",                  1, 7,  "Type mismatch: argument 1 of PSET"},
        {"LINE (1, 1)-5\n",                    1, 13, "Expected (, found 5"},
        {"LINE (1, 1)-(2, 2), , BX\n",         1, 23, "Expected end of line, found BX"},
        {"CIRCLE (1, 1)\n",                    1, 14, "Expected ,, found end of line"},
        {"PAINT (1, 1), , \"x\"\n",              1, 17, "Type mismatch: argument 4 of PAINT"},
        {"DIM a%(9): PUT (1, 1), a%, FOO\n",   1, 28, "Expected PSET, PRESET, AND, OR or XOR, found FOO"},
        {"DIM s$(5): GET (0, 0)-(1, 1), s$\n", 1, 31, "Type mismatch: the array of GET"},
        {"GET (0, 0)-(1, 1), nosuch\n",        1, 20, "Array not defined: NOSUCH"},
        {"VIEW SCREEN\n",                      1, 12, "Expected (, found end of line"},
        {"WINDOW (0, 0)\n",                    1, 14, "Expected -, found end of line"},
        {"DRAW 5\n",                           1, 6,  "Type mismatch: argument 1 of DRAW"},
        {"x = POINT(\"a\")\n",                 1, 11, "Type mismatch: argument 1 of POINT"},
        {"x = PMAP(1)\n",                      1, 5,  "Wrong number of arguments to PMAP"},
    };
    // clang-format on
    expect_faults(faults);
}

TEST(Parser, MalformedProcedureHeadersAreSyntaxErrors) {
    // clang-format off
    const Fault faults[] = {
        {"SUB 1\nEND SUB\n",                    1, 5,  "Expected a name, found 1"},
        {"FUNCTION 5\nEND FUNCTION\n",          1, 10, "Expected a name, found 5"},
        {"SUB \"x\"\nEND SUB\n",                1, 5,  "Expected a name"},
        {"SUB PRINT\nEND SUB\n",                1, 5,  "Expected a name, found PRINT"},
        {"SUB LEN\nEND SUB\n",                  1, 5,  "Expected a name, found LEN"},
        {"SUB\n",                               1, 4,  "Expected a name, found end of line"},
        {"IF 1 THEN SUB Z\n",                   1, 11, "SUB must begin its line"},
        {"10 SUB X\nEND SUB\n",                 1, 4,  "SUB must begin its line"},
        {"a: FUNCTION F\nEND FUNCTION\n",       1, 4,  "FUNCTION must begin its line"},
        {"x = 1: SUB Y\nEND SUB\n",             1, 8,  "SUB must begin its line"},
        {"DECLARE FUNCTION F\nSUB F\nEND SUB\n", 2, 1,  "F is declared as a FUNCTION"},
        {"DECLARE SUB 1\n",                     1, 13, "Expected a name, found 1"},
    };
    // clang-format on
    expect_faults(faults);
}

std::string repeated(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(Parser, DeepNestingIsRefusedNotACrash) {
    const std::string sources[] = {
        "x = " + repeated("(", 100000) + "1\n",
        "x = " + repeated("-", 100000) + "1\n",
        "x = " + repeated("NOT ", 20000) + "1\n",
        "x = y" + repeated(" + y", 100000) + "\n",
    };
    for (const std::string& source : sources) {
        try {
            parse(source, "T.BAS");
            ADD_FAILURE() << "accepted";
        } catch (const SyntaxError& e) {
            EXPECT_NE(std::string(e.what()).find("Expression too complex"), std::string::npos)
                << e.what();
        }
    }
    EXPECT_NO_THROW(parse("x = " + repeated("(", 50) + "1" + repeated(")", 50) + "\n", "T.BAS"));
}

TEST(Parser, NamesResolveToSlotsByTypeAndScope) {
    const Program p = parse(
        "DEFINT I-N\n"
        "i = 1: x = 2: i% = 3: s$ = \"a\": DIM SHARED t AS LONG\n"
        "SUB P\n  i = 4: t = 5\nEND SUB\n",
        "T.BAS");
    std::vector<std::string> globals;
    for (const VarInfo& v : p.main.vars) globals.push_back(v.name);
    // i and i% are one INTEGER variable; t AS LONG is module-level and shared.
    EXPECT_EQ(globals, (std::vector<std::string>{"I%", "X!", "S$", "T&"}));
    ASSERT_EQ(p.procedures.size(), 1u);
    ASSERT_EQ(p.procedures[0].unit.vars.size(), 1u);
    EXPECT_EQ(p.procedures[0].unit.vars[0].name, "I%");  // local: not shared
}

TEST(Parser, CommonBlocksKeepTheirDeclarationOrder) {
    const Program p = parse("COMMON SHARED /FEDVARS/ a%, b%, s$, c%\nx = 1\n", "T.BAS");
    ASSERT_EQ(p.commons.size(), 1u);
    EXPECT_EQ(p.commons[0].name, "FEDVARS");
    std::vector<std::string> members;
    for (uint16_t m : p.commons[0].members) members.push_back(p.main.vars[m].name);
    EXPECT_EQ(members, (std::vector<std::string>{"A%", "B%", "S$", "C%"}));
}

TEST(Parser, ArraysInCommonAreStaticOnlyWhenDimensionedBefore) {
    const Program p = parse(
        "DIM fixed(5)\nCOMMON fixed(), later$()\nCOMMON /b/ t() AS LONG\n"
        "DIM later$(5), t(2)\n",
        "T.BAS");
    std::vector<std::string> dims;
    for (const Instr& in : p.main.code)
        if (in.op == Op::dim)
            dims.push_back(p.main.vars[in.target->var.index].name +
                           (in.detail().static_array ? " static" : " dynamic"));
    EXPECT_EQ(dims,
              (std::vector<std::string>{"FIXED!() static", "LATER$() dynamic", "T&() dynamic"}));
    ASSERT_EQ(p.commons.size(), 2u);
    EXPECT_EQ(p.commons[0].members.size(), 2u);
    // clang-format off
    const Fault faults[] = {
        {"n = 2: DIM a(n)\nCOMMON a()\n", 2, 8,  "Variable already in use before COMMON: A"},
        {"a(1) = 2\nCOMMON a()\n",        2, 8,  "Variable already in use before COMMON: A"},
        {"DIM a(3)\nCOMMON a(), a()\n",   2, 13, "Variable already in use before COMMON: A"},
    };
    // clang-format on
    expect_faults(faults);
}

TEST(Parser, AdoptingTheSourceKeepsItsTextAsTheLines) {
    std::string source =
        "x = 1\r\nPRINT x\r\n\x1a"
        "after the end";
    const Program p = parse_adopting(source, "T.BAS");
    ASSERT_EQ(p.lines.size(), 2u);
    EXPECT_EQ(p.lines[1], "PRINT x");
    // A source that does not parse is left for the caller's message.
    std::string broken = "x = 1\nPRINT (\n";
    EXPECT_THROW(parse_adopting(broken, "T.BAS"), SyntaxError);
    EXPECT_EQ(broken, "x = 1\nPRINT (\n");
}

TEST(Parser, ProceduresAreAtMost32767) {
    std::string source;
    for (int i = 0; i < 32767; ++i) source += "DECLARE SUB p" + std::to_string(i) + " ()\n";
    EXPECT_EQ(parse(source, "T.BAS").procedures.size(), 32767u);
    source += "DECLARE SUB last ()\n";
    try {
        parse(source, "T.BAS");
        ADD_FAILURE() << "accepted";
    } catch (const SyntaxError& e) {
        EXPECT_EQ(e.line, 32768);
        EXPECT_STREQ(e.what(), "Too many procedures");
    }
}

TEST(Parser, LibraryCallsAreMarkedForTheLibraries) {
    const Program p =
        parse("DECLARE SUB QPRINT (s$, r%, c%)\nQPRINT \"x\", 1, 2\nCALL other\n", "T.BAS");
    std::vector<std::string> calls;
    for (const Instr& in : p.main.code)
        if (in.op == Op::call && in.detail().procedure < 0)
            calls.push_back(in.detail().text + "/" + std::to_string(in.args.size()));
    EXPECT_EQ(calls, (std::vector<std::string>{"QPRINT/3", "OTHER/0"}));
}

TEST(EventStatements, AreParsedWithTheirLabelsAndMistakesNamed) {
    EXPECT_NO_THROW(
        parse("ON KEY(1) GOSUB a: KEY(1) ON: KEY(1) STOP: KEY(1) OFF\n"
              "ON TIMER(5) GOSUB a: TIMER ON: TIMER STOP: TIMER OFF\n"
              "ON PLAY(4) GOSUB a: PLAY ON: PLAY STOP: PLAY OFF: PLAY \"C\"\n"
              "ON KEY(2) GOSUB 0: KEY 15, CHR$(0) + CHR$(30): KEY 1, \"DIR\"\n"
              "KEY ON: KEY OFF: KEY LIST: n = PLAY(0)\n"
              "a: RETURN\nb: RETURN a\n",
              "T.BAS"));
    // clang-format off
    const Fault faults[] = {
        {"KEY(1) START\n",                  1, 8,  "Expected ON, OFF or STOP, found START"},
        {"TIMER\n",                         1, 6,  "Expected ON, OFF or STOP"},
        {"ON KEY(1) GOTO a\na: RETURN\n",   1, 11, "Expected GOSUB, found GOTO"},
        {"ON TIMER 1 GOSUB a\na: RETURN\n", 1, 10, "Expected (, found 1"},
        {"ON PLAY(1) GOSUB nowhere\n",      1, 18, "Label not defined: NOWHERE"},
        {"KEY 1\n",                         1, 6,  "Expected ,"},
        {"KEY 1, 2\n",                      1, 8,  "Type mismatch"},
        {"GOSUB a\na: RETURN b\n",          2, 11, "Label not defined: B"},
        {"PLAY ON 1\n",                     1, 9,  "Expected end of statement"},
    };
    // clang-format on
    expect_faults(faults);
}

}  // namespace
}  // namespace qbkit::qbrun
