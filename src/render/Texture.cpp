/*
 * Loads the device textures of the three texture classes. Each Load gets the device through
 * deviceGpu and returns when there is none, then drops its old texture so that a failure leaves it
 * empty. textureSize and textureScale decide the size a picture is uploaded at. XCellTextures
 * reads one picture, cuts it into cells and fills its two Layers arrays from it in turn: the
 * colour faces first, then the same picture turned grey in place by embossGrey for the bumps.
 */
#include "render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "render/Device.h"
#include "shell/Log.h"

namespace {

gpu::Device* deviceGpu() {
    XDevice* device = gDevice();
    return device && device->hasGpu() ? &device->gpu() : nullptr;
}

const char* verdict(bool ok) { return ok ? "ok" : "failed"; }

}  // namespace

void XTextureBase::Unload() {
    if (gDevice()) texture_.reset();
}

// Worked case: 1024x600 at scale 2 clamps to 512x512, then halves to 256x256; at scale 1 it stays
// 512x512; 200x100 is never changed. Each side is clamped on its own, so the aspect can change.
void textureSize(int imageWidth, int imageHeight, unsigned scale, int& width, int& height) {
    width = std::min(imageWidth, XDevice::kMaxTextureSize);
    height = std::min(imageHeight, XDevice::kMaxTextureSize);
    if (scale > 1 && (width > 256 || height > 256)) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
}

void XTexture::setFileName(const std::string& fileName) {
    fileName_ = fileName;
    Load();
}

void XTexture::Load() {
    gpu::Device* gpu = deviceGpu();
    // Returning before the reset keeps any earlier texture when there is no device or no file
    // name.
    if (!gpu || fileName_.empty()) return;
    texture_.reset();
    Image image;
    bool ok = loadImageFile(fileName_, image);
    if (ok) {
        int width = 0, height = 0;
        textureSize(image.width, image.height, textureScale(), width, height);
        texture_ = gpu->createTexture(width, height, 1);
        ok = texture_ != nullptr;
        // A picture of the texture's size goes up as it was decoded, with no copy.
        if (ok && (width != image.width || height != image.height)) image = resizeBox(image, width, height);
        if (ok) gpu->updateTexture(*texture_, 0, image.pixels.data());
    }
    gLog().printf("Load texture %s, %s", fileName_.c_str(), verdict(ok));
}

XTextureTarget::XTextureTarget(int width, int height) : width_(width), height_(height ? height : width) {
    if (gDevice()) Load();
}

void XTextureTarget::Load() {
    gpu::Device* gpu = deviceGpu();
    if (!gpu) return;
    texture_.reset();
    gLog().print("Make target texture...");
    texture_ = gpu->createRenderTarget(width_, height_);
}

void embossGrey(Image& picture) {
    for (size_t i = 0; i + 3 < picture.pixels.size(); i += 4) {
        uint8_t* p = &picture.pixels[i];
        // Each factor is the header's weight divided by 255, so the luma lies in 0..1 before the
        // 0.4: a white pixel gives 0.4, stored as 102.
        const float g = (p[2] * 0.00044705882f + p[0] * 0.001172549f + p[1] * 0.0023019607f) * 0.4f;
        p[0] = p[1] = p[2] = static_cast<uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255.0f + 0.5f);
        p[3] = 255;
    }
}

// Negative arguments become 0, so the grid arithmetic in Load never sees a negative count.
XCellTextures::XCellTextures(const std::string& fileName, int columns, int rows, int first, int count)
    : fileName_(fileName),
      columns_(std::max(columns, 0)),
      rows_(std::max(rows, 0)),
      first_(std::max(first, 0)),
      count_(std::max(count, 0)) {
    Load();
}

void XCellTextures::Unload() {
    faces_.Unload();
    bumps_.Unload();
}

void XCellTextures::Load() {
    gpu::Device* gpu = deviceGpu();
    if (!gpu) return;
    // Both arrays are emptied first, so any failure below leaves them without textures.
    faces_.set(nullptr);
    bumps_.set(nullptr);
    gLog().print("Make array texture...");
    Image picture;
    bool ok = loadImageFile(fileName_, picture);
    const unsigned scale = textureScale();
    if (ok && scale > 1)
        picture = resizeBox(picture, picture.width / static_cast<int>(scale), picture.height / static_cast<int>(scale));
    // Integer division drops leftover pixels at the right and bottom: 500 pixels in 3 columns
    // gives cells 166 wide with 2 pixels unused.
    const int cellWidth = columns_ > 0 ? picture.width / columns_ : 0;
    const int cellHeight = rows_ > 0 ? picture.height / rows_ : 0;
    // Cells past the grid's last one cannot be cut from the picture.
    const int layers = static_cast<int>(std::min<int64_t>(count_, int64_t{columns_} * rows_ - first_));
    ok = ok && cellWidth > 0 && cellHeight > 0 && layers > 0;
    // A scaled-down picture is drawn without mipmaps, as the device's memory is scarce.
    const int levels = scale > 1 ? 1 : 0;
    auto upload = [&](const Image& from, gpu::TexelKind kind) {
        std::unique_ptr<gpu::Texture> array = gpu->createTextureArray(cellWidth, cellHeight, layers, levels, kind);
        if (!array) return array;
        Image level;
        for (int i = 0; i < layers; ++i) {
            const int cell = first_ + i;
            // Cell 6 of a 4-column grid with 100-pixel cells starts at x 200, y 100.
            const int x = cell % columns_ * cellWidth, y = cell / columns_ * cellHeight;
            // The picture's width is passed as the row pitch, so the layer is read straight out of
            // the whole picture.
            gpu->updateTextureLayer(*array, i, 0, from.pixel(x, y), from.width);
            if (array->levels() == 1) continue;
            // The lower levels with the box filter, from a copy of the cell
            // that lives only while its layer is made.
            level.width = cellWidth;
            level.height = cellHeight;
            level.pixels.resize(static_cast<size_t>(cellWidth) * cellHeight * 4);
            for (int row = 0; row < cellHeight; ++row)
                std::copy_n(from.pixel(x, y + row), static_cast<size_t>(cellWidth) * 4, level.pixel(0, row));
            // The level count comes from the created array, and each level is halved from the one
            // before.
            for (int l = 1; l < array->levels(); ++l) {
                level = halveBox(level);
                gpu->updateTextureLayer(*array, i, l, level.pixels.data());
            }
        }
        return array;
    };
    if (ok) {
        faces_.set(upload(picture, gpu::TexelKind::Colour));
        // The picture turns grey where it lies; no second copy is made. The
        // device keeps the relief at one byte a texel.
        embossGrey(picture);
        // The faces must be uploaded before this, as embossGrey overwrites the picture they are
        // read from.
        bumps_.set(upload(picture, gpu::TexelKind::Grey));
        ok = faces_.texture() && bumps_.texture();
    }
    if (ok)
        gLog().printf("Load array texture %s: %d layers of %d x %d, ok", fileName_.c_str(), layers, cellWidth,
                      cellHeight);
    else
        gLog().printf("Load array texture %s, failed", fileName_.c_str());
}
