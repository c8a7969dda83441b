// The null graphics device: keeps every resource's contents in memory and
// records each draw with the states that decide its look, so tests can check
// what the renderer asked for without a display.
#include <algorithm>
#include <cstring>

#include "platform/Gpu.h"

namespace gpu {

namespace {

// Counts one live object of a kind for as long as it exists; the count outlives
// the device, so resources may outlive it too.
class LiveCount {
public:
    explicit LiveCount(std::shared_ptr<int> count) : count_(std::move(count)) { ++*count_; }
    ~LiveCount() { --*count_; }
    // Copying is barred because a copy would lower the shared count in its destructor without ever
    // having raised it, which would leave the tally too low.
    LiveCount(const LiveCount&) = delete;
    LiveCount& operator=(const LiveCount&) = delete;

private:
    std::shared_ptr<int> count_;
};

class NullTexture : public Texture {
public:
    NullTexture(DeviceLink owner, int width, int height, int levels, bool target, std::shared_ptr<int> alive,
                int layers = 0)
        : Texture(std::move(owner), width, height, levels, target, layers), live_(std::move(alive)) {
        // Each level gets one vector. A plain texture's levels stay empty until updateTexture
        // fills them, so texturePixels gives an empty vector for a level that was never uploaded.
        pixels.resize(static_cast<size_t>(levels));
        // An array's levels start as zero bytes, so each layer can be filled on its own.
        if (layers > 0)
            for (int level = 0; level < levels; ++level)
                pixels[static_cast<size_t>(level)].assign(layerBytes(level) * static_cast<size_t>(layers), 0);
    }
    // Each level halves the base size and never goes below 1. A 100 x 30 texture's level 3 is 12 x
    // 3, and its level 5 is 3 x 1.
    int levelWidth(int level) const { return std::max(1, width() >> level); }
    int levelHeight(int level) const { return std::max(1, height() >> level); }
    // The layer size is 4 bytes per pixel, so level 3 of that 100 x 30 texture takes 12 * 3 * 4 =
    // 144 bytes per layer.
    size_t layerBytes(int level) const { return static_cast<size_t>(levelWidth(level)) * levelHeight(level) * 4; }
    // Per level: its pixels (of an array: layer after layer), as RGBA bytes.
    std::vector<std::vector<uint8_t>> pixels;
    // A grey array keeps the red of what is uploaded, read as grey with alpha 1.
    bool grey = false;

private:
    LiveCount live_;
};

class NullVertexBuffer : public VertexBuffer {
public:
    NullVertexBuffer(DeviceLink owner, uint32_t size, std::shared_ptr<int> alive)
        : VertexBuffer(std::move(owner), size), live_(std::move(alive)) {
        // The buffer starts zeroed at its full size, and updates copy into it without resizing it.
        bytes.assign(size, 0);
    }
    std::vector<uint8_t> bytes;

private:
    LiveCount live_;
};

class NullIndexBuffer : public IndexBuffer {
public:
    NullIndexBuffer(DeviceLink owner, uint32_t count, std::shared_ptr<int> alive)
        : IndexBuffer(std::move(owner), count), live_(std::move(alive)) {}

private:
    LiveCount live_;
};

}  // namespace

// These fixed capabilities are what the device reports. The back-buffer size set here is what
// readBackBuffer returns until resizeBackBuffer changes it.
NullDevice::NullDevice(int width, int height) {
    backWidth_ = width;
    backHeight_ = height;
    info_.vendor = "Tessara";
    info_.renderer = "null device";
    info_.version = "1.0";
    info_.maxTextureSize = 4096;
    info_.maxSimultaneousTextures = 8;
    info_.textureMemoryMB = 256;
    info_.depthBits = 24;
    info_.stencilBits = 8;
}

std::unique_ptr<Texture> NullDevice::createTexture(int width, int height, int levels) {
    if (width < 1 || height < 1) return nullptr;
    // textureLevels settles the level count before construction, so pixels gets one vector per
    // level the texture actually has.
    levels = textureLevels(width, height, levels);
    ++texturesCreated;
    return std::make_unique<NullTexture>(link(), width, height, levels, false, texturesAlive_);
}

std::unique_ptr<Texture> NullDevice::createRenderTarget(int width, int height) {
    if (width < 1 || height < 1) return nullptr;
    ++texturesCreated;
    // A render target always gets a single level and the target flag. The texturesCreated counter
    // includes targets as well as plain textures and arrays.
    return std::make_unique<NullTexture>(link(), width, height, 1, true, texturesAlive_);
}

void NullDevice::updateTexture(Texture& texture, int level, const uint8_t* rgba) {
    auto& t = static_cast<NullTexture&>(texture);
    // Out-of-range levels and arrays are silently ignored, since arrays are filled through
    // updateTextureLayer. Otherwise rgba is read for exactly layerBytes(level) bytes, and those
    // bytes replace the level's previous contents.
    if (level < 0 || level >= t.levels() || t.isArray()) return;
    t.pixels[static_cast<size_t>(level)].assign(rgba, rgba + t.layerBytes(level));
}

std::unique_ptr<Texture> NullDevice::createTextureArray(int width, int height, int layers, int levels, TexelKind kind) {
    if (width < 1 || height < 1 || layers < 1) return nullptr;
    levels = textureLevels(width, height, levels);
    ++texturesCreated;
    auto made = std::make_unique<NullTexture>(link(), width, height, levels, false, texturesAlive_, layers);
    made->grey = kind == TexelKind::Grey;
    return made;
}

void NullDevice::updateTextureLayer(Texture& texture, int layer, int level, const uint8_t* rgba, int rowPixels) {
    auto& t = static_cast<NullTexture&>(texture);
    // A bad layer or level index, a non-array texture or null data leaves the texture unchanged.
    if (!t.isArray() || layer < 0 || layer >= t.layers() || level < 0 || level >= t.levels() || !rgba) return;
    const size_t row = static_cast<size_t>(t.levelWidth(level)) * 4;
    // rowPixels lets source rows be wider than the level. With rowPixels 64 and a level 16 pixels
    // wide, each row copies 64 bytes from a source row that starts every 256 bytes. A value of
    // zero or less means the rows are tightly packed.
    const size_t pitch = rowPixels > 0 ? static_cast<size_t>(rowPixels) * 4 : row;
    // The layers of a level sit back to back, so layer n starts n * layerBytes(level) bytes into
    // that level's vector.
    uint8_t* out = t.pixels[static_cast<size_t>(level)].data() + t.layerBytes(level) * static_cast<size_t>(layer);
    for (int y = 0; y < t.levelHeight(level); ++y) std::memcpy(out + row * y, rgba + pitch * y, row);
    if (!t.grey) return;
    // For a grey array, the red of each copied pixel is spread to green and blue and alpha is set
    // to 255. Anything uploaded in the other channels is lost.
    for (size_t i = 0; i < t.layerBytes(level); i += 4) {
        out[i + 1] = out[i + 2] = out[i];
        out[i + 3] = 255;
    }
}

std::unique_ptr<VertexBuffer> NullDevice::createVertexBuffer(uint32_t bytes) {
    if (bytes == 0) return nullptr;
    return std::make_unique<NullVertexBuffer>(link(), bytes, vertexBuffersAlive_);
}

void NullDevice::updateVertexBuffer(VertexBuffer& buffer, const void* data, uint32_t bytes) {
    auto& b = static_cast<NullVertexBuffer&>(buffer);
    // At most the buffer's size is copied. A longer upload is cut off, and a shorter one leaves
    // the rest of the bytes as they were.
    std::memcpy(b.bytes.data(), data, std::min<size_t>(bytes, b.bytes.size()));
}

std::unique_ptr<IndexBuffer> NullDevice::createIndexBuffer(uint32_t count) {
    if (count == 0) return nullptr;
    return std::make_unique<NullIndexBuffer>(link(), count, indexBuffersAlive_);
}

// The record takes the device's current states at the moment of submission, so a later state
// change never alters a draw that is already recorded.
DrawRecord NullDevice::snapshot() const {
    DrawRecord d;
    d.fvf = vertexFormat();
    for (int s = 0; s < kStages; ++s) {
        d.textures[s] = texture(s);
        d.colorOp[s] = textureStageState(s, TSS::ColorOp);
    }
    d.srcBlend = renderState(RS::SrcBlend);
    d.destBlend = renderState(RS::DestBlend);
    d.alphaBlend = renderState(RS::AlphaBlendEnable);
    d.zEnable = renderState(RS::ZEnable);
    d.zFunc = renderState(RS::ZFunc);
    d.cullMode = renderState(RS::CullMode);
    d.stencilEnable = renderState(RS::StencilEnable);
    d.colorWrite = renderState(RS::ColorWriteEnable);
    d.lighting = renderState(RS::Lighting) != 0;
    d.light0 = lightEnabled();
    d.vertexGlow = renderState(RS::VertexGlow) != 0;
    d.material = material();
    d.world = transform(TransformKind::World);
    d.view = transform(TransformKind::View);
    d.projection = transform(TransformKind::Projection);
    d.target = target_;
    return d;
}

// A buffer draw records only its range and count, not any vertex data; the bytes themselves are
// read through vertexBytes.
void NullDevice::submitPrimitive(Primitive primitive, uint32_t startVertex, uint32_t vertexCount, uint32_t count) {
    DrawRecord d = snapshot();
    d.kind = DrawRecord::Buffer;
    d.primitive = primitive;
    d.count = count;
    d.startVertex = startVertex;
    d.vertexCount = vertexCount;
    draws.push_back(std::move(d));
}

// The indexed record stores startIndex in startVertex and rangeCount in vertexCount. The two
// unnamed parameters are not kept.
void NullDevice::submitIndexedPrimitive(Primitive primitive, uint32_t, uint32_t rangeCount, uint32_t startIndex,
                                        uint32_t, uint32_t count) {
    DrawRecord d = snapshot();
    d.kind = DrawRecord::Indexed;
    d.primitive = primitive;
    d.count = count;
    d.startVertex = startIndex;
    d.vertexCount = rangeCount;
    draws.push_back(std::move(d));
}

void NullDevice::submitPrimitiveUP(Primitive primitive, uint32_t vertexCount, uint32_t count, const void* vertices,
                                   uint32_t stride) {
    DrawRecord d = snapshot();
    d.kind = DrawRecord::Memory;
    d.primitive = primitive;
    d.count = count;
    d.vertexCount = vertexCount;
    auto* bytes = static_cast<const uint8_t*>(vertices);
    // The vertices are copied because the caller's memory may be gone after the call. For example,
    // 4 vertices with a 24-byte stride copy 96 bytes.
    d.vertices.assign(bytes, bytes + static_cast<size_t>(vertexCount) * stride);
    draws.push_back(std::move(d));
}

void NullDevice::clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
    // A render target has no alpha of its own: what a clear leaves there is opaque.
    if (target_ && (flags & ClearTarget)) argb |= 0xFF000000u;
    clears.push_back({flags, argb, z, stencil, target_});
}

void NullDevice::resizeBackBuffer(int width, int height) {
    backWidth_ = width;
    backHeight_ = height;
}

bool NullDevice::readBackBuffer(Image& image) {
    image.width = backWidth_;
    image.height = backHeight_;
    // The null device draws nothing, so the read-back is opaque black at the back-buffer size. A
    // zero side yields an empty image and a false result.
    image.pixels.assign(static_cast<size_t>(backWidth_) * backHeight_ * 4, 0);
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return backWidth_ > 0 && backHeight_ > 0;
}

// Only the records, the scene and present counts and the rejected-draw count are reset. Live
// resources, their counts and texturesCreated are kept.
void NullDevice::reset() {
    draws.clear();
    clears.clear();
    scenes = presents = 0;
    rejectedDraws_ = 0;
}

const std::vector<uint8_t>& NullDevice::texturePixels(const Texture& texture, int level) {
    static const std::vector<uint8_t> none;
    // The cast assumes the texture was made by a NullDevice. A level outside its range returns the
    // shared empty vector instead.
    auto& t = static_cast<const NullTexture&>(texture);
    if (level < 0 || level >= static_cast<int>(t.pixels.size())) return none;
    return t.pixels[static_cast<size_t>(level)];
}

const std::vector<uint8_t>& NullDevice::vertexBytes(const VertexBuffer& buffer) {
    return static_cast<const NullVertexBuffer&>(buffer).bytes;
}

const std::vector<uint16_t>& NullDevice::indexValues(const IndexBuffer& buffer) { return buffer.values(); }

}  // namespace gpu
