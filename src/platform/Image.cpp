#include "platform/Image.h"

#include <algorithm>
#include <cstring>

#include "platform/Files.h"

// The decoders are compiled here, so sanitizers and fuzzers see into them.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS kMaxImageSide
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace {

bool fits(size_t size) { return size > 0 && size <= 0x7FFFFFFF; }

// A PNG whose chunks claim more bytes than the file holds is damaged; the
// decoder would first reserve what a chunk claims (up to gigabytes).
bool pngChunksFit(const uint8_t* data, size_t size) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(data, signature, 8) != 0) return true;  // not a PNG
    size_t at = 8;
    while (at + 12 <= size) {
        uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 |
                          uint32_t(data[at + 3]);
        if (length > size - at - 12) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return false;
}

// A JPEG whose Huffman tables list more than 256 codes is damaged; the decoder
// would write past its table. This walks the file the way the decoder reads it:
// junk between segments is skipped, a table set is read whole even where its
// segment claims fewer bytes, and bytes past the end read as 0.
bool jpegTablesFit(const uint8_t* data, size_t size) {
    size_t at = 0;
    auto byte = [&](size_t i) -> uint32_t { return i < size ? data[i] : 0u; };
    while (at < size && data[at] == 0xFF) ++at;
    if (at == 0 || at >= size || data[at] != 0xD8) return true;  // not a JPEG
    ++at;
    while (at < size) {
        if (data[at] != 0xFF) {
            ++at;
            continue;
        }
        while (at < size && data[at] == 0xFF) ++at;
        if (at >= size) return true;
        uint32_t marker = data[at++];
        if (marker == 0xD9) return true;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
        int64_t length = int64_t(byte(at)) << 8 | byte(at + 1);
        at += 2;
        if (marker == 0xC4) {
            int64_t left = length - 2;
            while (left > 0) {
                uint32_t codes = 0;
                for (size_t i = 1; i <= 16; ++i) codes += byte(at + i);
                if (codes > 256) return false;
                at += 17 + codes;
                left -= 17 + codes;
            }
            continue;
        }
        if (length >= 2) at += static_cast<size_t>(length - 2);
        if (marker == 0xDA) {
            // Entropy-coded data runs to the next marker that is not a stuffed
            // zero or a restart.
            while (at + 1 < size &&
                   !(data[at] == 0xFF && data[at + 1] != 0x00 && !(data[at + 1] >= 0xD0 && data[at + 1] <= 0xD7)))
                ++at;
        }
    }
    return true;
}

}  // namespace

bool imageStructureSound(const uint8_t* data, size_t size) {
    return data && pngChunksFit(data, size) && jpegTablesFit(data, size);
}

bool imageInfo(const uint8_t* data, size_t size, ImageInfo& info) {
    info = ImageInfo();
    if (!fits(size) || !imageStructureSound(data, size)) return false;
    int w = 0, h = 0, c = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &c)) return false;
    // A bitmap stored top row first reports its height negative here.
    if (h < 0 && h >= -kMaxImageSide) h = -h;
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide || int64_t(w) * h > kMaxImagePixels) return false;
    info.width = w;
    info.height = h;
    info.channels = c;
    return true;
}

bool imageFileInfo(const std::string& path, ImageInfo& info) {
    std::string bytes;
    if (!readFile(path, bytes)) {
        info = ImageInfo();
        return false;
    }
    return imageInfo(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info);
}

bool decodeImage(const uint8_t* data, size_t size, Image& image, ImageInfo* info) {
    image = Image();
    ImageInfo found;
    if (!imageInfo(data, size, found)) return false;
    int w = 0, h = 0, c = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &c, 4);
    if (!pixels) return false;
    if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide) {
        stbi_image_free(pixels);
        return false;
    }
    image.width = w;
    image.height = h;
    image.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    if (info) {
        *info = found;
        info->width = w;
        info->height = h;
    }
    return true;
}

bool loadImageFile(const std::string& path, Image& image, ImageInfo* info) {
    std::string bytes;
    if (!readFile(path, bytes)) {
        image = Image();
        return false;
    }
    return decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, info);
}

Image resizeBox(const Image& source, int width, int height) {
    Image out;
    if (source.empty() || width <= 0 || height <= 0) return out;
    if (width == source.width && height == source.height) return source;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    // Each target pixel covers the source span [x0, x1) x [y0, y1) in source
    // pixels; partly covered source pixels count by the share they cover.
    const double sx = static_cast<double>(source.width) / width;
    const double sy = static_cast<double>(source.height) / height;
    std::vector<double> sum(4);
    for (int y = 0; y < height; ++y) {
        double y0 = y * sy, y1 = (y + 1) * sy;
        for (int x = 0; x < width; ++x) {
            double x0 = x * sx, x1 = (x + 1) * sx;
            std::fill(sum.begin(), sum.end(), 0.0);
            double total = 0;
            for (int j = static_cast<int>(y0); j < source.height && j < y1; ++j) {
                double wy = std::min<double>(j + 1, y1) - std::max<double>(j, y0);
                if (wy <= 0) continue;
                for (int i = static_cast<int>(x0); i < source.width && i < x1; ++i) {
                    double wx = std::min<double>(i + 1, x1) - std::max<double>(i, x0);
                    if (wx <= 0) continue;
                    const uint8_t* p = source.pixel(i, j);
                    double weight = wx * wy;
                    for (int k = 0; k < 4; ++k) sum[k] += p[k] * weight;
                    total += weight;
                }
            }
            uint8_t* q = out.pixel(x, y);
            for (int k = 0; k < 4; ++k)
                q[k] = static_cast<uint8_t>(std::clamp(total > 0 ? sum[k] / total + 0.5 : 0.0, 0.0, 255.0));
        }
    }
    return out;
}

Image halveBox(const Image& source) {
    if (source.empty()) return Image();
    const int spanX = source.width == 1 ? 1 : 2, spanY = source.height == 1 ? 1 : 2;
    if (source.width % spanX != 0 || source.height % spanY != 0)
        return resizeBox(source, std::max(1, source.width / 2), std::max(1, source.height / 2));
    // Each pixel covers whole source pixels (2 x 2, or 2 x 1 along a side of
    // one): their rounded average, the same as resizeBox's, in whole numbers.
    Image out;
    out.width = source.width / spanX;
    out.height = source.height / spanY;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    const unsigned count = static_cast<unsigned>(spanX * spanY);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < spanY; ++j)
                for (int i = 0; i < spanX; ++i) {
                    const uint8_t* p = source.pixel(x * spanX + i, y * spanY + j);
                    for (int k = 0; k < 4; ++k) sum[k] += p[k];
                }
            uint8_t* q = out.pixel(x, y);
            for (int k = 0; k < 4; ++k) q[k] = static_cast<uint8_t>((sum[k] + count / 2) / count);
        }
    }
    return out;
}

bool writePng(const std::string& path, const Image& image) {
    if (image.empty() || image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4) return false;
    std::string bytes;
    auto sink = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(sink, &bytes, image.width, image.height, 4, image.pixels.data(), image.width * 4))
        return false;
    return writeFileAtomic(path, bytes);
}
