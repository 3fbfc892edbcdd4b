// Tones as audio: a mono PCM WAV image of square waves.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/sound.h"

namespace qbkit::host {

inline constexpr uint32_t wav_sample_rate = 22050;
inline constexpr uint32_t wav_header_bytes = 44;

// The WAV file for `tones` played one after the other: 8-bit unsigned mono
// PCM at `sample_rate`; silences and tones above the audible range are
// written as silence. Tone boundaries fall on the nearest sample of their
// running start time, so the length is the sum of the tones' lengths.
std::vector<uint8_t> wav_image(std::span<const Tone> tones, uint32_t sample_rate = wav_sample_rate);

// Writes wav_image(tones) to the open file `fd`; false when it refuses them.
bool write_wav_file(int fd, std::span<const Tone> tones);

}  // namespace qbkit::host
