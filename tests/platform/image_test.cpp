#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Files.h"
#include "platform/Image.h"

namespace {

Image filled(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = r;
        image.pixels[i + 1] = g;
        image.pixels[i + 2] = b;
        image.pixels[i + 3] = a;
    }
    return image;
}

TEST(Image, PngWrittenIsReadBackWithItsAlpha) {
    std::string path = (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "tessara_image_test.png")).string();
    Image image = filled(3, 2, 10, 20, 30, 40);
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
    EXPECT_TRUE(image.empty());
    const std::string junk = "this is not a picture at all";
    EXPECT_FALSE(decodeImage(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), image));
    // A PNG cut after its header.
    std::string path = (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "tessara_cut.png")).string();
    ASSERT_TRUE(writePng(path, filled(64, 64, 1, 2, 3, 255)));
    std::string bytes;
    ASSERT_TRUE(readFile(path, bytes));
    bytes.resize(60);
    EXPECT_FALSE(decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image));
    EXPECT_TRUE(image.empty());
    EXPECT_FALSE(decodeImage(nullptr, 0, image));
    std::filesystem::remove(path);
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

    EXPECT_TRUE(resizeBox(source, 0, 4).empty());
    Image odd = halveBox(filled(5, 1, 9, 9, 9, 9));
    EXPECT_EQ(odd.width, 2);
    EXPECT_EQ(odd.height, 1);
    EXPECT_EQ(odd.pixel(1, 0)[0], 9);
}

}  // namespace
