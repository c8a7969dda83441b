#include "render/Texture.h"

#include <algorithm>
#include <cmath>

#include "render/Device.h"
#include "shell/Log.h"

namespace {

gpu::Device* deviceGpu() {
    XDevice* device = gDevice();
    return device && device->hasGpu() ? &device->gpu() : nullptr;
}

// Uploads level 0 and builds the lower levels with the box filter.
void uploadLevels(gpu::Device& gpu, gpu::Texture& texture, Image level) {
    for (int i = 0; i < texture.levels(); ++i) {
        if (i > 0) level = halveBox(level);
        gpu.updateTexture(texture, i, level.pixels.data());
    }
}

const char* verdict(bool ok) { return ok ? "ok" : "failed"; }

}  // namespace

void XTextureBase::Unload() {
    if (gDevice()) texture_.reset();
}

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
    if (!gpu || fileName_.empty()) return;
    texture_.reset();
    Image image;
    bool ok = loadImageFile(fileName_, image);
    if (ok) {
        int width = 0, height = 0;
        textureSize(image.width, image.height, textureScale(), width, height);
        texture_ = gpu->createTexture(width, height, 1);
        ok = texture_ != nullptr;
        if (ok) gpu->updateTexture(*texture_, 0, resizeBox(image, width, height).pixels.data());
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

void XSurface::Load() {
    if (!deviceGpu()) return;
    image_ = Image();
    Image picture;
    ImageInfo info;
    bool read = loadImageFile(fileName_, picture, &info);
    unsigned scale = textureScale();
    int width = read ? picture.width / static_cast<int>(scale) : 0;
    int height = read ? picture.height / static_cast<int>(scale) : 0;
    bool created = width > 0 && height > 0;
    gLog().printf("Create surface, %s", verdict(created));
    if (created) {
        image_ = resizeBox(picture, width, height);
        hasAlpha_ = info.hasAlpha();
    }
    gLog().printf("Load surface %s, %s", fileName_.c_str(), verdict(created));
}

void plainFill(float out[4], float u, float v, const FillSource& source) {
    // Texel centres map back to whole pixels; the small bias keeps float
    // rounding from landing one pixel short.
    int row = std::clamp(static_cast<int>(v * source.cellHeight - 0.5f + 1e-3f), 0, source.cellHeight - 1);
    int column = std::clamp(static_cast<int>(u * source.cellWidth - 0.5f + 1e-3f), 0, source.cellWidth - 1);
    const uint8_t* p = source.bits + (static_cast<size_t>(row) * source.rowLength + column) * 4;
    out[0] = p[0] / 255.0f;
    out[1] = p[1] / 255.0f;
    out[2] = p[2] / 255.0f;
    out[3] = 1.0f;
}

void greyFill(float out[4], float u, float v, const FillSource& source) {
    int row = std::clamp(static_cast<int>(v * source.cellHeight - 0.5f + 1e-3f), 0, source.cellHeight - 1);
    int column = std::clamp(static_cast<int>(u * source.cellWidth - 0.5f + 1e-3f), 0, source.cellWidth - 1);
    const uint8_t* p = source.bits + (static_cast<size_t>(row) * source.rowLength + column) * 4;
    float g = (p[2] * 0.00044705882f + p[0] * 0.001172549f + p[1] * 0.0023019607f) * 0.4f;
    out[0] = out[1] = out[2] = g;
    out[3] = 1.0f;
}

void fillImage(Image& level, FillFunction fill, const FillSource& source) {
    if (level.empty() || !source.bits || source.cellWidth <= 0 || source.cellHeight <= 0) return;
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            float texel[4];
            fill(texel, (x + 0.5f) / level.width, (y + 0.5f) / level.height, source);
            uint8_t* q = level.pixel(x, y);
            for (int k = 0; k < 4; ++k) q[k] = static_cast<uint8_t>(std::clamp(texel[k], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
}

XATexture::XATexture(XSurface* surface, uint32_t columns, uint32_t rows, uint32_t cellIndex, bool copyAllowed)
    : surface_(surface), columns_(columns), rows_(rows), cellIndex_(cellIndex), copyAllowed_(copyAllowed) {}

XATexture::~XATexture() {
    texture_.reset();
    if (surface_ && --surface_->useCount <= 0) delete surface_;
}

void XATexture::Load() {
    gpu::Device* gpu = deviceGpu();
    if (!gpu) return;
    texture_.reset();
    static const Image kNone;
    const Image& image = surface_ ? surface_->image() : kNone;
    int cellWidth = columns_ ? image.width / static_cast<int>(columns_) : 0;
    int cellHeight = rows_ ? image.height / static_cast<int>(rows_) : 0;
    uint32_t column = columns_ ? cellIndex_ % columns_ : 0, row = columns_ ? cellIndex_ / columns_ : 0;
    // A cell past the last row of the picture cannot be cut from it.
    bool inside = cellWidth > 0 && cellHeight > 0 && row < rows_;
    if (inside) texture_ = gpu->createTexture(cellWidth, cellHeight, textureScale() > 1 ? 1 : 0);
    if (!texture_) {
        gLog().printf("Create texture: %s", verdict(false));
        return;
    }
    gLog().appendf("Create texture: %s", verdict(true));
    const uint8_t* origin = image.pixel(static_cast<int>(column) * cellWidth, static_cast<int>(row) * cellHeight);
    Image level;
    level.width = cellWidth;
    level.height = cellHeight;
    level.pixels.resize(static_cast<size_t>(cellWidth) * cellHeight * 4);
    if (copyAllowed_ && surface_->hasAlpha()) {
        // Same pixel format on both sides: the cell is copied as it is.
        for (int y = 0; y < cellHeight; ++y)
            std::copy(origin + static_cast<size_t>(y) * image.width * 4,
                      origin + (static_cast<size_t>(y) * image.width + cellWidth) * 4, level.pixel(0, y));
    } else {
        FillSource source{origin, cellWidth, cellHeight, image.width ? image.width : cellWidth};
        fillImage(level, GetFillFunction(), source);
    }
    uploadLevels(*gpu, *texture_, std::move(level));
    gLog().printf(", filtering: %s", verdict(true));
}

void makeArrayTexture(const std::string& fileName, uint32_t columns, uint32_t rows, uint32_t count, bool skipFirst,
                      std::vector<std::unique_ptr<XATexture>>& textures,
                      std::vector<std::unique_ptr<XABumpTexture>>& bumpTextures) {
    gLog().print("Make array texture...");
    auto* surface = new XSurface(fileName);
    surface->Load();
    uint32_t first = skipFirst ? 1 : 0;
    for (uint32_t cell = first; cell < first + count; ++cell) {
        textures.push_back(std::make_unique<XATexture>(surface, columns, rows, cell));
        ++surface->useCount;
        textures.back()->Load();
        bumpTextures.push_back(std::make_unique<XABumpTexture>(surface, columns, rows, cell));
        ++surface->useCount;
        bumpTextures.back()->Load();
    }
    // Nothing shares a surface that no cell uses.
    if (surface->useCount == 0) delete surface;
}
