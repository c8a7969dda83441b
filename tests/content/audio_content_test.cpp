// Checks the generated sound effects and music as the game will read them: every named
// file exists and decodes with vorbisfile, has the expected channels, rate and length,
// stays below full scale and starts and ends in silence; the effects are evenly loud;
// and every tune joins its own start without a seam. (That a second generation writes
// the same bytes is checked for every registered generator in determinism_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "Analysis.h"
#include "ContentFiles.h"
#include "Music.h"

namespace fs = std::filesystem;

namespace {

struct Decoded {
    bool ok = false;
    int channels = 0;
    long rate = 0;
    std::vector<audio::Buffer> samples;  // per channel, -1..1
    double seconds() const { return samples.empty() ? 0.0 : static_cast<double>(samples[0].size()) / rate; }
    audio::Channels view() const {
        audio::Channels all;
        for (const audio::Buffer& channel : samples) all.push_back(&channel);
        return all;
    }
};

// Decodes a whole file to 16-bit PCM the way the game's sound buffers do.
Decoded decode(const fs::path& path) {
    Decoded result;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return result;
    const vorbis_info* info = ov_info(&file, -1);
    result.channels = info ? info->channels : 0;
    result.rate = info ? info->rate : 0;
    if (result.channels <= 0 || result.rate <= 0) {
        ov_clear(&file);
        return result;
    }
    result.samples.resize(result.channels);
    char bytes[8192];
    int section = 0;
    long got;
    while ((got = ov_read(&file, bytes, sizeof bytes, 0, 2, 1, &section)) > 0) {
        for (long i = 0; i + 1 < got; i += 2) {
            const auto value = static_cast<int16_t>(static_cast<uint16_t>(
                static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
            result.samples[(i / 2) % result.channels].push_back(value / 32768.0f);
        }
    }
    ov_clear(&file);
    result.ok = got == 0 && !result.samples[0].empty();
    return result;
}

struct EffectCase {
    const char* name;
    double minSeconds;
    double maxSeconds;
};

// Every effect the game loads, with the length that suits its moment.
const EffectCase kEffects[] = {
    {"ui", 0.05, 0.4},       {"win", 2.0, 5.0},  {"burst1", 0.3, 1.5},    {"burst2", 0.3, 1.5},
    {"burst3", 0.3, 1.5},    {"fly", 0.5, 1.6},  {"lighting1", 0.3, 1.2}, {"lighting2", 0.3, 1.2},
    {"lighting3", 0.3, 1.2}, {"hint", 0.5, 4.0}, {"select", 0.05, 0.4},   {"tin", 0.1, 0.8},
    {"tout", 0.5, 2.0},
};

// Below full scale with room to spare: a clipped sample decodes as +-32767.
constexpr double kPeakLimit = 0.97;

std::vector<fs::path> musicFiles(const fs::path& gameDir) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(gameDir / "music", error))
        if (entry.path().extension() == ".ogg") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(AudioContent, EveryEffectIsAShortCleanMonoSound) {
    for (const EffectCase& effect : kEffects) {
        SCOPED_TRACE(effect.name);
        const fs::path path = content::gameDir() / "sound" / (std::string(effect.name) + ".ogg");
        ASSERT_TRUE(fs::exists(path));
        const Decoded sound = decode(path);
        ASSERT_TRUE(sound.ok);
        EXPECT_EQ(sound.channels, 1);  // placed in 3D, so mono
        EXPECT_EQ(sound.rate, 44100);
        EXPECT_GE(sound.seconds(), effect.minSeconds);
        EXPECT_LE(sound.seconds(), effect.maxSeconds);
        const audio::Channels channels = sound.view();
        EXPECT_LT(audio::peakLevel(channels), kPeakLimit);
        EXPECT_GT(audio::peakLevel(channels), 0.1);
        EXPECT_LT(audio::dcOffset(channels), 0.002);
        // No click at either edge: the first and last millisecond are near silence.
        EXPECT_LT(audio::edgeLevel(channels, 0.001, false), 0.003);
        EXPECT_LT(audio::edgeLevel(channels, 0.001, true), 0.003);
    }
}

TEST(AudioContent, EffectsAreEquallyLoud) {
    double quietest = 0.0, loudest = -200.0;
    for (const EffectCase& effect : kEffects) {
        const Decoded sound = decode(content::gameDir() / "sound" / (std::string(effect.name) + ".ogg"));
        ASSERT_TRUE(sound.ok) << effect.name;
        const double loudness = audio::windowLoudness(sound.view());
        quietest = std::min(quietest, loudness);
        loudest = std::max(loudest, loudness);
    }
    EXPECT_LT(loudest - quietest, 2.0);
}

TEST(AudioContent, MusicHasLongStereoTracksOfOneFormat) {
    const std::vector<fs::path> files = musicFiles(content::gameDir());
    ASSERT_GE(files.size(), 3u);
    double quietest = 0.0, loudest = -200.0;
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        const Decoded tune = decode(path);
        ASSERT_TRUE(tune.ok);
        // A music stream keeps the format of the first file it opened, so all share one.
        EXPECT_EQ(tune.channels, 2);
        EXPECT_EQ(tune.rate, 44100);
        EXPECT_GE(tune.seconds(), 90.0);
        EXPECT_LE(tune.seconds(), 240.0);
        const audio::Channels channels = tune.view();
        EXPECT_LT(audio::peakLevel(channels), kPeakLimit);
        EXPECT_LT(audio::dcOffset(channels), 0.002);
        const double loudness = audio::integratedLoudness(channels);
        quietest = std::min(quietest, loudness);
        loudest = std::max(loudest, loudness);
    }
    EXPECT_LT(loudest - quietest, 3.0);
}

TEST(AudioContent, TunesJoinTheirStartWithoutASeam) {
    for (const fs::path& path : musicFiles(content::gameDir())) {
        SCOPED_TRACE(path.filename().string());
        const Decoded tune = decode(path);
        ASSERT_TRUE(tune.ok);
        // The join is as predictable as the rest of the tune (a seamless loop scores
        // about 1, a waveform cut anywhere else 8 or more).
        EXPECT_LT(audio::loopSeamScore(tune.view()), 5.0);
        // A tune cut short by a few seconds no longer joins: the check can tell.
        Decoded cut = tune;
        for (audio::Buffer& channel : cut.samples) channel.resize(channel.size() - 77777);
        EXPECT_GT(audio::loopSeamScore(cut.view()), 5.0);
        // The music plays on at the join: neither edge is a fade to silence.
        EXPECT_GT(audio::rmsLevel(tune.view()), 0.01);
        Decoded edges = tune;
        for (audio::Buffer& channel : edges.samples) {
            const size_t keep = static_cast<size_t>(tune.rate) / 2;
            channel.erase(channel.begin() + keep, channel.end() - keep);
        }
        EXPECT_GT(audio::rmsLevel(edges.view()), 0.01);
    }
}

// The tunes are written as text; a slip in that text must stop the build rather than
// play a wrong note.
TEST(AudioContent, ScoreNotationIsReadStrictly) {
    EXPECT_EQ(audio::noteNumber("C4"), 60);
    EXPECT_EQ(audio::noteNumber("A4"), 69);
    EXPECT_EQ(audio::noteNumber("F#5"), 78);
    EXPECT_EQ(audio::noteNumber("Bb2"), 46);
    EXPECT_EQ(audio::noteNumber("Cb4"), 59);
    for (const char* bad : {"H4", "C", "c4", "C#x", ""})
        EXPECT_THROW(audio::noteNumber(bad), std::runtime_error) << bad;

    const auto notes = audio::parseNotes("r:1 A4:.5 B4:.5 D5:2 | F#5:4", 8.0, 4, 0.7f);
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_DOUBLE_EQ(notes[0].beat, 9.0);
    EXPECT_EQ(notes[3].midi, 78);
    EXPECT_DOUBLE_EQ(notes[3].beat, 12.0);
    EXPECT_THROW(audio::parseNotes("A4:1 B4:1 | C5:2", 0.0, 4, 0.7f), std::runtime_error);  // bar line mid-bar
    EXPECT_THROW(audio::parseNotes("A4:0", 0.0, 4, 0.7f), std::runtime_error);
    EXPECT_THROW(audio::parseNotes("A4", 0.0, 4, 0.7f), std::runtime_error);

    const audio::Chord chord = audio::parseChord("Fmaj9/A");
    EXPECT_EQ(chord.root, 5);
    EXPECT_EQ(chord.bass, 9);
    EXPECT_EQ(audio::parseChord("C6/9").bass, 0);
    EXPECT_THROW(audio::parseChord("Dmaj13b5"), std::runtime_error);

    // Voicings stay in range and move by small steps.
    const auto events = audio::parseChart("Dmaj9 | Bm11 | Gmaj9 | A9sus4", 4, 54, 74, 64);
    ASSERT_EQ(events.size(), 4u);
    for (size_t i = 0; i < events.size(); ++i) {
        for (int midi : events[i].voicing) {
            EXPECT_GE(midi, 54);
            EXPECT_LE(midi, 74);
        }
        if (i > 0) {
            EXPECT_LE(std::abs(events[i].voicing.back() - events[i - 1].voicing.back()), 5);
        }
    }
}
