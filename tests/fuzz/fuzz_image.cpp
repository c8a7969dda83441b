// Image decoding on any bytes (JPEG, PNG, TGA, BMP): a picture comes out whole
// or not at all, and the box filter and the emboss grey work on whatever came out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Image.h"
#include "render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image image;
    ImageInfo info;
    if (!decodeImage(data, size, image, &info)) {
        if (!image.empty()) std::abort();
        return 0;
    }
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) std::abort();
    if (info.width != image.width || info.height != image.height) std::abort();
    // What the textures do with a picture: scale it, halve it, turn it grey.
    int w = 0, h = 0;
    textureSize(image.width, image.height, 2, w, h);
    Image scaled = resizeBox(image, w > 64 ? 64 : w, h > 64 ? 64 : h);
    Image half = halveBox(scaled);
    if (half.empty()) std::abort();
    embossGrey(scaled);
    if (scaled.pixels[3] != 255) std::abort();
    return 0;
}
