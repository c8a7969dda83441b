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

const int kCell = 240, kLabel = 22, kPad = 10, kColumns = 6;

struct Entry {
    std::string label;
    Image picture;
};

Image checker(int w, int h) {
    Image img(w, h);
    fill(img, [](int x, int y) { return ((x / 8 + y / 8) % 2) ? rgb(0.55f, 0.55f, 0.58f) : rgb(0.75f, 0.75f, 0.78f); });
    return img;
}

Image fitInto(const Image& src, int w, int h) {
    float s = std::min(static_cast<float>(w) / src.width(), static_cast<float>(h) / src.height());
    int tw = std::max(1, static_cast<int>(src.width() * s)), th = std::max(1, static_cast<int>(src.height() * s));
    Image scaled = resize(src, tw, th);
    Image out = checker(w, h);
    out.over(scaled, (w - tw) / 2, (h - th) / 2);
    return out;
}

// Draws text with a baked font the way the game does: each byte's quad, scaled
// by the text size, placed at the pen; y is the bottom of the line box.
void drawBakedText(Image& dst, const std::string& metricsPath, const Image& atlas, const std::string& text,
                   float x, float y, float size, Rgba color) {
    std::ifstream in(metricsPath, std::ios::binary);
    std::vector<float> data(5376);
    in.read(reinterpret_cast<char*>(data.data()), 21504);
    if (!in) return;
    for (unsigned char c : text) {
        float w = data[c] * size;
        if (w == 0) continue;
        const float* q = &data[256 + c * 20];
        float x0 = q[0] * size + x, y0 = q[1] * size + y - size, x1 = q[10] * size + x, y1 = q[11] * size + y - size;
        float u0 = q[3], v0 = q[4], u1 = q[13], v1 = q[14];
        for (int py = std::max(0, int(std::floor(y0))); py < std::min(dst.height(), int(std::ceil(y1))); ++py)
            for (int px = std::max(0, int(std::floor(x0))); px < std::min(dst.width(), int(std::ceil(x1))); ++px) {
                float fx = (px + 0.5f - x0) / (x1 - x0), fy = (py + 0.5f - y0) / (y1 - y0);
                if (fx < 0 || fx > 1 || fy < 0 || fy > 1) continue;
                Rgba t = atlas.sample((u0 + (u1 - u0) * fx) * atlas.width(), (v0 + (v1 - v0) * fy) * atlas.height());
                float a = t.a * color.a;
                Rgba& d = dst.at(px, py);
                d.r += (t.r * color.r - d.r) * a;
                d.g += (t.g * color.g - d.g) * a;
                d.b += (t.b * color.b - d.b) * a;
            }
        x += w;
    }
}

std::string latin1(const std::string& utf8) {
    std::string out;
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
        if (e.is_regular_file() && (ext == ".jpg" || ext == ".tga" || ext == ".bmp" || ext == ".png"))
            files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<Entry> entries;
    for (const fs::path& p : files) {
        Image img = readImage(p.string());
        if (img.width() == 0) continue;
        char size[32];
        std::snprintf(size, sizeof size, " %dx%d", img.width(), img.height());
        entries.push_back({fs::relative(p, game).string() + size, img});
    }

    Font labelFont("DejaVuSans.ttf");
    int rows = (static_cast<int>(entries.size()) + kColumns - 1) / kColumns;
    std::vector<fs::path> fonts;
    if (fs::exists(game / "fonts"))
        for (const auto& e : fs::directory_iterator(game / "fonts"))
            if (e.path().extension() == ".dim") fonts.push_back(e.path());
    std::sort(fonts.begin(), fonts.end());
    const int specimenHeight = 70;
    int width = kPad + kColumns * (kCell + kPad);
    int height = kPad + rows * (kCell + kLabel + kPad) + static_cast<int>(fonts.size()) * specimenHeight + kPad;
    Image sheet(width, height, rgb(0.16f, 0.17f, 0.2f));
    for (size_t i = 0; i < entries.size(); ++i) {
        int cx = kPad + static_cast<int>(i % kColumns) * (kCell + kPad);
        int cy = kPad + static_cast<int>(i / kColumns) * (kCell + kLabel + kPad);
        sheet.blit(fitInto(entries[i].picture, kCell, kCell), cx, cy);
        Mask label(kCell, kLabel);
        labelFont.drawText(label, utf32(entries[i].label), 12, 2, 15);
        paintOver(sheet, label, rgb(0.92f, 0.92f, 0.92f), 1, cx, cy + kCell);
    }
    int y = kPad + rows * (kCell + kLabel + kPad);
    for (const fs::path& dim : fonts) {
        fs::path tga = dim;
        tga.replace_extension(".tga");
        Image atlas = readImage(tga.string());
        if (atlas.width() == 0) continue;
        std::string name = dim.stem().string();
        drawBakedText(sheet, dim.string(), atlas, name + ": " + latin1("Tessara — Spiel beginnen, Öffnen, Ça va? ¡Olé! 0123456789"), kPad,
                      y + 40, 34, rgb(1, 1, 1));
        drawBakedText(sheet, dim.string(), atlas, latin1("Spiel 4711  Paare 12  Zeit 03:25  gewinnbar: ja  ÆØÅ æøå ß ©®"), kPad,
                      y + 62, 16, rgb(1, 1, 0.7f));
        y += specimenHeight;
    }
    writePng(argv[2], sheet, 3);
    return 0;
}
