/*
 * Opens an OGG Vorbis file through vorbisfile, reads its whole PCM stream as interleaved 16-bit
 * values and splits them into one float buffer per channel. A missing header, zero channels, an
 * empty stream or a read error yields no result.
 */
#include "OggReader.h"

#include <vorbis/vorbisfile.h>

namespace audio {

std::optional<DecodedSound> decodeOgg(const std::string& path) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return std::nullopt;
    DecodedSound sound;
    const vorbis_info* info = ov_info(&file, -1);
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    if (!info || info->channels < 1 || total <= 0) {
        ov_clear(&file);
        return std::nullopt;
    }
    const int channels = info->channels;
    sound.sampleRate = static_cast<int>(info->rate);
    sound.channels.assign(channels, Buffer());
    // ov_pcm_total with -1 counts frames per channel over all sections, so each buffer gets room
    // for that many samples.
    for (Buffer& channel : sound.channels) channel.reserve(static_cast<size_t>(total));

    // 16-bit little-endian signed, interleaved, as the game's streams read it.
    std::vector<char> bytes(65536);
    int section = 0;
    bool failed = false;
    for (;;) {
        const long got = ov_read(&file, bytes.data(), static_cast<int>(bytes.size()), 0, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            failed = true;
            break;
        }
        const size_t values = static_cast<size_t>(got) / 2;
        for (size_t i = 0; i < values; ++i) {
            const auto low = static_cast<unsigned char>(bytes[2 * i]);
            const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
            const auto value = static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
            // Values alternate by channel, so in stereo values 0, 1, 2, 3 go left, right, left,
            // right; dividing by 32768 maps -32768 to exactly -1.0.
            sound.channels[i % channels].push_back(static_cast<float>(value) / 32768.0f);
        }
    }
    ov_clear(&file);
    if (failed) return std::nullopt;
    return sound;
}

}  // namespace audio
