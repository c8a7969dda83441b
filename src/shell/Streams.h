// Byte streams of every binary file: layouts, the scores table, font metrics.
// Values pass as their little-endian memory image; strings are a 16-bit length
// followed by the bytes. No stream adds framing of its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class InStream {
public:
    virtual ~InStream() = default;

    // Delivers the next count bytes into dest. Bytes a short source cannot deliver
    // keep their previous contents, and the stream turns failed.
    virtual void read(void* dest, int count) = 0;
    virtual void skip(int count) = 0;
    // Bytes still to be read, or -1 when the stream has no size.
    virtual int remaining() { return -1; }

    // False once a read came up short or a string was rejected.
    bool good() const { return !failed_; }
    void setFailed() { failed_ = true; }

protected:
    bool failed_ = false;
};

class OutStream {
public:
    virtual ~OutStream() = default;
    virtual void write(const void* src, int count) = 0;
    virtual int size() { return -1; }
    virtual void flush() {}
};

// A file opened for binary reading; a missing file reads as empty.
class InFStream : public InStream {
public:
    explicit InFStream(const std::string& path);
    ~InFStream() override;
    InFStream(const InFStream&) = delete;
    InFStream& operator=(const InFStream&) = delete;

    void read(void* dest, int count) override;
    void skip(int count) override;
    int remaining() override;
    // The file's size when it was opened, or -1 when it did not open.
    int length() const { return length_; }

private:
    std::FILE* file_ = nullptr;
    int length_ = -1;
    int position_ = 0;
};

// A file created (or emptied) for binary writing; writes to a file that could
// not be created are dropped. Check ok() after close() to learn whether every
// byte reached the disk.
class OutFStream : public OutStream {
public:
    explicit OutFStream(const std::string& path);
    ~OutFStream() override;
    OutFStream(const OutFStream&) = delete;
    OutFStream& operator=(const OutFStream&) = delete;

    void write(const void* src, int count) override;
    bool close();
    bool ok() const { return ok_; }

private:
    std::FILE* file_ = nullptr;
    bool ok_ = false;
};

// Reads from a byte buffer; for tests and for data already in memory.
class InMemStream : public InStream {
public:
    InMemStream(const void* data, size_t size);
    explicit InMemStream(const std::vector<uint8_t>& data) : InMemStream(data.data(), data.size()) {}
    // The stream reads the caller's bytes in place, so they must outlive it.
    explicit InMemStream(std::vector<uint8_t>&&) = delete;

    void read(void* dest, int count) override;
    void skip(int count) override;
    int remaining() override { return static_cast<int>(size_ - position_); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// Collects written bytes in memory.
class OutMemStream : public OutStream {
public:
    void write(const void* src, int count) override;
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Deciphers what it reads from a borrowed source with a repeating-key XOR. The
// key index carries over between reads, so any split of reads gives the same bytes.
class InCryptStream : public InStream {
public:
    // The key must not be empty.
    InCryptStream(InStream* source, std::string key);

    void read(void* dest, int count) override;
    void skip(int count) override { source_->skip(count); }
    int remaining() override { return source_->remaining(); }

private:
    InStream* source_;
    std::string key_;
    uint32_t keyPos_ = 0;
};

// Enciphers what it writes to a borrowed target; the caller's bytes stay unchanged.
class OutCryptStream : public OutStream {
public:
    OutCryptStream(OutStream* target, std::string key);

    void write(const void* src, int count) override;
    int size() override { return target_->size(); }
    void flush() override { target_->flush(); }

private:
    OutStream* target_;
    std::vector<uint8_t> work_;
    std::string key_;
    uint32_t keyPos_ = 0;
};

// Writes the low 16 bits of the text's length, then its bytes (no terminator).
OutStream& writeString(OutStream& out, const char* text);
OutStream& writeString(OutStream& out, const std::string& text);

// Reads a length-prefixed string into buffer (capacity bytes, terminator included).
// A negative length, one that does not fit the buffer, or one longer than the
// stream still holds stores an empty text and marks the stream failed; nothing
// is ever written outside the buffer.
InStream& readString(InStream& in, char* buffer, int capacity);

// Reads a length-prefixed string into a new text owned by the caller. The same
// lengths as above are rejected, so a damaged length never allocates more than
// the stream holds.
InStream& readNewString(InStream& in, std::string& text);

// Reads one little-endian value of T; on a short stream the value keeps its
// previous contents and the stream turns failed.
template <typename T>
InStream& readValue(InStream& in, T& value) {
    in.read(&value, static_cast<int>(sizeof(T)));
    return in;
}

template <typename T>
OutStream& writeValue(OutStream& out, const T& value) {
    out.write(&value, static_cast<int>(sizeof(T)));
    return out;
}
