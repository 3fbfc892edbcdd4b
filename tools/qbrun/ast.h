// The compiled form of a BASIC program: expression trees, and for the module
// and every procedure a flat list of instructions in which block statements
// have become jumps. Variables are resolved to slots before the program runs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/drawing.h"
#include "host/files.h"
#include "tools/qbrun/events.h"
#include "tools/qbrun/value.h"

namespace qbkit::qbrun {

// How a value is held in the data segment: a number, a string behind its
// descriptor, or in place of its own bytes: a fixed-length string (STRING * n)
// or a record of a TYPE. A record's value is its bytes.
struct Storage {
    Type type = Type::integer;  // of a record: string, its bytes
    uint16_t fixed_bytes = 0;   // a fixed-length string's n, a record's size; else 0
    int16_t record = -1;        // the TYPE of a record (Program::records), or -1

    constexpr Storage(Type t = Type::integer, uint16_t fixed = 0, int16_t record_type = -1)
        : type(t), fixed_bytes(fixed), record(record_type) {}
    bool is_record() const { return record >= 0; }
    bool is_fixed_string() const { return fixed_bytes != 0 && record < 0; }
    // A string of variable length, held behind a descriptor.
    bool has_descriptor() const { return type == Type::string && fixed_bytes == 0; }
    uint16_t bytes() const { return fixed_bytes != 0 ? fixed_bytes : type_bytes(type); }
    bool operator==(const Storage&) const = default;
};

// A variable: a slot of the module (global) or of the running procedure.
struct VarRef : Storage {
    uint16_t index = 0;
    bool global = true;
    bool array = false;
};

// Where a construct stands in the source, for messages.
struct SourcePos {
    int line = 0;
    int column = 0;
};

enum class Builtin : uint8_t {
    len,
    asc,
    chr,
    mid,
    left,
    right,
    space,
    string_,
    str,
    val,
    hex,
    oct,
    instr,
    ucase,
    lcase,
    ltrim,
    rtrim,
    int_,
    fix,
    cint,
    clng,
    csng,
    cdbl,
    abs,
    sgn,
    sqr,
    sin,
    cos,
    tan,
    atn,
    log,
    exp,
    rnd,
    timer,
    time,
    date,
    inkey,
    input,
    screen,
    csrlin,
    pos,
    peek,
    varptr,
    varseg,
    sadd,
    lbound,
    ubound,
    environ,
    command,
    err,
    erl,
    eof,
    freefile,
    loc,
    lof,
    seek,
    mki,
    mkl,
    mks,
    mkd,
    mksmbf,
    mkdmbf,
    cvi,
    cvl,
    cvs,
    cvd,
    cvsmbf,
    cvdmbf,
    inp,
    play,
    fre,
    lpos,
    erdev,
    erdev_text,
    point,
    pmap,
    varptr_string,
};

enum class ExprKind : uint8_t {
    constant,
    variable,       // var
    element,        // var(args)
    field,          // args[0].name: var is the field's storage, offset its place in the record
    whole_array,    // var() as a CALL argument
    paren,          // (args[0]): a value, never a reference
    unary,          // unary_op args[0]
    binary,         // args[0] binary_op args[1]
    builtin,        // builtin(args)
    user_function,  // procedure(args)
};

struct Expr;
// The nodes of a program belong to it (Program::nodes) and go with it, all
// at once: a pointer to one owns it only in that it is its one user, and
// letting it go frees nothing.
struct NodeOfProgram {
    void operator()(Expr*) const noexcept {}
};
using ExprPtr = std::unique_ptr<Expr, NodeOfProgram>;

// The operands of a node or an instruction, in order, as a vector holds
// them: up to two in place (most have no more), more in a block of their
// own, so that a program's many short lists cost no block each.
class ExprList {
  public:
    ExprList() noexcept { std::uninitialized_default_construct_n(in_place_, in_place_count); }
    ExprList(ExprList&& other) noexcept : ExprList() { take(other); }
    ExprList& operator=(ExprList&& other) noexcept {
        if (this != &other) {
            release();
            std::uninitialized_default_construct_n(in_place_, in_place_count);
            capacity_ = in_place_count;
            size_ = 0;
            take(other);
        }
        return *this;
    }
    ExprList(const ExprList&) = delete;
    ExprList& operator=(const ExprList&) = delete;
    ~ExprList() { release(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    ExprPtr* data() { return spilled() ? heap_ : in_place_; }
    const ExprPtr* data() const { return spilled() ? heap_ : in_place_; }
    ExprPtr* begin() { return data(); }
    ExprPtr* end() { return data() + size_; }
    const ExprPtr* begin() const { return data(); }
    const ExprPtr* end() const { return data() + size_; }
    ExprPtr& operator[](size_t i) { return data()[i]; }
    const ExprPtr& operator[](size_t i) const { return data()[i]; }
    ExprPtr& back() { return data()[size_ - 1]; }
    const ExprPtr& back() const { return data()[size_ - 1]; }

    void push_back(ExprPtr e) {
        if (size_ == capacity_) grow(capacity_ * 2);
        data()[size_++] = std::move(e);
    }
    // Null operands added, or the last ones dropped.
    void resize(size_t n) {
        if (n > capacity_) grow(uint32_t(n));
        for (size_t i = n; i < size_; ++i) data()[i] = nullptr;
        size_ = uint32_t(n);
    }

  private:
    static constexpr uint32_t in_place_count = 2;
    bool spilled() const { return capacity_ > in_place_count; }
    void grow(uint32_t capacity) {
        auto block = std::make_unique<ExprPtr[]>(capacity);
        std::move(begin(), end(), block.get());
        release();
        heap_ = block.release();
        capacity_ = capacity;
    }
    // The elements' storage ended (this then holds nothing).
    void release() noexcept {
        if (spilled())
            delete[] heap_;
        else
            std::destroy_n(in_place_, in_place_count);
    }
    // Other's elements moved here (this empty and in place); other emptied.
    void take(ExprList& other) noexcept {
        if (other.spilled()) {
            std::destroy_n(in_place_, in_place_count);
            heap_ = other.heap_;
            capacity_ = other.capacity_;
            other.capacity_ = in_place_count;
            std::uninitialized_default_construct_n(other.in_place_, in_place_count);
        } else {
            std::move(other.begin(), other.end(), in_place_);
        }
        size_ = other.size_;
        other.size_ = 0;
    }

    union {
        ExprPtr in_place_[in_place_count];
        ExprPtr* heap_;
    };
    uint32_t size_ = 0;
    uint32_t capacity_ = in_place_count;
};

struct Expr {
    // The members stand largest first, so that a node, of which a program
    // has many, packs without gaps into 64 bytes.
    ExprList args;
    const Value* constant = nullptr;  // constant: its value, one of Program::constants
    SourcePos pos;
    VarRef var;
    uint16_t offset = 0;     // field: bytes from the start of the record
    int16_t procedure = -1;  // user_function
    uint16_t depth = 1;      // levels of the tree below and including this node
    // INTEGER or LONG where the expression and all its operands are whole
    // numbers of those types (no function, no division, no power), so that
    // it is worked out in whole numbers throughout; else nothing.
    std::optional<Type> whole;
    ExprKind kind = ExprKind::constant;
    UnaryOp unary_op = UnaryOp::negate;
    BinaryOp binary_op = BinaryOp::add;
    Builtin builtin = Builtin::len;
    // DOUBLE throughout: DOUBLE constants, variables and elements, whole
    // expressions among them, + - * / and SQR, SIN, COS, TAN, ATN, EXP, LOG
    // of such; worked out in double without a value made between.
    bool real = false;

    bool is_reference() const {
        return kind == ExprKind::variable || kind == ExprKind::element || kind == ExprKind::field;
    }
};

// --- statements

enum class Op : uint8_t {
    let,            // target = args[0]
    jump,           // to target
    jump_if_false,  // args[0]; with jump_when_true, a jump when it holds instead
    for_init,       // target (var) = args[0]; TO args[1] STEP args[2]; exit at target_pc
    for_next,
    set_hidden,  // the hidden value `hidden` = args[0] (SELECT CASE)
    case_test,   // the hidden value `hidden` against cases; to target_pc when none matches
    gosub,
    return_,
    return_procedure,
    end,
    dim,         // var with bounds args (pairs: lower or null, upper)
    redim,       // the same, for a dynamic array: cleared and given the new bounds
    erase,       // the whole arrays in args
    call,        // name(args): a SUB of the program or a library routine
    print,       // items; [args[0] the file number]; USING format or null
    input,       // prompt in text; references in args
    line_input,  // args[0] file number or null; args[1] reference
    read,        // the references in args from the DATA items
    restore,     // the next READ starts at DATA item data_item
    open,        // args: name, number, LEN or null[, the mode letter of the older form]
    close,
    input_file,  // INPUT #: args[0] the number, then the references
    write,       // WRITE: args[0] the number or null (the screen), then the values
    get_put,     // GET or PUT: number, position or null, variable or null
    field,       // FIELD: number, then width and string variable by turns
    seek,        // SEEK #: number, position
    on_error,
    resume,
    on_event,      // ON KEY(args[0]) / TIMER / PLAY GOSUB target_pc (-1: none)
    event_switch,  // KEY(args[0]) / TIMER / PLAY ON, OFF, STOP
    key,           // KEY n, text$ (args) or KEY ON, OFF, LIST
    chain,         // CHAIN args[0]
    run,           // RUN args[0] (a file), or RUN target_pc (a line), or RUN
    statement,     // a statement read by its shape: word->run with args, null where left out
};

// Where PRINT's items go.
enum class PrintTarget : uint8_t { screen, file, printer };

enum class PrintItemKind : uint8_t { expr, tab, spc };
enum class PrintSeparator : uint8_t { none, semicolon, comma };

struct PrintItem {
    ExprPtr expr;  // null for a lone separator
    PrintItemKind kind = PrintItemKind::expr;
    PrintSeparator separator = PrintSeparator::none;
};

enum class CaseKind : uint8_t { equal, range, is };
struct CaseItem {
    CaseKind kind = CaseKind::equal;
    BinaryOp op = BinaryOp::equal;
    ExprPtr low, high;
};

enum class ResumeKind : uint8_t { same, next, label };

// OPEN's mode and its ACCESS and lock clauses.
struct OpenSpec {
    host::FileMode mode = host::FileMode::random;
    host::FileAccess access = host::FileAccess::any;
    host::FileLock lock = host::FileLock::none;
};

// INPUT and LINE INPUT.
struct InputFlags {
    bool question = false;       // "? " follows the prompt
    bool stays_on_line = false;  // INPUT ;: Enter leaves the cursor on the line
};

struct Word;

// What a WIDTH sets: the screen (columns, rows), an open file (#n, width),
// a device for its later files ("LPT1:", width), LPRINT's lines (width).
enum class WidthForm : uint8_t { screen, file, device, printer };

// How a graphics statement is written, besides its arguments.
struct GraphicsForm {
    bool step = false;         // STEP before the (first) point
    bool step_second = false;  // STEP before LINE's and GET's second point
    bool screen = false;       // VIEW SCREEN, WINDOW SCREEN
    bool viewport = false;     // VIEW (x1, y1)-(x2, y2), not VIEW PRINT
    bool using_array = false;  // PALETTE USING
    host::Drawing::LineShape shape = host::Drawing::LineShape::line;
    host::PutAction action = host::PutAction::xor_;
};

// What an instruction needs besides, for the few operations that need it:
// each field for the ops it names.
struct InstrDetail {
    std::vector<PrintItem> items;          // print
    std::vector<CaseItem> cases;           // case_test
    std::string text;                      // CALL name, INPUT prompt
    size_t data_item = 0;                  // restore
    int procedure = -1;                    // call: the program's SUB, or -1 for a library routine
    OpenSpec open;                         // open
    InputFlags input;                      // input, line_input
    ResumeKind resume = ResumeKind::same;  // resume
    bool closes_module = false;  // end: the one after the module's text, No RESUME in a handler
    bool static_array = false;   // dim
    bool put = false;            // get_put: PUT, else GET
    EventSource event = EventSource::key;     // on_event, event_switch
    TrapState trap_state = TrapState::off;    // event_switch
    KeyStatement key = KeyStatement::define;  // key
    GraphicsForm graphics;                    // the graphics statements
    WidthForm width = WidthForm::screen;      // WIDTH
};

// The members stand largest first, so that instructions, of which a
// program has many, pack without gaps into 72 bytes.
struct Instr {
    const Word* word = nullptr;  // of Op::statement: its row of the statement table
    ExprPtr target;              // the reference a statement assigns to
    ExprList args;
    SourcePos pos;
    int basic_line = 0;  // the line number ERL reports
    int target_pc = -1;
    int hidden = 0;  // for_init, for_next (limit, then step), set_hidden, case_test: a hidden value
    Op op = Op::end;
    bool jump_when_true = false;                 // jump_if_false
    bool selects_branch = false;                 // set_hidden: ON n's n, rounded, 0 to 255
    PrintTarget print_to = PrintTarget::screen;  // print

    // The rest: read through detail() (the defaults when none was made),
    // written through detail_to_fill(), which makes it.
    InstrDetail& detail_to_fill() {
        if (!detail_) detail_ = std::make_unique<InstrDetail>();
        return *detail_;
    }
    const InstrDetail& detail() const { return detail_ ? *detail_ : no_detail; }

  private:
    static const InstrDetail no_detail;
    std::unique_ptr<InstrDetail> detail_;
};
inline const InstrDetail Instr::no_detail{};

// The upper bound of every dimension of an array used without DIM.
inline constexpr int implicit_upper_bound = 10;

// A variable's declaration in a unit.
struct VarInfo : Storage {
    std::string name;  // with its suffix ("@" for a record), "()" for arrays
    bool array = false;
    int line = 0;  // where it first appears: an error in placing it is reported there
    // An array used without DIM: its number of dimensions (0 for any other
    // variable), each from implicit_lower (the OPTION BASE) to 10. It is
    // dimensioned as its unit starts.
    uint16_t implicit_dimensions = 0;
    uint8_t implicit_lower = 0;
};

struct Unit {
    std::vector<Instr> code;
    // The first instruction of each numbered or labelled line: its number
    // or label, as TRON traces it.
    std::map<int, std::string> line_marks;
    std::vector<VarInfo> vars;  // the slots
    int hidden_count = 0;       // FOR limits and SELECT values
};

struct Param : Storage {
    uint16_t slot = 0;
    bool array = false;
};

// A field of a TYPE, and the TYPE: fields packed in their order, no padding,
// as QuickBASIC lays them out.
struct RecordField : Storage {
    std::string name;
    uint16_t offset = 0;
};
struct RecordType {
    std::string name;
    std::vector<RecordField> fields;
    uint16_t bytes = 0;
};

struct Procedure {
    std::string name;  // without suffix
    bool is_function = false;
    bool defined = false;
    bool all_static = false;
    bool by_value = false;  // DEF FN: its arguments are copies
    Type result_type = Type::single;
    uint16_t result_slot = 0;
    std::vector<Param> params;
    Unit unit;
    SourcePos pos;
};

// One item of a DATA statement, as written; READ converts it.
struct DataItem {
    std::string text;
    bool quoted = false;
    size_t statement = 0;  // its DATA statement in Program::data_statements
};

// A named COMMON block: its members in declaration order, laid out
// contiguously in the data segment.
struct CommonBlock {
    std::string name;
    std::vector<uint16_t> members;  // global slots
};

// The source's lines without their DOS or Unix line ends, for messages:
// the text once, and where each line starts.
class SourceLines {
  public:
    SourceLines() = default;
    explicit SourceLines(std::string text);
    size_t size() const { return starts_.size(); }
    std::string_view operator[](size_t index) const;

  private:
    std::string text_;
    std::vector<size_t> starts_;
};

// Objects made one after another that stay where they are made, in blocks
// of `per_block`: pointers to them hold while the store lives, and all go
// with it. An empty store holds no memory, so that making or moving one
// cannot run out of it.
template <typename T, size_t per_block>
class BlockStore {
  public:
    T& add(T value = T{}) {
        if (blocks_.empty() || used_ == per_block) {
            blocks_.push_back(std::make_unique<T[]>(per_block));
            used_ = 0;
        }
        T& made = blocks_.back()[used_++];
        made = std::move(value);
        return made;
    }

  private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t used_ = 0;
};

struct Program {
    // Every expression node of the program, and each of its constants once
    // (the nodes point at one another and at the constants).
    BlockStore<Expr, 1024> nodes;
    BlockStore<Value, 64> constants;
    std::string file_name;  // as messages name it
    std::string dos_name;   // on its drive ("C:\\SUB\\PROG.BAS"); "" when on none
    SourceLines lines;      // the source, for messages
    Unit main;              // its vars are the globals
    std::vector<Procedure> procedures;
    std::vector<CommonBlock> commons;
    std::vector<RecordType> records;
    std::vector<DataItem> data;  // every DATA item of the source, in order
    // Every DATA statement (no code: where READ's errors about its items are
    // reported, and the line ERL gives for them).
    std::vector<Instr> data_statements;
};

}  // namespace qbkit::qbrun
