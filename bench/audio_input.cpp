// Per-frame cost of the input service and of starting sounds on the mixer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"

namespace {

// A frame with a held touch that moves, a key tap and a few key queries.
void BM_InputFrame(benchmark::State& state) {
    engine::Input input(1920, 1080);
    // The touch goes down and is polled before the timed loop, so that the loop sees only moves of
    // a touch already held.
    input.injectTouchDown(0, {10, 10});
    input.pollInput();
    float x = 10;
    for (auto _ : state) {
        // Wraps back to 10 after 1901, which keeps the touch inside the 1920 wide window while its
        // position still changes on each frame.
        x = x > 1900 ? 10 : x + 1;
        input.injectTouchMove(0, {x, 500});
        input.injectKey("Space", true);
        input.pollInput();
        benchmark::DoNotOptimize(input.touchHeld(0));
        benchmark::DoNotOptimize(input.keyPressed("Space"));
        benchmark::DoNotOptimize(input.backPressed());
        // Released after this frame's poll and queries, so that the next iteration injects a new
        // press.
        input.injectKey("Space", false);
    }
}
BENCHMARK(BM_InputFrame);

// Writes a 16-bit stereo PCM file at 44100 Hz. The numbers go out as the host's raw bytes, which
// fits the format on a little-endian machine.
void writeSilence(const std::filesystem::path& path, std::uint32_t frames) {
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of header plus 4 bytes a frame, so
    // 176436 for 44100 frames.
    u32(36 + frames * 4);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(frames * 4);
    for (std::uint32_t i = 0; i < frames * 2; ++i) u16(0);
}

// One-shots on a device whose channels are mostly busy (the search for a free one).
void BM_PlayOneShot(benchmark::State& state) {
    engine::AudioOptions options;
    options.headless = true;
    // Declared before the engine, so it is destroyed after the engine and its audio source.
    const engine::AudioDevice device(options);
    const auto path = std::filesystem::temp_directory_path() / ("bench-clip-" + std::to_string(::getpid()) + ".wav");
    writeSilence(path, 44100);
    const auto clip = engine::loadAudioClip(path);
    // Removed before the check, so that the file also goes when the load fails.
    std::filesystem::remove(path);
    if (!clip) {
        state.SkipWithError("no clip");
        return;
    }
    engine::Engine engine;
    auto& source = engine.scene().createObject("speaker").addComponent<engine::AudioSource>();
    const auto busy = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < busy; ++i) source.playOneShot(clip);
        // Stops the whole batch so that the sounds do not pile up over the iterations; this is
        // part of the measured time.
        source.stop();
    }
    // One item is one started sound, which makes the rates for 8, 32 and 128 comparable.
    state.SetItemsProcessed(state.iterations() * busy);
}
BENCHMARK(BM_PlayOneShot)->Arg(8)->Arg(32)->Arg(128);

}  // namespace

BENCHMARK_MAIN();
