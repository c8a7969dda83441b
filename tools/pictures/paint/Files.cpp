/*
 * Turns float RGBA Images into bytes of image files and back. Each writer converts channels with
 * toByte and ends in writeBytes, which creates the parent folder, truncates the file and throws on
 * failure. stb_image_write encodes JPEG and PNG into a memory buffer through appendToVector. TGA
 * and BMP headers are built by hand with the little-endian put16 and put32. readImage goes the
 * other way through stb_image, and runGenerator wraps a generator's work with argument checking
 * and exception reporting.
 */
#include "paint/Files.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

namespace paint {

namespace {

uint8_t toByte(float v) {
    // Adding 0.5 before the integer cast rounds to nearest, e.g. 0.5 gives 127.5 + 0.5 = 128. An
    // input of 1 reaches 255.5, which the guard caps at 255.
    v = clamp01(v) * 255.0f + 0.5f;
    return static_cast<uint8_t>(v >= 255.0f ? 255 : static_cast<int>(v));
}

void makeParent(const std::string& path) {
    // A bare file name has an empty parent, and no folder is created for it.
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
}

// stb_image_write hands over the encoded file in chunks; each chunk is appended to the vector
// passed as context.
void appendToVector(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Least significant byte first, as both the TGA and BMP headers require; put32 builds on this.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

std::vector<uint8_t> toBytes(const Image& img, int channels) {
    std::vector<uint8_t> out;
    // Reserves the exact size for the 3- and 4-channel forms; the 1-channel form uses less.
    out.reserve(static_cast<size_t>(img.width()) * img.height() * channels);
    for (const Rgba& p : img.pixels()) {
        if (channels == 1) {
            // One channel stores the luma of the pixel and drops its alpha.
            out.push_back(toByte(luma(p)));
            continue;
        }
        out.push_back(toByte(p.r));
        out.push_back(toByte(p.g));
        out.push_back(toByte(p.b));
        // With 3 channels alpha is dropped, so writeJpg loses transparency.
        if (channels == 4) out.push_back(toByte(p.a));
    }
    return out;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    makeParent(path);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, so a failure to open or to write both end in the same exception.
    if (!file) throw std::runtime_error("cannot write " + path);
}

void writeText(const std::string& path, const std::string& text) {
    writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void writeJpg(const std::string& path, const Image& img, int quality) {
    // The encoder writes into out in memory, so writeBytes can create the folder and report errors
    // the same way as the hand-built formats.
    std::vector<uint8_t> rgb = toBytes(img, 3), out;
    if (!stbi_write_jpg_to_func(appendToVector, &out, img.width(), img.height(), 3, rgb.data(), quality))
        throw std::runtime_error("cannot encode " + path);
    writeBytes(path, out);
}

void writePng(const std::string& path, const Image& img, int channels) {
    std::vector<uint8_t> px = toBytes(img, channels), out;
    // The last argument is the row stride in bytes; rows are packed with no padding.
    if (!stbi_write_png_to_func(appendToVector, &out, img.width(), img.height(), channels, px.data(),
                                img.width() * channels))
        throw std::runtime_error("cannot encode " + path);
    writeBytes(path, out);
}

void writeTga(const std::string& path, const Image& img) {
    std::vector<uint8_t> out;
    out.push_back(0);  // no image id
    out.push_back(0);  // no colour map
    out.push_back(2);  // uncompressed true colour
    // The five colour-map specification bytes, all zero; together with the 12 bytes that follow
    // they make the 18-byte header.
    for (int i = 0; i < 5; ++i) out.push_back(0);
    put16(out, 0);  // x origin
    put16(out, 0);  // y origin
    put16(out, static_cast<uint32_t>(img.width()));
    put16(out, static_cast<uint32_t>(img.height()));
    out.push_back(32);
    out.push_back(0x28);  // 8 alpha bits, first row is the top one
    // TGA stores each pixel in blue, green, red, alpha order.
    for (const Rgba& p : img.pixels()) {
        out.push_back(toByte(p.b));
        out.push_back(toByte(p.g));
        out.push_back(toByte(p.r));
        out.push_back(toByte(p.a));
    }
    writeBytes(path, out);
}

void writeBmp(const std::string& path, const Image& img) {
    const uint32_t headerSize = 14 + 108;  // file header + BITMAPV4HEADER
    // At 4 bytes per pixel every row is a multiple of 4 bytes, so BMP row padding is never needed;
    // a 64 x 64 icon gives 16384 bytes and a file of 16506.
    const uint32_t dataSize = static_cast<uint32_t>(img.width() * img.height() * 4);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, headerSize + dataSize);
    // Two reserved 16-bit fields, then the offset of the pixel data, which follows the headers
    // directly.
    put32(out, 0);
    put32(out, headerSize);
    // Size of the V4 info header, which must match the 108 counted in headerSize.
    put32(out, 108);
    put32(out, static_cast<uint32_t>(img.width()));
    put32(out, static_cast<uint32_t>(-img.height()));  // negative: first row is the top one
    // One plane and 32 bits per pixel.
    put16(out, 1);
    put16(out, 32);
    put32(out, 3);  // BI_BITFIELDS
    put32(out, dataSize);
    // Horizontal and vertical resolution in pixels per metre, then zero palette colours used and
    // important.
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0x00FF0000);                      // red mask
    put32(out, 0x0000FF00);                      // green mask
    put32(out, 0x000000FF);                      // blue mask
    put32(out, 0xFF000000);                      // alpha mask
    put32(out, 0x73524742);                      // 'sRGB'
    for (int i = 0; i < 12; ++i) put32(out, 0);  // endpoints and gamma, unused for sRGB
    for (const Rgba& p : img.pixels()) {
        out.push_back(toByte(p.b));
        out.push_back(toByte(p.g));
        out.push_back(toByte(p.r));
        out.push_back(toByte(p.a));
    }
    writeBytes(path, out);
}

Image readImage(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The last argument asks stb_image for 4 channels whatever the file holds, so the loop below
    // can always read RGBA.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    // An empty Image signals failure; the caller has to check for it.
    if (!data) return {};
    Image img(w, h);
    for (int i = 0; i < w * h; ++i)
        img.pixels()[i] = {data[4 * i] / 255.0f, data[4 * i + 1] / 255.0f, data[4 * i + 2] / 255.0f,
                           data[4 * i + 3] / 255.0f};
    stbi_image_free(data);
    return img;
}

int runGenerator(int argc, char** argv, const std::function<void()>& generate) {
    // Exactly one argument, the game folder, so the generator may always read argv[1].
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s GAME_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        generate();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace paint
