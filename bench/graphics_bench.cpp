// The graphics modes' memory: a mode 13h frame of 64,000 pixel writes and a
// full-screen block copy into A000h, each beside a plain loop of stores
// into the same addresses of a plain 1 MiB array (the physical limit); a
// mode 12h frame of pixels and a full-screen copy through the map mask
// (every plane through the graphics controller) beside plain stores of as
// many bytes; and what rendering the visual page to a picture costs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/bda.h"
#include "platform/graphics.h"
#include "platform/interrupts.h"
#include "platform/pc.h"
#include "platform/picture.h"
#include "platform/video_card.h"

namespace {

using namespace qbkit;

constexpr uint16_t planes_segment = 0xA000;
constexpr uint32_t frame_13h_bytes = 320 * 200;
constexpr uint32_t plane_12h_bytes = 640 * 480 / 8;

struct GraphicsPc {
    explicit GraphicsPc(uint8_t mode) {
        platform::Regs regs;
        regs.ax = mode;
        pc.interrupt(platform::int10::vector, regs);
    }
    platform::Pc pc;
};

// A frame of pixel writes, every pixel of the mode once.
void pixels(benchmark::State& state, uint8_t bios_mode) {
    GraphicsPc s(bios_mode);
    const platform::GraphicsMode& mode = *platform::graphics_mode(s.pc);
    uint8_t colour = 0;
    for (auto _ : state) {
        for (int y = 0; y < mode.height; ++y)
            for (int x = 0; x < mode.width; ++x)
                platform::write_pixel(s.pc, 0, x, y, uint8_t(colour + x));
        ++colour;
        benchmark::ClobberMemory();
    }
}
void pixels_13h(benchmark::State& state) {
    pixels(state, 0x13);
}
void pixels_12h(benchmark::State& state) {
    pixels(state, 0x12);
}

// The same stores with nothing between the program and the bytes.
void plain_stores_13h(benchmark::State& state) {
    std::vector<uint8_t> memory(platform::memory_bytes);
    uint8_t* screen = &memory[platform::linear(planes_segment, 0)];
    uint8_t colour = 0;
    for (auto _ : state) {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) screen[y * 320 + x] = uint8_t(colour + x);
        ++colour;
        benchmark::ClobberMemory();
    }
}

void block_copy_13h(benchmark::State& state) {
    GraphicsPc s(0x13);
    const std::vector<uint8_t> image(frame_13h_bytes, 0x2A);
    for (auto _ : state) {
        s.pc.memory().write_bytes(planes_segment, 0, image);
        benchmark::ClobberMemory();
    }
}

void plain_copy_13h(benchmark::State& state) {
    std::vector<uint8_t> memory(platform::memory_bytes);
    const std::vector<uint8_t> image(frame_13h_bytes, 0x2A);
    for (auto _ : state) {
        std::memcpy(&memory[platform::linear(planes_segment, 0)], image.data(), image.size());
        benchmark::ClobberMemory();
    }
}

// As many byte stores as mode 12h has pixels.
void plain_stores_12h(benchmark::State& state) {
    std::vector<uint8_t> memory(platform::memory_bytes);
    uint8_t* screen = &memory[platform::linear(planes_segment, 0)];
    uint8_t colour = 0;
    for (auto _ : state) {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) screen[(y * 640 + x) & 0xFFFF] = uint8_t(colour + x);
        ++colour;
        benchmark::ClobberMemory();
    }
}

// A planar picture copied in as a program does it: each plane's bytes with
// the map mask set to that plane.
void planar_copy_12h(benchmark::State& state) {
    GraphicsPc s(0x12);
    const std::vector<uint8_t> plane(plane_12h_bytes, 0x5A);
    for (auto _ : state) {
        for (uint8_t p = 0; p < platform::plane_count; ++p) {
            s.pc.out(platform::vport::sequencer_index, platform::seqreg::map_mask);
            s.pc.out(platform::vport::sequencer_data, uint8_t(1 << p));
            s.pc.memory().write_bytes(planes_segment, 0, plane);
        }
        benchmark::ClobberMemory();
    }
}

void plain_copy_12h(benchmark::State& state) {
    std::vector<uint8_t> memory(platform::memory_bytes);
    const std::vector<uint8_t> plane(plane_12h_bytes, 0x5A);
    for (auto _ : state) {
        for (int p = 0; p < platform::plane_count; ++p)
            std::memcpy(&memory[platform::linear(planes_segment, 0)], plane.data(), plane.size());
        benchmark::ClobberMemory();
    }
}

void render(benchmark::State& state, uint8_t mode) {
    GraphicsPc s(mode);
    platform::Picture picture;
    for (auto _ : state) {
        platform::render_visual_page(s.pc, picture);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}
void render_13h(benchmark::State& state) {
    render(state, 0x13);
}
void render_12h(benchmark::State& state) {
    render(state, 0x12);
}

BENCHMARK(pixels_13h)->Unit(benchmark::kMicrosecond);
BENCHMARK(plain_stores_13h)->Unit(benchmark::kMicrosecond);
BENCHMARK(block_copy_13h)->Unit(benchmark::kMicrosecond);
BENCHMARK(plain_copy_13h)->Unit(benchmark::kMicrosecond);
BENCHMARK(pixels_12h)->Unit(benchmark::kMicrosecond);
BENCHMARK(plain_stores_12h)->Unit(benchmark::kMicrosecond);
BENCHMARK(planar_copy_12h)->Unit(benchmark::kMicrosecond);
BENCHMARK(plain_copy_12h)->Unit(benchmark::kMicrosecond);
BENCHMARK(render_13h)->Unit(benchmark::kMicrosecond);
BENCHMARK(render_12h)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qbkit::bench::run_benchmarks(
        argc, argv, qbkit::bench::Clock::real,
        {{"mode 13h frame of 64,000 pixel writes / plain stores", "pixels_13h", "plain_stores_13h"},
         {"mode 13h full-screen block copy / memcpy", "block_copy_13h", "plain_copy_13h"},
         {"mode 12h frame of 307,200 pixel writes / plain stores", "pixels_12h",
          "plain_stores_12h"},
         {"mode 12h four planes through the map mask / memcpy", "planar_copy_12h",
          "plain_copy_12h"}});
}
