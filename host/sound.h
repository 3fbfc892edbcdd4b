// BEEP, SOUND and PLAY. Every tone goes to the sound device, which records it
// for tests, lets the time pass on the PC clock, rings the terminal bell for
// BEEP, and writes a WAV file when QBKIT_WAV names one. What routines sound
// by switching the speaker at port 61h is recorded as well, as long as it
// sounded on the PC clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qbkit::host {

class Host;
struct MusicState;

struct Tone {
    double frequency_hz = 0;  // 0 = silence (a rest, the gap of a staccato note)
    double seconds = 0;
    bool operator==(const Tone&) const = default;
};

class Sound {
  public:
    static constexpr double beep_hz = 800;
    static constexpr double beep_seconds = 0.25;
    static constexpr double ticks_per_second = 18.2065;  // the PIT's 1193182 Hz / 65536
    static constexpr double min_sound_hz = 37, max_sound_hz = 32767;
    static constexpr double max_sound_ticks = 65535;
    // Notes of background music (MB) the run time holds ahead of the
    // speaker; a PLAY that would queue more waits for the first to end.
    static constexpr size_t background_notes = 32;

    explicit Sound(Host& host);  // listens to the speaker port
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    void beep();  // BEEP: 800 Hz for a quarter of a second, and the bell
    // SOUND: BasicError 5 outside 37-32767 Hz or 0-65535 ticks; 0 ticks sounds nothing.
    void sound(double frequency_hz, double duration_ticks);
    // PLAY: octave, length, tempo and style carry over from one string to the
    // next. In MB mode the notes queue and the program goes on (SOUND too);
    // in MF mode, what is queued and the new notes are heard before it goes on.
    void play(std::string_view music);
    // PLAY(n): the notes of background music not yet heard to their end.
    int queued_notes();
    const std::vector<Tone>& tones() const;
    // Writes what was played so far as a WAV file: into the open file `fd`,
    // or into `path`, opened as platform::open_output_file opens one.
    bool write_wav(int fd) const;
    bool write_wav(const std::string& path) const;

  private:
    using Micros = std::chrono::microseconds;
    // Records a tone and queues it after what still sounds; unless it
    // plays in the background, lets the time pass on the PC clock until it
    // has been heard.
    void sound_tone(const Tone& tone, bool background, bool starts_note = true);
    void forget_heard();           // drops the queued notes that have ended
    void wait_until(Micros when);  // on the clock's elapsed time
    // The speaker was switched or its pitch changed: what sounded until now
    // becomes a tone.
    void speaker_changed(bool on, double hz);
    double clock_seconds();  // time of day, to the hundredth

    Host& host_;
    std::vector<Tone> tones_;
    std::unique_ptr<MusicState> music_;
    bool speaker_sounding_ = false;
    double speaker_hz_ = 0;
    double speaker_since_ = 0;      // clock_seconds() when it started
    std::deque<Micros> note_ends_;  // when each queued note ends, in the clock's elapsed time
};

}  // namespace qbkit::host
