// INTERRUPT, INTERRUPTX, INT86OLD and INT86XOLD: registers from a record or
// an integer array, the interrupt through the PC's vector table (into code
// a program hooked there, or the built-in service), and the registers and
// flags back.
#include <array>
#include <cstdio>
#include <string>

#include "host/errors.h"
#include "host/frame.h"
#include "host/qb_library.h"
#include "platform/cpu.h"

namespace qbkit::host {

namespace {

// The registers as RegType and INT86OLD's array hold them, word by word;
// RegTypeX and INT86XOLD's array add DS and ES.
// clang-format off
enum Word : size_t { ax, bx, cx, dx, bp, si, di, flags, ds, es };
constexpr size_t reg_type_words   = 8;
constexpr size_t reg_type_x_words = 10;
constexpr uint16_t dgroup_asked   = 0xFFFF;  // DS or ES of -1: DGROUP
// clang-format on
using RegisterWords = std::array<uint16_t, reg_type_x_words>;

enum class Segments : bool { dgroup, given };

// Where the words of argument n lie: a record at its address, or the
// elements of a whole INTEGER array, which must hold them all.
struct Place {
    uint16_t segment = 0;
    uint16_t offset = 0;
};

Place record_at(const Frame& frame, int n) {
    return {frame.ds(), frame.address(n)};
}

Place array_at(const Frame& frame, int n, size_t words) {
    const ArrayDescriptor a = frame.get_array(n);
    if (a.element_bytes != 2) throw BasicError{basic_error::type_mismatch, "an INTEGER array"};
    if (a.count < words) throw BasicError{basic_error::subscript_out_of_range};
    return {a.segment, a.element0};
}

RegisterWords read_words(Frame& frame, Place at, size_t words) {
    RegisterWords w{};
    for (size_t i = 0; i < words; ++i)
        w[i] = frame.memory().read16(at.segment, uint16_t(at.offset + 2 * i));
    return w;
}

void write_words(Frame& frame, Place at, const RegisterWords& w, size_t words) {
    for (size_t i = 0; i < words; ++i)
        frame.memory().write16(at.segment, uint16_t(at.offset + 2 * i), w[i]);
}

// "21h": a vector as programmers write it.
std::string vector_text(uint8_t vector) {
    char text[sizeof "FFh"];
    std::snprintf(text, sizeof text, "%02Xh", vector);
    return text;
}

// INT n with the registers of `in` on the CALL's stack; what the handler
// left, with the flags register, in the words returned.
RegisterWords interrupt(Frame& frame, const RegisterWords& in, Segments segments) {
    const int16_t number = frame.get_int(0);
    if (number < 0 || number > 0xFF) throw BasicError{basic_error::illegal_function_call};
    platform::Regs regs = frame.regs();
    regs.ax = in[ax], regs.bx = in[bx], regs.cx = in[cx], regs.dx = in[dx];
    regs.bp = in[bp], regs.si = in[si], regs.di = in[di];
    const auto segment = [&](Word w) {
        return segments == Segments::given && in[w] != dgroup_asked ? in[w] : frame.ds();
    };
    regs.ds = segment(ds);
    regs.es = segment(es);
    regs.cf = false;
    const platform::CpuOutcome outcome = frame.pc().processor().interrupt(uint8_t(number), regs);
    if (outcome.stop != platform::CpuStop::returned)
        throw CallFault("the handler of INT " + vector_text(uint8_t(number)) + " " +
                        platform::stop_text(outcome));
    return {regs.ax, regs.bx, regs.cx,       regs.dx, regs.bp,
            regs.si, regs.di, outcome.flags, regs.ds, regs.es};
}

// The registers and the record or array they come from and go to are read
// before anything is written: inregs and outregs may be one variable.
void record_interrupt(Frame& frame, size_t words, Segments segments) {
    const RegisterWords in = read_words(frame, record_at(frame, 1), words);
    write_words(frame, record_at(frame, 2), interrupt(frame, in, segments), words);
}

void array_interrupt(Frame& frame, size_t words, Segments segments) {
    const Place from = array_at(frame, 1, words), to = array_at(frame, 2, words);
    const RegisterWords in = read_words(frame, from, words);
    write_words(frame, to, interrupt(frame, in, segments), words);
}

}  // namespace

void INTERRUPT(Frame& frame) {
    record_interrupt(frame, reg_type_words, Segments::dgroup);
}

void INTERRUPTX(Frame& frame) {
    record_interrupt(frame, reg_type_x_words, Segments::given);
}

void INT86OLD(Frame& frame) {
    array_interrupt(frame, reg_type_words, Segments::dgroup);
}

void INT86XOLD(Frame& frame) {
    array_interrupt(frame, reg_type_x_words, Segments::given);
}

}  // namespace qbkit::host
