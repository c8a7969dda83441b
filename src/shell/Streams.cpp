/*
 * Implements the binary streams: stdio files, memory buffers, repeating-key XOR layers that wrap
 * another stream, and length-prefixed strings that work on any of them. Every reader turns failed
 * on a short read and stays failed, so a caller can read a whole record and check good() once at
 * the end. File and memory readers know their size, and readString and readNewString use it
 * through remaining() to reject lengths the stream cannot hold.
 */
#include "shell/Streams.h"

#include <sys/stat.h>
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/Files.h"

// ---- InFStream

InFStream::InFStream(const std::string& path) {
    // Only regular files are read: a folder or a device is no data file.
    struct stat info;
    const std::string native = nativePath(path);
    // On any early return file_ stays null and length_ stays -1, so reads fail and remaining()
    // answers 0.
    if (::stat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    file_ = std::fopen(native.c_str(), "rb");
    if (!file_) return;
    if (std::fseek(file_, 0, SEEK_END) == 0) {
        long end = std::ftell(file_);
        // A failing ftell gives length 0, and sizes above INT_MAX are capped so the position
        // arithmetic stays in int.
        length_ = end < 0 ? 0 : static_cast<int>(std::min<long>(end, INT_MAX));
    } else {
        length_ = 0;  // not seekable (a folder, a pipe): treat as empty
    }
    std::fseek(file_, 0, SEEK_SET);
}

InFStream::~InFStream() {
    if (file_) std::fclose(file_);
}

void InFStream::read(void* dest, int count) {
    if (count <= 0) return;
    if (!file_ || failed_) {
        failed_ = true;
        return;
    }
    // A short read still counts the bytes it got, so position_ follows the file.
    size_t got = std::fread(dest, 1, static_cast<size_t>(count), file_);
    position_ += static_cast<int>(got);
    if (got < static_cast<size_t>(count)) failed_ = true;
}

void InFStream::skip(int count) {
    if (!file_ || failed_ || count <= 0) return;
    // Clamped to the bytes left and never failing, so position_ never passes length_: at length
    // 100 and position 90, skipping 20 moves 10.
    int step = std::min(count, std::max(0, length_ - position_));
    if (std::fseek(file_, step, SEEK_CUR) == 0) position_ += step;
}

int InFStream::remaining() {
    // A failed stream counts its position as -1, so a file that never opened
    // (length -1) answers 0.
    int position = (!file_ || failed_) ? -1 : position_;
    return length_ - position;
}

// ---- OutFStream

OutFStream::OutFStream(const std::string& path) {
    file_ = std::fopen(nativePath(path).c_str(), "wb");
    // A file that could not be created reports failure from the start, and write drops its bytes.
    ok_ = file_ != nullptr;
}

OutFStream::~OutFStream() { close(); }

void OutFStream::write(const void* src, int count) {
    if (!file_ || count <= 0) return;
    if (std::fwrite(src, 1, static_cast<size_t>(count), file_) != static_cast<size_t>(count)) ok_ = false;
}

bool OutFStream::close() {
    if (file_) {
        // A flush error and a close error both clear ok_; file_ is nulled, so a second close (the
        // destructor's) only returns ok_.
        if (std::fflush(file_) != 0) ok_ = false;
        if (std::fclose(file_) != 0) ok_ = false;
        file_ = nullptr;
    }
    return ok_;
}

// ---- memory streams

InMemStream::InMemStream(const void* data, size_t size)
    : data_(static_cast<const uint8_t*>(data)), size_(std::min<size_t>(size, INT_MAX)) {}

void InMemStream::read(void* dest, int count) {
    if (count <= 0) return;
    size_t want = static_cast<size_t>(count);
    // Once failed, nothing more is copied and dest keeps its contents. Example: size 10, position
    // 8, reading 4 copies 2 bytes, ends at 10 and fails.
    size_t got = failed_ ? 0 : std::min(want, size_ - position_);
    if (got) std::memcpy(dest, data_ + position_, got);
    position_ += got;
    if (got < want) failed_ = true;
}

void InMemStream::skip(int count) {
    if (count <= 0 || failed_) return;
    // Clamped to the end and never failing: a skip past the end leaves the position at size_.
    position_ += std::min(static_cast<size_t>(count), size_ - position_);
}

void OutMemStream::write(const void* src, int count) {
    if (count <= 0) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(src);
    bytes_.insert(bytes_.end(), bytes, bytes + count);
}

// ---- crypt streams

namespace {
// XOR with the repeating key, carrying the key index across calls.
void applyKey(uint8_t* bytes, int count, const std::string& key, uint32_t& keyPos) {
    const uint32_t keyLength = static_cast<uint32_t>(key.size());
    for (int i = 0; i < count; ++i) {
        bytes[i] ^= static_cast<uint8_t>(key[keyPos]);
        // The index wraps at the key length and lives in the caller's keyPos: with a 3-byte key, 5
        // bytes leave it at 2.
        keyPos = (keyPos + 1) % keyLength;
    }
}

// An empty key would divide by zero; it stands for the one-byte key 0 (no change).
std::string usableKey(std::string key) { return key.empty() ? std::string(1, '\0') : key; }
}  // namespace

InCryptStream::InCryptStream(InStream* source, std::string key) : source_(source), key_(usableKey(std::move(key))) {}

void InCryptStream::read(void* dest, int count) {
    if (count <= 0) return;
    source_->read(dest, count);
    if (!source_->good()) failed_ = true;
    // The key index advances by count even when the source came up short.
    applyKey(static_cast<uint8_t*>(dest), count, key_, keyPos_);
}

OutCryptStream::OutCryptStream(OutStream* target, std::string key) : target_(target), key_(usableKey(std::move(key))) {}

void OutCryptStream::write(const void* src, int count) {
    if (count <= 0) return;
    // work_ only grows, so repeated writes reuse one buffer sized for the largest of them.
    if (work_.size() < static_cast<size_t>(count)) work_.resize(static_cast<size_t>(count));
    std::memcpy(work_.data(), src, static_cast<size_t>(count));
    applyKey(work_.data(), count, key_, keyPos_);
    target_->write(work_.data(), count);
}

// ---- strings

OutStream& writeString(OutStream& out, const char* text) {
    size_t n = std::strlen(text);
    uint16_t length = static_cast<uint16_t>(n & 0xFFFF);
    out.write(&length, 2);
    // Writes exactly as many bytes as the stored length says, so a reader stays in step: a
    // 70000-byte text stores 4464 and writes its first 4464 bytes.
    out.write(text, static_cast<int>(std::min<size_t>(n, length)));
    return out;
}

OutStream& writeString(OutStream& out, const std::string& text) {
    uint16_t length = static_cast<uint16_t>(text.size() & 0xFFFF);
    out.write(&length, 2);
    out.write(text.data(), static_cast<int>(std::min<size_t>(text.size(), length)));
    return out;
}

namespace {
// Reads the 16-bit length and checks it against the stream; -1 when rejected.
int readLength(InStream& in) {
    // Read as signed 16 bits, so a prefix above 32767 comes out negative and is rejected below.
    int16_t length = 0;
    in.read(&length, 2);
    if (!in.good()) return -1;
    int available = in.remaining();
    // An available count of -1 means the stream has no size, and then only the sign is checked.
    if (length < 0 || (available >= 0 && length > available)) {
        in.setFailed();
        return -1;
    }
    return length;
}
}  // namespace

InStream& readString(InStream& in, char* buffer, int capacity) {
    if (capacity <= 0) return in;
    // Cleared first, so every rejection below leaves an empty text.
    buffer[0] = 0;
    int length = readLength(in);
    if (length < 0) return in;
    // One byte is kept for the terminator: capacity 8 takes lengths up to 7. An overlong string is
    // skipped, then the stream is marked failed.
    if (length >= capacity) {
        in.skip(length);
        in.setFailed();
        return in;
    }
    in.read(buffer, length);
    if (!in.good()) {
        buffer[0] = 0;
        return in;
    }
    buffer[length] = 0;
    return in;
}

InStream& readNewString(InStream& in, std::string& text) {
    text.clear();
    int length = readLength(in);
    // Zero is a valid empty string; -1 comes from a short read or a rejected length, with the
    // stream already failed.
    if (length <= 0) return in;
    // A stream of unknown size is read in pieces, so a damaged length costs no
    // more memory than the bytes that are really there.
    char chunk[4096];
    int left = length;
    while (left > 0 && in.good()) {
        // A length of 10000 is read as 4096, 4096 and 1808 bytes.
        int step = std::min<int>(left, sizeof chunk);
        in.read(chunk, step);
        if (!in.good()) break;
        text.append(chunk, static_cast<size_t>(step));
        left -= step;
    }
    // A short read leaves no partial text behind.
    if (!in.good()) text.clear();
    return in;
}
