// tessara_audio: synthesises the game's sound effects and music and writes them as
// OGG Vorbis into the game folder ("sound" and "music"). With --measure it decodes
// the written files and prints their figures; with --levels, the level of every part
// of every tune (a mixing aid).
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Analysis.h"
#include "Effects.h"
#include "Music.h"
#include "OggReader.h"
#include "OggWriter.h"

using namespace audio;

namespace {

// Pairs an output file stem with the function that composes its song; generate, measure and levels
// all walk kTunes in this order, so the measure table lists the tunes in this order too.
struct Tune {
    const char* file;
    Song (*compose)();
};

const Tune kTunes[] = {
    {"drift", songDrift},
    {"stillwater", songStillWater},
    {"lanterns", songLanterns},
};

// Effects are mono (they are placed in 3D); tunes are stereo.
constexpr float kEffectQuality = 0.5f;
constexpr float kMusicQuality = 0.4f;

// Encodes one Buffer per channel, in the order given (left then right for music, a single buffer
// for effects), at kSampleRate, and hands the bytes to writeFileAtomic.
void writeSound(const std::string& path, const std::vector<const Buffer*>& channels, float quality,
                const std::string& title) {
    OggSettings settings;
    settings.quality = quality;
    // The stream serial is derived from the title, and the mask keeps only the low 31 bits, so the
    // value stays within 0..0x7FFFFFFF.
    settings.serial = static_cast<uint32_t>(hashName(title) & 0x7FFFFFFF);
    settings.title = title;
    writeFileAtomic(path, encodeOgg(channels, kSampleRate, settings));
}

// A queue of jobs run by a few threads; a job may add further jobs, at the front when
// they should run next.
class JobQueue {
public:
    // Urgent jobs go to the front, so the next free worker takes them before anything queued
    // earlier; notify_one wakes one idle worker for the new job.
    void push(std::function<void()> job, bool urgent = false) {
        const std::lock_guard<std::mutex> guard(lock_);
        if (urgent)
            jobs_.push_front(std::move(job));
        else
            jobs_.push_back(std::move(job));
        wake_.notify_one();
    }

    // Runs jobs on `threads` threads until none is left; returns the first error.
    std::string run(unsigned threads) {
        // Each worker sleeps until there is a job or no job is running; an empty queue with
        // nothing running means no job can add more, so every worker returns.
        auto worker = [this] {
            for (;;) {
                std::function<void()> job;
                {
                    std::unique_lock<std::mutex> guard(lock_);
                    wake_.wait(guard, [this] { return !jobs_.empty() || running_ == 0; });
                    // Reaching here with an empty queue implies running_ is 0, the finish
                    // condition.
                    if (jobs_.empty()) return;
                    job = std::move(jobs_.front());
                    jobs_.pop_front();
                    // Counted while the lock is still held, so the others keep waiting while this
                    // job may still push follow-up jobs.
                    ++running_;
                }
                // A throwing job does not stop its worker or the queue; later jobs still run, and
                // only the first message is kept.
                try {
                    job();
                } catch (const std::exception& failure) {
                    const std::lock_guard<std::mutex> guard(lock_);
                    if (error_.empty()) error_ = failure.what();
                }
                // notify_all rather than one: when the last running job ends with an empty queue,
                // every sleeper must wake to see the finish condition and return.
                const std::lock_guard<std::mutex> guard(lock_);
                --running_;
                wake_.notify_all();
            }
        };
        std::vector<std::thread> pool;
        // The calling thread is the last worker, so threads = 1 starts no extra thread, and 2
        // starts one.
        for (unsigned i = 1; i < threads; ++i) pool.emplace_back(worker);
        worker();
        for (std::thread& thread : pool) thread.join();
        return error_;
    }

private:
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    // Jobs currently executing; guarded by lock_ like jobs_ and error_.
    unsigned running_ = 0;
    std::string error_;
};

// One tune on its way through the queue: its parts are rendered as separate jobs, and
// the last of them to finish queues the mix and the encoding.
struct TuneWork {
    // Owned by generate through unique_ptr, so the raw pointers captured by jobs stay valid until
    // run has joined every thread.
    const Tune* tune;
    Song song;
    // One slot per song part, sized before any job starts, so concurrent jobs write distinct
    // elements and never reallocate.
    std::vector<Buffer> parts;
    // Parts not yet rendered; the job whose decrement reaches zero is the only one that queues the
    // mix.
    std::atomic<size_t> partsLeft{0};
};

// Songs are composed on the calling thread before any job runs; only part rendering, mixing,
// encoding and effect rendering happen on the queue.
int generate(const std::string& gameDir) {
    namespace fs = std::filesystem;
    const fs::path soundDir = fs::path(gameDir) / "sound";
    const fs::path musicDir = fs::path(gameDir) / "music";
    fs::create_directories(soundDir);
    fs::create_directories(musicDir);

    JobQueue queue;
    std::vector<std::unique_ptr<TuneWork>> tunes;
    for (const Tune& tune : kTunes) {
        auto work = std::make_unique<TuneWork>();
        work->tune = &tune;
        work->song = tune.compose();
        work->parts.resize(work->song.parts.size());
        work->partsLeft = work->song.parts.size();
        tunes.push_back(std::move(work));
    }
    for (auto& owned : tunes) {
        TuneWork* work = owned.get();
        for (size_t p = 0; p < work->song.parts.size(); ++p) {
            queue.push([work, p, &queue, musicDir] {
                work->parts[p] = renderPart(work->song, p);
                // With three parts, the finishers see 2, 1 and 0; only the third continues to
                // queue the mix.
                if (--work->partsLeft > 0) return;
                // Pushed as urgent, so the mix runs before the remaining renders and its part
                // buffers are released early.
                queue.push(
                    [work, musicDir] {
                        const Stereo mix = mixSong(work->song, work->parts);
                        // Frees the rendered parts before the slower encoding step.
                        work->parts.clear();
                        writeSound((musicDir / (std::string(work->tune->file) + ".ogg")).string(),
                                   {&mix.left, &mix.right}, kMusicQuality, work->song.title);
                    },
                    true);
            });
        }
    }
    for (const EffectDefinition& effect : effectDefinitions()) {
        queue.push([&effect, soundDir] {
            const Buffer sound = finishEffect(effect.render());
            writeSound((soundDir / (effect.name + ".ogg")).string(), {&sound}, kEffectQuality, effect.name);
        });
    }
    // hardware_concurrency may return 0; the clamp then gives 1 thread, and never more than 2.
    const std::string error = queue.run(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
    if (!error.empty()) {
        std::fprintf(stderr, "tessara_audio: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// One decimal place, for the table columns.
std::string decibels(double linear) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", gainToDb(linear));
    return text;
}

// Prints one Markdown table row and returns 1 only when the file cannot be decoded, so measure can
// add up failures.
int measureFile(const std::string& path, const std::string& name, bool looping) {
    const auto decoded = decodeOgg(path);
    if (!decoded) {
        std::printf("| %s | cannot be decoded |\n", name.c_str());
        return 1;
    }
    Channels channels;
    // The pointers refer into decoded, which lives to the end of this function.
    for (const Buffer& channel : decoded->channels) channels.push_back(&channel);
    const double loudness = looping ? integratedLoudness(channels) : windowLoudness(channels);
    // Columns follow the header printed by measure; seconds = frames / rate, e.g. 2,646,000 frames
    // at 44100 Hz prints 60.00; the seam score is cut to its first four characters, e.g.
    // "0.123456" becomes "0.12".
    std::printf("| %s | %zu | %d | %.2f | %s | %s | %.1f | %.1e | %s | %s | %s |\n", name.c_str(), channels.size(),
                decoded->sampleRate, static_cast<double>(decoded->frames()) / decoded->sampleRate,
                decibels(peakLevel(channels)).c_str(), decibels(rmsLevel(channels)).c_str(), loudness,
                dcOffset(channels), decibels(edgeLevel(channels, 1.0 / kSampleRate, false)).c_str(),
                decibels(edgeLevel(channels, 1.0 / kSampleRate, true)).c_str(),
                looping ? std::to_string(loopSeamScore(channels)).substr(0, 4).c_str() : "-");
    return 0;
}

// Effects come first, then tunes; the result is 1 if any file failed to decode.
int measure(const std::string& gameDir) {
    std::printf(
        "| file | ch | rate | seconds | peak dBFS | RMS dBFS | loudness LUFS | DC | first sample dBFS | "
        "last sample dBFS | loop seam |\n|---|---|---|---|---|---|---|---|---|---|---|\n");
    int failures = 0;
    for (const EffectDefinition& effect : effectDefinitions())
        failures += measureFile(gameDir + "/sound/" + effect.name + ".ogg", "sound/" + effect.name + ".ogg", false);
    for (const Tune& tune : kTunes)
        failures +=
            measureFile(gameDir + "/music/" + tune.file + ".ogg", std::string("music/") + tune.file + ".ogg", true);
    std::printf("\nloudness: effects K-weighted loudest 100 ms, music integrated (BS.1770 gated)\n");
    return failures ? 1 : 0;
}

// Renders every tune in full, as generation does, but writes nothing; renderSong fills one
// PartLevel per part.
int levels() {
    for (const Tune& tune : kTunes) {
        std::vector<PartLevel> parts;
        const Song song = tune.compose();
        const Stereo mix = renderSong(song, &parts);
        std::printf("%s (%.1f s):", song.title.c_str(), song.seconds());
        for (const PartLevel& part : parts) std::printf("  %s %.1f", part.name.c_str(), part.loudness);
        std::printf("\n");
    }
    return 0;
}

}  // namespace

// Only these exact argument shapes are accepted; a lone argument starting with "--", such as
// "--help", gets the usage text and exit code 2.
int main(int argc, char** argv) {
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (args.size() == 1 && args[0] == "--levels") return levels();
        if (args.size() == 2 && args[0] == "--measure") return measure(args[1]);
        // rfind with position 0 tests only for a "--" prefix.
        if (args.size() == 1 && args[0].rfind("--", 0) != 0) return generate(args[0]);
        std::fprintf(stderr, "usage: tessara_audio GAME_DIR | --measure GAME_DIR | --levels\n");
        return 2;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tessara_audio: %s\n", failure.what());
        return 1;
    }
}
