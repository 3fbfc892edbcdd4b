// Event trapping: the traps of ON KEY(n), ON TIMER(n) and ON PLAY(n), their
// ON / OFF / STOP switches, and the occurrences waiting to be taken between
// statements.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace qbkit::qbrun {

enum class EventSource : uint8_t { key, timer, play };
enum class TrapState : uint8_t { off, on, stopped };
// What an Op::key instruction does.
enum class KeyStatement : uint8_t { define, on, off, list };

// RETURN line from the handler of an event that came inside a procedure:
// the procedures are left, and the module goes on at `pc` where it ran the
// handlers `depth` deep.
struct ReturnToModule {
    int pc = 0;
    int depth = 0;
};

// clang-format off
// Limits of the trap numbers, as QuickBASIC checks them.
inline constexpr int last_function_key = 10;  // KEY 1-10: F1-F10
inline constexpr int first_user_key   = 15;   // KEY 15-25: defined by KEY n, CHR$(flags) + CHR$(scan)
inline constexpr int last_user_key    = 25;
inline constexpr int f11_key          = 30;   // F11 and F12 follow the user keys
inline constexpr int f12_key          = 31;
inline constexpr int max_timer_seconds = 86400;
inline constexpr int max_play_notes   = 32;
// clang-format on

// Whether n names a key of KEY(n), ON KEY(n) and KEY n.
bool is_key_number(int n);

class EventTraps {
  public:
    using Micros = std::chrono::microseconds;

    // --- ON ... GOSUB and the switches
    // The handler of the trap (a module pc, -1 for GOSUB 0). ON TIMER(n)
    // and ON PLAY(n) also give their seconds and note count.
    void set_handler(EventSource source, int number, int handler_pc);
    void set_timer_interval(int seconds) { timer_interval_ = Micros(int64_t(seconds) * 1000000); }
    void set_play_limit(int notes) { play_limit_ = notes; }
    // ON traps (and takes a remembered occurrence), STOP remembers, OFF
    // forgets. A timer switched on starts counting its interval from `now`.
    void set_state(EventSource source, int number, TrapState state, Micros now);
    // KEY n, CHR$(flags) + CHR$(scan) for the user keys 15-25.
    void define_key(int number, uint8_t flags, uint8_t scan);

    // --- occurrences
    // Any trap is set and not off, or an occurrence waits: the interpreter
    // looks between statements only then.
    bool watching() const { return watching_; }
    // An occurrence of a trap that is on waits to be taken.
    bool due() const { return due_; }
    bool watches_keys() const;
    bool watches_time() const { return watches_timer() || watches_music(); }
    bool watches_timer() const { return traps_[timer_trap].armed(); }
    bool watches_music() const { return traps_[play_trap].armed(); }
    // A typed key (as translated, with the shift and lock flags of
    // 0040:0017): true when a trap that is on or stopped takes it.
    bool key_typed(uint8_t scan, uint8_t character, uint8_t keyboard_flags);
    // The timer's interval has run out by `now`.
    void clock_is(Micros now);
    // The background music queue holds `notes` now.
    void music_queue_is(int notes);

    // --- handlers
    struct Taken {
        int trap = 0;
        int handler_pc = 0;
    };
    // The trap whose handler runs next, or nothing: an occurrence of a trap
    // that is on. Taking it stops the trap until its handler returns.
    std::optional<Taken> take();
    // The RETURN that ends the handler of a trap: it is on again, unless
    // the handler switched it off; what occurred meanwhile is taken next.
    void handler_returned(int trap);

  private:
    static constexpr int timer_trap = 32;
    static constexpr int play_trap = 33;
    static constexpr int trap_count = 34;

    struct Trap {
        int handler_pc = -1;
        TrapState state = TrapState::off;
        bool occurred = false;
        bool armed() const { return handler_pc >= 0 && state != TrapState::off; }
    };
    struct UserKey {
        uint8_t flags = 0;
        uint8_t scan = 0;  // the key's own scan code; 0: not defined
    };

    static int index(EventSource source, int number);
    // The trap number of the predefined key that BIOS key word is, or 0.
    static int predefined_key(uint16_t key);
    bool user_key_matches(const UserKey& key, uint8_t scan, uint8_t keyboard_flags) const;
    void occur(int trap);
    void update_watching();

    std::array<Trap, trap_count> traps_{};
    std::array<UserKey, last_user_key - first_user_key + 1> user_keys_{};
    Micros timer_interval_{0};
    Micros timer_due_{0};
    int play_limit_ = 0;
    int last_queued_notes_ = 0;
    bool watching_ = false;
    bool due_ = false;  // an occurrence of a trap that is on waits
};

}  // namespace qbkit::qbrun
