// Byte streams, the repeating-key cipher and length-prefixed strings.
#include "shell/Streams.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace {

// Copies the text's bytes, so encrypted output can be compared with the plain text.
std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TEST(CryptStreams, SameKeySameBytesAndAnySplitReadsBack) {
    const std::string plain = "The quick brown fox jumps over the lazy dog";
    OutMemStream a, b;
    OutCryptStream ca(&a, "k3y!"), cb(&b, "k3y!");
    // ca writes the text in two pieces and cb writes it whole; equal bytes show that the key
    // position carries across writes.
    ca.write(plain.data(), 10);
    ca.write(plain.data() + 10, static_cast<int>(plain.size()) - 10);
    cb.write(plain.data(), static_cast<int>(plain.size()));
    EXPECT_EQ(a.bytes(), b.bytes());
    EXPECT_NE(a.bytes(), bytesOf(plain));

    InMemStream whole(a.bytes());
    InCryptStream in(&whole, "k3y!");
    std::string back(plain.size(), '\0');
    in.read(back.data(), static_cast<int>(back.size()));
    EXPECT_EQ(back, plain);

    InMemStream bytewise(a.bytes());
    InCryptStream in2(&bytewise, "k3y!");
    std::string back2;
    // Reading one byte at a time also keeps the key position from call to call.
    for (size_t i = 0; i < plain.size(); ++i) {
        char c;
        in2.read(&c, 1);
        back2 += c;
    }
    EXPECT_EQ(back2, plain);
}

TEST(CryptStreams, ZeroBytesWriteNothingAndKeepTheKeyPosition) {
    OutMemStream out;
    OutCryptStream crypt(&out, "ab");
    crypt.write("x", 0);
    EXPECT_TRUE(out.bytes().empty());
    // The empty write did not advance the key, so two zero bytes XOR to the key's first two bytes,
    // 'a' and 'b'.
    crypt.write("\0\0", 2);
    EXPECT_EQ(out.bytes(), (std::vector<uint8_t>{'a', 'b'}));
}

TEST(CryptStreams, OneByteKeyIsAConstantXor) {
    OutMemStream out;
    OutCryptStream crypt(&out, std::string(1, '\x5A'));
    const uint8_t data[] = {0x00, 0xFF, 0x5A, 0x12};
    crypt.write(data, 4);
    // Traced: 0x00^0x5A = 0x5A, 0xFF^0x5A = 0xA5, 0x5A^0x5A = 0x00, 0x12^0x5A = 0x48.
    EXPECT_EQ(out.bytes(), (std::vector<uint8_t>{0x5A, 0xA5, 0x00, 0x48}));
    EXPECT_EQ(data[0], 0x00) << "the caller's bytes stay unchanged";
}

TEST(Strings, EmptyTextIsTwoZeroBytes) {
    OutMemStream out;
    writeString(out, "");
    // A two-byte length with no text follows; the 0x08, 0x00 case below shows the low byte first.
    EXPECT_EQ(out.bytes(), (std::vector<uint8_t>{0, 0}));
    InMemStream in(out.bytes());
    char buffer[4] = {'x', 'x', 'x', 'x'};
    readString(in, buffer, sizeof buffer);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_TRUE(in.good());
}

TEST(Strings, RoundTripThroughBothReaders) {
    OutMemStream out;
    writeString(out, "Orin Valdek");
    writeString(out, std::string("second"));
    InMemStream in(out.bytes());
    char buffer[32];
    readString(in, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Orin Valdek");
    std::string text;
    readNewString(in, text);
    EXPECT_EQ(text, "second");
    // Both strings used their bytes exactly, with nothing left over.
    EXPECT_EQ(in.remaining(), 0);
}

TEST(Strings, BadLengthsNeverWriteOutsideTheBuffer) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* newText;  // what readNewString, which has no buffer limit, gives
    };
    // 0xFF, 0xFF reads as a length of -1, and the other cases give too long a text, too little
    // data, or only one byte of length.
    const Case cases[] = {
        {"negative length", {0xFF, 0xFF, 'a', 'b'}, ""},
        {"longer than the buffer", {0x08, 0x00, '1', '2', '3', '4', '5', '6', '7', '8'}, "12345678"},
        // The terminator needs the last byte: a text as long as the buffer does not fit.
        {"exactly as long as the buffer", {0x05, 0x00, '1', '2', '3', '4', '5'}, "12345"},
        {"longer than the data", {0x05, 0x00, 'a', 'b'}, ""},
        {"no length at all", {0x01}, ""},
    };
    for (const Case& c : cases) {
        InMemStream in(c.bytes);
        char buffer[6] = {'?', '?', '?', '?', '?', '!'};
        // Every bad case leaves an empty string in the buffer, keeps the guard byte and marks the
        // stream bad.
        readString(in, buffer, 5);  // the sixth byte stands guard
        EXPECT_EQ(buffer[0], '\0') << c.name;
        EXPECT_EQ(buffer[5], '!') << c.name;
        EXPECT_FALSE(in.good()) << c.name;

        InMemStream again(c.bytes);
        std::string text = "old";
        // readNewString takes long texts in full, but replaces the old text with an empty one on a
        // negative length or missing data.
        readNewString(again, text);
        EXPECT_EQ(text, c.newText) << c.name;
    }

    // One byte shorter fits, terminator and all.
    const std::vector<uint8_t> fits{0x04, 0x00, '1', '2', '3', '4'};
    InMemStream in(fits);
    char buffer[6] = {'?', '?', '?', '?', '?', '!'};
    readString(in, buffer, 5);
    EXPECT_STREQ(buffer, "1234");
    EXPECT_EQ(buffer[5], '!');
    EXPECT_TRUE(in.good());
}

class FileStreams : public ::testing::Test {
protected:
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tessara_streams_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string file(const char* name, const std::string& contents) {
        std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
};

TEST_F(FileStreams, RemainingOfMissingEmptyAndPartlyReadFiles) {
    InFStream missing((folder / "none").string());
    EXPECT_EQ(missing.remaining(), 0);
    // A missing file has length -1 and nothing remaining, and reading from it leaves dest
    // untouched.
    EXPECT_EQ(missing.length(), -1);
    char dest[4] = {'k', 'e', 'e', 'p'};
    missing.read(dest, 4);
    EXPECT_EQ(std::string(dest, 4), "keep");

    InFStream empty(file("empty", ""));
    EXPECT_EQ(empty.remaining(), 0);

    InFStream ten(file("ten", "0123456789"));
    ten.read(dest, 4);
    EXPECT_EQ(ten.remaining(), 6);
    // Skipping past the end leaves nothing remaining rather than a negative count.
    ten.skip(100);
    EXPECT_EQ(ten.remaining(), 0);
}

TEST_F(FileStreams, ShortReadKeepsTheRestAndFails) {
    InFStream in(file("three", "abc"));
    char dest[6] = {'1', '2', '3', '4', '5', '6'};
    in.read(dest, 6);
    // The three available bytes are copied, and the rest of dest keeps its old contents.
    EXPECT_EQ(std::string(dest, 6), "abc456");
    EXPECT_FALSE(in.good());
    EXPECT_EQ(in.remaining(), 3 - (-1));  // a failed stream counts its position as -1
}

TEST_F(FileStreams, WriteAndReadBack) {
    std::string path = (folder / "out").string();
    {
        OutFStream out(path);
        int32_t value = 0x01020304;
        // The value's bytes are written and read back as they are, followed by a length-prefixed
        // string.
        writeValue(out, value);
        writeString(out, "hi");
        EXPECT_TRUE(out.close());
    }
    InFStream in(path);
    int32_t value = 0;
    readValue(in, value);
    std::string text;
    readNewString(in, text);
    EXPECT_EQ(value, 0x01020304);
    EXPECT_EQ(text, "hi");

    OutFStream nowhere((folder / "no" / "such" / "folder").string());
    nowhere.write("x", 1);
    // The folder does not exist, so close reports failure with false.
    EXPECT_FALSE(nowhere.close());
}

}  // namespace
