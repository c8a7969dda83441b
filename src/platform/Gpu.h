// The graphics device: a small interface in the spirit of Direct3D 8 that the
// renderer speaks, in the game's own maths and colour types. Transforms are
// row-vector matrices (left-handed, depth 0..1, clockwise front faces, texture
// v downward); a backend converts them once at its boundary. Two backends: OpenGL 3.3 (GpuGL.cpp) and a null
// device that records what it is asked to draw (GpuNull.cpp).
//
// State setters go through a cache (GpuStateCache below), so a backend only
// hears about a state when its value really changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Color.h"
#include "core/Math.h"
#include "platform/Image.h"

namespace gpu {

enum class TransformKind { World, View, Projection, Count };

// Render states and their values, named after the Direct3D ones they stand for.
enum class RS {
    ZEnable,
    ZWriteEnable,
    ZFunc,
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    CullMode,
    Lighting,
    Ambient,
    ShadeMode,
    ColorWriteEnable,
    StencilEnable,
    StencilFunc,
    StencilRef,
    StencilMask,
    StencilWriteMask,
    StencilFail,
    StencilZFail,
    StencilPass,
    // Not a Direct3D state: when on, a lit vertex's colour is a glow laid over
    // its lit colour (mixed towards the colour's rgb by its alpha) instead of
    // its diffuse material, which then comes from the material.
    VertexGlow,
    Count
};
enum Blend : uint32_t {
    BlendZero,
    BlendOne,
    BlendSrcColor,
    BlendInvSrcColor,
    BlendSrcAlpha,
    BlendInvSrcAlpha,
    BlendDestAlpha,
    BlendInvDestAlpha,
    BlendDestColor,
    BlendInvDestColor
};
enum Cmp : uint32_t { CmpNever, CmpLess, CmpEqual, CmpLessEqual, CmpGreater, CmpNotEqual, CmpGreaterEqual, CmpAlways };
enum StencilOp : uint32_t {
    StencilKeep,
    StencilZero,
    StencilReplace,
    StencilIncrSat,
    StencilDecrSat,
    StencilInvert,
    StencilIncr,
    StencilDecr
};
// CullCW removes the triangles that appear clockwise on screen (Direct3D's names).
enum Cull : uint32_t { CullNone, CullCW, CullCCW };
enum Shade : uint32_t { ShadeFlat, ShadeGouraud };
enum ColorWrite : uint32_t { WriteRed = 1, WriteGreen = 2, WriteBlue = 4, WriteAlpha = 8, WriteAll = 15 };

// Texture stage states of the two stages.
enum class TSS { ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2, MagFilter, MinFilter, MipFilter, Count };
enum TexOp : uint32_t { OpDisable, OpSelectArg1, OpSelectArg2, OpModulate, OpModulate2x, OpAdd, OpSubtract };
enum TexArg : uint32_t { ArgCurrent, ArgTexture, ArgDiffuse };
enum Filter : uint32_t { FilterNone, FilterPoint, FilterLinear };

constexpr int kStages = 2;

enum class Primitive { PointList, LineList, LineStrip, TriangleList, TriangleStrip, TriangleFan };

// Number of vertices that count primitives of a kind take (0 for count 0).
// Counted in 64 bits, so that no count wraps around.
uint64_t verticesFor(Primitive primitive, uint32_t count);

// The mipmap levels a texture of this size gets when levels are asked for: the
// whole chain down to 1 x 1 when levels is 0 or more than the chain holds.
int textureLevels(int width, int height, int levels);

// Flexible vertex format: which parts a vertex holds, in this order in memory:
// position (3 floats), normal (3 floats), diffuse colour (a 32-bit BGRA value,
// blue in the lowest byte), then 0, 1 or 2 texture coordinate pairs, then the
// layer (1 float, a whole number) that every stage reads from an array texture.
enum : uint32_t { FvfXyz = 1, FvfNormal = 2, FvfDiffuse = 4, FvfTex1 = 0x100, FvfTex2 = 0x200, FvfLayer = 0x1000 };
constexpr uint32_t kFvfTexMask = 0x300;
uint32_t fvfStride(uint32_t fvf);
int fvfTexCount(uint32_t fvf);

enum ClearFlags : uint32_t { ClearTarget = 1, ClearZBuffer = 2, ClearStencil = 4 };

// Colours of lights and materials start transparent black, as the device's own.
constexpr Color kNoColor{0, 0, 0, 0};

struct Light {
    Color diffuse = kNoColor, specular = kNoColor, ambient = kNoColor;
    Vec3 position, direction;
};

struct Material {
    Color diffuse = kNoColor, ambient = kNoColor, specular = kNoColor, emissive = kNoColor;
    float power = 0;
    bool operator==(const Material& o) const {
        return diffuse == o.diffuse && ambient == o.ambient && specular == o.specular && emissive == o.emissive &&
               power == o.power;
    }
};

class Device;
// Lets a resource that outlives its device know it: the device clears it when it goes.
using DeviceLink = std::shared_ptr<Device*>;

// A texture: RGBA bytes (red first), any size, with its mipmap levels. An
// array texture holds layers of one size, each with its levels; a draw picks
// the layer per vertex (FvfLayer).
// What a texel holds.
enum class TexelKind { Colour, Grey };

class Texture {
public:
    virtual ~Texture();
    int width() const { return width_; }
    int height() const { return height_; }
    int levels() const { return levels_; }
    bool renderTarget() const { return renderTarget_; }
    // 0 for a plain texture.
    int layers() const { return layers_; }
    bool isArray() const { return layers_ > 0; }

protected:
    Texture(DeviceLink owner, int width, int height, int levels, bool renderTarget, int layers = 0)
        : owner_(std::move(owner)),
          width_(width),
          height_(height),
          levels_(levels),
          layers_(layers),
          renderTarget_(renderTarget) {}
    DeviceLink owner_;

private:
    int width_, height_, levels_, layers_;
    bool renderTarget_;
};

class VertexBuffer {
public:
    virtual ~VertexBuffer();
    uint32_t size() const { return size_; }

protected:
    VertexBuffer(DeviceLink owner, uint32_t size) : owner_(std::move(owner)), size_(size) {}
    DeviceLink owner_;

private:
    uint32_t size_;
};

class IndexBuffer {
public:
    virtual ~IndexBuffer();
    uint32_t count() const { return count_; }
    // The indices last given to the buffer (zero until then); draws are
    // checked against them.
    const std::vector<uint16_t>& values() const { return values_; }

protected:
    IndexBuffer(DeviceLink owner, uint32_t count) : owner_(std::move(owner)), count_(count), values_(count, 0) {}
    DeviceLink owner_;

private:
    friend class Device;
    uint32_t count_;
    std::vector<uint16_t> values_;
};

// What the device reports about itself once it exists.
struct DeviceInfo {
    std::string vendor, renderer, version;
    int maxTextureSize = 0;
    int maxSimultaneousTextures = 0;
    int textureMemoryMB = 0;  // 0 when the driver does not tell
    int depthBits = 0, stencilBits = 0;
};

class Device {
public:
    virtual ~Device();

    virtual DeviceInfo info() const = 0;

    // --- states (cached: a backend sees only real changes)
    void setTransform(TransformKind kind, const Mat4& m);
    const Mat4& transform(TransformKind kind) const { return transforms_[static_cast<int>(kind)]; }
    void setRenderState(RS state, uint32_t value);
    uint32_t renderState(RS state) const { return renderStates_[static_cast<int>(state)]; }
    void setTextureStageState(int stage, TSS state, uint32_t value);
    uint32_t textureStageState(int stage, TSS state) const { return stageStates_[stage][static_cast<int>(state)]; }
    void setTexture(int stage, Texture* texture);
    Texture* texture(int stage) const { return textures_[stage]; }
    void setLight(const Light& light);
    const Light& light() const { return light_; }
    void lightEnable(bool on);
    bool lightEnabled() const { return lightEnabled_; }
    void setMaterial(const Material& material);
    const Material& material() const { return material_; }
    void setVertexFormat(uint32_t fvf);
    uint32_t vertexFormat() const { return fvf_; }
    void setStreamSource(VertexBuffer* buffer, uint32_t stride);
    VertexBuffer* streamSource() const { return stream_; }
    void setIndices(IndexBuffer* buffer);
    IndexBuffer* indices() const { return indices_; }

    // --- resources
    // levels 0 asks for the full chain down to 1 x 1.
    virtual std::unique_ptr<Texture> createTexture(int width, int height, int levels) = 0;
    // A texture the device can draw into (one level), with no alpha of its
    // own, as a back buffer without alpha: it starts opaque black, its clears
    // and draws leave alpha 1, and blends and sampling read alpha 1.
    virtual std::unique_ptr<Texture> createRenderTarget(int width, int height) = 0;
    // Replaces one level with width x height RGBA bytes, top row first (not
    // for array textures).
    virtual void updateTexture(Texture& texture, int level, const uint8_t* rgba) = 0;
    // An array texture of layers pictures of width x height, each with levels
    // mipmap levels (0: the full chain); null when the device cannot hold it.
    // A grey array keeps one byte a texel (the red of what is uploaded) and is
    // read as that grey in red, green and blue, with alpha 1: a quarter of the
    // memory for pictures that are grey anyway.
    virtual std::unique_ptr<Texture> createTextureArray(int width, int height, int layers, int levels,
                                                        TexelKind kind = TexelKind::Colour) = 0;
    // Replaces one level of one layer with RGBA bytes, top row first, whose
    // rows lie rowPixels pixels apart (0: the level's width), so a cell can be
    // read straight out of a larger picture.
    virtual void updateTextureLayer(Texture& texture, int layer, int level, const uint8_t* rgba, int rowPixels = 0) = 0;
    virtual std::unique_ptr<VertexBuffer> createVertexBuffer(uint32_t bytes) = 0;
    virtual void updateVertexBuffer(VertexBuffer& buffer, const void* data, uint32_t bytes) = 0;
    virtual std::unique_ptr<IndexBuffer> createIndexBuffer(uint32_t count) = 0;
    // Replaces the first count indices (at most the buffer's count).
    void updateIndexBuffer(IndexBuffer& buffer, const uint16_t* data, uint32_t count);

    // --- drawing. Every draw is checked here, the same for every backend, and
    // only a sound one reaches the backend. A draw of no primitives draws
    // nothing. A draw is refused (and counted in rejectedDraws) when its
    // primitive type is unknown, the vertex format has no position, the stride
    // is 0 or shorter than the format's vertex, a buffer it reads is not bound,
    // it would read past the vertex or index buffer, or an index lies outside
    // the vertex range it names.
    void drawPrimitive(Primitive primitive, uint32_t startVertex, uint32_t count);
    // Indices from startIndex; every index must lie in minIndex .. minIndex + vertexCount - 1.
    void drawIndexedPrimitive(Primitive primitive, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                              uint32_t count);
    // Draws count primitives from memory with the current vertex format.
    void drawPrimitiveUP(Primitive primitive, uint32_t count, const void* vertices, uint32_t stride);
    uint64_t rejectedDraws() const { return rejectedDraws_; }
    virtual void clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;
    virtual void beginScene() = 0;
    virtual void endScene() = 0;
    virtual void present() = 0;

    // Draws into the texture (null: back to the back buffer); no depth buffer
    // is attached while a texture is the target.
    virtual void setRenderTarget(Texture* target) = 0;
    Texture* renderTarget() const { return target_; }
    // Size of the back buffer; set when the window changes size.
    virtual void resizeBackBuffer(int width, int height) = 0;
    int backBufferWidth() const { return backWidth_; }
    int backBufferHeight() const { return backHeight_; }
    // Reads the back buffer as it is before present.
    virtual bool readBackBuffer(Image& image) = 0;

    // Number of state changes passed on to the backend (for tests and statistics).
    uint64_t stateChanges() const { return stateChanges_; }

    // A resource being destroyed must not stay bound anywhere.
    void forgetTexture(Texture* texture);
    void forgetVertexBuffer(VertexBuffer* buffer);
    void forgetIndexBuffer(IndexBuffer* buffer);

protected:
    Device();
    // Called only when a value really changes.
    virtual void applyTransform(TransformKind kind, const Mat4& m) = 0;
    virtual void applyRenderState(RS state, uint32_t value) = 0;
    virtual void applyTextureStageState(int stage, TSS state, uint32_t value) = 0;
    virtual void applyTexture(int stage, Texture* texture) = 0;
    virtual void applyLight() = 0;
    virtual void applyMaterial() = 0;
    virtual void applyVertexFormat(uint32_t fvf) = 0;
    virtual void applyStreamSource() = 0;
    virtual void applyIndices() = 0;

    // The backend's part of a checked draw. vertexCount is what the primitives
    // read (Indexed: the indices read; minIndex and rangeCount the vertex range).
    virtual void uploadIndices(IndexBuffer& buffer, const uint16_t* data, uint32_t count) = 0;
    virtual void submitPrimitive(Primitive primitive, uint32_t startVertex, uint32_t vertexCount, uint32_t count) = 0;
    virtual void submitIndexedPrimitive(Primitive primitive, uint32_t minIndex, uint32_t rangeCount,
                                        uint32_t startIndex, uint32_t vertexCount, uint32_t count) = 0;
    virtual void submitPrimitiveUP(Primitive primitive, uint32_t vertexCount, uint32_t count, const void* vertices,
                                   uint32_t stride) = 0;

    // The format, primitive and stride let a draw read whole vertices.
    bool drawable(Primitive primitive, uint32_t stride) const;

    // The link handed to every resource this device creates.
    const DeviceLink& link() const { return link_; }

    Texture* target_ = nullptr;
    int backWidth_ = 0, backHeight_ = 0;
    uint32_t streamStride_ = 0;
    uint64_t rejectedDraws_ = 0;

private:
    Mat4 transforms_[static_cast<int>(TransformKind::Count)];
    uint32_t renderStates_[static_cast<int>(RS::Count)];
    uint32_t stageStates_[kStages][static_cast<int>(TSS::Count)];
    Texture* textures_[kStages] = {nullptr, nullptr};
    Light light_;
    bool lightEnabled_ = false;
    Material material_;
    uint32_t fvf_ = 0;
    VertexBuffer* stream_ = nullptr;
    IndexBuffer* indices_ = nullptr;
    uint64_t stateChanges_ = 0;
    DeviceLink link_;
};

// The Direct3D defaults every device starts with.
uint32_t defaultRenderState(RS state);
uint32_t defaultTextureStageState(int stage, TSS state);

// --- the null device

// One recorded draw, with the states that decide how it looks.
struct DrawRecord {
    enum Kind { Buffer, Indexed, Memory } kind = Buffer;
    Primitive primitive = Primitive::TriangleList;
    uint32_t count = 0;        // primitives
    uint32_t startVertex = 0;  // Buffer: first vertex; Indexed: first index
    uint32_t vertexCount = 0;  // vertices read (Indexed: the range given)
    uint32_t fvf = 0;
    const Texture* textures[kStages] = {nullptr, nullptr};
    uint32_t colorOp[kStages] = {0, 0};
    uint32_t srcBlend = 0, destBlend = 0, alphaBlend = 0;
    uint32_t zEnable = 0, zFunc = 0, cullMode = 0, stencilEnable = 0, colorWrite = 0;
    bool lighting = false, light0 = false, vertexGlow = false;
    Material material;
    Mat4 world, view, projection;
    const Texture* target = nullptr;
    std::vector<uint8_t> vertices;  // Memory draws: a copy of the bytes drawn
};

// One recorded clear; argb is what the target holds after it (a render
// target's alpha is always opaque).
struct ClearRecord {
    uint32_t flags = 0, argb = 0;
    float z = 0;
    uint32_t stencil = 0;
    const Texture* target = nullptr;
};

class NullDevice : public Device {
public:
    NullDevice(int width = 800, int height = 600);

    DeviceInfo info() const override { return info_; }
    void setInfo(const DeviceInfo& info) { info_ = info; }

    std::unique_ptr<Texture> createTexture(int width, int height, int levels) override;
    std::unique_ptr<Texture> createRenderTarget(int width, int height) override;
    void updateTexture(Texture& texture, int level, const uint8_t* rgba) override;
    std::unique_ptr<Texture> createTextureArray(int width, int height, int layers, int levels,
                                                TexelKind kind = TexelKind::Colour) override;
    void updateTextureLayer(Texture& texture, int layer, int level, const uint8_t* rgba, int rowPixels = 0) override;
    std::unique_ptr<VertexBuffer> createVertexBuffer(uint32_t bytes) override;
    void updateVertexBuffer(VertexBuffer& buffer, const void* data, uint32_t bytes) override;
    std::unique_ptr<IndexBuffer> createIndexBuffer(uint32_t count) override;

    void clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    void beginScene() override { ++scenes; }
    void endScene() override {}
    void present() override { ++presents; }
    void setRenderTarget(Texture* target) override { target_ = target; }
    void resizeBackBuffer(int width, int height) override;
    bool readBackBuffer(Image& image) override;

    // What was asked of the device since construction (or since reset()).
    std::vector<DrawRecord> draws;
    std::vector<ClearRecord> clears;
    int scenes = 0, presents = 0;
    int texturesCreated = 0;
    int texturesAlive() const { return *texturesAlive_; }
    int vertexBuffersAlive() const { return *vertexBuffersAlive_; }
    int indexBuffersAlive() const { return *indexBuffersAlive_; }
    void reset();

    // The contents last given to a texture level (of an array: every layer,
    // one after the other), a vertex or an index buffer.
    static const std::vector<uint8_t>& texturePixels(const Texture& texture, int level);
    static const std::vector<uint8_t>& vertexBytes(const VertexBuffer& buffer);
    static const std::vector<uint16_t>& indexValues(const IndexBuffer& buffer);

protected:
    void applyTransform(TransformKind, const Mat4&) override {}
    void applyRenderState(RS, uint32_t) override {}
    void applyTextureStageState(int, TSS, uint32_t) override {}
    void applyTexture(int, Texture*) override {}
    void applyLight() override {}
    void applyMaterial() override {}
    void applyVertexFormat(uint32_t) override {}
    void applyStreamSource() override {}
    void applyIndices() override {}
    void uploadIndices(IndexBuffer&, const uint16_t*, uint32_t) override {}
    void submitPrimitive(Primitive primitive, uint32_t startVertex, uint32_t vertexCount, uint32_t count) override;
    void submitIndexedPrimitive(Primitive primitive, uint32_t minIndex, uint32_t rangeCount, uint32_t startIndex,
                                uint32_t vertexCount, uint32_t count) override;
    void submitPrimitiveUP(Primitive primitive, uint32_t vertexCount, uint32_t count, const void* vertices,
                           uint32_t stride) override;

private:
    DrawRecord snapshot() const;
    DeviceInfo info_;
    // Shared with the resources, which may outlive the device.
    std::shared_ptr<int> texturesAlive_ = std::make_shared<int>(0);
    std::shared_ptr<int> vertexBuffersAlive_ = std::make_shared<int>(0);
    std::shared_ptr<int> indexBuffersAlive_ = std::make_shared<int>(0);
};

}  // namespace gpu
