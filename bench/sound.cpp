// Music streaming costs: the refill of half a ring (what the stream worker does
// every 0.74 s), and the whole music path on OpenAL Soft's silent output.
// Target: streaming takes at most 2% of one core, and no refill comes near the
// playing time of half a ring.
#include "platform/AudioNull.h"
#include "sound/MusicPlayer.h"
#include "support/SoundFixtures.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

constexpr double kBytesPerSecond = 44100 * 4;
constexpr double kHalfRing = YSoundStream::kDefaultBufferSize / 2 / kBytesPerSecond;

// Twenty seconds of 44.1 kHz stereo with the texture of music (a moving chord,
// vibrato and some noise), at the quality the game's music uses.
std::vector<int16_t> musicPcm(double seconds, double root) {
    const uint32_t rate = 44100;
    size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> pcm(frames * 2);
    uint32_t noise = 1;
    for (size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        double chord = 0;
        for (double ratio : {1.0, 1.25, 1.5, 2.0}) {
            double f = root * ratio * (1 + 0.003 * std::sin(2 * M_PI * 5 * t)) * (1 + 0.5 * (int(t) % 2));
            chord += std::sin(2 * M_PI * f * t);
        }
        for (int c = 0; c < 2; ++c) {
            noise = noise * 1664525u + 1013904223u;
            double v = 0.15 * chord + 0.02 * (static_cast<int32_t>(noise) / 2147483648.0);
            pcm[2 * i + c] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32000));
        }
    }
    return pcm;
}

struct MusicFolder {
    fixtures::TempDir dir;
    std::string folder = dir.file("music");
    MusicFolder() {
        std::filesystem::create_directories(folder);
        fixtures::writeFile(folder + "/a.ogg", fixtures::encodeOgg(musicPcm(20, 220), 2, 44100, 0.4f));
        fixtures::writeFile(folder + "/b.ogg", fixtures::encodeOgg(musicPcm(20, 330), 2, 44100, 0.4f));
    }
};

MusicFolder& music() {
    static MusicFolder folder;
    return folder;
}

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// One refill of half the ring, as the stream worker does it at each notification.
void BM_MusicRefillHalfRing(benchmark::State& state) {
    auto device = std::make_shared<NullAudioDevice>();
    initSound(device);
    {
        YSoundStream stream(YSoundStream::kDefaultBufferSize, YSoundStream::Worker::Manual);
        stream.open(music().folder + "\\a.ogg");
        double firstFill = stream.stats().longestSeconds;
        stream.play();
        double longest = 0;
        for (auto _ : state) {
            device->advance(kHalfRing);
            auto start = std::chrono::steady_clock::now();
            stream.refill();
            longest =
                std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        YSoundStream::Stats stats = stream.stats();
        double cpuPerRefill = stats.cpuSeconds / static_cast<double>(stats.refills);
        state.counters["half_ring_ms"] = kHalfRing * 1000;
        state.counters["longest_refill_ms"] = longest * 1000;
        state.counters["first_fill_ms"] = firstFill * 1000;
        state.counters["cpu_pct_of_core"] = 100 * cpuPerRefill / kHalfRing;
    }
    releaseSound();
}
BENCHMARK(BM_MusicRefillHalfRing)->Unit(benchmark::kMillisecond);

#ifdef TESSARA_BENCH_OPENAL
// The music player on OpenAL Soft's silent output for twelve seconds, with a
// cross-fade every four: the process's processor time (decoding, the pump and
// OpenAL Soft's mixer) against the wall time.
void BM_MusicOnOpenAL(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (!startSound(createOpenALAudioDevice())) {
        state.SkipWithError("OpenAL Soft has no output");
        return;
    }
    for (auto _ : state) {
        YMusicPlayer player;
        player.setTimes(4.0f, 0.0f, 1.0f);
        player.scanFolder(music().folder);
        double cpu = processCpuSeconds();
        auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(12));
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu = processCpuSeconds() - cpu;
        YSoundStream::Stats a = player.stream(0).stats(), b = player.stream(1).stats();
        state.counters["cpu_pct_of_core"] = 100 * cpu / wall;
        state.counters["decode_pct_of_core"] = 100 * (a.cpuSeconds + b.cpuSeconds) / wall;
        state.counters["longest_refill_ms"] = 1000 * std::max(a.longestSeconds, b.longestSeconds);
        state.counters["refills"] = static_cast<double>(a.refills + b.refills);
    }
    releaseSound();
}
BENCHMARK(BM_MusicOnOpenAL)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
