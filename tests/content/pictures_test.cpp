// The pictures, fonts, meshes and documents the game reads from its folder:
// each exists under the name the game uses, decodes or parses, and has the
// shape its user relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <tuple>

#include "ContentFiles.h"

using namespace content;

namespace {

// Reads only the alpha byte of each pixel (offset 3, stride 4), and any alpha below half counts.
// Pictures from three-channel files get opaque alpha from stb_image, so they never pass.
bool hasTransparency(const Picture& p) {
    for (size_t i = 3; i < p.rgba.size(); i += 4)
        if (p.rgba[i] < 128) return true;
    return false;
}

}  // namespace

// Pictures the game names, with the channels the game needs (4: alpha is used).
TEST(Pictures, NamedPicturesDecode) {
    // Names keep the game's backslash form for gamePath to convert. The number beside each is the
    // channel count stored in the file, not the four bytes per pixel that decode always gives.
    const std::vector<std::pair<std::string, int>> named = {{"textures\\tile.jpg", 3},
                                                            {"textures\\tri.tga", 4},
                                                            {"textures\\tr1.tga", 4},
                                                            {"textures\\tr2.tga", 4},
                                                            {"textures\\edit.tga", 4},
                                                            {"textures\\ipanel.tga", 4},
                                                            {"textures\\spark.tga", 4},
                                                            {"textures\\spark.jpg", 3},
                                                            {"textures\\blast.jpg", 3},
                                                            {"textures\\start.jpg", 3},
                                                            {"textures\\lighting.jpg", 3},
                                                            {"textures\\blur_fake.jpg", 3},
                                                            {"icon.bmp", 4}};
    for (const auto& [name, channels] : named) {
        Picture p = decode(gamePath(name));
        ASSERT_TRUE(p.ok()) << name;
        EXPECT_EQ(p.channels, channels) << name;
        EXPECT_LE(std::max(p.width, p.height), 512) << name << " is larger than the game's texture limit";
        if (channels == 4) {
            EXPECT_TRUE(hasTransparency(p)) << name << " has no transparent part";
        }
    }
}

TEST(Pictures, InfoPanelRightHalfStretches) {
    Picture p = decode(gamePath("textures\\ipanel.tga"));
    ASSERT_TRUE(p.ok());
    // Every pixel from the middle column rightwards must equal the middle column's pixel on its
    // row, so that half can be stretched to any width unchanged. ASSERT stops at the first
    // difference instead of reporting every pixel.
    for (int y = 0; y < p.height; ++y)
        for (int x = p.width / 2; x < p.width; ++x)
            ASSERT_EQ(0, std::memcmp(p.at(x, y), p.at(p.width / 2, y), 4)) << "column " << x << " row " << y;
}

TEST(Pictures, EffectSpritesFadeToBlackAtTheirEdges) {
    for (const char* name : {"textures\\spark.jpg", "textures\\blast.jpg", "textures\\start.jpg"}) {
        Picture p = decode(gamePath(name));
        ASSERT_TRUE(p.ok());
        int brightest = 0;
        // For each column index i, checks the top and bottom rows at column i and the left and
        // right columns at row i modulo the height. On a square picture, this visits every border
        // pixel. Only RGB is read, since these are three-channel files with opaque alpha.
        for (int i = 0; i < p.width; ++i)
            for (const uint8_t* px :
                 {p.at(i, 0), p.at(i, p.height - 1), p.at(0, i % p.height), p.at(p.width - 1, i % p.height)})
                brightest = std::max({brightest, int(px[0]), int(px[1]), int(px[2])});
        EXPECT_LT(brightest, 12) << name;
        int peak = 0;
        // Stride 4 from offset 0 reads the red byte of each pixel only.
        for (size_t i = 0; i < p.rgba.size(); i += 4) peak = std::max(peak, int(p.rgba[i]));
        EXPECT_GT(peak, 200) << name << " has no bright part";
    }
}

TEST(Pictures, BackgroundsAreFullWindowPictures) {
    // listFiles is recursive, so every file anywhere below the folder must decode at 1024x768.
    std::vector<std::string> files = listFiles(gameDir() / "backgrounds");
    EXPECT_GE(files.size(), 4u);
    EXPECT_NE(std::find(files.begin(), files.end(), "castle.jpg"), files.end());
    for (const std::string& f : files) {
        Picture p = decode(gameDir() / "backgrounds" / f);
        ASSERT_TRUE(p.ok()) << f;
        EXPECT_EQ(p.width, 1024) << f;
        EXPECT_EQ(p.height, 768) << f;
    }
}

// Font metrics: 256 advance widths, then 256 quads of 4 vertices (x, y, z, u, v).
TEST(Fonts, MetricsCoverLatin1AndPointIntoTheirAtlas) {
    for (const char* name : {"default", "bold", "menu", "mono"}) {
        std::vector<uint8_t> bytes = readBytes(gameDir() / "fonts" / (std::string(name) + ".dim"));
        ASSERT_EQ(bytes.size(), 21504u) << name;
        // The byte count is 21504, which is 5376 floats: 256 advance widths plus 256 quads of 4
        // vertices times 5 floats, that is 256 + 5120.
        std::vector<float> f(5376);
        // The raw bytes are taken as native floats in the order the file holds them.
        std::memcpy(f.data(), bytes.data(), bytes.size());
        Picture atlas = decode(gameDir() / "fonts" / (std::string(name) + ".tga"));
        ASSERT_TRUE(atlas.ok()) << name;
        EXPECT_EQ(atlas.channels, 4);
        for (int c = 0; c < 256; ++c) {
            // ASCII 32 to 126 and Latin-1 160 to 255 must have a glyph; control codes and 127 to
            // 159 must have zero width and get no further checks.
            bool printable = (c >= 32 && c <= 126) || c >= 160;
            float width = f[c];
            if (!printable) {
                EXPECT_EQ(width, 0.0f) << name << " code " << c;
                continue;
            }
            EXPECT_GT(width, 0.1f) << name << " code " << c;
            EXPECT_LT(width, 1.5f) << name << " code " << c;
            // The quad for code c starts after the 256 widths, 20 floats per code. Vertex k
            // occupies q[5k] to q[5k+4] as x, y, z, u, v, so q[10] to q[14] is vertex 2, the
            // corner opposite vertex 0.
            const float* q = &f[256 + c * 20];
            // Space and no-break space have a width but no ink, so their quads are not checked.
            if (c == ' ' || c == 0xA0) continue;
            float x0 = q[0], y0 = q[1], x1 = q[10], y1 = q[11], u0 = q[3], v0 = q[4], u1 = q[13], v1 = q[14];
            EXPECT_LT(x0, x1) << name << " code " << c;
            EXPECT_LT(y0, y1) << name << " code " << c;
            EXPECT_GE(y0, -0.2f) << name << " code " << c;
            EXPECT_LE(y1, 1.2f) << name << " code " << c;
            // ASSERT because texture coordinates outside 0..1 would send the ink loop below past
            // the atlas edges.
            ASSERT_TRUE(u0 >= 0 && u1 <= 1 && v0 >= 0 && v1 <= 1 && u0 < u1 && v0 < v1) << name << " code " << c;
            // The quad's corners run clockwise from the top left.
            EXPECT_EQ(q[5], x1);
            // Besides vertex 1 at the top right, vertex 3 must sit at the bottom left.
            EXPECT_EQ(q[6], y0);
            EXPECT_EQ(q[15], x0);
            EXPECT_EQ(q[16], y1);
            // The atlas has ink under the quad (soft hyphen and similar thin marks included).
            int ink = 0;
            // Bounds truncate the scaled coordinates: u0 0.25 on a 512-wide atlas starts at column
            // 128. A pixel counts as ink when its alpha is above 128.
            for (int y = int(v0 * atlas.height); y < int(v1 * atlas.height); ++y)
                for (int x = int(u0 * atlas.width); x < int(u1 * atlas.width); ++x) ink += atlas.at(x, y)[3] > 128;
            EXPECT_GT(ink, 0) << name << " code " << c;
        }
        // Same-width digits keep columns of numbers aligned.
        for (int d = '1'; d <= '9'; ++d) EXPECT_FLOAT_EQ(f[d], f['0']) << name;
    }
}

namespace {

struct Mesh {
    std::vector<float> v;  // x y z nx ny nz per vertex
    std::vector<int> idx;  // 0-based
};

// The text starts with a vertex count and a face count, followed by six floats per vertex, then
// three one-based indices per face, which are stored zero-based. EXPECT is used because gtest's
// ASSERT only works in functions returning void.
Mesh readCms(const std::string& name) {
    std::istringstream in(readText(gamePath(name)));
    size_t nv = 0, nf = 0;
    in >> nv >> nf;
    Mesh m;
    m.v.resize(nv * 6);
    for (float& x : m.v) in >> x;
    m.idx.resize(nf * 3);
    for (int& i : m.idx) {
        in >> i;
        --i;
    }
    // The stream stays good only if every declared number was read.
    EXPECT_TRUE(in) << name << " ends early";
    std::string rest;
    in >> rest;
    // One more read leaves rest empty only when nothing but whitespace follows the last index.
    EXPECT_TRUE(rest.empty()) << name << " has data after its last index";
    return m;
}

}  // namespace

TEST(Meshes, ClosedWithOutwardNormalsAndSizedForTheirScale) {
    // name, scale the game applies, wanted size range of the largest extent after scaling
    const std::vector<std::tuple<std::string, float, float, float>> meshes = {
        {"mesh\\cursor.cms", 0.00075f, 0.03f, 0.06f}, {"mesh\\tessara.cms", 0.0048f, 0.7f, 1.3f}};
    for (const auto& [name, scale, lo, hi] : meshes) {
        Mesh m = readCms(name);
        size_t nv = m.v.size() / 6;
        ASSERT_GT(m.idx.size(), 0u) << name;
        // Fewer than 65536 vertices keeps every index within 16 bits.
        ASSERT_LT(nv, 65536u) << name;
        float mn[3] = {1e9f, 1e9f, 1e9f}, mx[3] = {-1e9f, -1e9f, -1e9f};
        for (size_t i = 0; i < nv; ++i) {
            const float* n = &m.v[i * 6 + 3];
            // Every normal must be unit length within 1e-3.
            EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-3f) << name << " vertex " << i;
            for (int k = 0; k < 3; ++k)
                mn[k] = std::min(mn[k], m.v[i * 6 + k]), mx[k] = std::max(mx[k], m.v[i * 6 + k]);
        }
        // The largest bounding-box side, scaled as the game scales it. For example, a 200-unit
        // emblem at 0.0048 gives 0.96, inside 0.7 to 1.3.
        float extent = std::max({mx[0] - mn[0], mx[1] - mn[1], mx[2] - mn[2]}) * scale;
        EXPECT_GE(extent, lo) << name;
        EXPECT_LE(extent, hi) << name;
        // Every triangle is wound so that cross(b - a, c - a) agrees with its vertex normals,
        // and every edge (by position) is shared with a triangle running the other way.
        std::map<std::tuple<long, long, long, long, long, long>, int> edges;
        // Positions rounded to thousandths, so that copies of a vertex split for different normals
        // share one key. For example, 0.12345 becomes 123.
        auto key = [&](int a) {
            return std::make_tuple(std::lround(m.v[a * 6] * 1000), std::lround(m.v[a * 6 + 1] * 1000),
                                   std::lround(m.v[a * 6 + 2] * 1000));
        };
        for (size_t t = 0; t < m.idx.size(); t += 3) {
            int a = m.idx[t], b = m.idx[t + 1], c = m.idx[t + 2];
            ASSERT_TRUE(a >= 0 && b >= 0 && c >= 0 && size_t(a) < nv && size_t(b) < nv && size_t(c) < nv) << name;
            const float *A = &m.v[a * 6], *B = &m.v[b * 6], *C = &m.v[c * 6];
            float e1[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]}, e2[3] = {C[0] - A[0], C[1] - A[1], C[2] - A[2]};
            // Cross product of the two edges from a; its length is twice the triangle's area.
            float fn[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
            float len = std::sqrt(fn[0] * fn[0] + fn[1] * fn[1] + fn[2] * fn[2]);
            EXPECT_GT(len, 1e-6f) << name << " triangle " << t / 3 << " is degenerate";
            for (int v : {a, b, c}) {
                const float* n = &m.v[v * 6 + 3];
                // The cosine between the face normal and each vertex normal must exceed 0.2, that
                // is, within about 78 degrees.
                EXPECT_GT((fn[0] * n[0] + fn[1] * n[1] + fn[2] * n[2]) / len, 0.2f) << name << " triangle " << t / 3;
            }
            int tri[3] = {a, b, c};
            for (int k = 0; k < 3; ++k) {
                auto p = key(tri[k]), q = key(tri[(k + 1) % 3]);
                // Each directed edge a to b, b to c, c to a is counted by position.
                edges[std::tuple_cat(p, q)] += 1;
            }
        }
        int open = 0;
        for (const auto& [edge, count] : edges) {
            auto reverse = std::make_tuple(std::get<3>(edge), std::get<4>(edge), std::get<5>(edge), std::get<0>(edge),
                                           std::get<1>(edge), std::get<2>(edge));
            auto it = edges.find(reverse);
            // A directed edge is open when its reverse is missing or used a different number of
            // times. A border edge fails, and so does an edge that two triangles run in the same
            // direction, as a flipped triangle would.
            if (it == edges.end() || it->second != count) ++open;
        }
        EXPECT_EQ(open, 0) << name << " is not closed";
    }
}

// Counts vertices on the plane of smallest z whose normals point toward negative z. Exact equality
// works because nearZ is taken from the same values.
TEST(Meshes, EmblemFacesTheCamera) {
    Mesh m = readCms("mesh\\tessara.cms");
    float nearZ = 1e9f;
    for (size_t i = 0; i < m.v.size(); i += 6) nearZ = std::min(nearZ, m.v[i + 2]);
    int front = 0;
    for (size_t i = 0; i < m.v.size(); i += 6) front += m.v[i + 2] == nearZ && m.v[i + 5] < -0.99f;
    EXPECT_GT(front, 100);
}

// Splits a tileset picture into its cells and finds the symbol of each: the
// pixels of the inner face that differ clearly from the tile body.
TEST(Tilesets, DocumentsNameTheirPicturesAndEveryFaceHasItsOwnShape) {
    // Only files ending in ".yml" are tileset documents; pictures in the folder are skipped.
    std::vector<std::string> docs;
    for (const std::string& f : listFiles(gameDir() / "tilesets"))
        if (f.size() > 4 && f.substr(f.size() - 4) == ".yml") docs.push_back(f);
    ASSERT_GE(docs.size(), 3u);
    EXPECT_NE(std::find(docs.begin(), docs.end(), "buddy.yml"), docs.end());
    for (const std::string& doc : docs) {
        std::string text = readText(gameDir() / "tilesets" / doc);
        ASSERT_NE(text.find("<tileset>"), std::string::npos) << doc;
        // All four values come from the first "<texture" tag; atoi turns a missing value into 0.
        std::string file = attribute(text, "<texture", "filename");
        int columns = std::atoi(attribute(text, "<texture", "width").c_str());
        int rows = std::atoi(attribute(text, "<texture", "height").c_str());
        int count = std::atoi(attribute(text, "<texture", "count").c_str());
        EXPECT_EQ(columns, 8) << doc;
        EXPECT_EQ(rows, 8) << doc;
        EXPECT_EQ(count, 64) << doc;
        Picture thumb = decode(gameDir() / "tilesets" / attribute(text, "<thumbnail", "filename"));
        EXPECT_TRUE(thumb.ok()) << doc << " thumbnail";
        Picture sheet = decode(gameDir() / "tilesets" / file);
        ASSERT_TRUE(sheet.ok()) << doc << " face picture " << file;
        ASSERT_EQ(sheet.width % columns, 0);
        ASSERT_EQ(sheet.height % rows, 0);
        // For example, a 512x512 sheet of 8 by 8 cells gives 64-pixel cells, the smallest allowed.
        int cw = sheet.width / columns, ch = sheet.height / rows;
        ASSERT_GE(cw, 64) << doc;

        // The body colour: the median of the inner faces (symbols cover the lesser part).
        std::vector<int> channel[3];
        // Samples every third pixel in the middle three fifths of each cell. For a 64-pixel cell,
        // rows and columns run 12, 15, … 48.
        for (int c = 0; c < count; ++c)
            for (int y = ch / 5; y < ch * 4 / 5; y += 3)
                for (int x = cw / 5; x < cw * 4 / 5; x += 3)
                    for (int k = 0; k < 3; ++k)
                        channel[k].push_back(sheet.at((c % columns) * cw + x, (c / columns) * ch + y)[k]);
        int body[3];
        for (int k = 0; k < 3; ++k) {
            // The median of each colour channel is taken separately, via nth_element at the middle
            // index.
            std::nth_element(channel[k].begin(), channel[k].begin() + channel[k].size() / 2, channel[k].end());
            body[k] = channel[k][channel[k].size() / 2];
        }
        // Each face's symbol is reduced to a 24 by 24 grid of ink fractions, so faces compare
        // regardless of cell size.
        const int n = 24;
        std::vector<std::vector<float>> masks(count, std::vector<float>(n * n, 0.0f));
        for (int c = 0; c < count; ++c) {
            // The inner square starts an eighth of the way in and spans three quarters of the cell
            // width on both axes. For 64-pixel cells, that is an offset of 8 and a size of 48,
            // which gives 2x2 pixels per grid square.
            int x0 = (c % columns) * cw + cw / 8, y0 = (c / columns) * ch + ch / 8, size = cw * 3 / 4;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const uint8_t* p = sheet.at(x0 + x, y0 + y);
                    float d =
                        std::sqrt(float((p[0] - body[0]) * (p[0] - body[0]) + (p[1] - body[1]) * (p[1] - body[1]) +
                                        (p[2] - body[2]) * (p[2] - body[2])));
                    // A pixel is ink when its RGB distance from the body colour exceeds 70.
                    // Scaling its offset by n/size picks the grid square.
                    masks[c][(y * n / size) * n + x * n / size] += d > 70 ? 1.0f : 0.0f;
                }
            // Dividing by the pixels per grid square turns counts into fractions from 0 to 1; for
            // a size of 48, the area is 4.
            float cellArea = float(size * size) / (n * n);
            for (float& v : masks[c]) v /= cellArea;
            float inked = 0;
            for (float v : masks[c]) inked += v;
            // More than 4% of the 576 grid squares' worth of ink, which is above 23.04.
            EXPECT_GT(inked, n * n * 0.04f) << doc << " face " << c << " shows no symbol";
        }
        // Likeness allowing for the quarter turns and mirror images a face may show on a cube.
        float worst = 0;
        int wa = 0, wb = 0;
        for (int a = 0; a < count; ++a)
            for (int b = a + 1; b < count; ++b)
                for (int t = 0; t < 8; ++t) {
                    float inter = 0, uni = 0;
                    for (int y = 0; y < n; ++y)
                        for (int x = 0; x < n; ++x) {
                            int u = x, v = y;
                            if (t & 1) u = n - 1 - u;
                            if (t & 2) v = n - 1 - v;
                            if (t & 4) std::swap(u, v);
                            float p = masks[a][y * n + x], q = masks[b][v * n + u];
                            inter += std::min(p, q), uni += std::max(p, q);
                        }
                    // Soft intersection over union of the two ink grids; two empty grids count as
                    // identical.
                    float iou = uni > 0 ? inter / uni : 1;
                    if (iou > worst) worst = iou, wa = a, wb = b;
                }
        EXPECT_LT(worst, 0.92f) << doc << ": faces " << wa << " and " << wb << " have nearly the same shape";
        // Stores the closest likeness in the test report, so the margin below 0.92 can be
        // followed.
        RecordProperty(doc + "_most_alike", std::to_string(worst));
    }
}

TEST(Configuration, ShippedDefaultsNameExistingContent) {
    std::string text = readText(gameDir() / "configs.yml");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(attribute(text, "<video", "fullscreen"), "0");
    EXPECT_EQ(attribute(text, "<window", "width"), "1024");
    EXPECT_EQ(attribute(text, "<window", "height"), "768");
    // The background and tileset are given as bare names; the extensions are added here.
    EXPECT_TRUE(std::filesystem::exists(gameDir() / "backgrounds" / (attribute(text, "<game", "background") + ".jpg")));
    EXPECT_TRUE(std::filesystem::exists(gameDir() / "tilesets" / (attribute(text, "<game", "tileset") + ".yml")));
    int splashes = 0;
    // Each pass takes the text from this "<splash" onwards, so attribute reads this tag rather
    // than the first one.
    for (size_t at = text.find("<splash"); at != std::string::npos; at = text.find("<splash", at + 1)) {
        std::string element = text.substr(at);
        Picture p = decode(gamePath(attribute(element, "<splash", "texture")));
        EXPECT_TRUE(p.ok()) << attribute(element, "<splash", "texture");
        EXPECT_LE(std::max(p.width, p.height), 512);
        EXPECT_EQ(attribute(element, "<splash", "background").size(), 6u);
        ++splashes;
    }
    EXPECT_GE(splashes, 2);
}
