// Pictures in memory and on disk: decoding of the image files the game reads
// (JPEG, TGA, PNG, BMP), the box filter that scales them, and PNG writing for
// screenshots. Pixels are RGBA bytes, red first, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    // A picture of one colour.
    static Image solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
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

    bool empty() const { return width <= 0 || height <= 0; }
    const uint8_t* pixel(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    uint8_t* pixel(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Facts about an image file read from its header.
struct ImageInfo {
    int width = 0, height = 0;
    int channels = 0;  // as stored: 1 grey, 2 grey + alpha, 3 colour, 4 colour + alpha
    bool hasAlpha() const { return channels == 2 || channels == 4; }
};

// Pictures larger than this on either side, or of more pixels in all, are
// refused as damaged (the game's largest are backgrounds of a few megapixels).
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = 4096 * 4096;

// False for files whose structure would lead the decoder astray: PNG chunks
// that claim more bytes than the file holds, JPEG Huffman tables of more than
// 256 codes. Checked by every function below before decoding.
bool imageStructureSound(const uint8_t* data, size_t size);

bool imageInfo(const uint8_t* data, size_t size, ImageInfo& info);
bool imageFileInfo(const std::string& path, ImageInfo& info);

// Decodes a whole file into RGBA; false (and an empty image) for anything
// damaged, truncated or of an unknown type.
bool decodeImage(const uint8_t* data, size_t size, Image& image, ImageInfo* info = nullptr);
bool loadImageFile(const std::string& path, Image& image, ImageInfo* info = nullptr);

// Scales to any size by averaging the source area each target pixel covers
// (a box filter); a size of 0 on either side gives an empty image.
Image resizeBox(const Image& source, int width, int height);

// The next mipmap level: half the size (at least 1), each pixel the average
// of the 2 x 2 (or 2 x 1) block it covers.
Image halveBox(const Image& source);

// Writes a PNG file; false when it cannot be written.
bool writePng(const std::string& path, const Image& image);
