// The typed code against the tree walker: the same programs run both ways
// must leave the same values, of the same types, and stop with the same
// errors at the same statements.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "host/errors.h"
#include "host/runtime.h"
#include "platform/exit.h"
#include "platform/pc.h"
#include "tools/qbrun/interpreter.h"
#include "tools/qbrun/parser.h"

namespace qbkit::qbrun {
namespace {

namespace err = host::basic_error;

// What a run leaves: the error it stopped with (0 for none) and its line,
// and the values of the variables asked for.
struct Outcome {
    int error = 0;
    int line = 0;
    std::vector<Value> values;
};

Outcome run_program(const std::string& source, const std::vector<std::string>& names, bool compiled,
                    uint64_t steps = 1'000'000) {
    const Program program = parse(source, "T.BAS");
    platform::Pc pc;
    host::Host host(pc);
    host::Runtime runtime(host);
    Interpreter interpreter(program, host);
    interpreter.use_compiled_code(compiled);
    interpreter.limit_steps(steps);
    Outcome out;
    try {
        interpreter.run();
    } catch (const RunError& e) {
        out.error = e.code;
        out.line = e.at ? e.at->pos.line : 0;
    } catch (const platform::ProgramExit& e) {
        out.error = -e.status;  // the step limit
    }
    for (const std::string& name : names) out.values.push_back(interpreter.global(name));
    return out;
}

// The same value: type and bits.
bool same(const Value& a, const Value& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case Type::integer:
        case Type::long_:
            return a.i == b.i;
        case Type::single:
            return std::memcmp(&a.f, &b.f, sizeof a.f) == 0;
        case Type::double_:
            return std::memcmp(&a.d, &b.d, sizeof a.d) == 0;
        case Type::string:
            return a.s == b.s;
    }
    return false;
}

std::string shown(const Value& v) {
    return v.is_string() ? v.s : number_text(v) + type_suffix(v.type);
}

// Runs the program both ways and compares what they leave.
void expect_same_both_ways(const std::string& source, const std::vector<std::string>& names) {
    const Outcome tree = run_program(source, names, false);
    const Outcome typed = run_program(source, names, true);
    EXPECT_EQ(typed.error, tree.error) << source;
    EXPECT_EQ(typed.line, tree.line) << source;
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_TRUE(same(typed.values[i], tree.values[i]))
            << source << "\n"
            << names[i] << ": typed " << shown(typed.values[i]) << ", tree "
            << shown(tree.values[i]);
}

// Operands of every type, with values near the edges of their ranges.
constexpr const char* operands_set =
    "a% = 300: b% = -7: m% = 32767: n% = -32768: c& = 100000: d& = -3: h& = 2147483647\n"
    "f! = 2.5: g! = -1E+30: s! = 3.4E+38: x# = 1.5D+300: y# = -.125: z# = 0: i% = 0\n";

// Each expression assigned to a variable of each type and tested by IF,
// every error taken by a handler so that the later ones run too.
std::string assignments_of(const std::string& expression) {
    return std::string("ON ERROR GOTO h\n") + operands_set + "r% = " + expression +
           "\nr& = " + expression + "\nr! = " + expression + "\nr# = " + expression + "\nIF " +
           expression +
           " THEN t% = 1 ELSE t% = 2\nEND\nh: e& = e& * 100 + ERR: "
           "RESUME NEXT\n";
}
const std::vector<std::string> results = {"R%", "R&", "R!", "R#", "T%", "E&"};

TEST(TypedCode, ExpressionsGiveTheirValuesAndErrors) {
    // clang-format off
    const std::pair<const char*, std::vector<double>> cases[] = {
        // expression                  R%       R&       R!        R#        T%  E& (errors in turn)
        // (an error in IF's condition resumes at its THEN)
        {"a% * 3 + b%",                {893,     893,     893,      893,      1,  0}},
        {"m% + 1",                     {0,       0,       0,        0,        1,  606060606}},
        {"m% + 1&",                    {0,       32768,   32768,    32768,    1,  6}},
        {"n% \\ -1",                   {0,       0,       0,        0,        1,  606060606}},
        {"a% \\ i%",                   {0,       0,       0,        0,        1,  1111111111}},
        {"c& MOD 7 - d&",              {8,       8,       8,        8,        1,  0}},
        {"h& + 1",                     {0,       0,       0,        0,        1,  606060606}},
        {"f! * 2 + .25",               {5,       5,       5.25,     5.25,     1,  0}},
        {"f! / 2",                     {1,       1,       1.25,     1.25,     1,  0}},
        {"3.5 + f!",                   {6,       6,       6,        6,        1,  0}},
        {"s! * 10",                    {0,       0,       0,        0,        1,  606060606}},
        {"x# * x#",                    {0,       0,       0,        0,        1,  606060606}},
        {"x# / z#",                    {0,       0,       0,        0,        1,  1111111111}},
        {"g!",                         {0,       0,       -1e30f,   double(-1e30f), 1, 606}},
        {"INT(-f!) + FIX(-f!)",        {-5,      -5,      -5,       -5,       1,  0}},
        {"CINT(f!) + CINT(3.5)",       {6,       6,       6,        6,        1,  0}},
        {"ABS(n%)",                    {0,       0,       0,        0,        1,  606060606}},
        {"ABS(b%) + SGN(y#)",          {6,       6,       6,        6,        1,  0}},
        {"SQR(-f!)",                   {0,       0,       0,        0,        1,  505050505}},
        {"SQR(16) + SIN(0)",           {4,       4,       4,        4,        1,  0}},
        {"SIN(100) > -1",              {-1,      -1,      -1,       -1,       1,  0}},
        {"EXP(89)",                    {0,       0,       0,        0,        1,  606060606}},
        {"f! ^ 2",                     {6,       6,       6.25,     6.25,     1,  0}},
        {"z# ^ -1",                    {0,       0,       0,        0,        1,  1111111111}},
        {"NOT a% AND 255",             {211,     211,     211,      211,      1,  0}},
        {"a% > 299 OR b% = -7",        {-1,      -1,      -1,       -1,       1,  0}},
        {"f! = 2.5 AND x# > y#",       {-1,      -1,      -1,       -1,       1,  0}},
        {"CLNG(f!) * 1000000",         {0,       2000000, 2000000,  2000000,  1,  6}},
    };
    // clang-format on
    for (const auto& [expression, expected] : cases) {
        const std::string source = assignments_of(expression);
        const Outcome typed = run_program(source, results, true);
        EXPECT_EQ(typed.error, 0) << expression;
        for (size_t i = 0; i < results.size(); ++i)
            EXPECT_EQ(typed.values[i].number(), expected[i]) << expression << ": " << results[i];
        expect_same_both_ways(source, results);
    }
}

// A random expression over the operands, `depth` levels deep at most.
class ExpressionMaker {
  public:
    explicit ExpressionMaker(uint32_t seed) : random_(seed) {}

    std::string make(int depth) {
        if (depth == 0 || pick(4) == 0) return leaf();
        switch (pick(4)) {
            case 0:
                return "(" + make(depth - 1) + ")";
            case 1:
                return unary(depth);
            case 2:
                return std::string(functions[pick(std::size(functions))]) + "(" + make(depth - 1) +
                       ")";
            default:
                return make(depth - 1) + " " + operators[pick(std::size(operators))] + " " +
                       make(depth - 1);
        }
    }

  private:
    static constexpr const char* leaves[] = {"a%", "b%", "m%",    "n%",  "c&",  "d&", "h&",
                                             "f!", "g!", "s!",    "x#",  "y#",  "z#", "i%",
                                             "3",  "-2", "40000", "1.5", ".1#", "0"};
    static constexpr const char* operators[] = {"+",  "-",   "*",  "/",   "\\",  "MOD",
                                                "^",  "=",   "<>", "<",   "<=",  ">",
                                                ">=", "AND", "OR", "XOR", "EQV", "IMP"};
    static constexpr const char* functions[] = {"ABS",  "INT",  "FIX",  "SGN", "SQR",
                                                "SIN",  "COS",  "ATN",  "EXP", "LOG",
                                                "CINT", "CLNG", "CSNG", "CDBL"};

    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
    std::string leaf() { return leaves[pick(std::size(leaves))]; }
    std::string unary(int depth) {
        return std::string(pick(2) == 0 ? "(-" : "(NOT ") + make(depth - 1) + ")";
    }

    std::mt19937 random_;
};

TEST(TypedCode, GeneratedExpressionsMatchTheTreeWalker) {
    ExpressionMaker maker(20270104);
    constexpr int expressions = 1500;
    constexpr int depth = 4;
    for (int i = 0; i < expressions; ++i) {
        const std::string expression = maker.make(depth);
        expect_same_both_ways(assignments_of(expression), results);
    }
}

TEST(TypedCode, ElementsAndLoopsMatchTheTreeWalker) {
    const char* const programs[] = {
        // a Shell sort of an INTEGER array, checked by a sum
        "DEFINT A-Z\nDIM a(1 TO 200)\nseed& = 7\nFOR i = 1 TO 200\n"
        "seed& = (seed& * 1103 + 12345) MOD 32768: a(i) = seed&\nNEXT\ngap = 100\n"
        "DO WHILE gap > 0\nFOR i = gap + 1 TO 200\nt = a(i): j = i\nDO WHILE j > gap\n"
        "IF a(j - gap) <= t THEN EXIT DO\na(j) = a(j - gap): j = j - gap\nLOOP\na(j) = t\n"
        "NEXT\ngap = gap \\ 2\nLOOP\nFOR i = 1 TO 199\nIF a(i) > a(i + 1) THEN bad = bad + 1\n"
        "r& = r& + a(i) * (i MOD 3)\nNEXT\n",
        // two dimensions, every type, bounds from a negative lower one
        "DIM d#(-2 TO 2, 3), s!(4), l&(2, 2)\nFOR i = -2 TO 2: FOR j = 0 TO 3\n"
        "d#(i, j) = i * 1.5 + j / 3: s!(j) = s!(j) + d#(i, j): l&(j MOD 3, i + 2 MOD 3) = i * j\n"
        "NEXT j, i\nr# = d#(2, 3) + s!(1) + l&(2, 1)\n",
        // a subscript out of range, at its line
        "DIM a%(10)\nFOR i% = 0 TO 20\na%(i%) = i%\nNEXT\n",
        // a subscript worked out from a DOUBLE, rounded as CINT rounds
        "DIM a%(10)\nx# = 2.5: a%(x#) = 7: r& = a%(2) * 10 + a%(3)\n",
        // FOR loops of each type, counting down, with steps that miss the limit
        "FOR s! = 1 TO 0 STEP -.1: c% = c% + 1: NEXT\nFOR d# = 0 TO 1 STEP .3: e# = e# + d#: NEXT\n"
        "FOR l& = 2147483640 TO 2147483647 STEP 3: k% = k% + 1: NEXT\nr# = c% + e# + k% + s!\n",
        // SELECT CASE of each type: lists, ranges, IS, ELSE, a subject of
        // another type than its cases, and a string subject (a tree)
        "FOR i% = -3 TO 12\nSELECT CASE i%\nCASE 1, 3: r& = r& + 1\nCASE 5 TO 7, 9: r& = r& + 10\n"
        "CASE IS > 10: r& = r& + 100\nCASE IS <= -2: r& = r& + 1000\nCASE ELSE: r& = r& + 10000\n"
        "END SELECT\nx! = i% / 2\nSELECT CASE x!\nCASE 1.5: r# = r# + .25\nCASE 2 TO 3.5: r# = r# "
        "+ 1\n"
        "CASE IS < 0: r# = r# - 1\nEND SELECT\nSELECT CASE i% * 1#\nCASE 2.5 TO 4: r# = r# + 100\n"
        "END SELECT\nSELECT CASE STR$(i%)\nCASE \" 4\": r# = r# + 1000\nEND SELECT\nNEXT\n",
        // a CASE that overflows: the error at its line
        "x% = 32767\nSELECT CASE x%\nCASE 1\nr& = 1\nCASE x% + 1\nr& = 2\nEND SELECT\n",
        // a loop that does not run, and a limit that does not fit the counter
        "FOR k% = 5 TO 1: r& = 99: NEXT\nr# = k%\nFOR i% = 1 TO 40000: NEXT\n",
        // NEXT that overflows its INTEGER counter
        "FOR i% = 32760 TO 32767: r& = r& + i%: NEXT\n",
        // an array ERASEd and used again: Subscript out of range
        "DIM a%(5)\na%(1) = 3\nERASE a%\nr& = a%(1)\n",
        // a FUNCTION inside a typed expression, with its own frame's variables
        "DEFINT A-Z\nr& = 0\nFOR i = 1 TO 20: r& = r& + Sq(i) * 2: NEXT\n"
        "FUNCTION Sq (n)\nt = n * n: Sq = t\nEND FUNCTION\n",
        // a SUB's locals and arguments by reference
        "DEFINT A-Z\nv = 5: Bump v, 3: r& = v\nSUB Bump (x, k)\nFOR j = 1 TO k: x = x * 2 + j: "
        "NEXT\nEND SUB\n",
        // dynamic arrays in far memory, seen by PEEK in their own segment
        "'$DYNAMIC\nDIM a%(30000), b#(100)\na%(29999) = -2: b#(7) = .5\nDEF SEG = VARSEG(a%(0))\n"
        "p& = PEEK(VARPTR(a%(29999))) + 256& * PEEK(VARPTR(a%(29999)) + 1)\nDEF SEG\n"
        "r# = b#(7) + p& + a%(29999)\n",
    };
    for (const char* source : programs) expect_same_both_ways(source, {"R&", "R#", "BAD%", "I%"});
}

TEST(TypedCode, StringAssignmentsAmongTypedStatementsMatchTheTreeWalker) {
    const char* const programs[] = {
        // a string built piece by piece inside a typed loop, searched after
        "DEFINT A-Z\nFOR r = 1 TO 20\ns$ = \"\"\nFOR i = 1 TO 50\n"
        "s$ = s$ + MID$(\"abcdefghijklmnopqrstuvwxyz\", (i * 7) MOD 24 + 1, 3)\nNEXT i\n"
        "p = INSTR(s$, \"xyz\")\nWHILE p > 0: r& = r& + 1: p = INSTR(p + 1, s$, \"xyz\"): WEND\n"
        "NEXT r\nr& = r& * 1000 + LEN(s$)\n",
        // an error in a string LET: at its line, after the typed statements before it
        "DEFINT A-Z\nFOR i = 1 TO 10\nr& = r& + i\ns$ = LEFT$(\"abc\", 5 - i)\nNEXT\n",
        // the error trapped, and the loop going on after RESUME NEXT
        "ON ERROR GOTO h\nFOR i% = 1 TO 8\ns$ = s$ + CHR$(70 - i% * 5)\nr& = r& + 1\nNEXT\nEND\n"
        "h: r# = r# + 1: RESUME NEXT\n",
        // the numbers of string functions worked out in typed code: of each
        // type, an Overflow and an Illegal function call at their lines
        "DEFINT A-Z\nt$ = \"abcdef\"\nFOR i = 1 TO 6\ns$ = s$ + MID$(t$, i, 2)\n"
        "s$ = s$ + LEFT$(\"xyz\", i / 2)\nu$ = RIGHT$(t$, i * 1.5#)\ns$ = s$ + u$ + CHR$(i + 64)\n"
        "s$ = SPACE$(i \\ 2) + s$\nNEXT\nr& = LEN(s$)\n",
        "DEFINT A-Z\nFOR i = 30 TO 40\ns$ = s$ + MID$(\"abc\", i * 1000, 3)\nNEXT\n",
        "DEFINT A-Z\nFOR i = 1 TO 9\ns$ = CHR$(i * 40)\nr& = r& + ASC(s$)\nNEXT\n",
        "FOR i% = 3 TO -3 STEP -1\ns$ = s$ + SPACE$(i%)\nNEXT\n",
        // MID$'s start checked before its length is worked out
        "FOR i% = 2 TO -1 STEP -1\ns$ = MID$(\"abc\", i%, 40000 * i%)\nNEXT\n",
        // the number's Overflow trapped: the LET left out, the loop going on
        "ON ERROR GOTO h\nFOR i% = 1 TO 5\ns$ = s$ + CHR$(65 + 10000 * i% * i%)\nr& = r& + "
        "1\nNEXT\n"
        "END\nh: r# = r# + 1: RESUME NEXT\n",
        // a FUNCTION in the number that changes the text and the target first
        "DEFINT A-Z\nCOMMON SHARED t$, s$\nt$ = \"abcdef\"\nFOR i = 1 TO 4\n"
        "s$ = s$ + MID$(t$, F(i), 2)\nNEXT\n"
        "FUNCTION F (k)\nt$ = t$ + CHR$(48 + k): s$ = s$ + \"-\": F = k + 1\nEND FUNCTION\n",
        // a fixed-length target
        "DIM f AS STRING * 5\nFOR i% = 1 TO 3\nf = MID$(\"abcdefgh\", i% + 1)\ns$ = s$ + f\nNEXT\n",
        // a FUNCTION of strings that runs statements of its own, and a record
        "TYPE P\nn AS STRING * 4\nEND TYPE\nDIM q AS P\nFOR i% = 1 TO 5\nq.n = Tw$(STR$(i%))\n"
        "s$ = s$ + RTRIM$(q.n)\nr& = r& + LEN(s$)\nNEXT\n"
        "FUNCTION Tw$ (a$)\nFOR k% = 1 TO 2: t$ = t$ + a$: NEXT\nTw$ = t$\nEND FUNCTION\n",
    };
    for (const char* source : programs) expect_same_both_ways(source, {"R&", "R#", "I%", "S$"});
}

TEST(TypedCode, FunctionCallsOfNumbersMatchTheTreeWalker) {
    const char* const programs[] = {
        // recursion, the arguments worked out in typed code
        "DECLARE FUNCTION Fib& (n%)\nr& = Fib&(18)\nFUNCTION Fib& (n%)\n"
        "IF n% < 2 THEN Fib& = n% ELSE Fib& = Fib&(n% - 1) + Fib&(n% - 2)\nEND FUNCTION\n",
        // arguments converted to each parameter's type, SINGLE and DOUBLE too
        "r# = Mix#(2.6, 70000 / 3, 1 / 3#, 7)\nFUNCTION Mix# (a%, b&, c!, d#)\n"
        "Mix# = a% * 1000000 + b& + c! + d# / 8\nEND FUNCTION\n",
        // an argument that does not fit its parameter: Overflow in the caller
        "x& = 40000\nr& = 1\nr& = Half%(x& + 1)\nFUNCTION Half% (n%)\nHalf% = n% \\ 2\n"
        "END FUNCTION\n",
        // left to right: a call that changes what the next argument reads
        "COMMON SHARED g%\ng% = 1\nr& = Two&(Bump%(5), g% * 100)\n"
        "FUNCTION Bump% (k%)\ng% = g% + k%: Bump% = g%\nEND FUNCTION\n"
        "FUNCTION Two& (a%, b%)\nTwo& = a% * 10000& + b%\nEND FUNCTION\n",
        // an error inside the FUNCTION, trapped by the module's handler and
        // resumed there, in every invocation
        "ON ERROR GOTO h\nFOR i% = 1 TO 4\nr& = r& + Inv&(i% - 2)\nNEXT\nEND\n"
        "h: r# = r# + 1: RESUME NEXT\nFUNCTION Inv& (n%)\nInv& = 100 \\ n%\nEND FUNCTION\n",
        // a FUNCTION in a subscript and in a FOR's limit, and a DEF FN
        "DEF FNsq% (x%) = x% * x%\nDIM a%(20)\nFOR i% = 0 TO FNsq%(4)\na%(Id%(i%) + 1) = i%\n"
        "NEXT\nr& = a%(FNsq%(2)) + a%(17)\nFUNCTION Id% (n%)\nId% = n%\nEND FUNCTION\n",
        // a subscript out of range past the FUNCTION that works it out
        "DIM a%(3)\nr& = a%(Id%(4))\nFUNCTION Id% (n%)\nr& = 99: Id% = n%\nEND FUNCTION\n",
        // EXIT FUNCTION from a loop, EXIT DEF, and a SUB's EXIT SUB
        "FOR i% = 1 TO 5: r& = r& * 10 + F&(i%): NEXT\nFUNCTION F& (n%)\nFOR k% = 1 TO 9\n"
        "IF k% > n% THEN EXIT FUNCTION\nt& = t& + k%: F& = t&\nNEXT\nEND FUNCTION\n",
        "DEF FNc% (n%)\nFNc% = n%\nIF n% > 2 THEN EXIT DEF\nFNc% = -n%\nEND DEF\n"
        "FOR i% = 1 TO 4: r& = r& * 10 + FNc%(i%) + 5: NEXT\n",
        "DEFINT A-Z\nFOR i = 1 TO 4: S i, g: NEXT\nSUB S (n, t)\nDO\nt = t + n\n"
        "IF t > 6 THEN EXIT SUB\nLOOP\nEND SUB\n",
        // endless recursion: Out of stack space at the same depth
        "r& = Deep&(1)\nFUNCTION Deep& (n&)\nr# = n&\nDeep& = Deep&(n& + 1)\nEND FUNCTION\n",
    };
    for (const char* source : programs) expect_same_both_ways(source, {"R&", "R#", "I%", "G%"});
    // The step limit counts the statements of every invocation.
    for (const uint64_t steps : {5, 77, 1000}) {
        const Outcome tree = run_program(programs[0], {"R&"}, false, steps);
        const Outcome typed = run_program(programs[0], {"R&"}, true, steps);
        EXPECT_EQ(typed.error, -step_limit_status) << steps;
        EXPECT_EQ(typed.error, tree.error) << steps;
        EXPECT_TRUE(same(typed.values[0], tree.values[0])) << steps;
    }
    // An error after a FUNCTION returns is its caller's statement's, either way.
    for (const bool compiled : {false, true}) {
        const Outcome out = run_program(programs[6], {}, compiled);
        EXPECT_EQ(out.error, err::subscript_out_of_range);
        EXPECT_EQ(out.line, 2) << compiled;
    }
}

TEST(TypedCode, TheStepLimitCountsEveryStatement) {
    // A loop that never ends, stopped after as many statements either way,
    // also across the frontend's turns every 4096 and a tree-walked PRINT.
    const char* const source =
        "DO\nx& = x& + 1\nIF x& MOD 1000 = 0 THEN PRINT \"\";\ny# = y# + .5\n"
        "s$ = LEFT$(s$ + \"ab\", 7)\nLOOP\n";
    for (const uint64_t steps : {1, 2, 10, 4095, 4096, 4097, 50000}) {
        const std::vector<std::string> names = {"X&", "Y#", "S$"};
        const Outcome tree = run_program(source, names, false, steps);
        const Outcome typed = run_program(source, names, true, steps);
        EXPECT_EQ(typed.error, -step_limit_status) << steps;
        EXPECT_EQ(typed.error, tree.error) << steps;
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_TRUE(same(typed.values[i], tree.values[i])) << steps << ' ' << names[i];
    }
}

TEST(TypedCode, DataSegmentBytesAreTheVariables) {
    const Outcome out = run_program(
        "DIM a%(3)\nFOR i% = 0 TO 3: a%(i%) = 256 * i% + 1: NEXT\nx# = 1 / 3\n"
        "p% = PEEK(VARPTR(a%(2))) + 256 * PEEK(VARPTR(a%(2)) + 1)\n"
        "POKE VARPTR(a%(1)), 9: q% = a%(1)\n",
        {"P%", "Q%"}, true);
    EXPECT_EQ(out.error, 0);
    EXPECT_EQ(out.values[0].i, 513);
    EXPECT_EQ(out.values[1].i, 256 + 9);
}

}  // namespace
}  // namespace qbkit::qbrun
