// Lays every picture of the game folder out on one PNG, each scaled into a cell
// over a checkerboard (so alpha shows) with its file name under it; adds a
// specimen line of every font drawn from its metrics exactly as the game draws
// text, and a shaded view of every mesh.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "paint/Files.h"
#include "paint/Glyphs.h"

using namespace paint;
namespace fs = std::filesystem;

namespace {

// kCell is the side of each square picture cell, kLabel the height of the name strip under it,
// kPad the gap between and around cells, and kColumns the cells per row; the sheet is 10 + 6 *
// (240 + 10) = 1510 pixels wide.
const int kCell = 240, kLabel = 22, kPad = 10, kColumns = 6;

struct Entry {
    std::string label;
    Image picture;
};

Image checker(int w, int h) {
    Image img(w, h);
    // Squares of 8 pixels alternate between two greys by the parity of x / 8 + y / 8, so
    // transparent parts of a picture show as a checkerboard.
    fill(img, [](int x, int y) { return ((x / 8 + y / 8) % 2) ? rgb(0.55f, 0.55f, 0.58f) : rgb(0.75f, 0.75f, 0.78f); });
    return img;
}

Image fitInto(const Image& src, int w, int h) {
    // The smaller of the two ratios keeps the whole picture inside the cell with its aspect kept:
    // 480x120 into 240x240 gives s = 0.5, a 240x60 image placed 90 pixels down.
    float s = std::min(static_cast<float>(w) / src.width(), static_cast<float>(h) / src.height());
    // The max with 1 keeps very thin pictures at least one pixel across.
    int tw = std::max(1, static_cast<int>(src.width() * s)), th = std::max(1, static_cast<int>(src.height() * s));
    Image scaled = resize(src, tw, th);
    Image out = checker(w, h);
    out.over(scaled, (w - tw) / 2, (h - th) / 2);
    return out;
}

// Draws text with a baked font the way the game does: each byte's quad, scaled
// by the text size, placed at the pen; y is the bottom of the line box.
void drawBakedText(Image& dst, const std::string& metricsPath, const Image& atlas, const std::string& text, float x,
                   float y, float size, Rgba color) {
    std::ifstream in(metricsPath, std::ios::binary);
    // The metrics file holds 5376 floats (21504 bytes): 256 advance widths, then 256 quads of 20
    // floats, four corners of (x, y, z, u, v) each, all in units of the line height.
    std::vector<float> data(5376);
    in.read(reinterpret_cast<char*>(data.data()), 21504);
    // A missing or short metrics file draws nothing; the file is read again on every call.
    if (!in) return;
    for (unsigned char c : text) {
        float w = data[c] * size;
        // A zero advance marks a byte with no glyph; it is skipped without moving the pen.
        if (w == 0) continue;
        const float* q = &data[256 + c * 20];
        // q[0..1] is the top left corner and q[10..11] the bottom right one; glyph y is measured
        // down from the top of the line box, so size is subtracted to make y the line's bottom.
        float x0 = q[0] * size + x, y0 = q[1] * size + y - size, x1 = q[10] * size + x, y1 = q[11] * size + y - size;
        float u0 = q[3], v0 = q[4], u1 = q[13], v1 = q[14];
        for (int py = std::max(0, int(std::floor(y0))); py < std::min(dst.height(), int(std::ceil(y1))); ++py)
            for (int px = std::max(0, int(std::floor(x0))); px < std::min(dst.width(), int(std::ceil(x1))); ++px) {
                // fx and fy place the pixel centre across the quad from 0 to 1, and are mapped
                // linearly into the atlas rectangle.
                float fx = (px + 0.5f - x0) / (x1 - x0), fy = (py + 0.5f - y0) / (y1 - y0);
                if (fx < 0 || fx > 1 || fy < 0 || fy > 1) continue;
                // The atlas is sampled in pixel coordinates, so u and v are scaled by its size.
                Rgba t = atlas.sample((u0 + (u1 - u0) * fx) * atlas.width(), (v0 + (v1 - v0) * fy) * atlas.height());
                // Each channel moves toward the tinted atlas colour by the glyph's coverage times
                // the colour's alpha; the destination alpha is left as it was.
                float a = t.a * color.a;
                Rgba& d = dst.at(px, py);
                d.r += (t.r * color.r - d.r) * a;
                d.g += (t.g * color.g - d.g) * a;
                d.b += (t.b * color.b - d.b) * a;
            }
        // The pen moves by the advance, not by the quad's width.
        x += w;
    }
}

// Reads a CMS mesh and draws it lit, with back faces culled the way the game's
// left-handed, clockwise-front convention does; an inside-out triangle leaves a hole.
Image renderMesh(const std::string& path, float yaw, float pitch, int w, int h) {
    std::ifstream in(path);
    size_t nv = 0, nf = 0;
    in >> nv >> nf;
    std::vector<float> v(nv * 6);
    for (float& x : v) in >> x;
    std::vector<int> idx(nf * 3);
    for (int& i : idx) in >> i;
    // The mesh is drawn at twice the size and shrunk by the same factor at the end to smooth its
    // edges.
    const int ss = 2;
    int W = w * ss, H = h * ss;
    Image img(W, H, rgb(0.1f, 0.1f, 0.13f));
    std::vector<float> depth(static_cast<size_t>(W) * H, 1e30f);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (size_t i = 0; i < nv; ++i) {
        minX = std::min(minX, v[i * 6]), maxX = std::max(maxX, v[i * 6]);
        minY = std::min(minY, v[i * 6 + 1]), maxY = std::max(maxY, v[i * 6 + 1]);
        minZ = std::min(minZ, v[i * 6 + 2]), maxZ = std::max(maxZ, v[i * 6 + 2]);
    }
    float cx = (minX + maxX) / 2, cy = (minY + maxY) / 2, cz = (minZ + maxZ) / 2;
    // The camera sits 3 * radius from the centre: a mesh 200 units across gives radius 120 and is
    // pushed 360 along z.
    float radius = std::max({maxX - minX, maxY - minY, maxZ - minZ}) * 0.6f;
    // Yaw turns about the y axis, then pitch about the x axis; normals use the same rotation
    // without the translation.
    auto turn = [&](float x, float y, float z, float out[3]) {
        float c = std::cos(yaw), s = std::sin(yaw);
        float x1 = x * c + z * s, z1 = -x * s + z * c;
        float cp = std::cos(pitch), sp = std::sin(pitch);
        out[0] = x1;
        out[1] = y * cp - z1 * sp;
        out[2] = y * sp + z1 * cp;
    };
    std::vector<float> p(nv * 3), n(nv * 3);
    for (size_t i = 0; i < nv; ++i) {
        turn(v[i * 6] - cx, v[i * 6 + 1] - cy, v[i * 6 + 2] - cz, &p[i * 3]);
        p[i * 3 + 2] += radius * 3;  // camera at the origin looking along +z
        turn(v[i * 6 + 3], v[i * 6 + 4], v[i * 6 + 5], &n[i * 3]);
    }
    // With a 960-pixel render the focal length is 1344 pixels.
    float focal = std::min(W, H) * 1.4f;
    // The light vector is not normalized; its length is about 1.005, so dividing by 1.02 keeps the
    // diffuse term below 1.
    const float light[3] = {-0.4f, 0.6f, -0.7f};  // toward the light
    for (size_t f = 0; f + 2 < idx.size(); f += 3) {
        int a = idx[f] - 1, b = idx[f + 1] - 1, c = idx[f + 2] - 1;
        // Faces whose 1-based indices fall outside the vertex list are skipped.
        if (a < 0 || b < 0 || c < 0 || size_t(a) >= nv || size_t(b) >= nv || size_t(c) >= nv) continue;
        const float *A = &p[a * 3], *B = &p[b * 3], *C = &p[c * 3];
        float e1[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]}, e2[3] = {C[0] - A[0], C[1] - A[1], C[2] - A[2]};
        float fn[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        // The camera is at the origin, so A is the ray to the face; when the face normal points
        // along that ray the face looks away and is dropped, edge-on faces included.
        if (fn[0] * A[0] + fn[1] * A[1] + fn[2] * A[2] >= 0) continue;  // facing away: culled
        float sx[3], sy[3], sz[3];
        const float* P[3] = {A, B, C};
        for (int k = 0; k < 3; ++k) {
            sx[k] = W / 2.0f + P[k][0] / P[k][2] * focal;
            // Image rows run downward, so y is flipped.
            sy[k] = H / 2.0f - P[k][1] / P[k][2] * focal;
            sz[k] = P[k][2];
        }
        float area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
        // The signed area may have either sign; dividing the weights by it makes them come out
        // positive inside the triangle for both windings.
        if (std::fabs(area) < 1e-9f) continue;
        int x0 = std::max(0, int(std::floor(std::min({sx[0], sx[1], sx[2]})))),
            x1 = std::min(W - 1, int(std::ceil(std::max({sx[0], sx[1], sx[2]}))));
        int y0 = std::max(0, int(std::floor(std::min({sy[0], sy[1], sy[2]})))),
            y1 = std::min(H - 1, int(std::ceil(std::max({sy[0], sy[1], sy[2]}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float px = x + 0.5f, py = y + 0.5f;
                float w0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
                float w1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
                float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                // Depth is interpolated linearly in screen space, and the nearer surface wins.
                float z = w0 * sz[0] + w1 * sz[1] + w2 * sz[2];
                float& d = depth[static_cast<size_t>(y) * W + x];
                if (z >= d) continue;
                d = z;
                float nn[3];
                for (int k = 0; k < 3; ++k) nn[k] = w0 * n[a * 3 + k] + w1 * n[b * 3 + k] + w2 * n[c * 3 + k];
                // The small constant avoids a division by zero for a vanished interpolated normal.
                float len = std::sqrt(nn[0] * nn[0] + nn[1] * nn[1] + nn[2] * nn[2]) + 1e-9f;
                float diffuse = std::max(0.0f, (nn[0] * light[0] + nn[1] * light[1] + nn[2] * light[2]) / len / 1.02f);
                // The colour runs from dark brown at diffuse 0 to (1, 0.7, 0.05) at full light.
                img.at(x, y) = rgb(0.5f + 0.5f * diffuse, 0.25f + 0.45f * diffuse, 0.05f * diffuse);
            }
    }
    return downsample(img, ss);
}

std::string latin1(const std::string& utf8) {
    std::string out;
    // Code points below 256 become single bytes, which index the baked metrics directly: U+00D6
    // gives byte 0xD6, while an em dash becomes '?'.
    for (char32_t c : utf32(utf8)) out.push_back(static_cast<char>(c < 256 ? c : '?'));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s GAME_FOLDER OUTPUT.png\n", argv[0]);
        return 2;
    }
    fs::path game = argv[1];
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(game)) {
        std::string ext = e.path().extension().string();
        // Extensions are compared case-sensitively, so a file ending in ".PNG" is left out.
        if (e.is_regular_file() && (ext == ".jpg" || ext == ".tga" || ext == ".bmp" || ext == ".png"))
            files.push_back(e.path());
    }
    // Sorting fixes the cell order, as directory iteration order is unspecified.
    std::sort(files.begin(), files.end());
    std::vector<Entry> entries;
    for (const fs::path& p : files) {
        Image img = readImage(p.string());
        // A zero width is taken as a failed read, and the file gets no cell.
        if (img.width() == 0) continue;
        char size[32];
        std::snprintf(size, sizeof size, " %dx%d", img.width(), img.height());
        // The label is the path relative to the game folder plus the size, such as
        // "textures/splash1.jpg 512x512".
        entries.push_back({fs::relative(p, game).string() + size, img});
    }

    // Only the top level of the mesh folder is scanned; each mesh takes two cells, rendered at 480
    // pixels and shrunk to fit the 240-pixel cell.
    if (fs::exists(game / "mesh"))
        for (const auto& e : fs::directory_iterator(game / "mesh"))
            if (e.path().extension() == ".cms") {
                std::string name = fs::relative(e.path(), game).string();
                entries.push_back({name + " front", renderMesh(e.path().string(), 0.35f, 0.2f, 480, 480)});
                entries.push_back({name + " side", renderMesh(e.path().string(), 1.9f, -0.5f, 480, 480)});
            }

    Font labelFont("DejaVuSans.ttf");
    // Rows are rounded up: 13 entries give (13 + 5) / 6 = 3 rows.
    int rows = (static_cast<int>(entries.size()) + kColumns - 1) / kColumns;
    std::vector<fs::path> fonts;
    if (fs::exists(game / "fonts"))
        for (const auto& e : fs::directory_iterator(game / "fonts"))
            if (e.path().extension() == ".dim") fonts.push_back(e.path());
    std::sort(fonts.begin(), fonts.end());
    const int specimenHeight = 70;
    int width = kPad + kColumns * (kCell + kPad);
    // Each font gets a 70-pixel specimen band below the grid.
    int height = kPad + rows * (kCell + kLabel + kPad) + static_cast<int>(fonts.size()) * specimenHeight + kPad;
    Image sheet(width, height, rgb(0.16f, 0.17f, 0.2f));
    for (size_t i = 0; i < entries.size(); ++i) {
        int cx = kPad + static_cast<int>(i % kColumns) * (kCell + kPad);
        // Entry 7 lands in column 1 and row 1, at (260, 282).
        int cy = kPad + static_cast<int>(i / kColumns) * (kCell + kLabel + kPad);
        sheet.blit(fitInto(entries[i].picture, kCell, kCell), cx, cy);
        Mask label(kCell, kLabel);
        // The label is drawn into a mask the size of the strip, 12 pixels high at x 2 with its
        // baseline at 15, and then painted in light grey just under the picture.
        labelFont.drawText(label, utf32(entries[i].label), 12, 2, 15);
        paintOver(sheet, label, rgb(0.92f, 0.92f, 0.92f), 1, cx, cy + kCell);
    }
    int y = kPad + rows * (kCell + kLabel + kPad);
    for (const fs::path& dim : fonts) {
        fs::path tga = dim;
        tga.replace_extension(".tga");
        Image atlas = readImage(tga.string());
        // A font without its atlas is skipped, but its band was already counted in the sheet
        // height and stays empty.
        if (atlas.width() == 0) continue;
        std::string name = dim.stem().string();
        // The y passed is the bottom of the line box: the large line fills 34 pixels above y + 40,
        // the small one 16 above y + 62.
        drawBakedText(sheet, dim.string(), atlas,
                      name + ": " + latin1("Tessara — Spiel beginnen, Öffnen, Ça va? ¡Olé! 0123456789"), kPad, y + 40,
                      34, rgb(1, 1, 1));
        drawBakedText(sheet, dim.string(), atlas,
                      latin1("Spiel 4711  Paare 12  Zeit 03:25  gewinnbar: ja  ÆØÅ æøå ß ©®"), kPad, y + 62, 16,
                      rgb(1, 1, 0.7f));
        y += specimenHeight;
    }
    writePng(argv[2], sheet, 3);
    return 0;
}
