// Programs run on a host without a frontend: values, storage in the data
// segment, run-time errors.
#include "tools/qbrun/interpreter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "host/errors.h"
#include "host/frame.h"
#include "host/runtime.h"
#include "platform/exit.h"
#include "platform/pc.h"
#include "tools/qbrun/parser.h"

namespace qbkit::qbrun {
namespace {

class ProgramRun {
  public:
    explicit ProgramRun(const std::string& source, const host::Library* library = nullptr)
        : program_(parse(source, "T.BAS")),
          host_(pc_),
          runtime_(host_),
          interpreter_(program_, host_) {
        if (library) host_.load(*library);
    }
    void go() { interpreter_.run(); }
    Value get(std::string_view name) const { return interpreter_.global(name); }
    host::Host& host() { return host_; }
    Interpreter& interpreter() { return interpreter_; }
    // The number of the run-time error the program stops with, 0 for none.
    int error_code() {
        try {
            go();
        } catch (const RunError& e) {
            line_ = e.at ? e.at->pos.line : 0;
            return e.code;
        }
        return 0;
    }
    int error_line() const { return line_; }

  private:
    Program program_;
    platform::Pc pc_;
    host::Host host_;
    host::Runtime runtime_;
    Interpreter interpreter_;
    int line_ = 0;
};

struct ValueCase {
    const char* source;
    const char* variable;
    double expected;
};

TEST(Interpreter, ProgramsComputeWhatQuickBasicComputes) {
    // clang-format off
    const ValueCase cases[] = {
        {"x% = 7 \\ 2 + 7 MOD 3",                                            "X%", 4},
        {"x! = -2 ^ 2",                                                      "X!", -4},
        {"x% = 1 + 2 * 3 ^ 2",                                               "X%", 19},
        {"x% = NOT 1 = 2",                                                   "X%", -1},
        {"x% = 3 > 2 AND 2 > 1",                                             "X%", -1},
        {"n = 3: FOR i = 1 TO n: n = 10: c% = c% + 1: NEXT",                 "C%", 3},
        {"FOR i% = 10 TO 1 STEP -3: c% = c% + 1: NEXT: d% = i%",             "D%", -2},
        {"FOR i = 1 TO 2: FOR j = 1 TO 3: c% = c% + 1: NEXT j, i",          "C%", 6},
        {"i% = 0: DO: i% = i% + 1: LOOP WHILE i% < 5",                       "I%", 5},
        {"WHILE i% < 7: i% = i% + 2: WEND",                                  "I%", 8},
        {"x% = 5: SELECT CASE x%: CASE 1, 2: y% = 1: CASE 3 TO 5: y% = 2: CASE ELSE: y% = 3: END SELECT", "Y%", 2},
        {"x% = 9: SELECT CASE x%: CASE IS < 5: y% = 1: CASE IS >= 9: y% = 2: END SELECT", "Y%", 2},
        {"IF 0 THEN y% = 1 ELSE IF 1 THEN y% = 2 ELSE y% = 3",               "Y%", 2},
        {"GOSUB 10: y% = y% * 2: END\n10 y% = 21: RETURN",                   "Y%", 42},
        {"FOR n = 0 TO 4: ON n GOSUB a, b, c: NEXT: END\na: y% = y% + 1: RETURN\n"
         "b: y% = y% + 10: RETURN\nc: y% = y% + 100: RETURN",                 "Y%", 111},
        {"n = 2: ON n GOTO a, b: y% = 1: END\na: y% = 2: END\nb: y% = 3",      "Y%", 3},
        {"DIM a(2, 3) AS INTEGER: a(2, 3) = 7: a(1, 1) = 1: y% = a(2, 3) + a(1, 1)", "Y%", 8},
        {"DIM a(-2 TO 2): a(-2) = 5: y% = a(-2) + LBOUND(a) + UBOUND(a)",   "Y%", 5},
        {"DEFLNG A-Z: a = 40000: b = a * 2",                                 "B&", 80000},
        {"y% = Sq%(Sq%(3))\nFUNCTION Sq% (n%)\nSq% = n% * n%\nEND FUNCTION", "Y%", 81},
        {"y% = Fib%(15)\nFUNCTION Fib% (n%)\nIF n% < 2 THEN Fib% = n% ELSE Fib% = Fib%(n% - 1) + Fib%(n% - 2)\nEND FUNCTION", "Y%", 610},
        {"y% = 1: Bump y%: Bump (y%): Bump y% + 0\nSUB Bump (v%)\nv% = v% + 10\nEND SUB", "Y%", 11},
        {"DIM SHARED t%: Add: Add\nSUB Add\nt% = t% + 5\nEND SUB",            "T%", 10},
        {"y% = 5: Shadow\nSUB Shadow\ny% = 99\nEND SUB",                      "Y%", 5},
        {"FOR i = 1 TO 3: DIM a(5): a(i) = a(i - 1) + i: NEXT: y% = a(3)",  "Y%", 6},
        {"DIM SHARED y%: Keep: Keep\nSUB Keep STATIC\nDIM k(2)\nk(1) = k(1) + 1: y% = k(1)\nEND SUB", "Y%", 2},
        {"y% = ASC(MID$(\"hello\", 2, 1)) + INSTR(\"abcabc\", \"ca\")",      "Y%", 101 + 3},
        {"ON ERROR GOTO h: x% = 1 / 0: y% = 7: END\nh: y% = ERR: RESUME NEXT", "Y%", 7},
        {"ON ERROR GOTO h: x% = 1 / 0: END\nh: y% = ERR: RESUME f\nf: y% = y% + 100", "Y%", 111},
    };
    // clang-format on
    for (const ValueCase& c : cases) {
        ProgramRun run(c.source);
        const int code = run.error_code();
        EXPECT_EQ(code, 0) << c.source;
        EXPECT_DOUBLE_EQ(run.get(c.variable).number(), c.expected) << c.source;
    }
}

TEST(Interpreter, VariablesLiveInTheDataSegment) {
    ProgramRun run(
        "n% = -2: l& = 70000: s$ = \"text\": d# = 1.5\n"
        "pn% = VARPTR(n%): pl% = VARPTR(l&): ps% = VARPTR(s$): pd% = VARPTR(d#): a% = SADD(s$)\n");
    run.go();
    host::Host& h = run.host();
    const auto at = [&](const char* name) { return uint16_t(run.get(name).i); };
    EXPECT_EQ(h.peek_int(at("PN%")), -2);
    EXPECT_EQ(uint16_t(h.peek_int(at("PL%"))) | uint32_t(uint16_t(h.peek_int(at("PL%") + 2))) << 16,
              70000u);
    EXPECT_EQ(h.string_value(at("PS%")), "text");
    EXPECT_EQ(h.descriptor(at("PS%")).offset, at("A%"));
    double d = 0;
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = h.peek(uint16_t(at("PD%") + i));
    std::memcpy(&d, bytes, 8);
    EXPECT_EQ(d, 1.5);
}

TEST(Interpreter, ProcedureStorageIsReturnedWhenTheCallEnds) {
    ProgramRun run(
        "FOR i = 1 TO 300: Work \"x\" + STR$(i): NEXT\n"
        "SUB Work (t$)\nDIM big(1000) AS LONG: s$ = t$ + t$: big(1000) = LEN(s$)\nEND SUB\n");
    // 300 calls of 4 KB arrays would not fit the near heap if they stayed.
    EXPECT_EQ(run.error_code(), 0);
}

TEST(Interpreter, RunTimeErrorsCarryTheirNumberAndLine) {
    // clang-format off
    const std::pair<const char*, int> cases[] = {
        {"x% = 1\ny% = 32767 + x%",                        host::basic_error::overflow},
        {"x% = 0\ny = 1 / x%",                             host::basic_error::division_by_zero},
        {"DIM a(3)\na(4) = 1",                             host::basic_error::subscript_out_of_range},
        {"x = 1\nRETURN",                                  host::basic_error::return_without_gosub},
        {"x = 1\nRESUME NEXT",                             host::basic_error::resume_without_error},
        {"x = 1\ns$ = STRING$(-1, 65)",                    host::basic_error::illegal_function_call},
        {"x = 1\nFOR i% = 32766 TO 32767: NEXT",           host::basic_error::overflow},
        {"x = 1\nERROR 57",                                57},
        {"n = 3\nFOR i = 1 TO 2: DIM a(n): NEXT",          host::basic_error::duplicate_definition},
        {"x = 1\nCALL Forever\nSUB Forever\nCALL Forever\nEND SUB", host::basic_error::out_of_stack_space},
        {"x = 1\n10 GOSUB 10",                             host::basic_error::out_of_stack_space},
        {"x = 1\nGOSUB a\na: Down\nSUB Down\nGOSUB b\nb: Down\nEND SUB", host::basic_error::out_of_stack_space},
        {"ON ERROR GOTO h\nx = 1 / 0\nEND\nh: y = 1 / 0",  host::basic_error::division_by_zero},
    };
    // clang-format on
    for (const auto& [source, code] : cases) {
        ProgramRun run(source);
        EXPECT_EQ(run.error_code(), code) << source;
        EXPECT_GE(run.error_line(), 2) << source;
    }
}

std::string repeated_lines(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line + "\n";
    return out;
}

// Sets the soft stack limit for the life of the object, where the hard one allows.
class StackLimit {
  public:
    explicit StackLimit(rlim_t bytes) {
        getrlimit(RLIMIT_STACK, &saved_);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_STACK, &small);
    }
    ~StackLimit() { setrlimit(RLIMIT_STACK, &saved_); }
    StackLimit(const StackLimit&) = delete;
    StackLimit& operator=(const StackLimit&) = delete;

  private:
    rlimit saved_{};
};

TEST(Interpreter, HowDeepProgramsNestDoesNotDependOnTheStackLimit) {
    std::string nested_for;
    for (int i = 0; i < 20000; ++i) nested_for += "FOR i = 1 TO 1\n";
    nested_for += "y% = 1\n" + repeated_lines("NEXT", 20000);
    const std::string programs[] = {
        "y% = " + std::string(99, '(') + "1" + std::string(99, ')'),
        "n% = 0: GOSUB 10: END\n10 n% = n% + 1: IF n% < 500 THEN GOSUB 10\ny% = 1: RETURN",
        "CLEAR , , 45000: Down 3000: y% = 1\nSUB Down (n%)\nIF n% > 0 THEN Down n% - 1\nEND SUB",
        nested_for,
    };
    for (const rlim_t limit : {rlim_t{256} << 10, rlim_t{8} << 20}) {
        const StackLimit small(limit);
        for (const std::string& source : programs) {
            ProgramRun run(source);
            EXPECT_EQ(run.error_code(), 0) << limit << ": " << source.substr(0, 60);
            EXPECT_EQ(run.get("Y%").i, 1) << limit << ": " << source.substr(0, 60);
        }
    }
}

// The frames of SUBs live on the BASIC stack, so an endless recursion stops
// where that stack's room ends, at the same depth in every build, and
// ON ERROR does not take Out of stack space.
TEST(Interpreter, EndlessRecursionStopsWhereTheBasicStackEnds) {
    const std::string source =
        "ON ERROR GOTO trap\n"
        "room& = FRE(-2)\n"
        "Down\n"
        "END\n"
        "trap: trapped% = 1: RESUME NEXT\n"
        "SUB Down\n"
        "SHARED depth%, frame&, room&\n"
        "depth% = depth% + 1\n"
        "IF depth% = 1 THEN frame& = room& - FRE(-2)\n"
        "Down\n"
        "END SUB\n";
    ProgramRun run(source);
    EXPECT_EQ(run.error_code(), host::basic_error::out_of_stack_space);
    EXPECT_EQ(run.get("TRAPPED%").i, 0);
    const int32_t room = run.get("ROOM&").i, frame = run.get("FRAME&").i;
    const int32_t depth = run.get("DEPTH%").i;
    ASSERT_GT(frame, 0);
    EXPECT_GT(depth, 100);
    // The frames took the room but for less than one more frame (and the
    // word SP stands on).
    const int32_t left = room - depth * frame - 2;
    EXPECT_GE(left, 0);
    EXPECT_LT(left, frame);
}

TEST(Interpreter, VariablesThatDoNotFitAreReportedWhereTheyAppear) {
    std::string source;
    for (int i = 0; i < 20000; ++i) source += "FOR i" + std::to_string(i) + " = 1 TO 1\n";
    source += repeated_lines("NEXT", 20000);
    ProgramRun run(source);
    EXPECT_EQ(run.error_code(), host::basic_error::out_of_memory);
    EXPECT_GT(run.error_line(), 1000);  // four bytes each: thousands fit
    EXPECT_LT(run.error_line(), 20000);
}

// A routine that takes a whole string array and a count, as the routines
// that split a command line do: it names every element by its index and
// reports the count from the descriptor copy, and where element 0 lies.
void PROBEARRAY(host::Frame& frame) {
    const host::ArrayDescriptor d = frame.get_array(0);
    for (uint16_t k = 0; k < d.count; ++k)
        frame.host().assign(uint16_t(d.element0 + k * host::string_descriptor_bytes),
                            "w" + std::to_string(k));
    frame.set_int(1, int16_t(d.count));
    frame.set_int(2, int16_t(d.element0));
}
constexpr host::Routine probe_routines[] = {{"PROBEARRAY", 3, PROBEARRAY, host::whole_arrays(0)}};
const host::Library probe_library{"probe", probe_routines, 0};

TEST(Interpreter, AWholeArrayReachesARoutineAsItsDescriptor) {
    ProgramRun run(
        "DIM w$(2 TO 4)\nw$(3) = \"old\"\nCALL PROBEARRAY(w$(), n%, at%)\n"
        "first$ = w$(2): last$ = w$(4): same% = at% = VARPTR(w$(2))\n",
        &probe_library);
    EXPECT_EQ(run.error_code(), 0);
    EXPECT_EQ(run.get("N%").i, 3);
    EXPECT_EQ(run.get("FIRST$").s, "w0");
    EXPECT_EQ(run.get("LAST$").s, "w2");
    EXPECT_EQ(run.get("SAME%").i, -1);
}

TEST(Interpreter, TemporariesOfACallAreReleasedAfterIt) {
    // Each CALL with constants makes temporaries; thousands of calls fit
    // only when every one is given back.
    ProgramRun run("DIM w$(1)\nFOR i = 1 TO 20000\nCALL PROBEARRAY(w$(), 5, 7)\nNEXT\n",
                   &probe_library);
    EXPECT_EQ(run.error_code(), 0);
}

// The status a run ends with under a step limit; 0 when it reaches its end.
int status_with_step_limit(const std::string& source, uint64_t steps) {
    ProgramRun run(source);
    run.interpreter().limit_steps(steps);
    try {
        run.go();
    } catch (const platform::ProgramExit& exit) {
        return exit.status;
    }
    return 0;
}

TEST(Interpreter, AStepLimitEndsARunThatWouldNotEnd) {
    EXPECT_EQ(status_with_step_limit("10 GOTO 10\n", 1000), step_limit_status);
    EXPECT_EQ(status_with_step_limit("DO\nLOOP\n", 1000), step_limit_status);
    EXPECT_EQ(status_with_step_limit("FOR i% = 1 TO 10: NEXT\n", 1000), 0);
    EXPECT_EQ(status_with_step_limit("FOR i% = 1 TO 1000: NEXT\n", 1000), step_limit_status);
}

// Points the current segment at the BIOS data area, as the keyboard
// routines leave it.
void SEGMENT40(host::Frame& frame) {
    frame.host().set_current_segment(0x40);
}
constexpr host::Routine segment_routines[] = {{"SEGMENT40", 0, SEGMENT40}};
const host::Library segment_library{"segment", segment_routines, 0};

TEST(Interpreter, DefSegSetsTheHostsCurrentSegmentAndPeekReadsThroughARoutinesSetting) {
    ProgramRun run("DEF SEG = &HB800\nPOKE 0, 65\nCALL SEGMENT40\nmode% = PEEK(&H49)\n",
                   &segment_library);
    EXPECT_EQ(run.error_code(), 0);
    EXPECT_EQ(run.host().memory().read8(0xB800, 0), 65);
    EXPECT_EQ(run.host().current_segment(), 0x40);
    EXPECT_EQ(run.get("MODE%").i, 3);  // the BIOS's video mode, not DS:0049h
}

TEST(Interpreter, ANamedCommonBlockIsTheHostsToHandToRoutines) {
    ProgramRun run(
        "COMMON SHARED /FedVars/ a%, b%, c%, d%, e%, f%, g%, s$, h%\nCOMMON SHARED x%\n"
        "f% = 5: at& = VARPTR(a%)\n");
    EXPECT_EQ(run.error_code(), 0);
    const uint16_t block = run.host().common("FEDVARS", 20);
    EXPECT_EQ(block, run.get("AT&").i);
    EXPECT_EQ(run.host().peek_int(uint16_t(block + 10)), 5);
    EXPECT_THROW(run.host().common("fedvars", 18), host::CallFault);
}

}  // namespace
}  // namespace qbkit::qbrun

namespace qbkit::qbrun {
namespace {

// Whole-number expressions are worked out in whole numbers throughout; the
// results and the errors must be those of the operators on values.
TEST(Interpreter, WholeNumberExpressionsAgreeWithTheOperatorsOnValues) {
    const std::pair<const char*, BinaryOp> ops[] = {
        {"+", BinaryOp::add},         {"-", BinaryOp::subtract}, {"*", BinaryOp::multiply},
        {"\\", BinaryOp::int_divide}, {"MOD", BinaryOp::mod},    {"=", BinaryOp::equal},
        {"<>", BinaryOp::not_equal},  {"<", BinaryOp::less},     {">=", BinaryOp::greater_equal},
        {"AND", BinaryOp::and_},      {"OR", BinaryOp::or_},     {"XOR", BinaryOp::xor_},
        {"EQV", BinaryOp::eqv},       {"IMP", BinaryOp::imp},
    };
    const Value operands[] = {Value::integer(0),        Value::integer(7),
                              Value::integer(-3),       Value::integer(32767),
                              Value::integer(-32768),   Value::long_(100000),
                              Value::long_(-2147483647)};
    // A constant of the value's type (-32768 is no INTEGER constant), and
    // the suffix of its variables.
    const auto constant = [](const Value& v) {
        if (v.type == Type::integer && v.i == -32768) return std::string("(-32767% - 1%)");
        return std::to_string(v.i) + (v.type == Type::long_ ? "&" : "%");
    };
    const auto suffix = [](const Value& v) { return v.type == Type::long_ ? "&" : "%"; };
    for (const auto& [symbol, op] : ops) {
        for (const Value& a : operands) {
            for (const Value& b : operands) {
                const std::string source = std::string("a") + suffix(a) + " = " + constant(a) +
                                           ": b" + suffix(b) + " = " + constant(b) + ": r& = a" +
                                           suffix(a) + " " + symbol + " b" + suffix(b) + "\n";
                int expected_error = 0;
                Value expected;
                try {
                    expected = binary(op, a, b);
                } catch (const host::BasicError& e) {
                    expected_error = e.code;
                }
                ProgramRun run(source);
                ASSERT_EQ(run.error_code(), expected_error) << source;
                if (expected_error == 0) {
                    EXPECT_EQ(run.get("R&").i, expected.i) << source;
                }
            }
        }
    }
}

}  // namespace
}  // namespace qbkit::qbrun

namespace qbkit::qbrun {
namespace {

// DOUBLE expressions are worked out in double throughout; results and
// errors must be those of the operators on values.
TEST(Interpreter, DoubleExpressionsAgreeWithTheOperatorsOnValues) {
    const std::pair<const char*, BinaryOp> ops[] = {
        {"+", BinaryOp::add},    {"-", BinaryOp::subtract}, {"*", BinaryOp::multiply},
        {"/", BinaryOp::divide}, {"<", BinaryOp::less},     {"=", BinaryOp::equal},
    };
    const double operands[] = {0, 2.5, -1e300, 1e300, 3};
    for (const auto& [symbol, op] : ops) {
        for (const double a : operands) {
            for (const double b : operands) {
                // b is an INTEGER variable where it is whole and small.
                const bool whole_b = b == 3;
                std::ostringstream source;
                source.precision(17);
                source << "a# = " << a << "#: " << (whole_b ? "b% = " : "b# = ") << b
                       << (whole_b ? "" : "#") << ": r# = a# " << symbol
                       << (whole_b ? " b%" : " b#") << "\n";
                int expected_error = 0;
                Value expected;
                try {
                    expected = binary(op, Value::double_(a),
                                      whole_b ? Value::integer(int32_t(b)) : Value::double_(b));
                } catch (const host::BasicError& e) {
                    expected_error = e.code;
                }
                ProgramRun run(source.str());
                ASSERT_EQ(run.error_code(), expected_error) << source.str();
                if (expected_error == 0) {
                    EXPECT_EQ(run.get("R#").d, expected.number()) << source.str();
                }
            }
        }
    }
    const std::pair<const char*, int> functions[] = {
        {"r# = SQR(a#) + SIN(a#)", 0},
        {"a# = -4: r# = SQR(a#)", host::basic_error::illegal_function_call},
        {"a# = 0: r# = LOG(a#)", host::basic_error::illegal_function_call},
        {"a# = 1000: r# = EXP(a#)", host::basic_error::overflow},
    };
    for (const auto& [source, error] : functions) {
        ProgramRun run(std::string("a# = 2: ") + source + "\n");
        EXPECT_EQ(run.error_code(), error) << source;
    }
    ProgramRun run("a# = 2: r# = SQR(a#) * COS(a#) - ATN(a#) / TAN(a#)\n");
    ASSERT_EQ(run.error_code(), 0);
    EXPECT_EQ(run.get("R#").d, std::sqrt(2.0) * std::cos(2.0) - std::atan(2.0) / std::tan(2.0));
}

}  // namespace
}  // namespace qbkit::qbrun

namespace qbkit::qbrun {
namespace {

// Whole numbers stored into elements keep the element's range and land in
// the element the subscripts name, after the value is worked out.
TEST(Interpreter, WholeNumbersStoredIntoElements) {
    ProgramRun run(
        "DIM a%(3), b&(3)\ni% = 2: a%(i%) = i% * 100 + 1: b&(i% + 1) = 70000& + i%\n"
        "x% = a%(2): y& = b&(3)\n");
    ASSERT_EQ(run.error_code(), 0);
    EXPECT_EQ(run.get("X%").i, 201);
    EXPECT_EQ(run.get("Y&").i, 70002);
    ProgramRun overflow("DIM a%(3)\nl& = 40000: a%(1) = l&\n");
    EXPECT_EQ(overflow.error_code(), host::basic_error::overflow);
    ProgramRun outside("DIM a%(3)\na%(4) = 1\n");
    EXPECT_EQ(outside.error_code(), host::basic_error::subscript_out_of_range);
}

}  // namespace
}  // namespace qbkit::qbrun
