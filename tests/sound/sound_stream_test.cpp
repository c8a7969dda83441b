// Streams on the null device: the refill arithmetic around the ring, the end of
// the data with and without file looping, errors, and the worker thread.
#include "SoundTestSupport.h"
#include "sound/SoundStream.h"

#include <chrono>
#include <thread>

namespace {

constexpr uint32_t kRate = 8000;       // mono 16-bit: 16000 bytes a second
constexpr uint32_t kRing = 1600;       // a tenth of a second
constexpr double kByte = 1.0 / 16000;  // seconds per byte

// 16-bit mono frames numbered 1, 2, 3 ... (never 0, so silence stands out).
class CountingDecoder : public PcmDecoder {
public:
    explicit CountingDecoder(uint32_t frames, uint32_t failAt = UINT32_MAX) : frames_(frames), failAt_(failAt) {}
    const AudioFormat& format() const override { return format_; }
    uint64_t totalBytes() const override { return frames_ * 2ull; }
    size_t read(uint8_t* dest, size_t size) override {
        if (position_ >= failAt_) {
            failAt_ = UINT32_MAX;
            throw SoundError("Unknown Ogg error.");
        }
        // Short reads, as a real decoder gives them.
        uint32_t n = std::min<uint32_t>({static_cast<uint32_t>(size / 2), frames_ - position_, 100});
        for (uint32_t i = 0; i < n; ++i) {
            uint16_t v = static_cast<uint16_t>(position_ + i + 1);
            dest[2 * i] = static_cast<uint8_t>(v & 0xFF);
            dest[2 * i + 1] = static_cast<uint8_t>(v >> 8);
        }
        position_ += n;
        return n * 2;
    }
    bool rewind() override {
        position_ = 0;
        ++*rewinds;
        return true;
    }
    std::shared_ptr<int> rewinds = std::make_shared<int>(0);

private:
    AudioFormat format_ = pcmFormat(1, kRate, 16);
    uint32_t frames_;
    uint32_t position_ = 0;
    uint32_t failAt_;
};

// The frame numbers in played bytes.
std::vector<uint16_t> frames(const std::vector<uint8_t>& bytes) {
    std::vector<uint16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return out;
}

NullAudioStream* nullStream(YSoundStream& stream) { return dynamic_cast<NullAudioStream*>(stream.audioStream()); }

}  // namespace

class SoundStreamTest : public SoundTest {
protected:
    // Plays for the given time in small steps, refilling at each notification as the worker would.
    void playFor(YSoundStream& stream, double seconds, double step = 0.01) {
        for (double t = 0; t < seconds - 1e-9; t += step) {
            device->advance(step);
            if (stream.takeNotification()) stream.refill();
        }
    }
};

TEST_F(SoundStreamTest, RefillsWhatThePlayCursorHasFreedAroundTheRing) {
    YSoundStream stream(kRing, YSoundStream::Worker::Manual);
    stream.open(std::make_unique<CountingDecoder>(100000));
    NullAudioStream* ring = nullStream(stream);
    ASSERT_NE(ring, nullptr);
    ring->setRecording(true);
    // The first fill takes the whole ring.
    EXPECT_EQ(stream.writePos(), 0u);
    EXPECT_EQ(frames(ring->ring()).front(), 1);
    EXPECT_EQ(frames(ring->ring()).back(), 800);
    stream.play();

    // Past the middle: the played part is refilled, up to the cursor.
    device->advance(960 * kByte);
    ASSERT_TRUE(stream.takeNotification());
    stream.refill();
    EXPECT_EQ(stream.writePos(), 960u);
    EXPECT_EQ(frames(ring->ring())[0], 801);
    EXPECT_EQ(frames(ring->ring())[479], 1280);
    EXPECT_EQ(frames(ring->ring())[480], 481);  // not yet played: untouched

    // Past the end: the refill wraps, in two pieces.
    device->advance(960 * kByte);
    ASSERT_TRUE(stream.takeNotification());
    stream.refill();
    EXPECT_EQ(stream.writePos(), 320u);
    EXPECT_EQ(frames(ring->ring())[480], 1281);
    EXPECT_EQ(frames(ring->ring())[799], 1600);
    EXPECT_EQ(frames(ring->ring())[0], 1601);
    EXPECT_EQ(frames(ring->ring())[159], 1760);

    // Whatever the step, the sound comes out whole and in order.
    playFor(stream, 1.0, 0.013);
    std::vector<uint16_t> played = frames(ring->played());
    ASSERT_GT(played.size(), 8000u);
    for (size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], static_cast<uint16_t>(i + 1)) << i;
    EXPECT_GT(stream.stats().refills, 20u);
}

TEST_F(SoundStreamTest, AFileShorterThanTheRingLoopsSeamlessly) {
    YSoundStream stream(kRing, YSoundStream::Worker::Manual);
    auto decoder = std::make_unique<CountingDecoder>(300);
    auto rewinds = decoder->rewinds;
    stream.open(std::move(decoder));
    nullStream(stream)->setRecording(true);
    stream.play();
    playFor(stream, 0.5);
    std::vector<uint16_t> played = frames(nullStream(stream)->played());
    ASSERT_EQ(played.size(), 4000u);
    for (size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], i % 300 + 1) << i;
    EXPECT_GE(*rewinds, 13);
    EXPECT_TRUE(stream.isPlaying());
    EXPECT_EQ(stream.endPos(), -1);
}

TEST_F(SoundStreamTest, WithoutFileLoopingTheEndIsHeardWholeThenTheStreamStops) {
    for (uint32_t length : {300u, 1000u, 2400u}) {  // shorter than the ring, between one and two, longer
        YSoundStream stream(kRing, YSoundStream::Worker::Manual);
        stream.open(std::make_unique<CountingDecoder>(length), false);
        NullAudioStream* ring = nullStream(stream);
        ring->setRecording(true);
        stream.play();
        double stoppedAt = -1;
        for (double t = 0; t < 1.0 && stoppedAt < 0; t += 0.01) {
            device->advance(0.01);
            if (stream.takeNotification()) stream.refill();
            if (!stream.isPlaying()) stoppedAt = t;
        }
        ASSERT_GE(stoppedAt, 0) << length;
        EXPECT_GE(stream.endPos(), 0) << length;
        EXPECT_FALSE(ring->isPlaying());
        // All of the data, then only silence, and no more than two rings of it.
        std::vector<uint16_t> played = frames(ring->played());
        ASSERT_GE(played.size(), length) << length;
        for (uint32_t i = 0; i < length; ++i) ASSERT_EQ(played[i], i + 1) << length;
        for (size_t i = length; i < played.size(); ++i) ASSERT_EQ(played[i], 0) << length;
        EXPECT_LE(played.size(), length + 2 * kRing / 2) << length;
    }
}

TEST_F(SoundStreamTest, ARefillErrorIsLoggedAndChangesNothing) {
    YSoundStream stream(kRing, YSoundStream::Worker::Manual);
    stream.open(std::make_unique<CountingDecoder>(100000, 1000));
    stream.play();
    device->advance(960 * kByte);
    ASSERT_TRUE(stream.takeNotification());
    stream.refill();  // the decoder fails at frame 1000
    EXPECT_EQ(stream.writePos(), 0u);
    EXPECT_NE(logText().find("SoundStream error: Unknown Ogg error.\n"), std::string::npos);
    stream.refill();  // and goes on from there
    EXPECT_EQ(stream.writePos(), 960u);
    EXPECT_TRUE(stream.isPlaying());
}

TEST_F(SoundStreamTest, KeepsItsFileAndPlaceAcrossADeviceReleaseAndVolumesFollowTheMusicVolume) {
    YSoundStream stream(kRing, YSoundStream::Worker::Manual);
    stream.open(std::make_unique<CountingDecoder>(100000));
    stream.setVolume(0.5f);
    stream.applyVolume();
    EXPECT_EQ(nullStream(stream)->volume(), -2500);
    setMusicVolume(0.5f);
    EXPECT_EQ(nullStream(stream)->volume(), soundVolume(0.5f, 0.5f));
    stream.play();

    releaseSound();
    EXPECT_EQ(stream.audioStream(), nullptr);
    EXPECT_TRUE(stream.isPlaying());
    auto second = std::make_shared<NullAudioDevice>();
    initSound(second);
    ASSERT_NE(nullStream(stream), nullptr);
    EXPECT_TRUE(nullStream(stream)->isPlaying());  // plays on with a fresh ring
    EXPECT_EQ(nullStream(stream)->volume(), soundVolume(0.5f, 0.5f));
}

TEST_F(SoundStreamTest, ANewFileInTheRingStartsFromItsStart) {
    YSoundStream stream(kRing, YSoundStream::Worker::Manual);
    stream.open(std::make_unique<CountingDecoder>(100000));
    AudioStream* first = stream.audioStream();
    stream.play();
    playFor(stream, 0.23);
    stream.open(std::make_unique<CountingDecoder>(5000));
    EXPECT_EQ(stream.audioStream(), first);  // same layout: same ring
    EXPECT_FALSE(stream.isPlaying());
    NullAudioStream* ring = nullStream(stream);
    EXPECT_EQ(ring->cursor(), 0u);
    std::vector<uint16_t> contents = frames(ring->ring());
    for (size_t i = 0; i < contents.size(); ++i) ASSERT_EQ(contents[i], i + 1);
}

TEST_F(SoundStreamTest, TheWorkerRefillsAtEachNotification) {
    YSoundStream stream(kRing, YSoundStream::Worker::Thread);
    stream.open(std::make_unique<CountingDecoder>(1000000));
    nullStream(stream)->setRecording(true);
    stream.play();
    for (int half = 1; half <= 20; ++half) {
        uint64_t before = stream.stats().refills;
        device->advance(820 * kByte);
        // The notification wakes the worker; wait for its refill before playing on.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (stream.stats().refills == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_GT(stream.stats().refills, before) << half;
    }
    std::vector<uint16_t> played = frames(nullStream(stream)->played());
    ASSERT_EQ(played.size(), 20u * 410);
    for (size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], i + 1) << i;
}
