/*
 * Encodes float channels into a complete OGG Vorbis byte stream in memory, and writes bytes to
 * disk through a temporary file. encodeOgg checks the channel lengths and builds an Encoder that
 * owns the libvorbis analysis state and the libogg stream. It calls writeHeaders once, alternates
 * submit and drain over 4096-frame chunks, then submits an empty range to end the stream, drains
 * again and flushes the last page with finish. Each page is appended to one output vector as it
 * appears, so the bytes come out in stream order.
 */
#include "OggWriter.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include <vorbis/vorbisenc.h>

namespace audio {

namespace {

void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Owns the libvorbis and libogg encoder states for one file.
class Encoder {
public:
    Encoder(int channels, int sampleRate, const OggSettings& settings) {
        vorbis_info_init(&info_);
        // On refusal only info_ has been set up, so it is cleared here, because a constructor that
        // throws never runs the destructor.
        if (vorbis_encode_init_vbr(&info_, channels, sampleRate, settings.quality) != 0) {
            vorbis_info_clear(&info_);
            throw std::runtime_error("vorbis encoder refused the settings");
        }
        vorbis_comment_init(&comment_);
        if (!settings.title.empty()) vorbis_comment_add_tag(&comment_, "TITLE", settings.title.c_str());
        vorbis_comment_add_tag(&comment_, "ARTIST", "Tessara");
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&stream_, static_cast<int>(settings.serial));
    }
    ~Encoder() {
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    void writeHeaders(std::vector<uint8_t>& out) {
        ogg_packet identification, comments, codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
        ogg_stream_packetin(&stream_, &identification);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &codebooks);
        // The audio starts on a fresh page, as the Vorbis mapping asks.
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0) appendPage(out, page);
    }

    // Hands frames [begin, end) to the encoder; an empty range marks the end of the stream.
    void submit(const std::vector<const std::vector<float>*>& channels, size_t begin, size_t end) {
        const size_t count = end - begin;
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(count));
            for (size_t c = 0; c < channels.size(); ++c) {
                const float* source = channels[c]->data() + begin;
                for (size_t i = 0; i < count; ++i) buffer[c][i] = source[i];
            }
        }
        vorbis_analysis_wrote(&dsp_, static_cast<int>(count));
    }

    void drain(std::vector<uint8_t>& out) {
        // blockout returns 1 while a full block is ready. Analysis passes nullptr because the
        // packets come from the bitrate manager through flushpacket. pageout emits only full
        // pages, so partial data waits for later calls or for finish.
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) {
                ogg_stream_packetin(&stream_, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream_, &page) != 0) appendPage(out, page);
            }
        }
    }

    void finish(std::vector<uint8_t>& out) {
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0) appendPage(out, page);
    }

private:
    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
};

}  // namespace

std::vector<uint8_t> encodeOgg(const std::vector<const std::vector<float>*>& channels, int sampleRate,
                               const OggSettings& settings) {
    if (channels.empty()) throw std::runtime_error("no channels to encode");
    const size_t frames = channels[0]->size();
    for (const auto* channel : channels)
        if (channel->size() != frames) throw std::runtime_error("channels differ in length");

    Encoder encoder(static_cast<int>(channels.size()), sampleRate, settings);
    std::vector<uint8_t> out;
    out.reserve(frames * channels.size() / 6 + 8192);
    encoder.writeHeaders(out);
    constexpr size_t kChunk = 4096;
    // For 10000 frames the chunks are [0, 4096), [4096, 8192) and [8192, 10000), and finished
    // pages are moved out after each one.
    for (size_t begin = 0; begin < frames; begin += kChunk) {
        encoder.submit(channels, begin, std::min(frames, begin + kChunk));
        encoder.drain(out);
    }
    // The range (frames, frames) is empty, which ends the stream; the drain after it collects the
    // final packets.
    encoder.submit(channels, frames, frames);
    encoder.drain(out);
    encoder.finish(out);
    return out;
}

void writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + temporary);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs even when fwrite fell short, so the handle is released before any throw, and a
    // failed close counts as a failed write.
    const bool closed = std::fclose(file) == 0;
    // The error_code overloads of remove and rename report through error instead of throwing, so
    // cleanup cannot replace the message thrown below.
    std::error_code error;
    if (!written || !closed) {
        std::filesystem::remove(temporary, error);
        throw std::runtime_error("cannot write " + temporary);
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw std::runtime_error("cannot rename " + temporary + " to " + path);
    }
}

}  // namespace audio
