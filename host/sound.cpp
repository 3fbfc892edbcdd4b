// BEEP, SOUND and PLAY on the sound device that records every tone.
#include "host/sound.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "host/errors.h"
#include "host/host.h"
#include "host/play.h"
#include "host/wav.h"
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/host_folder.h"

namespace qbkit::host {

namespace {
constexpr double seconds_per_day = 86400;
constexpr double hundredths_per_second = 100;
}  // namespace

Sound::Sound(Host& host) : host_(host), music_(std::make_unique<MusicState>()) {
    host_.pc().system_port().on_speaker_change(
        [this](bool on, double hz) { speaker_changed(on, hz); });
}

Sound::~Sound() {
    host_.pc().system_port().on_speaker_change(nullptr);
}

double Sound::clock_seconds() {
    const platform::LocalDateTime now = host_.pc().clock().now();
    return now.hour * 3600.0 + now.minute * 60.0 + now.second +
           now.hundredths / hundredths_per_second;
}

void Sound::speaker_changed(bool on, double hz) {
    const double now = clock_seconds();
    if (speaker_sounding_) {
        const double seconds = std::fmod(now - speaker_since_ + seconds_per_day, seconds_per_day);
        if (seconds > 0) tones_.push_back({speaker_hz_, seconds});
    }
    speaker_sounding_ = on;
    speaker_hz_ = hz;
    speaker_since_ = now;
}

void Sound::forget_heard() {
    const Micros now = host_.pc().clock().elapsed();
    while (!note_ends_.empty() && note_ends_.front() <= now) note_ends_.pop_front();
}

void Sound::wait_until(Micros when) {
    platform::Clock& clock = host_.pc().clock();
    const Micros now = clock.elapsed();
    if (when > now) clock.wait(when - now);
}

void Sound::sound_tone(const Tone& tone, bool background, bool starts_note) {
    tones_.push_back(tone);
    forget_heard();
    if (background && starts_note && note_ends_.size() >= background_notes) {
        wait_until(note_ends_.front());
        forget_heard();
    }
    const Micros now = host_.pc().clock().elapsed();
    const Micros start = note_ends_.empty() ? now : std::max(now, note_ends_.back());
    const Micros end = start + Micros(std::llround(tone.seconds * 1e6));
    if (starts_note || note_ends_.empty())
        note_ends_.push_back(end);
    else
        note_ends_.back() = end;  // the silent rest of the note
    if (!background) wait_until(end);
}

int Sound::queued_notes() {
    forget_heard();
    return int(note_ends_.size());
}

void Sound::beep() {
    host_.pc().frontend().bell();
    sound_tone({beep_hz, beep_seconds}, false);
}

void Sound::sound(double frequency_hz, double duration_ticks) {
    // Frequency 0 is a rest of the duration, as programs use it to pause.
    const bool rest = frequency_hz == 0;
    if (!(rest || (frequency_hz >= min_sound_hz && frequency_hz <= max_sound_hz)) ||
        !(duration_ticks >= 0 && duration_ticks <= max_sound_ticks)) {
        throw BasicError{basic_error::illegal_function_call};
    }
    if (duration_ticks == 0) return;
    sound_tone({frequency_hz, duration_ticks / ticks_per_second}, music_->background);
}

void Sound::play(std::string_view music) {
    for (const MusicTone& t : parse_music(music, *music_))
        sound_tone(t.tone, t.background, t.starts_note);
}

const std::vector<Tone>& Sound::tones() const {
    return tones_;
}

bool Sound::write_wav(int fd) const {
    return write_wav_file(fd, tones_);
}

bool Sound::write_wav(const std::string& path) const {
    std::string problem;
    const platform::HostFd file(platform::open_output_file(path, problem));
    return file && write_wav(file.get());
}

}  // namespace qbkit::host
