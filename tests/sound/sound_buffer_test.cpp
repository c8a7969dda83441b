// Reading sound files: names, the RIFF reader, OGG Vorbis and damaged files.
#include "SoundTestSupport.h"
#include "sound/OggFile.h"
#include "sound/SoundBuffer.h"
#include "sound/WaveFile.h"

#include <cmath>
#include <functional>

using fixtures::pcmBytes;
using fixtures::tone;
using fixtures::wavImage;
using fixtures::writeFile;

namespace {

// Returns the message of a thrown SoundError, or "" when nothing is thrown. An empty result
// therefore means success. Exceptions of other types pass through.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const SoundError& error) {
        return error.what();
    }
    return "";
}

// Little-endian 32-bit bytes, the order RIFF sizes use. For example, 28 becomes 1C 00 00 00.
std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

}  // namespace

class SoundBufferTest : public SoundTest {};

TEST_F(SoundBufferTest, FileTypeComesFromTheExtensionInAnyCase) {
    std::string pcm = pcmBytes(tone(440, 0.05, 22050, 1));
    // The extension is matched without regard to case, so .WAV reads as a WAV file.
    writeFile(dir.file("upper.WAV"), wavImage(pcmFormat(1, 22050, 16), pcm));
    YSoundBuffer upper;
    upper.open(dir.file("upper.WAV"));
    // byteSize is the length of the data chunk, and the device sample holds exactly those bytes.
    EXPECT_EQ(upper.byteSize(), pcm.size());
    ASSERT_NE(upper.sample(), nullptr);
    EXPECT_EQ(upper.sample()->size(), pcm.size());
    EXPECT_NE(logText().find("Load WAV file " + dir.file("upper.WAV")), std::string::npos);

    YSoundBuffer a, b, c;
    EXPECT_EQ(errorOf([&] { a.open("sound/noextension"); }), "Invalid filename: sound/noextension");
    EXPECT_EQ(errorOf([&] { b.open("sound\\tune.mp3"); }), "Unknown file type: sound\\tune.mp3");
    // A buffer that is already opened refuses a second open rather than replacing its data.
    EXPECT_EQ(errorOf([&] { upper.open(dir.file("upper.WAV")); }), "SoundBuffer already opened.");
    std::string missing = dir.file("missing.wav");
    EXPECT_EQ(errorOf([&] { c.open(missing); }), "Could not open WAV file " + missing);
    // A failed load is logged as well as thrown.
    EXPECT_NE(logText().find("Load WAV file error: Could not open WAV file " + missing), std::string::npos);
}

TEST(WaveReader, ReadsTheChunksAndRejectsWhatIsNotPcm) {
    const AudioFormat mono16 = pcmFormat(1, 22050, 16), stereo8 = pcmFormat(2, 11025, 8);
    std::string pcm = pcmBytes(tone(440, 0.01, 22050, 1));
    std::string full = wavImage(mono16, pcm);
    AudioFormat adpcm = mono16;
    // A WAVE format tag of 1 means PCM; any other tag, such as 2 here, is rejected.
    adpcm.formatTag = 2;
    AudioFormat badAlign = mono16;
    // Mono 16-bit needs a block alignment of 2 (one channel × 2 bytes), so 3 is inconsistent.
    badAlign.blockAlign = 3;
    std::string notWave = full;
    // Bytes 8–11 hold the RIFF form type; replacing "WAVE" makes it a RIFF file of another form.
    notWave.replace(8, 4, "AVI ");
    // The size 28 covers "WAVE" and three 8-byte pieces. The format chunk has only 8 bytes, fewer
    // than the 16 a PCM format needs.
    std::string shortFmt =
        "RIFF" + le32(4 + 8 + 8 + 8) + "WAVE" + "fmt " + le32(8) + std::string(8, '\1') + "data" + le32(0);
    // The image stops after the 12-byte RIFF header, the 8-byte chunk header and the 16-byte
    // format body, so it has no data chunk.
    std::string noData = full.substr(0, 12 + 8 + 16);

    struct Case {
        const char* what;
        std::string image;
        bool ok;
        AudioFormat format;
        size_t bytes;
    } cases[] = {
        {"mono 16-bit", full, true, mono16, pcm.size()},
        {"stereo 8-bit, odd data size padded", wavImage(stereo8, std::string(7, '\x80')), true, stereo8, 7},
        {"a chunk before the format", wavImage(mono16, pcm, true), true, mono16, pcm.size()},
        {"data cut short", full.substr(0, full.size() - 10), true, mono16, pcm.size() - 10},
        {"not PCM", wavImage(adpcm, pcm), false, {}, 0},
        {"inconsistent block size", wavImage(badAlign, pcm), false, {}, 0},
        {"RIFF of another form", notWave, false, {}, 0},
        {"format chunk too short", shortFmt, false, {}, 0},
        {"no data chunk", noData, false, {}, 0},
        {"empty", "", false, {}, 0},
        {"garbage", std::string(100, '\xFF'), false, {}, 0},
    };
    for (const Case& c : cases) {
        AudioFormat format;
        std::vector<uint8_t> samples;
        auto data = reinterpret_cast<const uint8_t*>(c.image.data());
        if (c.ok) {
            // A valid image yields its format and exactly the stated number of data bytes. For the
            // cut-short case that is the 10 bytes fewer that are actually present.
            ASSERT_NO_THROW(parseWave(data, c.image.size(), "x.wav", format, samples)) << c.what;
            EXPECT_EQ(format, c.format) << c.what;
            EXPECT_EQ(samples.size(), c.bytes) << c.what;
        } else {
            EXPECT_EQ(errorOf([&] { parseWave(data, c.image.size(), "x.wav", format, samples); }),
                      "Invalid WAV format x.wav")
                << c.what;
        }
    }
}

TEST_F(SoundBufferTest, DecodesOggVorbisToSixteenBitPcm) {
    auto pcm = tone(440, 0.5, 22050, 2);
    writeFile(dir.file("tone.ogg"), fixtures::encodeOgg(pcm, 2, 22050));
    // With no device, the decoded bytes stay in samples() instead of being handed over and freed.
    releaseSound();  // without a device the decoded samples stay to be read
    YSoundBuffer buffer;
    buffer.open(dir.file("tone.ogg"));
    // Vorbis is decoded to 16-bit PCM at the file's own rate and channel count.
    EXPECT_EQ(buffer.format(), pcmFormat(2, 22050, 16));
    // pcm has one value per channel sample, and each becomes two bytes: 0.5 s × 22050 Hz × 2
    // channels = 22050 values, or 44100 bytes.
    EXPECT_EQ(buffer.samples().size(), pcm.size() * 2);
    // The decoded tone keeps its loudness: a sine of amplitude 0.5 has an RMS of
    // 0.5 / sqrt(2) of full scale, and the encoding may move it only a little.
    double energy = 0;
    const int16_t* s = reinterpret_cast<const int16_t*>(buffer.samples().data());
    for (size_t i = 0; i < pcm.size(); ++i) energy += double(s[i]) * s[i];
    double rms = std::sqrt(energy / pcm.size());
    // The expected RMS is 0.5 × 32767 / √2 ≈ 11585, within 1500.
    EXPECT_NEAR(rms, 0.5 * 32767 / std::sqrt(2.0), 1500);
    std::string log = logText();
    // The open and close messages must appear on adjacent lines, with nothing logged in between.
    EXPECT_NE(log.find("Open OGG stream " + dir.file("tone.ogg") + "\nClose OGG stream.\n"), std::string::npos) << log;
}

TEST_F(SoundBufferTest, DamagedOggFilesRaiseTheirErrorTexts) {
    std::string good = fixtures::encodeOgg(tone(440, 0.3, 8000, 1), 1, 8000);
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"garbage", std::string(5000, 'x'), "Could not open Ogg stream. Not Vorbis data."},
        {"empty", "", "Could not open Ogg stream. Not Vorbis data."},
        {"only the first page", good.substr(0, 58), "Could not open Ogg stream. Not Vorbis data."},
    };
    for (const Case& c : cases) {
        writeFile(dir.file("bad.ogg"), c.bytes);
        YSoundBuffer buffer;
        EXPECT_EQ(errorOf([&] { buffer.open(dir.file("bad.ogg")); }), c.error) << c.what;
        EXPECT_TRUE(buffer.samples().empty());
    }
    YSoundBuffer missing;
    // A missing file gives a different text from a damaged one.
    EXPECT_EQ(errorOf([&] { missing.open(dir.file("none.ogg")); }), "Could not open Ogg file.");

    // Cut anywhere or damaged anywhere, a file either decodes what is there or
    // raises one of the texts; it never crashes.
    for (size_t cut = 0; cut < good.size(); cut += 97) {
        writeFile(dir.file("cut.ogg"), good.substr(0, cut));
        YSoundBuffer buffer;
        std::string error = errorOf([&] { buffer.open(dir.file("cut.ogg")); });
        if (error.empty()) {
            EXPECT_LE(buffer.samples().size(), 0.3 * 8000 * 2 + 4096) << cut;
        }
    }
    for (size_t at = 0; at < good.size(); at += 61) {
        std::string damaged = good;
        // XOR with 0xA5 changes four bits of every 61st byte. The result is ignored; only the
        // absence of a crash is tested.
        damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
        writeFile(dir.file("damaged.ogg"), damaged);
        YSoundBuffer buffer;
        errorOf([&] { buffer.open(dir.file("damaged.ogg")); });
    }
}

TEST(OggErrorText, NamesEachVorbisfileCode) {
    EXPECT_EQ(oggErrorText(-128), "Read from media.");
    EXPECT_EQ(oggErrorText(-129), "Internal logic fault (bug or heap/stack corruption.");
    EXPECT_EQ(oggErrorText(-132), "Not Vorbis data.");
    EXPECT_EQ(oggErrorText(-133), "Invalid Vorbis header.");
    EXPECT_EQ(oggErrorText(-134), "Vorbis version mismatch.");
    // Codes outside the named vorbisfile errors, such as -1 and -3, get the generic text.
    EXPECT_EQ(oggErrorText(-1), "Unknown Ogg error.");
    EXPECT_EQ(oggErrorText(-3), "Unknown Ogg error.");
}
