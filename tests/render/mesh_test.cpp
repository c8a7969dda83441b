/*
 * Checks reading CMS mesh text and the meshes built from it. The reader takes a vertex count and a
 * face count, six numbers per vertex (position then normal), and three 1-based indices per face.
 * It keeps only whole, valid vertices and faces, and records a problem for anything else. The
 * device tests check the layout kinds, how meshes make and free their buffers through the resource
 * list, and that broken data never makes an empty buffer or an out-of-range draw. The memory
 * helpers draw vertices straight from arrays.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstring>

#include "DeviceFixture.h"
#include "render/Mesh.h"

namespace {

bool parse(const std::string& text, CmsData& data) { return parseCms(text.data(), text.size(), data); }

const char* kTriangle = "3 1\n0 0 0 0 0 -1\n1 0 0 0 0 -1\n0 1 0 0 0 -1\n1 2 3\n";

TEST(CmsReader, IndicesCountFromOneAndLayoutDoesNotMatter) {
    CmsData lines, packed, single;
    ASSERT_TRUE(parse(kTriangle, lines));
    ASSERT_TRUE(parse("3 1 0 0 0 0 0 -1 1 0 0 0 0 -1 0 1 0 0 0 -1 1 2 3", packed));
    std::string onePerLine;
    // Puts every number on its own line, to show that only whitespace separates values.
    for (char c : std::string(kTriangle)) onePerLine += (c == ' ' ? '\n' : c);
    ASSERT_TRUE(parse("\t" + onePerLine + "\r\n", single));
    for (const CmsData* d : {&lines, &packed, &single}) {
        ASSERT_EQ(d->vertices.size(), 3u);
        EXPECT_EQ(d->indices, (std::vector<uint16_t>{0, 1, 2}));
        EXPECT_FLOAT_EQ(d->vertices[1].x, 1.0f);
        EXPECT_FLOAT_EQ(d->vertices[2].nz, -1.0f);
        EXPECT_TRUE(d->problem.empty());
    }
    CmsData trailing;
    // Text after the last index is ignored once every face has been read.
    EXPECT_TRUE(parse(std::string(kTriangle) + "anything after the last index", trailing));
}

TEST(CmsReader, DamagedFilesKeepOnlyWhatIsSound) {
    struct Case {
        const char* text;
        size_t vertices, indices;
    } cases[] = {
        {"", 0, 0},
        {"3", 0, 0},
        {"-3 1", 0, 0},
        {"abc def", 0, 0},
        {"3 1\n0 0 0 0 0 -1\n1 0 0", 1, 0},                                       // short vertices
        {"3 1\n0 0 0 0 0 -1\n1 0 0 0 0 -1\n0 1 0 0 0 -1\n1 2", 3, 0},             // short faces
        {"3 2\n0 0 0 0 0 -1\n1 0 0 0 0 -1\n0 1 0 0 0 -1\n1 2 3\n1 2 4\n", 3, 3},  // index past the vertices
        {"3 1\n0 0 0 0 0 -1\n1 0 0 0 0 -1\n0 1 0 0 0 -1\n0 1 2\n", 3, 0},         // index 0 would wrap
        {"3 1\n0 0 nan 0 0 -1\n1 0 0 0 0 -1\n0 1 0 0 0 -1\n1 2 3\n", 0, 0},       // not a finite number
        {"70000 1\n", 0, 0},                                                      // beyond 16-bit indices
        {"2 4000000000\n0 0 0 0 0 1\n0 0 0 0 0 1\n", 2, 0},                       // a face count far past the text
    };
    // Each damaged text fails with a problem recorded. The kept vertices and indices stop at the
    // first unsound item: the past-the-vertices case keeps its first face, and the zero index
    // keeps no face.
    for (const Case& c : cases) {
        CmsData data;
        EXPECT_FALSE(parse(c.text, data)) << c.text;
        EXPECT_FALSE(data.problem.empty()) << c.text;
        EXPECT_EQ(data.vertices.size(), c.vertices) << c.text;
        EXPECT_EQ(data.indices.size(), c.indices) << c.text;
        // Every index that is kept must name an existing vertex.
        for (uint16_t i : data.indices) EXPECT_LT(i, data.vertices.size());
    }
}

TEST(MeshLayouts, TheSevenKinds) {
    const uint32_t strides[7] = {32, 24, 20, 36, 28, 20, 12};
    for (int kind = 0; kind < 7; ++kind) {
        MeshLayout layout;
        ASSERT_TRUE(meshLayout(kind, layout));
        EXPECT_EQ(layout.stride, strides[kind]);
        // Each layout's stride must match the stride the device computes from its vertex format.
        EXPECT_EQ(gpu::fvfStride(layout.fvf), strides[kind]);
    }
    MeshLayout layout;
    EXPECT_FALSE(meshLayout(7, layout));
    EXPECT_FALSE(meshLayout(-1, layout));
}

// Only the program names a layout kind, so an unknown one is a programmer error:
// an assert where asserts are on, else a log line and a mesh that draws nothing.
TEST(MeshLayouts, AnUnknownKindIsAProgrammerError) {
    XMesh mesh;
    float vertex[3] = {0, 0, 0};
    // Kind 9 is not one of the seven layouts, so setup dies where asserts are on.
    EXPECT_DEBUG_DEATH(mesh.setup(vertex, 1, 9), "unknown mesh layout kind");
#ifdef NDEBUG
    EXPECT_EQ(mesh.vertexCount(), 0u);
#endif
}

class MeshTest : public DeviceTest {
protected:
    std::string writeCms(const std::string& name, const std::string& text) {
        std::string path = (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + name)).string();
        EXPECT_TRUE(writeFileAtomic(path, text));
        return path;
    }
};

TEST_F(MeshTest, DrawAllIssuesOneIndexedDrawOfEveryTriangle) {
    // A cube: 8 vertices, 12 triangles.
    std::string text = "8 12\n";
    for (int i = 0; i < 8; ++i)
        text += std::to_string(i & 1) + " " + std::to_string((i >> 1) & 1) + " " + std::to_string(i >> 2) + " 0 0 1\n";
    const int faces[12][3] = {{1, 2, 3}, {2, 4, 3}, {5, 7, 6}, {6, 7, 8}, {1, 3, 5}, {3, 7, 5},
                              {2, 6, 4}, {4, 6, 8}, {1, 5, 2}, {2, 5, 6}, {3, 4, 7}, {4, 8, 7}};
    for (const auto& f : faces)
        text += std::to_string(f[0]) + " " + std::to_string(f[1]) + " " + std::to_string(f[2]) + "\n";
    std::string path = writeCms("tessara_cube.cms", text);
    XMeshVN mesh;
    mesh.loadCms(path);
    EXPECT_TRUE(log.has("Load CMS file " + path));
    ASSERT_NE(mesh.vertexBuffer(), nullptr);
    ASSERT_NE(mesh.indexBuffer(), nullptr);
    // The file's first index, 1, is stored as 0.
    EXPECT_EQ(gpu::NullDevice::indexValues(*mesh.indexBuffer())[0], 0);
    gpu().reset();
    mesh.drawAll();
    ASSERT_EQ(gpu().draws.size(), 1u);
    const gpu::DrawRecord& draw = gpu().draws[0];
    EXPECT_EQ(draw.kind, gpu::DrawRecord::Indexed);
    EXPECT_EQ(draw.primitive, gpu::Primitive::TriangleList);
    EXPECT_EQ(draw.count, 12u);
    EXPECT_EQ(draw.vertexCount, 8u);
    EXPECT_EQ(draw.fvf, gpu::FvfXyz | gpu::FvfNormal);
    // A mesh with normals but no texture coordinates draws with texture stage 0 disabled.
    EXPECT_EQ(draw.colorOp[0], gpu::OpDisable);
}

TEST_F(MeshTest, ScaleMovesPositionsNotNormalsAndLoadDoesNotDuplicateBuffers) {
    // Drops the device, so the mesh is loaded and scaled before any buffer can exist.
    device.reset();
    XMeshVN mesh;
    mesh.loadCms(writeCms("tessara_tri.cms", kTriangle));
    mesh.scale(2.0f);
    EXPECT_FLOAT_EQ(mesh.vertices()[1].x, 2.0f);
    EXPECT_FLOAT_EQ(mesh.vertices()[1].nz, -1.0f);
    EXPECT_EQ(mesh.vertexBuffer(), nullptr) << "no device yet";
    device = std::make_unique<XDevice>(*window);
    ASSERT_TRUE(device->open(settings, false, 0));
    gResources().loadAll();
    // Loading twice must not make a second pair of buffers.
    gResources().loadAll();
    EXPECT_EQ(gpu().vertexBuffersAlive(), 1);
    EXPECT_EQ(gpu().indexBuffersAlive(), 1);
    const auto& bytes = gpu::NullDevice::vertexBytes(*mesh.vertexBuffer());
    float x1;
    // With six floats (24 bytes) per vertex, byte 24 is vertex 1's x, doubled by the earlier
    // scale.
    std::memcpy(&x1, &bytes[24], 4);
    EXPECT_FLOAT_EQ(x1, 2.0f);
    gResources().unloadAll();
    EXPECT_EQ(gpu().vertexBuffersAlive(), 0);
    EXPECT_EQ(gpu().indexBuffersAlive(), 0);
}

TEST_F(MeshTest, ABrokenFileNeverMakesAnEmptyBufferNorDrawsOutOfRange) {
    XMeshVN missing;
    missing.loadCms("mesh\\nowhere.cms");
    EXPECT_TRUE(log.has("CMS file mesh\\nowhere.cms: missing; 0 of 0 faces kept"));
    XMeshVN shortFile;
    shortFile.loadCms(writeCms("tessara_short.cms", "3 1\n0 0 0 0 0 -1\n1 0"));
    XMeshVN pastEnd;
    pastEnd.loadCms(writeCms("tessara_past.cms", "3 2\n0 0 0 0 0 -1\n1 0 0 0 0 -1\n0 1 0 0 0 -1\n1 2 3\n3 2 9\n"));
    EXPECT_EQ(missing.vertexBuffer(), nullptr);
    EXPECT_EQ(shortFile.vertexBuffer(), nullptr);
    EXPECT_EQ(shortFile.indexBuffer(), nullptr);
    ASSERT_NE(pastEnd.indexBuffer(), nullptr);
    // Only the first face is sound, so three indices are kept.
    EXPECT_EQ(pastEnd.indexCount(), 3u);
    gpu().reset();
    missing.drawAll();
    shortFile.drawAll();
    pastEnd.drawAll();
    // Asks for five triangles and gets the one the mesh holds.
    pastEnd.drawIndexed(0, 5);  // more than it holds: cut to what it has
    pastEnd.draw(2, 1);         // past the vertices: nothing
    // The two draws are pastEnd's drawAll and the shortened drawIndexed, each of one triangle.
    EXPECT_EQ(gpu().draws.size(), 2u);
    EXPECT_EQ(gpu().rejectedDraws(), 0u);
    for (const auto& d : gpu().draws) EXPECT_EQ(d.count, 1u);
}

TEST_F(MeshTest, PlainMeshesSelectTheirLayoutAndRefreshTheirVertices) {
    float strip[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
    XMesh mesh;
    // Kind 5 takes five floats per vertex (position and texture coordinates), a 20-byte stride.
    mesh.setup(strip, 4, 5);
    ASSERT_NE(mesh.vertexBuffer(), nullptr);
    strip[3][0] = 7;
    // Refresh copies the array into the buffer again, picking up the change made after setup.
    mesh.refresh();
    float x;
    // Byte 60 is vertex 3 × 20 bytes, its x.
    std::memcpy(&x, &gpu::NullDevice::vertexBytes(*mesh.vertexBuffer())[60], 4);
    EXPECT_FLOAT_EQ(x, 7.0f);
    gpu().reset();
    mesh.select();
    mesh.draw(0, 2);
    ASSERT_EQ(gpu().draws.size(), 1u);
    EXPECT_EQ(gpu().draws[0].primitive, gpu::Primitive::TriangleStrip);
    EXPECT_EQ(gpu().draws[0].colorOp[0], gpu::OpSelectArg1);
    EXPECT_EQ(gpu().draws[0].fvf, gpu::FvfXyz | gpu::FvfTex1);
    XMesh empty;
    // Setup with no vertices leaves the mesh without a buffer.
    empty.setup(nullptr, 0, 6);
    EXPECT_EQ(empty.vertexBuffer(), nullptr);
}

TEST_F(MeshTest, HelpersDrawFromMemory) {
    gpu().reset();
    const float positions[3][3] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    drawLineStrip(positions, 2);
    drawLines(positions, 1);
    const float quad[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    drawQuad(quad);
    const float strip[4][5] = {};
    drawStrip(strip, 2);
    ASSERT_EQ(gpu().draws.size(), 4u);
    EXPECT_EQ(gpu().draws[0].primitive, gpu::Primitive::LineStrip);
    // Two segments of a line strip use three positions of 12 bytes, 36 bytes in all.
    EXPECT_EQ(gpu().draws[0].vertices.size(), 36u);
    EXPECT_EQ(gpu().draws[1].primitive, gpu::Primitive::LineList);
    // The quad is four positions of 12 bytes.
    EXPECT_EQ(gpu().draws[2].vertices.size(), 48u);
    EXPECT_EQ(gpu().draws[3].fvf, gpu::FvfXyz | gpu::FvfTex1);
    // A strip of two triangles has four vertices of 20 bytes, position plus texture coordinates.
    EXPECT_EQ(gpu().draws[3].vertices.size(), 80u);
}

}  // namespace
