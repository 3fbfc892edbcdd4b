// Square waves into a RIFF WAVE file.
#include "host/wav.h"

#include <cmath>
#include <string_view>

#include "platform/host_folder.h"

namespace qbkit::host {

namespace {

constexpr uint8_t silence_level = 128;
constexpr int amplitude = 48;  // well below full scale: square waves are loud
constexpr double highest_audible_hz = 20000;
constexpr uint16_t pcm_format = 1;
constexpr uint16_t mono = 1;
constexpr uint16_t bits_per_sample = 8;
constexpr uint32_t fmt_chunk_bytes = 16;

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put_tag(std::vector<uint8_t>& out, const char (&tag)[5]) {
    out.insert(out.end(), tag, tag + 4);
}

void put_header(std::vector<uint8_t>& out, uint32_t sample_rate, uint32_t data_bytes,
                uint32_t pad_bytes) {
    put_tag(out, "RIFF");
    put32(out, wav_header_bytes - 8 + data_bytes + pad_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put32(out, fmt_chunk_bytes);
    put16(out, pcm_format);
    put16(out, mono);
    put32(out, sample_rate);
    put32(out, sample_rate * bits_per_sample / 8);  // bytes a second
    put16(out, bits_per_sample / 8);                // bytes a sample frame
    put16(out, bits_per_sample);
    put_tag(out, "data");
    put32(out, data_bytes);
}

}  // namespace

std::vector<uint8_t> wav_image(std::span<const Tone> tones, uint32_t sample_rate) {
    std::vector<uint8_t> out;
    put_header(out, sample_rate, 0, 0);  // sizes filled in below
    double start_seconds = 0;
    double phase = 0;  // in periods, kept across tones so that joins do not click
    for (const auto& tone : tones) {
        const double end_seconds = start_seconds + tone.seconds;
        const auto end_sample = size_t(std::llround(end_seconds * sample_rate));
        const bool audible = tone.frequency_hz > 0 && tone.frequency_hz <= highest_audible_hz &&
                             tone.frequency_hz < sample_rate / 2.0;
        const double step = audible ? tone.frequency_hz / sample_rate : 0;
        while (out.size() - wav_header_bytes < end_sample) {
            const bool high = phase - std::floor(phase) < 0.5;
            out.push_back(audible ? uint8_t(silence_level + (high ? amplitude : -amplitude))
                                  : silence_level);
            phase += step;
        }
        start_seconds = end_seconds;
    }
    const auto data_bytes = uint32_t(out.size() - wav_header_bytes);
    const uint32_t pad_bytes = data_bytes % 2;  // RIFF chunks have even lengths
    if (pad_bytes) out.push_back(0);
    std::vector<uint8_t> header;
    put_header(header, sample_rate, data_bytes, pad_bytes);
    for (size_t i = 0; i < header.size(); ++i) out[i] = header[i];
    return out;
}

bool write_wav_file(int fd, std::span<const Tone> tones) {
    const auto image = wav_image(tones);
    return platform::write_all(
        fd, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

}  // namespace qbkit::host
