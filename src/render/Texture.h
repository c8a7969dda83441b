// Textures: pictures read from image files with the size rules the device
// imposes, image surfaces in system memory, render-target textures, and the
// array textures that cut one picture into a grid of cells, each cell a
// texture of its own with a grey "bump" twin. Every failure is logged with
// "failed" and leaves the texture empty; drawing with it then binds none.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Gpu.h"
#include "platform/Image.h"
#include "render/Resource.h"

class XTextureBase : public XResource {
public:
    // Releases the device texture.
    void Unload() override;
    gpu::Texture* texture() const { return texture_.get(); }
    const std::string& fileName() const { return fileName_; }

protected:
    std::unique_ptr<gpu::Texture> texture_;
    std::string fileName_;
};

// A texture read from an image file.
class XTexture : public XTextureBase {
public:
    XTexture() = default;
    // Names the file and loads it at once (when a device exists).
    explicit XTexture(const std::string& fileName) { setFileName(fileName); }
    void setFileName(const std::string& fileName);
    void Load() override;
};

// The size a picture of width x height becomes as a texture: each side at most
// 512; both halved once when the texture scale is above 1 and either side is
// above 256.
void textureSize(int imageWidth, int imageHeight, unsigned scale, int& width, int& height);

// A texture the program draws into; released around a device reset.
class XTextureTarget : public XTextureBase {
public:
    // A height of 0 makes it square.
    explicit XTextureTarget(int width, int height = 0);
    void Load() override;
    bool IsVolatile() override { return true; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
};

// A picture in system memory, shared by the cells of an array texture.
class XSurface : public XResource {
public:
    explicit XSurface(const std::string& fileName) : fileName_(fileName) {}
    // Reads the picture at 1 / texture scale of its size.
    void Load() override;
    void Unload() override { image_ = Image(); }

    const Image& image() const { return image_; }
    // The picture carries alpha (its cells can be copied as they are).
    bool hasAlpha() const { return hasAlpha_; }
    const std::string& fileName() const { return fileName_; }
    int useCount = 0;

private:
    std::string fileName_;
    Image image_;
    bool hasAlpha_ = false;
};

// The source of a fill: the cell's top-left pixel in the surface (RGBA bytes),
// the cell's size and the surface's row length in pixels.
struct FillSource {
    const uint8_t* bits = nullptr;
    int cellWidth = 0, cellHeight = 0, rowLength = 0;
};
// Computes one texel (r, g, b, a in 0..1) at texel centre (u, v) in 0..1.
using FillFunction = void (*)(float out[4], float u, float v, const FillSource& source);

// (red, green, blue) / 255 and alpha 1: the source alpha is dropped.
void plainFill(float out[4], float u, float v, const FillSource& source);
// 0.4 x the luma of the source pixel (weights 0.114 blue, 0.299 red, 0.587 green), alpha 1.
void greyFill(float out[4], float u, float v, const FillSource& source);
// Fills every texel of a level through the function.
void fillImage(Image& level, FillFunction fill, const FillSource& source);

// One cell of a surface grid (row-major, cell 0 at top left).
class XATexture : public XTextureBase {
public:
    XATexture(XSurface* surface, uint32_t columns, uint32_t rows, uint32_t cellIndex, bool copyAllowed = true);
    // Unloads and lets go of the surface, which goes with its last cell.
    ~XATexture() override;
    void Load() override;
    virtual FillFunction GetFillFunction() { return plainFill; }
    uint32_t cellIndex() const { return cellIndex_; }

private:
    XSurface* surface_;
    uint32_t columns_, rows_, cellIndex_;
    bool copyAllowed_;
};

// The grey twin of a cell, for embossing.
class XABumpTexture : public XATexture {
public:
    XABumpTexture(XSurface* surface, uint32_t columns, uint32_t rows, uint32_t cellIndex)
        : XATexture(surface, columns, rows, cellIndex, false) {}
    FillFunction GetFillFunction() override { return greyFill; }
};

// Cuts the picture into columns x rows cells and makes count textures and
// count bump textures of cells 0..count-1 (1..count with skipFirst), in cell
// order. The caller owns them; the shared surface lives as long as any of them.
void makeArrayTexture(const std::string& fileName, uint32_t columns, uint32_t rows, uint32_t count, bool skipFirst,
                      std::vector<std::unique_ptr<XATexture>>& textures,
                      std::vector<std::unique_ptr<XABumpTexture>>& bumpTextures);
