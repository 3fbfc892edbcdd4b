// BEEP, SOUND and PLAY: the tones recorded, the time they take, the WAV file.
#include "host/sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "host/play.h"
#include "host/runtime_test_support.h"
#include "host/wav.h"
#include "platform/clock.h"

namespace qbkit::host {
namespace {

using testing::error_code;

// Length of a note of 1/`length` at `tempo` quarter notes a minute.
double note_seconds(int length, int tempo = 120) {
    return 4.0 / length * 60.0 / tempo;
}

void expect_tone(const Tone& tone, double hz, double seconds) {
    EXPECT_NEAR(tone.frequency_hz, hz, 0.01);
    EXPECT_NEAR(tone.seconds, seconds, 1e-9);
}

class SoundTest : public testing::RuntimeFixture {
  protected:
    // Seconds since TIMER read `since`, across midnight too.
    double elapsed(double since) { return std::fmod(runtime.timer() - since + 86400, 86400); }
};

TEST_F(SoundTest, RejectSignalPlaysThreeNormalNotes) {
    sound().play("L64O3AGE");
    const auto& tones = sound().tones();
    ASSERT_EQ(tones.size(), 6u);  // each note, then its unsounded eighth
    const double hz[] = {440, 392, 329.63};
    for (int i = 0; i < 3; ++i) {
        expect_tone(tones[size_t(2 * i)], hz[i], note_seconds(64) * 7 / 8);
        expect_tone(tones[size_t(2 * i + 1)], 0, note_seconds(64) / 8);
    }
}

TEST_F(SoundTest, MusicStateCarriesOverToTheNextString) {
    sound().play("L64O3");
    sound().play("A");
    expect_tone(sound().tones().at(0), 440, note_seconds(64) * 7 / 8);
}

TEST_F(SoundTest, NotesLengthsTempoAndStyles) {
    struct Case {
        const char* music;
        double hz;
        double on_seconds;
        double off_seconds;
    };
    // clang-format off
    const Case cases[] = {
        {"ML O3 C",     261.63, note_seconds(4),            0},
        {"MS O3 C8",    261.63, note_seconds(8) * 3 / 4,    note_seconds(8) / 4},
        {"ML T60 O3 A", 440,    note_seconds(4, 60),        0},
        {"ML O3 A.",    440,    note_seconds(4) * 1.5,      0},
        {"ML O3 A..",   440,    note_seconds(4) * 2.25,     0},
        {"ML O3 A#",    466.16, note_seconds(4),            0},
        {"ML O3 B+",    523.25, note_seconds(4),            0},  // B sharp is the next C
        {"ML O3 C-",    246.94, note_seconds(4),            0},
        {"ML O2 > A",   440,    note_seconds(4),            0},
        {"ML O4 < A",   440,    note_seconds(4),            0},
        {"ML N46",      440,    note_seconds(4),            0},
        {"ML N1",       32.70,  note_seconds(4),            0},  // C of octave 0
        {"ML O6 B",     3951.07, note_seconds(4),           0},  // the highest note
        {"ml o3 a16",   440,    note_seconds(16),           0},
        {"ML MN O3 A",  440,    note_seconds(4) * 7 / 8,    note_seconds(4) / 8},
        {"ML O3 L8 A4", 440,    note_seconds(4),            0},  // a length after the note wins
        {"ML O3 A8.",   440,    note_seconds(8) * 1.5,      0},
        {"ML O3 N46.",  440,    note_seconds(4) * 1.5,      0},
    };
    // clang-format on
    for (const auto& c : cases) {
        MusicState state;
        const auto tones = parse_music(c.music, state);
        ASSERT_EQ(tones.size(), c.off_seconds > 0 ? 2u : 1u) << c.music;
        expect_tone(tones[0].tone, c.hz, c.on_seconds);
        if (c.off_seconds > 0) expect_tone(tones[1].tone, 0, c.off_seconds);
    }
}

TEST_F(SoundTest, RestsAreSilence) {
    MusicState state;
    const auto tones = parse_music("P8 N0 P4.", state);
    ASSERT_EQ(tones.size(), 3u);
    expect_tone(tones[0].tone, 0, note_seconds(8));
    expect_tone(tones[1].tone, 0, note_seconds(4));
    expect_tone(tones[2].tone, 0, note_seconds(4) * 1.5);
}

TEST_F(SoundTest, BadMusicIsAnIllegalFunctionCallAndChangesNothing) {
    for (const char* music : {"O7", "L0", "L65", "T31", "T256", "N85", "H", "MX", "M", "O", "C-0",
                              "L2 O0 C-", "A65", "P", "P0", "P65", "O6 B#", "C D E F G Z"}) {
        MusicState state;
        state.length = 8;
        EXPECT_EQ(error_code([&] { parse_music(music, state); }),
                  basic_error::illegal_function_call)
            << music;
        EXPECT_EQ(state.length, 8) << music;
    }
}

TEST_F(SoundTest, ForegroundMusicTakesItsTimeAndBackgroundDoesNot) {
    const double before = runtime.timer();
    sound().play("T120 L4 O3 C C");
    EXPECT_NEAR(elapsed(before), 1.0, 0.1);  // two quarter notes at 120, to the tick
    sound().play("MB C C C C");
    EXPECT_NEAR(elapsed(before), 1.0, 0.1);
    EXPECT_EQ(sound().tones().size(), 12u);
    // From MF on the program waits again, until the six queued notes and the
    // two new ones have been heard.
    sound().play("C C MF C C");
    EXPECT_NEAR(elapsed(before), 5.0, 0.1);
}

TEST_F(SoundTest, BackgroundNotesAreCountedUntilHeardAndTheQueueHoldsThirtyTwo) {
    sound().play("MB T120 L4 O3 C D P4 E");  // four notes of half a second, a rest among them
    EXPECT_EQ(sound().queued_notes(), 4);
    pc.clock().wait(std::chrono::milliseconds(1200));
    EXPECT_EQ(sound().queued_notes(), 2);  // the third is sounding
    sound().sound(440, 9.10325);           // SOUND in MB mode queues as well
    EXPECT_EQ(sound().queued_notes(), 3);
    pc.clock().wait(std::chrono::seconds(2));
    EXPECT_EQ(sound().queued_notes(), 0);
    const double before = runtime.timer();
    sound().play("L4 " + std::string(40, 'C'));  // 8 notes wait for room in the queue
    EXPECT_NEAR(elapsed(before), 4.0, 0.1);
    EXPECT_EQ(sound().queued_notes(), 32);
}

TEST_F(SoundTest, SoundRecordsTicksAsSeconds) {
    sound().sound(85, 8);
    ASSERT_EQ(sound().tones().size(), 1u);
    expect_tone(sound().tones()[0], 85, 8 / 18.2065);
    sound().sound(440, 0);  // nothing sounds
    EXPECT_EQ(sound().tones().size(), 1u);
    sound().sound(0, 18.2065);  // a rest of a second
    ASSERT_EQ(sound().tones().size(), 2u);
    expect_tone(sound().tones()[1], 0, 1);
    for (const auto& tone : {std::pair{36.0, 1.0},
                             {1.0, 1.0},
                             {-1.0, 1.0},
                             {32768.0, 1.0},
                             {440.0, -1.0},
                             {440.0, 65536.0},
                             {0.0, -1.0}}) {
        const double hz = tone.first, ticks = tone.second;
        EXPECT_EQ(error_code([&] { sound().sound(hz, ticks); }), basic_error::illegal_function_call)
            << hz << " " << ticks;
    }
}

TEST_F(SoundTest, SpeakerSwitchedAtThePortIsRecordedForAsLongAsItSounds) {
    constexpr uint16_t divisor = 1193;  // 1000 Hz
    pc.out(0x43, 0xB6);                 // channel 2, low then high byte, square wave
    pc.out(0x42, uint8_t(divisor));
    pc.out(0x42, uint8_t(divisor >> 8));
    pc.out(0x61, pc.in(0x61) | 0x03);
    pc.clock().wait(std::chrono::milliseconds(500));
    pc.out(0x61, pc.in(0x61) & ~0x03);
    ASSERT_EQ(sound().tones().size(), 1u);
    EXPECT_NEAR(sound().tones()[0].frequency_hz, 1000.15, 0.01);
    EXPECT_NEAR(sound().tones()[0].seconds, 0.5, 0.02);
}

TEST_F(SoundTest, BeepRingsTheBellAndSounds) {
    sound().beep();
    EXPECT_EQ(frontend.bells, 1);
    ASSERT_EQ(sound().tones().size(), 1u);
    expect_tone(sound().tones()[0], 800, 0.25);
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(WavImage, HeaderAndLengthFollowTheTones) {
    const std::vector<Tone> tones{{440, 0.5}, {0, 0.25}, {1000, 0.1}};
    const auto image = wav_image(tones, 8000);
    ASSERT_GE(image.size(), wav_header_bytes);
    EXPECT_EQ(std::memcmp(image.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(image.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(le32(image, 24), 8000u);  // sample rate
    EXPECT_EQ(image[34], 8);            // bits a sample
    const uint32_t data_bytes = le32(image, 40);
    EXPECT_EQ(data_bytes, 6800u);  // 0.85 s at 8000 a second
    EXPECT_EQ(le32(image, 4), image.size() - 8);
    // The rest is silence (128), the tones swing about it.
    EXPECT_TRUE(std::all_of(image.begin() + 44 + 4000, image.begin() + 44 + 6000,
                            [](uint8_t s) { return s == 128; }));
    int rising = 0;
    for (size_t i = 45; i < 44 + 4000; ++i) rising += image[i] > image[i - 1];
    EXPECT_EQ(rising, 219);  // a rising edge at the start of each period after the first
}

TEST_F(SoundTest, WriteWavFileOfWhatWasPlayed) {
    sound().sound(440, 18.2065);
    const auto path = (folder.path() / "out.wav").string();
    ASSERT_TRUE(sound().write_wav(path));
    const std::string bytes = folder.read("out.wav");
    EXPECT_EQ(bytes.size(), wav_header_bytes + wav_sample_rate);
    EXPECT_FALSE(sound().write_wav((folder.path() / "missing" / "x.wav").string()));
}

}  // namespace
}  // namespace qbkit::host
