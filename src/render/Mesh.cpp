/*
 * Turns vertex and index data held by callers into device buffers and draws them. setup picks a
 * layout from a small kind number; buffers are made when a device exists and dropped on Unload.
 * Draw calls clip primitive counts to the data. parseCms reads the text CMS format: counts,
 * positions with normals, then one-based triangle indices. XMeshVN owns the parsed data and hands
 * it to setup and setIndices. The free functions at the end draw caller memory directly.
 */
#include "render/Mesh.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/Files.h"
#include "render/Device.h"
#include "shell/Log.h"

using namespace gpu;

namespace {

// Null when no device is published or it holds no graphics device, so callers skip all work before
// a device opens or after release.
gpu::Device* deviceGpu() {
    XDevice* device = gDevice();
    return device && device->hasGpu() ? &device->gpu() : nullptr;
}

// Walks white-space separated words of a text without ever reading past it.
class Words {
public:
    Words(const char* text, size_t size) : p_(text), end_(text + size) {}

    // Skips leading separators, then takes the run up to the next one; false when only separators
    // remain.
    bool next(std::string& word) {
        while (p_ < end_ && isSpace(*p_)) ++p_;
        if (p_ >= end_) return false;
        const char* start = p_;
        while (p_ < end_ && !isSpace(*p_)) ++p_;
        word.assign(start, p_);
        return true;
    }

    size_t remaining() const { return static_cast<size_t>(end_ - p_); }

private:
    // A fixed separator set instead of isspace, so neither the C locale nor the sign of char
    // changes where words split.
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    const char* p_;
    const char* end_;
};

bool readCount(Words& words, uint64_t limit, uint32_t& value) {
    std::string word;
    // At most 18 digits, so v * 10 + digit never overflows uint64_t; signs and any non-digit fail.
    // "007" reads 7, and "65537" fails against a limit of 65536.
    if (!words.next(word) || word.empty() || word.size() > 18) return false;
    uint64_t v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > limit) return false;
    value = static_cast<uint32_t>(v);
    return true;
}

bool readFloat(Words& words, float& value) {
    std::string word;
    if (!words.next(word)) return false;
    char* end = nullptr;
    errno = 0;
    // strtof must consume the whole word: "1.5x" stops at 'x' and fails, and inf, nan or an
    // out-of-range value fails the finiteness test.
    float v = std::strtof(word.c_str(), &end);
    if (!end || *end != 0 || !std::isfinite(v)) return false;
    value = v;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- layouts

bool meshLayout(int kind, MeshLayout& layout) {
    switch (kind) {
        case 0:
            // Stride is bytes per vertex matching the flags: position 12, normal 12, diffuse 4,
            // each texture pair 8. Kind 0 is 12 + 12 + 8 = 32, and kind 4 with two pairs is 12 +
            // 16 = 28.
            layout = {32, FvfXyz | FvfNormal | FvfTex1, Primitive::TriangleFan, OpModulate};
            return true;
        case 1:
            layout = {24, FvfXyz | FvfNormal, Primitive::TriangleList, OpDisable};
            return true;
        case 2:
            layout = {20, FvfXyz | FvfTex1, Primitive::TriangleFan, OpSelectArg1};
            return true;
        case 3:
            layout = {36, FvfXyz | FvfNormal | FvfDiffuse | FvfTex1, Primitive::TriangleFan, OpModulate};
            return true;
        case 4:
            layout = {28, FvfXyz | FvfTex2, Primitive::TriangleFan, OpModulate};
            return true;
        case 5:
            layout = {20, FvfXyz | FvfTex1, Primitive::TriangleStrip, OpSelectArg1};
            return true;
        case 6:
            layout = {12, FvfXyz, Primitive::TriangleStrip, OpSelectArg2};
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------- XMesh

void XMesh::setup(const void* vertexData, uint32_t vertexCount, int kind) {
    MeshLayout layout;
    if (!meshLayout(kind, layout)) {
        // Only the program itself names a layout kind.
        assert(!"unknown mesh layout kind");
        gLog().print("Unknown XMesh format.");
        return;
    }
    stride_ = layout.stride;
    fvf_ = layout.fvf;
    primitive_ = layout.primitive;
    colorOp_ = layout.colorOp;
    vertexData_ = vertexData;
    // A null data pointer forces a count of zero, so a mesh without data never gets a buffer.
    vertexCount_ = vertexData ? vertexCount : 0;
    // A buffer of another size cannot hold the new vertices: make it again.
    if (vertexBuffer_ && vertexBuffer_->size() != vertexCount_ * stride_) vertexBuffer_.reset();
    createVertexBuffer();
}

void XMesh::createVertexBuffer() {
    gpu::Device* gpu = deviceGpu();
    // An empty mesh has no buffer: nothing is created, locked or drawn.
    if (!gpu || vertexBuffer_ || vertexCount_ == 0 || !vertexData_) return;
    // Bytes are count times stride: 100 vertices of kind 1 take 2400 bytes.
    vertexBuffer_ = gpu->createVertexBuffer(vertexCount_ * stride_);
    if (vertexBuffer_) gpu->updateVertexBuffer(*vertexBuffer_, vertexData_, vertexCount_ * stride_);
}

// Load rebuilds the buffer from the kept pointer, so the caller's vertex data must live as long as
// the mesh.
void XMesh::Load() { createVertexBuffer(); }

void XMesh::Unload() { vertexBuffer_.reset(); }

// Copies the current data into the existing buffer for vertices changed in place; without a buffer
// nothing happens.
void XMesh::refresh() {
    gpu::Device* gpu = deviceGpu();
    if (gpu && vertexBuffer_ && vertexData_)
        gpu->updateVertexBuffer(*vertexBuffer_, vertexData_, vertexCount_ * stride_);
}

// draw and drawIndexed issue only the draw itself, so select binds the stream, vertex format and
// colour operation for them first.
void XMesh::select() {
    gpu::Device* gpu = deviceGpu();
    if (!gpu) return;
    gpu->setStreamSource(vertexBuffer_.get(), stride_);
    gpu->setVertexFormat(fvf_);
    gpu->setTextureStageState(0, TSS::ColorOp, colorOp_);
}

void XMesh::draw(uint32_t startVertex, uint32_t primitiveCount) {
    gpu::Device* gpu = deviceGpu();
    if (!gpu || !vertexBuffer_ || startVertex >= vertexCount_) return;
    // Cut the count to what the vertices after startVertex can make.
    while (primitiveCount > 0 && verticesFor(primitive_, primitiveCount) > vertexCount_ - startVertex) --primitiveCount;
    if (primitiveCount == 0) return;
    gpu->drawPrimitive(primitive_, startVertex, primitiveCount);
    gpu->setVertexFormat(fvf_);
}

// ---------------------------------------------------------------- XIMesh

void XIMesh::setIndices(const uint16_t* indexData, uint32_t indexCount) {
    indexData_ = indexData;
    indexCount_ = indexData ? indexCount : 0;
    // The old index buffer is always dropped, so new indices are uploaded whenever a device
    // exists, whatever their count.
    indexBuffer_.reset();
    createIndexBuffer();
}

void XIMesh::createIndexBuffer() {
    gpu::Device* gpu = deviceGpu();
    // A buffer already held is kept, so a second Load never leaks the first.
    if (!gpu || indexBuffer_ || indexCount_ == 0 || !indexData_) return;
    indexBuffer_ = gpu->createIndexBuffer(indexCount_);
    if (indexBuffer_) gpu->updateIndexBuffer(*indexBuffer_, indexData_, indexCount_);
}

void XIMesh::Load() {
    // Vertices first, then indices; Unload releases them in the reverse order.
    XMesh::Load();
    createIndexBuffer();
}

void XIMesh::Unload() {
    indexBuffer_.reset();
    XMesh::Unload();
}

void XIMesh::selectIndices() {
    gpu::Device* gpu = deviceGpu();
    if (gpu) gpu->setIndices(indexBuffer_.get());
}

void XIMesh::drawIndexed(uint32_t startIndex, uint32_t primitiveCount) {
    gpu::Device* gpu = deviceGpu();
    if (!gpu || !vertexBuffer_ || !indexBuffer_ || startIndex >= indexCount_) return;
    while (primitiveCount > 0 && verticesFor(primitive_, primitiveCount) > indexCount_ - startIndex) --primitiveCount;
    if (primitiveCount == 0) return;
    // Base vertex 0 and a range covering every vertex, so indices count from the start of the
    // vertex buffer.
    gpu->drawIndexedPrimitive(primitive_, 0, vertexCount_, startIndex, primitiveCount);
}

// ---------------------------------------------------------------- CMS files

bool parseCms(const char* text, size_t size, CmsData& data) {
    // Reset first, so a failing return leaves only what was parsed before the fault.
    data = CmsData();
    Words words(text, text ? size : 0);
    // 16-bit indices reach 65536 vertices.
    if (!readCount(words, 65536, data.declaredVertices) || !readCount(words, 0xFFFFFFFFu, data.declaredFaces)) {
        data.problem = size == 0 ? "empty" : "no vertex and face counts";
        data.declaredVertices = data.declaredFaces = 0;
        return false;
    }
    // Every number takes at least two bytes, so the text bounds what it can hold.
    size_t fits = words.remaining() / 2 + 1;
    // Six numbers per vertex cap the reservation at fits / 6: 120 bytes left give fits 61 and at
    // most 10 vertices reserved, whatever count is declared.
    data.vertices.reserve(std::min<size_t>(data.declaredVertices, fits / 6));
    for (uint32_t i = 0; i < data.declaredVertices; ++i) {
        VertexPN v;
        if (!readFloat(words, v.x) || !readFloat(words, v.y) || !readFloat(words, v.z) || !readFloat(words, v.nx) ||
            !readFloat(words, v.ny) || !readFloat(words, v.nz)) {
            data.problem = "short or damaged at vertex " + std::to_string(i + 1);
            return false;
        }
        data.vertices.push_back(v);
    }
    // The product is taken in 64 bits, so a huge declared face count cannot wrap before the cap by
    // text size applies.
    data.indices.reserve(std::min<size_t>(uint64_t(data.declaredFaces) * 3, fits));
    const uint32_t count = static_cast<uint32_t>(data.vertices.size());
    uint32_t dropped = 0;
    for (uint32_t face = 0; face < data.declaredFaces; ++face) {
        uint32_t a, b, c;
        if (!readCount(words, 0xFFFFFFFFu, a) || !readCount(words, 0xFFFFFFFFu, b) ||
            !readCount(words, 0xFFFFFFFFu, c)) {
            data.problem = "short or damaged at face " + std::to_string(face + 1);
            return false;
        }
        // Indices are one-based. With 4 vertices, "1 2 5" or "0 1 2" is dropped but counted, and
        // parsing goes on so the remaining faces are kept.
        if (a < 1 || b < 1 || c < 1 || a > count || b > count || c > count) {
            ++dropped;
            continue;
        }
        // With at most 65536 vertices, index minus one is at most 65535 and fits 16 bits.
        data.indices.push_back(static_cast<uint16_t>(a - 1));
        data.indices.push_back(static_cast<uint16_t>(b - 1));
        data.indices.push_back(static_cast<uint16_t>(c - 1));
    }
    if (dropped) {
        data.problem = std::to_string(dropped) + " faces name vertices that do not exist";
        // Reported as a failure although the kept faces are valid; loadCms still uses them and
        // logs the problem.
        return false;
    }
    return true;
}

void XMeshVN::loadCms(const std::string& path) {
    gLog().printf("Load CMS file %s", path.c_str());
    std::string text;
    CmsData data;
    bool sound = readFile(path, text) && parseCms(text.data(), text.size(), data);
    if (!sound) {
        // An empty text with no problem set can only come from a failed readFile, since parseCms
        // names an empty file "empty".
        if (text.empty() && data.problem.empty()) data.problem = "missing";
        gLog().printf("CMS file %s: %s; %u of %u faces kept", path.c_str(), data.problem.c_str(),
                      static_cast<unsigned>(data.indices.size() / 3), data.declaredFaces);
    }
    // Old buffers are dropped before the vectors they were built from are replaced.
    Unload();
    vertices_ = std::move(data.vertices);
    indices_ = std::move(data.indices);
    // A mesh without a whole triangle has nothing to draw and gets no buffers.
    if (indices_.empty()) vertices_.clear();
    // Kind 1 is 24-byte position-and-normal triangles, matching VertexPN; the mesh points into its
    // own vectors, so they must not reallocate while buffers exist.
    setup(vertices_.empty() ? nullptr : vertices_.data(), static_cast<uint32_t>(vertices_.size()), 1);
    setIndices(indices_.empty() ? nullptr : indices_.data(), static_cast<uint32_t>(indices_.size()));
}

// Only the kept vectors change; the device buffer keeps the old positions until refresh copies
// them.
void XMeshVN::scale(float factor) {
    for (VertexPN& v : vertices_) {
        v.x *= factor;
        v.y *= factor;
        v.z *= factor;
    }
}

void XMeshVN::drawAll() {
    select();
    selectIndices();
    // Draws indexCount_ / 3 triangles from index 0.
    drawIndexed(0, indexCount_ / 3);
}

// ---------------------------------------------------------------- drawing from memory

void drawStrip(const void* vertices, uint32_t primitiveCount) {
    gpu::Device* gpu = deviceGpu();
    if (!gpu) return;
    // 20-byte vertices of position and one texture pair; a strip of n triangles reads n + 2
    // vertices.
    gpu->setVertexFormat(FvfXyz | FvfTex1);
    gpu->drawPrimitiveUP(Primitive::TriangleStrip, primitiveCount, vertices, 20);
}

void drawQuad(const float vertices[4][3]) {
    gpu::Device* gpu = deviceGpu();
    // Sets no vertex format, so the current one must describe 12-byte positions; the four corners
    // form two strip triangles in zigzag order.
    if (gpu) gpu->drawPrimitiveUP(Primitive::TriangleStrip, 2, vertices, 12);
}

void drawLineStrip(const float (*vertices)[3], uint32_t lineCount) {
    gpu::Device* gpu = deviceGpu();
    if (!gpu) return;
    gpu->setVertexFormat(FvfXyz);
    // A line strip of n lines reads n + 1 points.
    gpu->drawPrimitiveUP(Primitive::LineStrip, lineCount, vertices, 12);
}

void drawLines(const float (*vertices)[3], uint32_t lineCount) {
    gpu::Device* gpu = deviceGpu();
    if (!gpu) return;
    gpu->setVertexFormat(FvfXyz);
    // A line list of n lines reads 2n points, each pair one line.
    gpu->drawPrimitiveUP(Primitive::LineList, lineCount, vertices, 12);
}
