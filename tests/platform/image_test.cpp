/*
 * These tests cover image reading and writing and the box filter. A PNG written with writePng
 * reads back with the same pixels and its alpha. Missing, junk, cut and oversized inputs fail and
 * leave the image empty, and imageStructureSound refuses some of them before decodeImage runs. A
 * bottom-up BMP header is read so that the top row comes first. resizeBox averages the source area
 * each target pixel covers, and halveBox must match it byte for byte.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/Files.h"
#include "platform/Image.h"

namespace {

Image filled(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return Image::solid(w, h, r, g, b, a); }

TEST(Image, PngWrittenIsReadBackWithItsAlpha) {
    std::string path =
        (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "tessara_image_test.png")).string();
    Image image = filled(3, 2, 10, 20, 30, 40);
    // One pixel differs, so the round trip checks each pixel and not only a solid colour.
    image.pixel(2, 1)[0] = 250;
    ASSERT_TRUE(writePng(path, image));
    Image back;
    ImageInfo info;
    ASSERT_TRUE(loadImageFile(path, back, &info));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_TRUE(info.hasAlpha());
    EXPECT_EQ(back.pixels, image.pixels);
    std::filesystem::remove(path);
}

TEST(Image, DamagedMissingAndForeignFilesFailCleanly) {
    Image image;
    EXPECT_FALSE(loadImageFile("/nonexistent/picture.jpg", image));
    // A failed load leaves the image empty.
    EXPECT_TRUE(image.empty());
    const std::string junk = "this is not a picture at all";
    EXPECT_FALSE(decodeImage(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), image));
    // A PNG cut after its header.
    std::string path =
        (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "tessara_cut.png")).string();
    ASSERT_TRUE(writePng(path, filled(64, 64, 1, 2, 3, 255)));
    std::string bytes;
    ASSERT_TRUE(readFile(path, bytes));
    // 60 bytes keep the signature and header chunk but cut off what follows.
    bytes.resize(60);
    EXPECT_FALSE(decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image));
    EXPECT_TRUE(image.empty());
    EXPECT_FALSE(decodeImage(nullptr, 0, image));
    std::filesystem::remove(path);
}

TEST(Image, FilesThatWouldOverrunTheDecoderAreRefused) {
    // Huffman tables of more than 256 codes (behind junk and fill bytes).
    std::string jpeg;
    ASSERT_TRUE(readFile(std::string(TESSARA_SOURCE_DIR) + "/tests/fuzz/corpus/image/huffman_overflow.jpg", jpeg));
    Image image;
    EXPECT_FALSE(imageStructureSound(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size()));
    EXPECT_FALSE(decodeImage(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), image));
    // The sample files must pass both the structure check and the decoder, so the check cannot
    // refuse good files of each format.
    for (const char* seed : {"small.jpg", "small.png", "small.bmp", "small.tga"}) {
        std::string bytes;
        ASSERT_TRUE(readFile(std::string(TESSARA_SOURCE_DIR) + "/tests/fuzz/corpus/image/" + seed, bytes));
        EXPECT_TRUE(imageStructureSound(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << seed;
        EXPECT_TRUE(decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image)) << seed;
    }
    // A PNG chunk that claims a gigabyte.
    const uint8_t png[] = {0x89, 'P',  'N',  'G',  '\r', '\n', 0x1A, '\n', 0,   0,   0,   13,   'I', 'H', 'D',
                           'R',  0,    0,    0,    8,    0,    0,    0,    6,   8,   6,   0,    0,   0,   0xFE,
                           5,    0xDF, 0xFB, 0x40, 0,    0,    0x1E, 'I',  'D', 'A', 'T', 0x78, 0x5E};
    EXPECT_FALSE(imageStructureSound(png, sizeof png));
    EXPECT_FALSE(decodeImage(png, sizeof png, image));
    // Both refuse it before any pixel buffer is made, and the image stays empty.
    EXPECT_TRUE(image.empty());
}

TEST(Image, ABitmapStoredTopRowFirstIsUpright) {
    // 2 x 2, 32 bits, height -2 (top row first): red, green over blue, white.
    std::string bmp("BM", 2);
    auto put32 = [&bmp](uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp += static_cast<char>(v >> (8 * i));
    };
    auto put16 = [&bmp](uint16_t v) {
        bmp += static_cast<char>(v);
        bmp += static_cast<char>(v >> 8);
    };
    // This is the file size, 54 header bytes plus 16 pixel bytes. Then come a reserved field, the
    // pixel offset 54, the 40-byte info header, width 2 and height -2.
    put32(54 + 16);
    put32(0);
    put32(54);
    put32(40);
    put32(2);
    put32(static_cast<uint32_t>(-2));
    // One plane and 32 bits per pixel, then no compression and a 16-byte image size. The four zero
    // fields after it hold resolution and colour counts.
    put16(1);
    put16(32);
    put32(0);
    put32(16);
    for (int i = 0; i < 4; ++i) put32(0);
    // Stored little-endian, 0x00FF0000 is the bytes 00 00 FF 00, so blue 0, green 0, red 255.
    const uint32_t pixels[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};  // B G R X
    for (uint32_t p : pixels) put32(p);
    Image image;
    ImageInfo info;
    ASSERT_TRUE(decodeImage(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size(), image, &info));
    EXPECT_EQ(info.height, 2);
    // Red can only come out top left if the negative height was read as top row first.
    EXPECT_EQ(image.pixel(0, 0)[0], 255) << "red at the top left";
    EXPECT_EQ(image.pixel(0, 1)[2], 255) << "blue at the bottom left";
}

TEST(BoxFilter, AveragesTheAreaEachPixelCovers) {
    Image source = filled(2, 2, 0, 0, 0, 255);
    source.pixel(0, 0)[0] = 200;
    source.pixel(1, 1)[0] = 100;
    Image one = resizeBox(source, 1, 1);
    ASSERT_EQ(one.width, 1);
    EXPECT_EQ(one.pixel(0, 0)[0], 75);  // (200 + 0 + 0 + 100) / 4
    EXPECT_EQ(one.pixel(0, 0)[3], 255);

    // 3 -> 2 pixels: each target covers one and a half source pixels.
    Image row = filled(3, 1, 0, 0, 0, 255);
    row.pixel(0, 0)[1] = 90;
    row.pixel(1, 0)[1] = 30;
    row.pixel(2, 0)[1] = 60;
    Image two = resizeBox(row, 2, 1);
    EXPECT_EQ(two.pixel(0, 0)[1], 70);  // (90 + 30 / 2) / 1.5
    EXPECT_EQ(two.pixel(1, 0)[1], 50);  // (30 / 2 + 60) / 1.5

    // A zero target width gives an empty image.
    EXPECT_TRUE(resizeBox(source, 0, 4).empty());
    Image odd = halveBox(filled(5, 1, 9, 9, 9, 9));
    // Five pixels halve to 2, rounding down. Averaging equal 9s keeps 9.
    EXPECT_EQ(odd.width, 2);
    EXPECT_EQ(odd.height, 1);
    EXPECT_EQ(odd.pixel(1, 0)[0], 9);
}

// Halving takes a shortcut for sizes that split into whole blocks; it must
// agree with the general box filter to the byte, odd sizes included.
TEST(BoxFilter, HalvingAgreesWithTheGeneralFilter) {
    // Odd sizes and single-pixel sides are included, where the shortcut cannot split into whole
    // 2x2 blocks.
    const int sizes[][2] = {{8, 8}, {6, 2}, {1, 4}, {4, 1}, {1, 1}, {5, 4}, {4, 7}, {3, 3}};
    uint32_t seed = 12345;
    for (const auto& size : sizes) {
        Image source = filled(size[0], size[1], 0, 0, 0, 0);
        for (uint8_t& byte : source.pixels) {
            // A fixed seed gives the same bytes on every run, so a mismatch can be reproduced.
            seed = seed * 1664525u + 1013904223u;
            byte = static_cast<uint8_t>(seed >> 24);
        }
        const Image half = halveBox(source);
        // A side of 1 stays 1 when halved, so the general filter is asked for at least 1.
        const Image general = resizeBox(source, std::max(1, size[0] / 2), std::max(1, size[1] / 2));
        EXPECT_EQ(half.width, general.width) << size[0] << "x" << size[1];
        EXPECT_EQ(half.height, general.height) << size[0] << "x" << size[1];
        EXPECT_EQ(half.pixels, general.pixels) << size[0] << "x" << size[1];
    }
}

}  // namespace
