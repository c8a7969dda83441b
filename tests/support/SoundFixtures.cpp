/*
 * Builds small sound fixtures in memory for tests. `tone` makes interleaved 16-bit sine samples.
 * `pcmBytes` turns those samples into little-endian bytes. `wavImage` wraps the bytes in RIFF
 * chunks, and `encodeOgg` runs the samples through libvorbis into Ogg pages. `writeFile` puts
 * either result on disk, so the usual path is tone → pcmBytes → wavImage, or tone → encodeOgg,
 * then writeFile.
 */
#include "support/SoundFixtures.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fixtures {

std::vector<int16_t> tone(double frequency, double seconds, uint32_t rate, int channels, double amplitude) {
    // The frame count is truncated, so 0.1 s at 44100 Hz gives 4410 frames and a fraction of a
    // frame is dropped.
    size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        // The default amplitude 0.5 peaks near 16384, and the one rounded value is copied to every
        // channel of the frame.
        double v = amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / rate);
        for (int c = 0; c < channels; ++c) samples[i * channels + c] = static_cast<int16_t>(std::lround(v));
    }
    return samples;
}

std::string pcmBytes(const std::vector<int16_t>& samples) {
    std::string bytes(samples.size() * 2, '\0');
    for (size_t i = 0; i < samples.size(); ++i) {
        // The cast keeps the two's-complement bits, so -1 becomes 0xFFFF and is written as the
        // bytes FF FF.
        uint16_t v = static_cast<uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<char>(v & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(v >> 8);
    }
    return bytes;
}

namespace {

// Writes the low byte first; only the low 16 bits of v are kept.
void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
// Little-endian as two halves: 44100 (0x0000AC44) is written as 44 AC 00 00.
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// The size field counts only the payload, not the pad byte; an odd payload gets one zero byte so
// the next chunk starts on an even offset.
void chunk(std::string& out, const char* id, const std::string& payload) {
    out.append(id, 4);
    put32(out, static_cast<uint32_t>(payload.size()));
    out += payload;
    if (payload.size() & 1) out += '\0';
}

}  // namespace

std::string wavImage(const AudioFormat& format, const std::string& data, bool junkFirst) {
    std::string fmt;
    put16(fmt, format.formatTag);
    put16(fmt, format.channels);
    put32(fmt, format.samplesPerSec);
    put32(fmt, format.avgBytesPerSec);
    put16(fmt, format.blockAlign);
    put16(fmt, format.bitsPerSample);
    std::string body = "WAVE";
    // The five-byte JUNK payload is odd, so its pad byte is written too, and a reader must skip
    // both to reach "fmt ".
    if (junkFirst) chunk(body, "JUNK", std::string(5, 'j'));
    chunk(body, "fmt ", fmt);
    chunk(body, "data", data);
    std::string image;
    // The RIFF size covers "WAVE" and every chunk inside body, pads included.
    chunk(image, "RIFF", body);
    return image;
}

std::string encodeOgg(const std::vector<int16_t>& samples, int channels, uint32_t rate, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), quality) != 0)
        throw std::runtime_error("vorbis_encode_init_vbr failed");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 12345);

    std::string out;
    ogg_page page;
    ogg_packet packet;
    // With force, ogg_stream_flush emits even a part-filled page; otherwise ogg_stream_pageout
    // emits only pages that are complete.
    auto flushPages = [&](bool force) {
        while (force ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            out.append(reinterpret_cast<const char*>(page.header), page.header_len);
            out.append(reinterpret_cast<const char*>(page.body), page.body_len);
        }
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // The three header packets are flushed before any audio, so the audio packets start on a page
    // of their own.
    flushPages(true);

    size_t frames = samples.size() / channels;
    const size_t step = 1024;
    // Feeds 1024 frames a pass; a last pass with n == 0 calls vorbis_analysis_wrote(0) to mark the
    // end, drains the blocks, then breaks. For example, 2500 frames give passes of 1024, 1024, 452
    // and 0.
    for (size_t at = 0;; at += step) {
        size_t n = at < frames ? std::min(step, frames - at) : 0;
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(at + i) * channels + c] / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        }
        // Each finished block is analysed and passed through the bitrate manager, and every packet
        // it yields is paged out before the next block.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                flushPages(false);
            }
        }
        if (n == 0) break;
    }
    // Writes whatever partial page remains after the end-of-stream packets.
    flushPages(true);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

void writeFile(const std::string& path, const std::string& contents) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    std::fwrite(contents.data(), 1, contents.size(), file);
    std::fclose(file);
}

}  // namespace fixtures
