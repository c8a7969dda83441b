/*
 * Backs the Device base class, which every backend derives from. Each setter compares the new
 * value with a cached copy and reaches the backend's apply hook only on a real change, counting it
 * in stateChanges_. Each draw is checked here against the bound format, stride and buffers, then
 * either counted as rejected or passed to the backend's submit hook. Resources reach their device
 * through a shared pointer that the device nulls when it dies, so a resource destroyed later calls
 * no forget method.
 */
#include "platform/Gpu.h"

#include <algorithm>
#include <cstring>

namespace gpu {

// Count is widened to 64 bits before any arithmetic. For example, a TriangleStrip of 4 primitives
// takes 4 + 2 = 6 vertices, and a LineStrip of 3 takes 4.
uint64_t verticesFor(Primitive primitive, uint32_t count) {
    if (count == 0) return 0;
    uint64_t n = count;
    switch (primitive) {
        case Primitive::PointList:
            return n;
        case Primitive::LineList:
            return n * 2;
        case Primitive::LineStrip:
            return n + 1;
        case Primitive::TriangleList:
            return n * 3;
        case Primitive::TriangleStrip:
        case Primitive::TriangleFan:
            return n + 2;
    }
    // Reached only by a Primitive value outside the enumerators.
    return 0;
}

// Halves both sides until each is 1, counting levels. For 8 x 2 the sizes are 8x2, 4x1, 2x1 and
// 1x1, so full is 4; levels 0 or 9 gives 4, and levels 2 gives 2.
int textureLevels(int width, int height, int levels) {
    int full = 1;
    while (width > 1 || height > 1) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++full;
    }
    return levels <= 0 || levels > full ? full : levels;
}

int fvfTexCount(uint32_t fvf) { return static_cast<int>((fvf & kFvfTexMask) >> 8); }

// Adds the bytes of each part the format names. For example, FvfXyz | FvfDiffuse | FvfTex1 gives
// 12 + 4 + 8 = 24.
uint32_t fvfStride(uint32_t fvf) {
    uint32_t stride = 0;
    if (fvf & FvfXyz) stride += 12;
    if (fvf & FvfNormal) stride += 12;
    if (fvf & FvfDiffuse) stride += 4;
    stride += 8 * static_cast<uint32_t>(fvfTexCount(fvf));
    if (fvf & FvfLayer) stride += 4;
    return stride;
}

uint32_t defaultRenderState(RS state) {
    switch (state) {
        case RS::ZEnable:
            return 1;
        case RS::ZWriteEnable:
            return 1;
        case RS::ZFunc:
            return CmpLessEqual;
        case RS::AlphaBlendEnable:
            return 0;
        case RS::SrcBlend:
            return BlendOne;
        case RS::DestBlend:
            return BlendZero;
        case RS::CullMode:
            return CullCCW;
        case RS::Lighting:
            return 1;
        case RS::Ambient:
            return 0;
        case RS::ShadeMode:
            return ShadeGouraud;
        case RS::ColorWriteEnable:
            return WriteAll;
        case RS::StencilEnable:
            return 0;
        case RS::StencilFunc:
            return CmpAlways;
        case RS::StencilRef:
            return 0;
        case RS::StencilMask:
            return 0xFFFFFFFFu;
        case RS::StencilWriteMask:
            return 0xFFFFFFFFu;
        case RS::StencilFail:
        case RS::StencilZFail:
        case RS::StencilPass:
            return StencilKeep;
        case RS::VertexGlow:
            return 0;
        case RS::Count:
            break;
    }
    return 0;
}

uint32_t defaultTextureStageState(int stage, TSS state) {
    switch (state) {
        case TSS::ColorOp:
            return stage == 0 ? OpModulate : OpDisable;
        case TSS::AlphaOp:
            return stage == 0 ? OpSelectArg1 : OpDisable;
        case TSS::ColorArg1:
        case TSS::AlphaArg1:
            return ArgTexture;
        case TSS::ColorArg2:
        case TSS::AlphaArg2:
            return ArgCurrent;
        case TSS::MagFilter:
        case TSS::MinFilter:
            return FilterPoint;
        case TSS::MipFilter:
            return FilterNone;
        case TSS::Count:
            break;
    }
    return 0;
}

// owner_ may be empty; *owner_ is null once the device's destructor has run, so a texture that
// outlives its device skips the call.
Texture::~Texture() {
    if (owner_ && *owner_) (*owner_)->forgetTexture(this);
}

VertexBuffer::~VertexBuffer() {
    if (owner_ && *owner_) (*owner_)->forgetVertexBuffer(this);
}

IndexBuffer::~IndexBuffer() {
    if (owner_ && *owner_) (*owner_)->forgetIndexBuffer(this);
}

// Clears the pointer every resource shares, which is what the resource destructors test.
Device::~Device() { *link_ = nullptr; }

// The caches are filled directly rather than through the setters, so no apply hook runs and
// stateChanges_ starts at 0; a backend must put its own state at these defaults.
Device::Device() : link_(std::make_shared<Device*>(this)) {
    for (int i = 0; i < static_cast<int>(RS::Count); ++i) renderStates_[i] = defaultRenderState(static_cast<RS>(i));
    for (int s = 0; s < kStages; ++s)
        for (int i = 0; i < static_cast<int>(TSS::Count); ++i)
            stageStates_[s][i] = defaultTextureStageState(s, static_cast<TSS>(i));
}

// Every setter below follows the same steps: compare, store, count, then apply. An equal value
// returns before the backend hears of it.
void Device::setTransform(TransformKind kind, const Mat4& m) {
    Mat4& current = transforms_[static_cast<int>(kind)];
    if (current == m) return;
    current = m;
    ++stateChanges_;
    applyTransform(kind, m);
}

void Device::setRenderState(RS state, uint32_t value) {
    uint32_t& current = renderStates_[static_cast<int>(state)];
    if (current == value) return;
    current = value;
    ++stateChanges_;
    applyRenderState(state, value);
}

void Device::setTextureStageState(int stage, TSS state, uint32_t value) {
    // An out-of-range stage is ignored; state itself is not range-checked.
    if (stage < 0 || stage >= kStages) return;
    uint32_t& current = stageStates_[stage][static_cast<int>(state)];
    if (current == value) return;
    current = value;
    ++stateChanges_;
    applyTextureStageState(stage, state, value);
}

void Device::setTexture(int stage, Texture* texture) {
    if (stage < 0 || stage >= kStages || textures_[stage] == texture) return;
    textures_[stage] = texture;
    ++stateChanges_;
    applyTexture(stage, texture);
}

void Device::setLight(const Light& light) {
    // Compares the raw bytes of the two lights, since Light has no operator==.
    if (std::memcmp(&light_, &light, sizeof light) == 0) return;
    light_ = light;
    ++stateChanges_;
    applyLight();
}

void Device::lightEnable(bool on) {
    if (lightEnabled_ == on) return;
    lightEnabled_ = on;
    ++stateChanges_;
    applyLight();
}

void Device::setMaterial(const Material& material) {
    if (material_ == material) return;
    material_ = material;
    ++stateChanges_;
    applyMaterial();
}

void Device::setVertexFormat(uint32_t fvf) {
    if (fvf_ == fvf) return;
    fvf_ = fvf;
    ++stateChanges_;
    applyVertexFormat(fvf);
}

void Device::setStreamSource(VertexBuffer* buffer, uint32_t stride) {
    if (stream_ == buffer && streamStride_ == stride) return;
    stream_ = buffer;
    streamStride_ = stride;
    ++stateChanges_;
    applyStreamSource();
}

void Device::setIndices(IndexBuffer* buffer) {
    if (indices_ == buffer) return;
    indices_ = buffer;
    ++stateChanges_;
    applyIndices();
}

// Goes through the setters, so each unbinding counts as a state change and reaches the backend.
void Device::forgetTexture(Texture* texture) {
    for (int s = 0; s < kStages; ++s)
        if (textures_[s] == texture) setTexture(s, nullptr);
    if (target_ == texture) setRenderTarget(nullptr);
}

void Device::forgetVertexBuffer(VertexBuffer* buffer) {
    if (stream_ == buffer) setStreamSource(nullptr, 0);
}

void Device::forgetIndexBuffer(IndexBuffer* buffer) {
    if (indices_ == buffer) setIndices(nullptr);
}

// The count is clamped to the buffer's size; for example, 10 indices into a buffer of 6 copy and
// upload 6. values_ is updated first, so later indexed draws are checked against these indices.
void Device::updateIndexBuffer(IndexBuffer& buffer, const uint16_t* data, uint32_t count) {
    if (!data) return;
    count = std::min(count, buffer.count());
    std::copy(data, data + count, buffer.values_.begin());
    uploadIndices(buffer, data, count);
}

// ---------------------------------------------------------------- draw checks

namespace {

bool knownPrimitive(Primitive primitive) {
    return primitive >= Primitive::PointList && primitive <= Primitive::TriangleFan;
}

}  // namespace

// A draw can read its vertices when the primitive is known, the format holds a
// position and each vertex, stride bytes apart, holds all the format names.
bool Device::drawable(Primitive primitive, uint32_t stride) const {
    // The stride > 0 test also protects the divisions by streamStride_ in the draws, because they
    // run only after drawable returns true.
    return knownPrimitive(primitive) && (fvf_ & FvfXyz) && stride > 0 && stride >= fvfStride(fvf_);
}

void Device::drawPrimitive(Primitive primitive, uint32_t startVertex, uint32_t count) {
    if (count == 0) return;
    uint64_t needed = verticesFor(primitive, count);
    // The division by streamStride_ is safe because drawable has already returned true. The sum is
    // 64-bit because needed is, so startVertex + needed cannot wrap.
    if (!drawable(primitive, streamStride_) || !stream_ || startVertex + needed > stream_->size() / streamStride_) {
        ++rejectedDraws_;
        return;
    }
    submitPrimitive(primitive, startVertex, static_cast<uint32_t>(needed), count);
}

void Device::drawIndexedPrimitive(Primitive primitive, uint32_t minIndex, uint32_t vertexCount, uint32_t startIndex,
                                  uint32_t count) {
    if (count == 0) return;
    uint64_t needed = verticesFor(primitive, count);
    bool ok = drawable(primitive, streamStride_) && stream_ && indices_ && vertexCount > 0 &&
              uint64_t(minIndex) + vertexCount <= stream_->size() / streamStride_ &&
              startIndex + needed <= indices_->count();
    if (ok) {
        const std::vector<uint16_t>& values = indices_->values();
        // For example, with minIndex 4 and vertexCount 3, only indices 4, 5 and 6 pass: 7 gives 7
        // - 4 = 3, which is not below 3, and 3 fails the first test before the subtraction.
        for (uint64_t i = startIndex; i < startIndex + needed && ok; ++i)
            ok = values[i] >= minIndex && values[i] - minIndex < vertexCount;
    }
    if (!ok) {
        ++rejectedDraws_;
        return;
    }
    submitIndexedPrimitive(primitive, minIndex, vertexCount, startIndex, static_cast<uint32_t>(needed), count);
}

void Device::drawPrimitiveUP(Primitive primitive, uint32_t count, const void* vertices, uint32_t stride) {
    if (count == 0) return;
    uint64_t needed = verticesFor(primitive, count);
    // Keeps needed * stride within 32 bits. For example, a stride of 32 allows at most 134217727
    // vertices.
    if (!drawable(primitive, stride) || !vertices || needed > 0xFFFFFFFFu / stride) {
        ++rejectedDraws_;
        return;
    }
    submitPrimitiveUP(primitive, static_cast<uint32_t>(needed), count, vertices, stride);
}

}  // namespace gpu
