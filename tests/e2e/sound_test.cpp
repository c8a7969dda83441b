// Sound through the real OpenAL Soft: its wave-file output records what the game
// would have played, and the test listens to the recording: silence, an effect to
// the right, the listener turned and an effect on each of its sides, a music track
// fading in, a cross-fade to a second track, silence.
#include "shell/Log.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundBuffer.h"
#include "support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

constexpr double kEffectHz = 2500, kTrackAHz = 440, kTrackBHz = 1000;

// The recording: interleaved 16-bit stereo.
struct Recording {
    uint32_t rate = 0;
    std::vector<int16_t> samples;

    double seconds() const { return rate ? samples.size() / 2.0 / rate : 0; }

    // Amplitude of one frequency in [from, to) seconds (Goertzel on the mid channel), 0..1.
    double tone(double hz, double from, double to) const {
        size_t a = static_cast<size_t>(from * rate), b = std::min(static_cast<size_t>(to * rate), samples.size() / 2);
        if (b <= a) return 0;
        double k = 2 * std::cos(2 * M_PI * hz / rate), s1 = 0, s2 = 0;
        for (size_t i = a; i < b; ++i) {
            double x = (samples[2 * i] + samples[2 * i + 1]) / 65536.0;
            double s = x + k * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        double power = s1 * s1 + s2 * s2 - k * s1 * s2;
        return 2 * std::sqrt(std::max(power, 0.0)) / (b - a);
    }

    // Root mean square of one channel (0 left, 1 right, 2 both) in [from, to), 0..1.
    double rms(int channel, double from, double to) const {
        size_t a = static_cast<size_t>(from * rate), b = std::min(static_cast<size_t>(to * rate), samples.size() / 2);
        if (b <= a) return 0;
        double sum = 0;
        for (size_t i = a; i < b; ++i)
            for (int c = 0; c < 2; ++c)
                if (channel == 2 || channel == c) sum += double(samples[2 * i + c]) * samples[2 * i + c];
        return std::sqrt(sum / ((b - a) * (channel == 2 ? 2 : 1))) / 32768.0;
    }
};

uint32_t le32(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 | static_cast<uint8_t>(s[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

Recording readRecording(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Recording rec;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        std::string id = bytes.substr(at, 4);
        uint32_t size = le32(bytes, at + 4);
        if (id == "fmt ") {
            EXPECT_EQ(le32(bytes, at + 8) >> 16, 2u);    // channels
            EXPECT_EQ(le32(bytes, at + 20) >> 16, 16u);  // bits
            rec.rate = le32(bytes, at + 12);
        } else if (id == "data") {
            size = static_cast<uint32_t>(std::min<size_t>(size, bytes.size() - at - 8));
            rec.samples.resize(size / 2);
            std::memcpy(rec.samples.data(), bytes.data() + at + 8, rec.samples.size() * 2);
            break;
        }
        at += 8 + size + (size & 1);
    }
    return rec;
}

// OpenAL Soft reads its configuration once a process: every test here plays
// through the same wave-file output, in a folder kept until the process ends.
const std::string& waveOutput() {
    static fixtures::TempDir dir;
    static const std::string output = [] {
        std::string file = dir.file("out.wav");
        fixtures::writeFile(dir.file("alsoft.conf"),
                            "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\n"
                            "sample-type = int16\nhrtf = false\n[wave]\nfile = " +
                                file + "\n");
        setenv("ALSOFT_CONF", dir.file("alsoft.conf").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        return file;
    }();
    return output;
}

}  // namespace

TEST(SoundE2E, EffectsAndMusicComeOutOfOpenALSoft) {
    fixtures::TempDir dir;
    const std::string output = waveOutput();
    gLog().open(dir.file("log.txt"));

    fixtures::writeFile(
        dir.file("effect.wav"),
        fixtures::wavImage(pcmFormat(1, 22050, 16), fixtures::pcmBytes(fixtures::tone(kEffectHz, 0.3, 22050, 1))));
    std::filesystem::create_directories(dir.file("music"));
    fixtures::writeFile(dir.file("music/a.ogg"),
                        fixtures::encodeOgg(fixtures::tone(kTrackAHz, 2.0, 44100, 2), 2, 44100));
    fixtures::writeFile(dir.file("music/b.ogg"),
                        fixtures::encodeOgg(fixtures::tone(kTrackBHz, 2.0, 44100, 2), 2, 44100));

    using Clock = std::chrono::steady_clock;
    auto sleep = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
    const Clock::time_point start = Clock::now();
    auto since = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };

    ASSERT_TRUE(startSound(createOpenALAudioDevice()));
    setListenerFactors(0.05f);
    updateSound();
    sleep(0.4);

    // An effect to the right of the listener.
    YSoundSet set;
    ASSERT_TRUE(set.addVariant(dir.file("effect.wav")));
    YSoundSource* source = set.getSource();
    source->setPosition({5, 0, 0});
    source->play();
    updateSound();
    double effectAt = since();
    sleep(0.7);

    // The listener turned to face +x: its right is now -z, its left +z. A z flip
    // missing on either side of the boundary (positions or orientation) mirrors these.
    setListenerOrientation({1, 0, 0}, {0, 1, 0});
    double turnedAt[2];
    const Vec3 sides[2] = {{0, 0, -5}, {0, 0, 5}};
    for (int side = 0; side < 2; ++side) {
        YSoundSource* turned = set.getSource();
        turned->setPosition(sides[side]);
        turned->play();
        updateSound();
        turnedAt[side] = since();
        sleep(0.6);
    }

    // The music: track a fades in over a second, then b cross-fades in.
    double musicAt, crossAt, fadeOutAt;
    {
        YMusicPlayer player;
        player.setTimes(100.0f, 0.0f, 1.0f);
        player.scanFolder(dir.file("music"));
        musicAt = since();
        sleep(2.3);
        player.requestTrack(1);
        crossAt = since();
        sleep(2.0);
        player.fadeOutAll();
        fadeOutAt = since();
        sleep(1.6);
        EXPECT_FALSE(player.stream(0).isPlaying());
        EXPECT_FALSE(player.stream(1).isPlaying());
        EXPECT_EQ(player.stream(0).stats().refills + player.stream(1).stats().refills > 2, true);
    }
    double endAt = since();
    releaseSound();
    gLog().close();

    Recording rec = readRecording(output);
    ASSERT_EQ(rec.rate, 44100u);
    ASSERT_GT(rec.seconds(), endAt - 0.3) << "the wave output runs in real time";

    const double quiet = 0.002;  // about -54 dB
    // Nothing before the effect.
    EXPECT_LT(rec.rms(2, 0.05, effectAt - 0.05), quiet);
    // The effect, louder on the right.
    EXPECT_GT(rec.tone(kEffectHz, effectAt + 0.1, effectAt + 0.25), 0.05);
    EXPECT_GT(rec.rms(1, effectAt + 0.1, effectAt + 0.25), 2 * rec.rms(0, effectAt + 0.1, effectAt + 0.25));
    // Turned: the source on the listener's right is louder on the right, the one on
    // its left louder on the left.
    EXPECT_GT(rec.tone(kEffectHz, turnedAt[0] + 0.1, turnedAt[0] + 0.25), 0.05);
    EXPECT_GT(rec.rms(1, turnedAt[0] + 0.1, turnedAt[0] + 0.25), 2 * rec.rms(0, turnedAt[0] + 0.1, turnedAt[0] + 0.25));
    EXPECT_GT(rec.rms(0, turnedAt[1] + 0.1, turnedAt[1] + 0.25), 2 * rec.rms(1, turnedAt[1] + 0.1, turnedAt[1] + 0.25));
    // Silence between the effects and the music.
    EXPECT_LT(rec.rms(2, turnedAt[1] + 0.45, musicAt + 0.05), quiet);

    // Track a fades in and sounds alone.
    double aEarly = rec.tone(kTrackAHz, musicAt + 0.3, musicAt + 0.5);
    double aFull = rec.tone(kTrackAHz, crossAt - 0.8, crossAt - 0.1);
    EXPECT_GT(aFull, 0.2);
    EXPECT_LT(aEarly, aFull * 0.8);
    EXPECT_LT(rec.tone(kTrackBHz, crossAt - 0.8, crossAt - 0.1), aFull * 0.05);

    // The cross-fade crosses: a falls while b rises (each by decibels, so they
    // meet near -25 dB), and where they meet both are heard.
    std::vector<double> a, b;
    for (double t = crossAt; t < crossAt + 1.6; t += 0.1) {
        a.push_back(rec.tone(kTrackAHz, t, t + 0.1) / aFull);
        b.push_back(rec.tone(kTrackBHz, t, t + 0.1) / aFull);
    }
    EXPECT_GT(a.front(), 0.5);
    EXPECT_LT(b.front(), 0.05);
    EXPECT_GT(b.back(), 0.8);
    EXPECT_LT(a.back(), 0.05);
    size_t cross = 0;
    while (cross < a.size() && a[cross] > b[cross]) ++cross;
    ASSERT_LT(cross, a.size());
    ASSERT_GT(cross, 0u);
    EXPECT_GT(std::min(a[cross - 1], b[cross]), 0.02) << "a cut, not a cross-fade";
    for (size_t i = 1; i < a.size(); ++i) {
        EXPECT_LE(a[i], a[i - 1] * 1.2 + 0.01) << i;
        EXPECT_GE(b[i], b[i - 1] * 0.8 - 0.01) << i;
    }
    EXPECT_GT(rec.tone(kTrackBHz, fadeOutAt - 0.4, fadeOutAt - 0.05), 0.2);

    // Everything fades out to silence.
    EXPECT_LT(rec.rms(2, fadeOutAt + 1.3, endAt - 0.05), quiet);
}

// A muted device (the game's window minimised or hidden) stops taking a
// playing stream's bytes and goes on where it was when let through again.
TEST(SoundE2E, AMutedDeviceHoldsItsStreams) {
    waveOutput();
    auto sleep = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
    std::unique_ptr<AudioDevice> device = createOpenALAudioDevice();
    ASSERT_EQ(device->open(), AudioOpenResult::Ok);
    const AudioFormat format = pcmFormat(2, 44100, 16);
    std::unique_ptr<AudioStream> stream = device->createStream(format, format.avgBytesPerSec);
    ASSERT_NE(stream, nullptr);
    stream->play(true);
    uint32_t before = 0, muted = 0, later = 0, resumed = 0;
    sleep(0.3);
    ASSERT_TRUE(stream->getCurrentPosition(before));
    device->setMuted(true);
    sleep(0.2);
    ASSERT_TRUE(stream->getCurrentPosition(muted));
    sleep(0.5);
    ASSERT_TRUE(stream->getCurrentPosition(later));
    device->setMuted(false);
    sleep(0.3);
    ASSERT_TRUE(stream->getCurrentPosition(resumed));
    stream.reset();
    device.reset();
    EXPECT_NE(before, 0u) << "the stream never played";
    EXPECT_EQ(later, muted) << "the stream went on while muted";
    EXPECT_NE(resumed, later) << "the stream stayed held after being let through";
}
