// Event trapping: ON KEY(n), ON TIMER(n) and ON PLAY(n) GOSUB, their ON,
// OFF and STOP switches, the user keys and function-key texts of KEY n and
// the key line of KEY ON / OFF / LIST; parsed, kept as traps, and taken
// between statements as the run time of QuickBASIC takes them.
#include "tools/qbrun/events.h"

#include "host/errors.h"
#include "host/runtime.h"
#include "platform/bda.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "platform/regs.h"
#include "platform/scan_codes.h"
#include "tools/qbrun/interpreter.h"
#include "tools/qbrun/parser_internal.h"

namespace qbkit::qbrun {

namespace {

using host::BasicError;
namespace err = host::basic_error;
namespace kbflag = platform::kbflag;
namespace scan = platform::scan;

[[noreturn]] void illegal() {
    throw BasicError{err::illegal_function_call};
}

// clang-format off
// The predefined keys: the scan code INT 16h gives for each (with
// character 0), by trap number; F1-F10 are traps 1-10. Shifted, they give
// other scan codes and are user keys' to take.
struct PredefinedKey {
    int number;
    uint8_t scan;
};
constexpr PredefinedKey predefined_keys[] = {
    {11, scan::up}, {12, scan::left}, {13, scan::right}, {14, scan::down},
    {f11_key, scan::f11}, {f12_key, scan::f12},
};


// The flags byte of a user key: which Shift, Ctrl, Alt and lock states it
// is typed with. The extended-key bit (80h) is not told apart: a terminal
// does not say whether an arrow came from the keypad or the grey keys.
namespace key_flag {
inline constexpr uint8_t shift     = 0x03;  // either Shift key
inline constexpr uint8_t ctrl      = 0x04;
inline constexpr uint8_t alt       = 0x08;
inline constexpr uint8_t num_lock  = 0x20;
inline constexpr uint8_t caps_lock = 0x40;
}  // namespace key_flag
// clang-format on

}  // namespace

bool is_key_number(int n) {
    return (n >= 1 && n <= last_user_key) || n == f11_key || n == f12_key;
}

// --- the traps

int EventTraps::index(EventSource source, int number) {
    switch (source) {
        case EventSource::key:
            if (!is_key_number(number)) illegal();
            return number;
        case EventSource::timer:
            return timer_trap;
        case EventSource::play:
            break;
    }
    return play_trap;
}

void EventTraps::set_handler(EventSource source, int number, int handler_pc) {
    traps_[size_t(index(source, number))].handler_pc = handler_pc;
    update_watching();
}

void EventTraps::set_state(EventSource source, int number, TrapState state, Micros now) {
    const int i = index(source, number);
    Trap& trap = traps_[size_t(i)];
    if (i == timer_trap && state != TrapState::off && trap.state == TrapState::off)
        timer_due_ = now + timer_interval_;
    if (state == TrapState::off) trap.occurred = false;
    trap.state = state;
    update_watching();
}

void EventTraps::define_key(int number, uint8_t flags, uint8_t scan) {
    user_keys_[size_t(number - first_user_key)] = {flags, scan};
}

void EventTraps::update_watching() {
    watching_ = false;
    due_ = false;
    for (const Trap& trap : traps_) {
        watching_ = watching_ || trap.armed();
        due_ = due_ || (trap.occurred && trap.state == TrapState::on && trap.handler_pc >= 0);
    }
}

bool EventTraps::watches_keys() const {
    for (int n = 1; n <= f12_key; ++n)
        if (traps_[size_t(n)].armed()) return true;
    return false;
}

void EventTraps::occur(int trap) {
    traps_[size_t(trap)].occurred = true;
    update_watching();
}

int EventTraps::predefined_key(uint16_t key) {
    if (platform::Regs::lo(key) != 0) return 0;
    const uint8_t scan_code = platform::Regs::hi(key);
    if (scan_code >= scan::f1 && scan_code <= scan::f10) return scan_code - scan::f1 + 1;
    for (const PredefinedKey& k : predefined_keys)
        if (k.scan == scan_code) return k.number;
    return 0;
}

bool EventTraps::user_key_matches(const UserKey& key, uint8_t scan, uint8_t keyboard_flags) const {
    if (key.scan == 0 || key.scan != platform::key_make_scan(scan)) return false;
    const auto held = [&](uint8_t wanted, uint8_t state) {
        return ((key.flags & wanted) != 0) == ((keyboard_flags & state) != 0);
    };
    return held(key_flag::shift, kbflag::left_shift | kbflag::right_shift) &&
           held(key_flag::ctrl, kbflag::ctrl) && held(key_flag::alt, kbflag::alt) &&
           held(key_flag::num_lock, kbflag::num_lock) &&
           held(key_flag::caps_lock, kbflag::caps_lock);
}

bool EventTraps::key_typed(uint8_t scan, uint8_t character, uint8_t keyboard_flags) {
    if (!watching_) return false;
    for (int n = first_user_key; n <= last_user_key; ++n) {
        if (!traps_[size_t(n)].armed() ||
            !user_key_matches(user_keys_[size_t(n - first_user_key)], scan, keyboard_flags))
            continue;
        occur(n);
        return true;
    }
    const int n = character == 0 ? predefined_key(uint16_t(scan << 8)) : 0;
    if (n == 0 || !traps_[size_t(n)].armed()) return false;
    occur(n);
    return true;
}

void EventTraps::clock_is(Micros now) {
    if (!traps_[timer_trap].armed() || timer_interval_.count() <= 0 || now < timer_due_) return;
    // One occurrence however many intervals passed unseen.
    while (timer_due_ <= now) timer_due_ += timer_interval_;
    occur(timer_trap);
}

void EventTraps::music_queue_is(int notes) {
    const bool dropped = last_queued_notes_ >= play_limit_ && notes < play_limit_;
    last_queued_notes_ = notes;
    if (dropped && traps_[play_trap].armed()) occur(play_trap);
}

std::optional<EventTraps::Taken> EventTraps::take() {
    if (!due_) return std::nullopt;
    for (int i = 0; i < trap_count; ++i) {
        Trap& trap = traps_[size_t(i)];
        if (!trap.occurred || trap.state != TrapState::on || trap.handler_pc < 0) continue;
        trap.occurred = false;
        trap.state = TrapState::stopped;
        update_watching();
        return Taken{i, trap.handler_pc};
    }
    due_ = false;
    return std::nullopt;
}

void EventTraps::handler_returned(int trap) {
    Trap& t = traps_[size_t(trap)];
    if (t.state != TrapState::off) t.state = TrapState::on;
    update_watching();
}

// --- the statements, as the interpreter runs them

namespace {

// The clock is looked at between every two statements while a timer is
// set (so that a timer is seen after an INPUT too); every 64 statements the
// music queue; every 1024 statements, a keyboard with nothing typed (so
// that the frontend may give a key), and on the virtual clock the time
// those statements took (a PC of the day ran a thousand or so in a
// millisecond).
constexpr uint32_t music_look_mask = 64 - 1;
constexpr uint32_t keyboard_look_mask = 1024 - 1;
constexpr auto virtual_statement_time = std::chrono::milliseconds(1);

// The GOSUB of an event that came inside a procedure: its RETURN ends a
// run of the module's code for the handler, not a jump.
constexpr int event_in_procedure = -2;

}  // namespace

void Interpreter::on_event(const Instr& in) {
    const EventSource source = in.detail().event;
    // A key's number is an INTEGER (Overflow beyond); TIMER's seconds a LONG.
    const int32_t n = source == EventSource::key ? int32_t(to_integer(eval(*in.args[0])))
                                                 : eval_long(*in.args[0]);
    if (source == EventSource::timer) {
        if (n < 1 || n > max_timer_seconds) illegal();
        events_.set_timer_interval(n);
    } else if (source == EventSource::play) {
        if (n < 1 || n > max_play_notes) illegal();
        events_.set_play_limit(n);
    }
    events_.set_handler(source, int(n), in.target_pc);
}

void Interpreter::event_switch(const Instr& in) {
    const int n = in.args.empty() ? 0 : eval_int(*in.args[0]);
    events_.set_state(in.detail().event, n, in.detail().trap_state, host_.pc().clock().elapsed());
}

void Interpreter::key_statement(const Instr& in) {
    host::Console& console = host_.runtime().console();
    switch (in.detail().key) {
        case KeyStatement::on:
            return console.show_key_line(true);
        case KeyStatement::off:
            return console.show_key_line(false);
        case KeyStatement::list:
            return console.key_list();
        case KeyStatement::define:
            break;
    }
    const int n = eval_int(*in.args[0]);
    const std::string text = eval_string(*in.args[1]);
    if (n >= first_user_key && n <= last_user_key) {
        // CHR$(flags) + CHR$(scan code); "" undefines the key.
        if (!text.empty() && text.size() != 2) illegal();
        events_.define_key(n, text.empty() ? 0 : uint8_t(text[0]),
                           text.empty() ? 0 : uint8_t(text[1]));
        return;
    }
    // F1-F10 keep their numbers; F11 and F12 are the console's keys 11 and 12.
    if (n == f11_key || n == f12_key)
        console.set_function_key_text(n - f11_key + 11, text);
    else if (n >= 1 && n <= last_function_key)
        console.set_function_key_text(n, text);
    else
        illegal();
}

void Interpreter::watch_keyboard(bool on) {
    platform::KeyboardController& keyboard = host_.pc().keyboard();
    if (!on) return keyboard.intercept(nullptr);
    keyboard.intercept([this, &keyboard](uint8_t scan, uint8_t character) {
        return events_.key_typed(scan, character, keyboard.flags());
    });
}

void Interpreter::take_events(Activation& frame) {
    if ((++event_steps_ & keyboard_look_mask) == 0) look_for_events();
    if (events_.watches_timer()) events_.clock_is(host_.pc().clock().elapsed_coarse());
    if ((event_steps_ & music_look_mask) == 0) look_at_music();
    const auto taken = events_.take();
    if (!taken) return;
    host_.push_stack(gosub_bytes);
    ++pending_gosubs_;
    event_handlers_.push_back({pending_gosubs_, taken->trap});
    if (&frame == &main_) {
        main_.gosubs.push_back(frame.pc);
        frame.pc = taken->handler_pc;
        return;
    }
    run_handler_from_procedure(taken->handler_pc);
}

void Interpreter::look_for_events() {
    platform::Pc& pc = host_.pc();
    if (events_.watches_time() && pc.clock().is_virtual()) pc.clock().wait(virtual_statement_time);
    if (events_.watches_keys() && !pc.keyboard().has_key())
        pc.frontend().want_input(platform::InputWait::key_poll);
}

void Interpreter::look_at_music() {
    if (events_.watches_music()) events_.music_queue_is(host_.runtime().sound().queued_notes());
}

bool Interpreter::event_occurred() {
    if (!events_.watching()) return false;
    if (events_.watches_timer()) events_.clock_is(host_.pc().clock().elapsed());
    look_at_music();
    return events_.due();
}

// The handler is module code: it runs on the module's frame, whose place is
// kept, until the RETURN that comes back into the procedure.
void Interpreter::run_handler_from_procedure(int handler_pc) {
    main_.gosubs.push_back(event_in_procedure);
    event_return_pc_ = -1;
    run_module_code_from_procedure(handler_pc);
    if (event_return_pc_ < 0) return;
    // RETURN line: the procedures are left for that line of the module.
    const ReturnToModule leave{event_return_pc_, event_depth_};
    event_return_pc_ = -1;
    throw leave;
}

bool Interpreter::event_handler_returned(const Instr& in, int popped) {
    if (event_handlers_.back().gosubs != pending_gosubs_ + 1) return false;
    events_.handler_returned(event_handlers_.back().trap);
    event_handlers_.pop_back();
    if (popped != event_in_procedure) return false;
    event_return_pc_ = in.target_pc;
    return true;
}

}  // namespace qbkit::qbrun

// --- parsing

namespace qbkit::qbrun::parsing {

namespace {

struct SwitchWord {
    std::string_view word;
    TrapState state;
};
constexpr SwitchWord switch_words[] = {
    {"ON", TrapState::on}, {"OFF", TrapState::off}, {"STOP", TrapState::stopped}};

}  // namespace

bool Parser::at_event_switch() const {
    for (const SwitchWord& w : switch_words)
        if (peek().is_name(w.word)) return true;
    return false;
}

void Parser::parse_event_switch(EventSource source, ExprPtr number, SourcePos pos) {
    for (const SwitchWord& w : switch_words) {
        if (!accept_name(w.word)) continue;
        expect_statement_end();
        Instr& in = emit(Op::event_switch, pos);
        in.detail_to_fill().event = source;
        in.detail_to_fill().trap_state = w.state;
        if (number) in.args.push_back(std::move(number));
        return;
    }
    fail("Expected ON, OFF or STOP, found " + describe(peek()));
}

// After ON: KEY(n), TIMER(n) or PLAY(n), GOSUB and a label of the module
// (0: no handler).
void Parser::parse_on_event(SourcePos pos) {
    const std::string word = next().text;
    const EventSource source = word == "KEY"     ? EventSource::key
                               : word == "TIMER" ? EventSource::timer
                                                 : EventSource::play;
    expect_symbol("(");
    ExprPtr number = parse_typed(ArgType::number, "ON " + word, 1);
    expect_symbol(")");
    expect_name("GOSUB");
    Instr& in = emit(Op::on_event, pos);
    in.detail_to_fill().event = source;
    in.args.push_back(std::move(number));
    if (peek().kind == TokenKind::number && peek().number.i == 0 &&
        peek().number.type == Type::integer) {
        next();
        in.target_pc = -1;
        return;
    }
    jump_to_module_label();
}

// KEY(n) ON|OFF|STOP, KEY ON|OFF|LIST, KEY n, text$.
void Parser::parse_key(SourcePos pos) {
    if (accept_symbol("(")) {
        ExprPtr number = parse_typed(ArgType::number, "KEY", 1);
        expect_symbol(")");
        return parse_event_switch(EventSource::key, std::move(number), pos);
    }
    static constexpr std::pair<std::string_view, KeyStatement> line_words[] = {
        {"ON", KeyStatement::on}, {"OFF", KeyStatement::off}, {"LIST", KeyStatement::list}};
    for (const auto& [word, statement] : line_words) {
        if (!accept_name(word)) continue;
        emit(Op::key, pos).detail_to_fill().key = statement;
        return;
    }
    ExprPtr number = parse_typed(ArgType::number, "KEY", 1);
    expect_symbol(",");
    ExprPtr text = parse_typed(ArgType::string, "KEY", 2);
    Instr& in = emit(Op::key, pos);
    in.detail_to_fill().key = KeyStatement::define;
    in.args.push_back(std::move(number));
    in.args.push_back(std::move(text));
}

void Parser::parse_timer(SourcePos pos) {
    parse_event_switch(EventSource::timer, nullptr, pos);
}

}  // namespace qbkit::qbrun::parsing
