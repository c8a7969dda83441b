// Textures: pictures read from image files with the size rules the device
// imposes, render-target textures, and the array textures that cut one
// picture into a grid of cells, a layer per cell, with a grey "bump" twin.
// No texture keeps the pixels it uploaded. Every failure is logged with
// "failed" and leaves the texture empty; drawing with it then binds none.
#pragma once

#include <memory>
#include <string>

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

// Turns every pixel into the grey that embossing reads: 0.4 x its luma
// (weights 0.114 blue, 0.299 red, 0.587 green), opaque.
void embossGrey(Image& picture);

// The cells of a picture cut into a grid (row-major, cell 0 at top left), as
// the layers of two array textures of the cell's size: the faces, each cell
// as the picture holds it (alpha too), and their grey twins for embossing
// (the bumps). Layer i is cell first + i. Load reads the picture, uploads
// every layer straight from it with its mipmap levels (the box filter's,
// made cell by cell) and lets the picture go: the pixels live only in the
// device. A texture scale above 1 halves the picture first and leaves out
// the mipmaps.
class XCellTextures : public XResource {
public:
    XCellTextures(const std::string& fileName, int columns, int rows, int first, int count);
    // Loads at once when a device exists.
    void Load() override;
    void Unload() override;

    // Empty (no device texture) before a load or when it failed.
    const XTextureBase* faces() const { return &faces_; }
    const XTextureBase* bumps() const { return &bumps_; }
    const std::string& fileName() const { return fileName_; }
    // The cells asked for; the layers hold those the grid has (at most columns x rows - first).
    int first() const { return first_; }
    int count() const { return count_; }

private:
    // One of the two arrays; its owner fills it.
    class Layers : public XTextureBase {
    public:
        void Load() override {}
        void set(std::unique_ptr<gpu::Texture> texture) { texture_ = std::move(texture); }
    };

    std::string fileName_;
    int columns_, rows_, first_, count_;
    Layers faces_, bumps_;
};
