// Meshes: vertex data in system memory mirrored into device buffers. XMesh is
// a non-indexed mesh in one of seven vertex layouts, XIMesh adds 16-bit
// indices, XMeshVN is an indexed mesh of positions and normals read from a CMS
// file. Besides them, four helpers draw small dynamic geometry from memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Gpu.h"
#include "render/Resource.h"

// The vertex layouts (kinds 0..6) and what each implies.
struct MeshLayout {
    uint32_t stride = 0;
    uint32_t fvf = 0;
    gpu::Primitive primitive = gpu::Primitive::TriangleList;
    uint32_t colorOp = 0;  // stage-0 colour operation while the mesh is selected
};
// False for a kind outside 0..6.
bool meshLayout(int kind, MeshLayout& layout);

class XMesh : public XResource {
public:
    XMesh() = default;
    // Takes the layout of the kind and the caller's vertex array (not owned; it
    // must outlive the mesh), and creates the buffer at once when a device
    // exists. An unknown kind is a programmer error: an assert, and where asserts
    // are off, "Unknown XMesh format." in the log and a mesh with no vertices.
    void setup(const void* vertexData, uint32_t vertexCount, int kind);
    void Load() override;
    void Unload() override;
    // Copies the caller's vertex array into the buffer again (for vertices
    // that change every frame).
    void refresh();
    // Stream source, vertex format and stage-0 colour operation of this mesh.
    void select();
    // Draws primitives of the mesh's type; a range past the vertices is cut
    // to what they hold.
    void draw(uint32_t startVertex, uint32_t primitiveCount);

    uint32_t vertexCount() const { return vertexCount_; }
    uint32_t stride() const { return stride_; }
    uint32_t fvf() const { return fvf_; }
    gpu::Primitive primitive() const { return primitive_; }
    gpu::VertexBuffer* vertexBuffer() const { return vertexBuffer_.get(); }

protected:
    void createVertexBuffer();

    std::unique_ptr<gpu::VertexBuffer> vertexBuffer_;
    uint32_t stride_ = 0, vertexCount_ = 0, fvf_ = 0, colorOp_ = 0;
    gpu::Primitive primitive_ = gpu::Primitive::TriangleList;
    const void* vertexData_ = nullptr;
};

class XIMesh : public XMesh {
public:
    // The caller's index array (not owned); the buffer is made at once when a
    // device exists.
    void setIndices(const uint16_t* indexData, uint32_t indexCount);
    void Load() override;
    void Unload() override;
    void selectIndices();
    void drawIndexed(uint32_t startIndex, uint32_t primitiveCount);

    uint32_t indexCount() const { return indexCount_; }
    gpu::IndexBuffer* indexBuffer() const { return indexBuffer_.get(); }

protected:
    void createIndexBuffer();

    std::unique_ptr<gpu::IndexBuffer> indexBuffer_;
    uint32_t indexCount_ = 0;
    const uint16_t* indexData_ = nullptr;
};

struct VertexPN {
    float x, y, z;
    float nx, ny, nz;
};

// What a CMS file holds: whole vertex records and the triangles whose three
// indices name read vertices (indices from 1 in the file, from 0 here).
struct CmsData {
    std::vector<VertexPN> vertices;
    std::vector<uint16_t> indices;
    uint32_t declaredVertices = 0, declaredFaces = 0;
    std::string problem;  // why the file is not sound; "" when it is
};
// Reads the text of a CMS file: numbers separated by any white space, the
// vertex count, the face count, six floats per vertex, three indices per face.
// Never reads past the text and never yields an index past the vertices;
// answers whether the file was complete and sound.
bool parseCms(const char* text, size_t size, CmsData& data);

class XMeshVN : public XIMesh {
public:
    // Logs "Load CMS file %s", reads the file and sets the mesh up (kind 1:
    // positions and normals, triangle list). A missing or damaged file leaves
    // what could be read soundly (maybe nothing) and a log line.
    void loadCms(const std::string& path);
    // Scales the positions in memory (call before the buffers exist).
    void scale(float factor);
    // Selects the mesh and its indices and draws every triangle.
    void drawAll();

    const std::vector<VertexPN>& vertices() const { return vertices_; }
    const std::vector<uint16_t>& indices() const { return indices_; }

private:
    std::vector<VertexPN> vertices_;
    std::vector<uint16_t> indices_;
};

// Draw-from-memory helpers; the array is read during the call only.
// A strip of primitiveCount triangles of 20-byte vertices (position, u, v).
void drawStrip(const void* vertices, uint32_t primitiveCount);
// Two triangles of a strip from 4 positions, in the vertex format already set.
void drawQuad(const float vertices[4][3]);
// lineCount lines of 12-byte positions: joined, or in pairs.
void drawLineStrip(const float (*vertices)[3], uint32_t lineCount);
void drawLines(const float (*vertices)[3], uint32_t lineCount);
