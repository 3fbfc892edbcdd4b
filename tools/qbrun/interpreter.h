// Runs a parsed Program on the host. Every BASIC variable lives in the
// emulated data segment: numbers in their 2, 4 or 8 bytes, strings as
// descriptors in string space, arrays behind array descriptors, so that CALL,
// VARPTR, SADD and PEEK see them where QuickBASIC would have put them.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/drawing.h"
#include "host/host.h"
#include "tools/qbrun/ast.h"
#include "tools/qbrun/bytecode.h"
#include "tools/qbrun/chain.h"
#include "tools/qbrun/events.h"
#include "tools/qbrun/frame_store.h"
#include "tools/qbrun/pace.h"

namespace qbkit::qbrun {

// A run-time error that no handler took: its QuickBASIC number and the
// instruction it happened in.
struct RunError {
    int code = 0;
    const Instr* at = nullptr;
    std::string_view note = {};  // the error's note, for the message
};

// A CALL the host refused (unknown routine, wrong count, broken frame).
struct CallError {
    std::string message;
    const Instr* at = nullptr;
};

// The status of a run ended by limit_steps().
inline constexpr int step_limit_status = 124;

// The frontend hears from a program busy on its own every 4096
// instructions: what it wrote is shown, and a signal ends it in order.
inline constexpr uint64_t busy_step_mask = 4096 - 1;

// What a GOSUB takes of the stack until its RETURN: the return address.
inline constexpr uint16_t gosub_bytes = 2;

// SQR, LOG, SIN, COS, TAN, ATN or EXP of x, the number of an argument of
// type DOUBLE or not, with QuickBASIC's errors: Illegal function call for
// SQR and LOG outside their domain, Overflow past the type.
double number_function(Builtin f, double x, bool of_double);

class Interpreter {
  public:
    Interpreter(const Program& program, host::Host& host);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // Runs the module to END, SYSTEM or its last line. Throws RunError or
    // CallError; lets platform::ProgramExit through.
    void run();

    // Ends the run with platform::ProgramExit{step_limit_status} once
    // `steps` instructions have run, so that a run ends whatever the
    // program does (a fuzzed program may loop for ever).
    void limit_steps(uint64_t steps) { steps_left_ = steps; }
    uint64_t steps_left() const { return steps_left_; }

    // Before run(): the COMMON values a CHAIN hands over, and where RUN
    // line starts.
    void receive(std::vector<CommonValues> commons) { received_commons_ = std::move(commons); }
    void start_at(int pc) { start_pc_ = pc; }

    // Whether units run as the typed code they compile to (the default) or
    // as trees throughout, which the tests compare them with.
    void use_compiled_code(bool on) { compiled_on_ = on; }

    // The value of a module variable by its name with suffix ("N%"), for tests.
    Value global(std::string_view name) const;

  private:
    friend struct WordTable;  // names the statements' run functions

    void run_here();  // run() on the interpreter's own stack

    struct Bounds {
        int32_t lower = 0, upper = 0;
    };
    struct ArrayInfo {
        uint16_t descriptor = 0;
        uint16_t segment = 0;  // of the elements: the data segment, or one in far memory
        uint16_t element0 = 0;
        uint16_t element_bytes = 0;
        Storage storage;
        uint32_t count = 0;
        std::vector<int32_t> lower, extent;
        bool dimensioned = false;  // DIM or REDIM ran, and no ERASE freed it since
        // A dimensioned one-dimensional array's bounds as the typed code
        // checks a subscript: from lower_1, extent_1 elements; extent_1 is 0
        // for any other array, so that every subscript is out of range.
        int32_t lower_1 = 0;
        uint32_t extent_1 = 0;
        bool is_static = false;  // dimensioned once, kept by ERASE
    };
    struct Slot {
        uint16_t address = 0;
        ArrayInfo* array = nullptr;
    };
    // One running unit, an activation: the module, or one invocation of a
    // procedure (its locals live in its frame on the BASIC stack; its slots
    // and hidden values in the interpreter's frame stores).
    struct Activation {
        const Unit* unit = nullptr;
        std::span<Slot> slots;
        std::span<Value> hidden;
        std::vector<int> gosubs;
        int pc = 0;
    };
    enum class Flow : uint8_t { next, done };

    // --- storage
    void allocate_globals();
    void release_globals();
    // Runs `place`, which places a module variable or array; when it does
    // not fit, the error is reported at the statement of the line where the
    // variable first appears, or the next one.
    void placed_at(int line, const std::function<void()>& place);
    uint16_t allocate_variable(const Storage& storage);
    void release_variable(uint16_t address, const Storage& storage);
    // Where a value lies: in the data segment, or in the far memory of a
    // dynamic array.
    struct Place {
        uint16_t segment = 0;
        uint16_t offset = 0;
    };
    Value load(Place at, const Storage& storage) const;
    Value load(uint16_t address, const Storage& storage) const {
        return load(Place{ds_, address}, storage);
    }
    void store(Place at, const Storage& storage, const Value& v);
    void store(uint16_t address, const Storage& storage, const Value& v) {
        store(Place{ds_, address}, storage, v);
    }
    void store_in_place(Place at, const Storage& storage, std::string_view bytes);
    std::string bytes_at(Place at, uint16_t count) const;
    std::string bytes_at(uint16_t address, uint16_t count) const {
        return bytes_at(Place{ds_, address}, count);
    }
    // Where the characters of a string reference are, and how many: behind
    // its descriptor, or in place (a fixed-length string, a record).
    struct Characters {
        Place at;
        uint16_t length = 0;
    };
    Characters characters_of(const Expr& reference);
    void store_string(uint16_t descriptor, std::string_view bytes);
    std::string string_at(uint16_t descriptor) const;
    // The characters of a string constant, or of a string variable, element
    // or field where they lie, without a copy; nullopt for any other
    // expression. Valid until the next string is stored: take it after
    // evaluating the rest.
    std::optional<std::string_view> text_in_place(const Expr& e);
    // Whether text_in_place reads `e`: a string constant, or a string
    // reference placed without running anything that could store a string.
    static bool readable_in_place(const Expr& e);
    // The text of a string expression: in place where it can be read so,
    // else `held`, which the caller has evaluated it into.
    std::string_view text_of(const Expr& e, std::string& held);
    Slot& slot(const VarRef& ref) {
        return ref.global ? globals_[ref.index] : frame_->slots[ref.index];
    }
    const Slot& slot(const VarRef& ref) const {
        return ref.global ? globals_[ref.index] : frame_->slots[ref.index];
    }
    // The place a reference (variable, element or field) stands for.
    Place place_of(const Expr& reference);
    Place element_place(const Expr& element);
    // The same, where it must be in the data segment (a reference handed
    // to a routine or a SUB, a string's descriptor).
    uint16_t address_of(const Expr& reference) { return place_of(reference).offset; }
    ArrayInfo& array_of(const VarRef& ref);  // a dimensioned array
    // The slot's array object, made undimensioned when it has none, so that
    // a SUB that dimensions an array it is given does so for its caller too.
    ArrayInfo& array_object(const VarRef& ref) { return array_object(slot(ref), ref); }
    ArrayInfo& array_object(Slot& s, const Storage& storage);
    void dimension(const Instr& in);
    // An array used without DIM, dimensioned as its unit starts.
    void dimension_implicitly(Slot& s, const VarInfo& array, bool is_static);
    void redimension(const Instr& in);
    void erase(ArrayInfo* array);  // ERASE; an array never dimensioned is left alone
    void clear();
    // The bounds of a DIM or REDIM: pairs of lower bound (null for 0) and upper bound.
    std::vector<Bounds> bounds_of(const ExprList& pairs);
    void allocate_elements(ArrayInfo& a, const std::vector<Bounds>& bounds);
    // The element `index` places after the first, in memory order.
    static Place element_at(const ArrayInfo& a, uint32_t index) {
        return {a.segment, uint16_t(a.element0 + index * a.element_bytes)};
    }
    void clear_strings(ArrayInfo& a);
    void release_elements(ArrayInfo& a);
    void free_array(ArrayInfo& array);

    // --- evaluation
    Value eval(const Expr& e);
    int32_t eval_long(const Expr& e) { return to_long(eval(e)); }
    int eval_int(const Expr& e) { return to_integer(eval(e)); }
    std::string eval_string(const Expr& e);
    int32_t eval_whole(const Expr& e);  // of an expression with Expr::whole
    double eval_real(const Expr& e);    // of one with Expr::real, or whole inside one
    int32_t compare_reals(const Expr& e);
    Value string_binary_in_place(const Expr& e);
    Value builtin(const Expr& e);
    int32_t integer_argument(const Expr& e);
    // The characters MID$, LEFT$ or RIGHT$ `e` gives: in place where its
    // string is read in place (valid until the next string is stored),
    // else in `held`.
    std::string_view substring(const Expr& e, std::string& held);
    uint32_t free_memory(const Value& which);  // FRE
    void assign(const Expr& target, const Value& v);

    // --- execution
    Flow execute(Activation& frame) { return execute(frame, compiled_code(*frame.unit)); }
    // The same with the unit's typed code (compiled_code's) found already.
    Flow execute(Activation& frame, const CompiledUnit* compiled);
    Flow step(const Instr& in, Activation& frame);  // one instruction; sets frame.pc
    // --- typed code (vm.cpp)
    // The unit's typed code, compiled at its first run; null when units run
    // as trees.
    const CompiledUnit* compiled_code(const Unit& unit);
    // The same of a procedure, found by its number once it is compiled.
    const CompiledUnit* procedure_code(int procedure) {
        const size_t number = size_t(procedure) + 1;
        if (compiled_on_ && number < compiled_.size() && compiled_[number])
            return compiled_[number].get();
        return compiled_code(program_.procedures[size_t(procedure)].unit);
    }
    // Runs the typed code from operation `at`, from one instruction to the
    // next, until an instruction that runs as a tree or that has duties
    // before it (see per_statement_duties); frame.pc is then that one. Done
    // at the end of a procedure's run.
    Flow run_compiled(Activation& frame, const CompiledUnit& unit, int32_t at);
    // Whether something is to be done before every statement: events looked
    // for, the pace kept, TRON's trace.
    bool per_statement_duties() const { return events_.watching() || pace_.set() || tracing_; }
    template <typename T>
    T element_value(ElementPlace at) const;
    template <typename T>
    void set_element_value(ElementPlace at, T v);
    ElementPlace element_at(const VmOp& op, const Reg* subscripts, const Slot* frame_slots) const;
    const ArrayInfo& ready_array(const VmOp& op, const Slot* frame_slots) const;
    void evaluate_into(Reg& r, const VmOp& op);
    // A simple variable's number of the type, as a register holds it, and back.
    Reg number_at(uint16_t address, Type type) const;
    void set_number_at(uint16_t address, const Reg& v, Type type);
    // A number of the type `type` into a register, converted as assignment converts.
    static void number_into(Reg& r, Value v, Type type);
    // An error in `frame` with a handler set: the handler runs, on the
    // module's frame; from a procedure, until the RESUME that goes back.
    bool handle_error(int code, Activation& frame);
    Value branch_number(const Expr& n);
    void run_error_handler_from_procedure();
    // A handler's module code from inside a procedure: on the module's
    // frame, one level deeper, until it ends; the module's place is kept.
    void run_module_code_from_procedure(int pc);
    Flow resume(const Instr& in, Activation& frame);
    bool for_continues(const Instr& in, Activation& frame, const Value& v);
    bool next_in_place(const Instr& in, Activation& frame);
    // NEXT of the variable at `at` of the type T: stepped and tested against
    // its FOR's limit and step; whether the loop goes on.
    template <typename T>
    bool next_at(uint16_t at, const Value& limit, const Value& step);
    void let(const Instr& in);
    // The LET walked with the values of number operands the typed code
    // worked out already (CompiledUnit::numbers).
    void let_with_numbers(const Instr& in, std::span<const Expr* const> numbers, const Reg* values);
    bool let_in_place(const Instr& in);
    bool append_in_place(const Expr& target, const Expr& value);
    bool case_matches(const Instr& in, Activation& frame);
    void print(const Instr& in);
    void input(const Instr& in);
    void read(const Instr& in);
    void set_justified(const Instr& in, bool right);
    // An argument of a statement read by its shape, where it may be left out.
    std::optional<int> optional_int(const Instr& in, size_t i);
    // Arguments first to first + N - 1 as INTEGERs, worked out from left to
    // right as QuickBASIC does (the arguments of one C++ call are not).
    template <size_t N>
    std::array<std::optional<int>, N> optional_ints(const Instr& in, size_t first = 0) {
        std::array<std::optional<int>, N> values;
        for (size_t i = 0; i < N; ++i) values[i] = optional_int(in, first + i);
        return values;
    }
    template <size_t N>
    std::array<int, N> ints(const Instr& in, size_t first = 0) {
        std::array<int, N> values;
        for (size_t i = 0; i < N; ++i) values[i] = eval_int(*in.args[first + i]);
        return values;
    }
    // --- the statements read by their shape (the statement table's run column)
    void run_beep(const Instr& in);
    void run_tron(const Instr& in);
    void run_troff(const Instr& in);
    // While TRON is on: a line's number or label on standard error as the
    // line begins to run.
    void trace(const Activation& frame) const;
    void run_clear(const Instr& in);
    void run_cls(const Instr& in);
    void run_color(const Instr& in);
    void run_environ(const Instr& in);
    void run_error(const Instr& in);
    void run_files(const Instr& in);
    void run_locate(const Instr& in);
    void run_play(const Instr& in);
    void run_poke(const Instr& in);
    void run_randomize(const Instr& in);
    void run_screen(const Instr& in);
    void run_sleep(const Instr& in);
    void run_sound(const Instr& in);
    void run_width(const Instr& in);
    void run_view_print(const Instr& in);
    // --- graphics (graphics_statements.cpp)
    struct ArrayBytes {
        uint16_t segment = 0, offset = 0;
        size_t count = 0;
        uint16_t element_bytes = 0;
    };
    host::Drawing& drawing();  // Illegal function call in text mode
    std::optional<double> optional_number(const Instr& in, size_t i);
    host::Point graphics_point(const Instr& in, size_t i, bool step, host::Point from);
    host::Point last_graphics_point();
    ArrayBytes array_bytes(const Expr& array);
    Value graphics_builtin(const Expr& e);
    void run_pset(const Instr& in);
    void run_preset(const Instr& in);
    void run_line(const Instr& in);
    void run_circle(const Instr& in);
    void run_paint(const Instr& in);
    void run_draw(const Instr& in);
    void run_graphics_get(const Instr& in);
    void run_graphics_put(const Instr& in);
    void run_palette(const Instr& in);
    void run_view(const Instr& in);
    void run_window(const Instr& in);
    void run_pcopy(const Instr& in);
    void run_set_date(const Instr& in);
    void run_set_time(const Instr& in);
    void run_def_seg(const Instr& in);
    void run_swap(const Instr& in);
    void run_mid_assign(const Instr& in);
    void run_lset(const Instr& in);
    void run_rset(const Instr& in);
    // (file_io.cpp)
    void run_chdir(const Instr& in);
    void run_kill(const Instr& in);
    void run_lock(const Instr& in);
    void run_unlock(const Instr& in);
    void lock_file(const Instr& in, bool locking);
    void run_mkdir(const Instr& in);
    void run_name(const Instr& in);
    void run_rmdir(const Instr& in);
    // (device_statements.cpp)
    void run_bload(const Instr& in);
    void run_bsave(const Instr& in);
    void run_out(const Instr& in);
    void run_shell(const Instr& in);
    void run_wait(const Instr& in);
    // --- files (file_io.cpp)
    void close_files(const Instr& in);
    void input_file(const Instr& in);
    void seek_file(const Instr& in);
    void line_input(const Instr& in);
    // --- device statements (device_statements.cpp)
    uint16_t port_argument(const Expr& e);
    uint8_t byte_argument(const Expr& e);  // 0 to 255
    uint16_t offset_argument(const Expr& e);
    void open_file(const Instr& in);
    void write_items(const Instr& in);
    uint32_t position_argument(const Expr& e);  // from 1, else Bad record number
    std::string variable_bytes(const Expr& variable);
    void set_variable_bytes(const Expr& variable, std::string bytes);
    void transfer(const Instr& in);
    void field(const Instr& in);
    void unbind_fields(int number);

    // --- events (events.cpp)
    void on_event(const Instr& in);      // ON KEY(n) / TIMER / PLAY GOSUB
    void event_switch(const Instr& in);  // KEY(n) / TIMER / PLAY ON, OFF, STOP
    void key_statement(const Instr& in);
    // Lets the traps see each typed key before the ring does, or no longer.
    void watch_keyboard(bool on);
    // Between statements while a trap is set: runs the handler of an
    // occurrence, at once in the module or from inside a procedure.
    void take_events(Activation& frame);
    void look_for_events();  // the keyboard, and the virtual clock's time passing
    // While the program waits (SLEEP): an occurrence of a trap that is on
    // waits to be taken, the clock and the music queue looked at first.
    bool event_occurred();
    void look_at_music();  // the background music queue
    void run_handler_from_procedure(int handler_pc);
    // A RETURN that popped `popped`: whether it ends the run of a handler
    // from inside a procedure.
    bool event_handler_returned(const Instr& in, int popped);

    // --- CHAIN and RUN (chain.cpp)
    // Throws the ProgramSwitch to the program that runs next.
    [[noreturn]] void chain_statement(const Instr& in);
    std::vector<CommonValues> common_values() const;
    CommonValue common_value(uint16_t member) const;
    void take_commons();  // the received values, into this program's blocks
    void take_common(uint16_t member, const CommonValue& carried);
    void take_common_array(uint16_t member, const CommonArray& carried);
    // The DIM that makes a module array static, or null.
    const Instr* static_dim_of(uint16_t member) const;

    // --- calls
    // A procedure's frame as its first call works it out: what each call
    // does is then a walk over these lists.
    struct ProcedureLayout {
        struct Local {
            uint16_t slot = 0;
            uint16_t offset = 0;  // from the start of the variables in the frame
        };
        bool known = false;
        std::vector<Local> locals;            // its variables but arrays and parameters
        std::vector<uint16_t> local_strings;  // offsets of the descriptors among them
        std::vector<uint16_t> arrays;         // slots of its own arrays
        std::vector<uint16_t> implicit;       // slots of arrays used without DIM
        std::vector<uint16_t> copy_bytes;     // by parameter: what a copy takes, word-rounded
        uint32_t variable_bytes = 0;          // of its variables but arrays, word-rounded each
    };
    const ProcedureLayout& procedure_layout(int procedure) {
        const size_t p = size_t(procedure);
        return p < layouts_.size() && layouts_[p].known ? layouts_[p] : work_out_layout(procedure);
    }
    const ProcedureLayout& work_out_layout(int procedure);
    std::vector<ProcedureLayout> layouts_;  // by procedure, each made at its first call
    // The copy a call makes of an argument (passed by value, or an element
    // of a far array, copied back on return), until its frame is made and
    // while it runs; the calls' copies stack up as the calls nest.
    struct ArgumentCopy {
        uint16_t slot = 0;
        uint16_t bytes = 0;  // of the frame, word-rounded
        Storage storage;
        Value value;
        std::optional<Place> back;
    };
    std::vector<ArgumentCopy> copies_;
    // How one procedure call ends, however it ends (see calls.cpp).
    struct CallExit;
    FrameStore<Slot> slot_store_;
    FrameStore<Value> hidden_store_;
    void call(const Instr& in);
    Value call_procedure(int procedure, const ExprList& args);
    // The same of arguments the typed code worked out already, each in a
    // register in its parameter's type (all numbers, passed by value).
    void call_with_numbers(int procedure, const Reg* values, Reg& result);
    // A call whose arguments `take` works out into the new frame's slots and
    // copies_ (as take_arguments does), adding their bytes to the frame's,
    // and `place` puts into the frame once it is made, from the offset it
    // is given; `answer` gives what the call returns from the ended run.
    template <typename TakeArguments, typename PlaceArguments, typename Answer>
    auto invoke(int procedure, const TakeArguments& take, const PlaceArguments& place,
                const Answer& answer);
    // Works out the arguments into the new frame's slots and copies_.
    void take_arguments(const Procedure& p, const ProcedureLayout& layout, const ExprList& args,
                        Activation& frame, uint32_t& frame_bytes);
    void call_library(const Instr& in);

    const Program& program_;
    host::Host& host_;
    platform::Memory& memory_;
    uint16_t ds_;
    // The data segment's bytes in the host, where variables are read and
    // written in place (DGROUP lies outside video memory, which alone is
    // watched).
    uint8_t* ds_bytes_;
    static constexpr uint32_t segment_bytes = 0x10000;
    template <typename T>
    T variable_at(uint16_t address) const {
        T v;
        std::memcpy(&v, ds_bytes_ + address, sizeof v);
        return v;
    }
    template <typename T>
    void set_variable_at(uint16_t address, T v) {
        std::memcpy(ds_bytes_ + address, &v, sizeof v);
    }
    std::vector<Slot> globals_;
    std::vector<std::unique_ptr<ArrayInfo>> arrays_;
    Activation main_;
    Activation* frame_ = nullptr;
    const Instr* current_ = nullptr;
    // let_with_numbers: the operands whose values integer_argument takes.
    std::span<const Expr* const> worked_numbers_;
    const Reg* worked_values_ = nullptr;
    const char* stack_base_ = nullptr;  // the C++ stack where run() began
    size_t pending_gosubs_ = 0;         // GOSUBs not yet returned from, in all frames
    uint64_t steps_left_ = UINT64_MAX;  // instructions still allowed to run
    bool compiled_on_ = true;
    bool duties_ = false;  // per_statement_duties(), as the typed code last saw it
    std::vector<std::unique_ptr<CompiledUnit>> compiled_;  // the module's, then by procedure
    std::vector<uint16_t> global_addresses_;               // of globals_, for the compiler
    Pace pace_;
    bool tracing_ = false;  // TRON
    size_t data_next_ = 0;  // the DATA item the next READ takes
    // ON ERROR state
    int handler_pc_ = -1;
    bool in_handler_ = false;
    int err_ = 0;
    int erl_ = 0;
    int resume_pc_ = 0;
    Activation* resume_frame_ = nullptr;  // the invocation whose statement failed
    // FIELD: the string variables pointed into each RANDOM file's buffer
    struct FieldBinding {
        uint16_t descriptor = 0;
        host::StringDescriptor place;
    };
    std::map<int, std::vector<FieldBinding>> fields_;
    std::vector<CommonValues> received_commons_;
    int start_pc_ = 0;
    // events
    EventTraps events_;
    struct EventHandler {
        size_t gosubs = 0;  // pending_gosubs_ with its GOSUB
        int trap = 0;
    };
    std::vector<EventHandler> event_handlers_;  // handlers running, innermost last
    uint32_t event_steps_ = 0;                  // statements run while a trap is set
    int event_depth_ = 0;                       // handlers running from inside procedures, nested
    int event_return_pc_ = -1;                  // RETURN line that ended such a handler
    // RND (the current segment of DEF SEG is the host's)
    uint32_t rnd_seed_;
    float rnd_last_ = 0;
};

// A number where it lies: in the data segment through the host's pointer
// into it, elsewhere through the PC's memory.
template <typename T>
[[gnu::always_inline]] inline T Interpreter::element_value(ElementPlace at) const {
    if (at.segment == ds_) return variable_at<T>(at.offset);
    T v;
    memory_.read_bytes(at.segment, at.offset, std::span(reinterpret_cast<uint8_t*>(&v), sizeof v));
    return v;
}

template <typename T>
[[gnu::always_inline]] inline void Interpreter::set_element_value(ElementPlace at, T v) {
    if (at.segment == ds_) return set_variable_at<T>(at.offset, v);
    memory_.write_bytes(at.segment, at.offset,
                        std::span(reinterpret_cast<const uint8_t*>(&v), sizeof v));
}

}  // namespace qbkit::qbrun
