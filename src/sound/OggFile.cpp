/*
 * Decodes Ogg Vorbis through vorbisfile with its own read, seek and tell callbacks, over either a
 * stdio file or a caller's memory block, whose pointer is kept and not copied. OggFileState holds
 * the decoder and the source position and frees both. open or openMemory fills it and opens the
 * stream, then start checks the layout and works out the total size. read hands out signed 16-bit
 * little-endian PCM in whole blocks, and decodeAll pulls a whole decoder into a vector.
 */
#include "sound/OggFile.h"

#include "platform/Files.h"
#include "shell/Log.h"
#include "sound/Sound.h"

#include <climits>
#include <cstdio>
#include <cstring>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

// Where the compressed bytes come from: a file or a memory image.
struct OggFileState {
    OggVorbis_File vf{};
    // Set only after ov_open_callbacks succeeds, so the destructor clears only a decoder that was
    // opened.
    bool open = false;
    std::FILE* file = nullptr;
    const uint8_t* memory = nullptr;
    size_t memorySize = 0;
    size_t memoryPos = 0;
    int bitstream = 0;

    ~OggFileState() {
        if (open) ov_clear(&vf);
        // vorbisfile is given no close callback, so the file is closed here, after ov_clear.
        if (file) std::fclose(file);
    }
};

namespace {

size_t fileRead(void* dest, size_t size, size_t count, void* source) {
    return std::fread(dest, size, count, static_cast<OggFileState*>(source)->file);
}
int fileSeek(void* source, ogg_int64_t offset, int whence) {
    // fseeko takes an off_t offset rather than a long.
    return fseeko(static_cast<OggFileState*>(source)->file, static_cast<off_t>(offset), whence);
}
long fileTell(void* source) { return static_cast<long>(ftello(static_cast<OggFileState*>(source)->file)); }

size_t memoryRead(void* dest, size_t size, size_t count, void* source) {
    auto* s = static_cast<OggFileState*>(source);
    if (size == 0) return 0;
    // Copies whole items only: with size 4 and 10 bytes left, 2 items (8 bytes) are copied.
    size_t items = std::min(count, (s->memorySize - s->memoryPos) / size);
    std::memcpy(dest, s->memory + s->memoryPos, items * size);
    s->memoryPos += items * size;
    return items;
}
int memorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<OggFileState*>(source);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->memoryPos)
                                            : static_cast<ogg_int64_t>(s->memorySize);
    // Positions before 0 or past the end are refused with -1: at position 100, SEEK_CUR with -150
    // fails.
    if (offset < -base || offset > static_cast<ogg_int64_t>(s->memorySize) - base) return -1;
    s->memoryPos = static_cast<size_t>(base + offset);
    return 0;
}
long memoryTell(void* source) { return static_cast<long>(static_cast<OggFileState*>(source)->memoryPos); }

}  // namespace

std::string oggErrorText(int code) {
    switch (code) {
        case OV_EREAD:
            return "Read from media.";
        case OV_EFAULT:
            return "Internal logic fault (bug or heap/stack corruption.";
        case OV_ENOTVORBIS:
            return "Not Vorbis data.";
        case OV_EBADHEADER:
            return "Invalid Vorbis header.";
        case OV_EVERSION:
            return "Vorbis version mismatch.";
        default:
            // Any other code, -1 included, gets this text.
            return "Unknown Ogg error.";
    }
}

std::unique_ptr<OggFile> OggFile::open(const std::string& fileName) {
    gLog().printf("Open OGG stream %s", fileName.c_str());
    std::unique_ptr<OggFile> ogg(new OggFile);
    ogg->state_ = std::make_unique<OggFileState>();
    ogg->state_->file = std::fopen(nativePath(fileName).c_str(), "rb");
    // On a throw the partly built object is destroyed: its state closes the file, and open is
    // still false, so no close is logged.
    if (!ogg->state_->file) throw SoundError("Could not open Ogg file.");
    // There is no close callback, because the state owns the file.
    ov_callbacks callbacks = {fileRead, fileSeek, nullptr, fileTell};
    int result = ov_open_callbacks(ogg->state_.get(), &ogg->state_->vf, nullptr, 0, callbacks);
    if (result < 0) throw SoundError("Could not open Ogg stream. " + oggErrorText(result));
    ogg->state_->open = true;
    ogg->start(fileName);
    return ogg;
}

std::unique_ptr<OggFile> OggFile::openMemory(const uint8_t* data, size_t size, const std::string& name) {
    gLog().printf("Open OGG stream %s", name.c_str());
    std::unique_ptr<OggFile> ogg(new OggFile);
    ogg->state_ = std::make_unique<OggFileState>();
    ogg->state_->memory = data;
    ogg->state_->memorySize = size;
    ov_callbacks callbacks = {memoryRead, memorySeek, nullptr, memoryTell};
    int result = ov_open_callbacks(ogg->state_.get(), &ogg->state_->vf, nullptr, 0, callbacks);
    if (result < 0) throw SoundError("Could not open Ogg stream. " + oggErrorText(result));
    ogg->state_->open = true;
    ogg->start(name);
    return ogg;
}

void OggFile::start(const std::string&) {
    vorbis_info* info = ov_info(&state_->vf, -1);
    // -1 asks for the current link. Channel counts up to 255 fit the 16-bit field, and rates up to
    // INT_MAX fit the 32-bit one.
    if (!info || info->channels < 1 || info->channels > 255 || info->rate < 1 || info->rate > INT_MAX)
        throw SoundError(oggErrorText(-1));
    format_ = pcmFormat(static_cast<uint16_t>(info->channels), static_cast<uint32_t>(info->rate), 16);
    ogg_int64_t frames = ov_pcm_total(&state_->vf, -1);
    // -1 totals all links; an error code or an empty stream is refused.
    if (frames <= 0) throw SoundError(oggErrorText(-1));
    // Far beyond any real file; keeps the product from overflowing.
    const ogg_int64_t limit = (ogg_int64_t(1) << 40) / format_.blockAlign;
    // totalBytes_ is frames times blockAlign, so it is whole blocks; with a 4-byte block the frame
    // cap is 2^38.
    totalBytes_ = static_cast<uint64_t>(std::min(frames, limit)) * format_.blockAlign;
}

OggFile::~OggFile() {
    if (state_ && state_->open) gLog().print("Close OGG stream.");
}

size_t OggFile::read(uint8_t* dest, size_t size) {
    // Requests are cut to INT_MAX for ov_read's int size and rounded down to whole blocks: 10
    // bytes with 4-byte blocks ask for 8.
    size_t want = std::min<size_t>(size, INT_MAX) / format_.blockAlign * format_.blockAlign;
    if (want == 0) return 0;
    int stream = state_->bitstream;
    // Little-endian, 2-byte words, signed samples. ov_read may return fewer bytes than asked for,
    // and 0 at the end of the stream.
    long got = ov_read(&state_->vf, reinterpret_cast<char*>(dest), static_cast<int>(want), 0, 2, 1, &stream);
    if (got < 0) throw SoundError(oggErrorText(static_cast<int>(got)));
    if (got > 0 && stream != state_->bitstream) {
        // A chained file whose next part has another layout would play as noise: it ends here.
        vorbis_info* info = ov_info(&state_->vf, stream);
        // Returning 0 here looks the same as the end of the stream.
        if (!info || info->channels != format_.channels || info->rate != static_cast<long>(format_.samplesPerSec))
            return 0;
        state_->bitstream = stream;
    }
    // Rounded down to whole blocks again, so a caller never sees a partial frame.
    return static_cast<size_t>(got) / format_.blockAlign * format_.blockAlign;
}

bool OggFile::rewind() {
    // Back to link 0, so the layout check in read compares against the first part.
    state_->bitstream = 0;
    return ov_raw_seek(&state_->vf, 0) == 0;
}

void decodeAll(PcmDecoder& decoder, std::vector<uint8_t>& samples, size_t maxBytes) {
    const uint64_t block = decoder.format().blockAlign;
    // Capped at maxBytes and rounded down to whole blocks: 10 bytes claimed with 4-byte blocks
    // gives 8.
    uint64_t total = std::min<uint64_t>(decoder.totalBytes(), maxBytes) / block * block;
    samples.clear();
    // Grows with what really decodes, so a file that claims more than it holds
    // costs nothing; sizes stay whole blocks.
    auto grow = [&](uint64_t bytes) { samples.resize(static_cast<size_t>(std::min(total, bytes / block * block))); };
    // Starts at 1 MiB, or one block if that is larger, and never above total.
    grow(std::max<uint64_t>(1u << 20, block));
    size_t filled = 0;
    while (filled < total) {
        // Doubles whenever full (1, 2, 4 MiB and so on), capped at total.
        if (filled == samples.size()) grow(2 * static_cast<uint64_t>(filled));
        size_t got = decoder.read(samples.data() + filled, samples.size() - filled);
        // A file shorter than it claims ends the loop early, and the final resize drops the unused
        // tail.
        if (got == 0) break;
        filled += got;
    }
    samples.resize(filled);
}
