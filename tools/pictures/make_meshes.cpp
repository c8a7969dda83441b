// Computes the two meshes of the game as CMS files:
// mesh/cursor.cms, a faceted 3D pointer dart (tip at the origin, pointing
// along +z, about 56 units long: some 25 pixels on a 600-line screen at the
// game's scale 0.00075), and mesh/tessara.cms, the word mark TESSARA extruded
// from DejaVu Sans Bold (about 200 units wide, its face toward -z, centred on
// the origin, for the scale 0.0048).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "paint/Files.h"
#include "paint/Glyphs.h"
#include "paint/Mesh.h"

using namespace paint;

namespace {

void addPrism(TriMesh& mesh, const std::vector<V2>& section, float z0, float z1) {
    V3 centre{0, 0, (z0 + z1) / 2};
    for (V2 p : section) centre = centre + V3{p.x / section.size(), p.y / section.size(), 0};
    for (size_t i = 0; i < section.size(); ++i) {
        V2 a = section[i], b = section[(i + 1) % section.size()];
        mesh.addFacet({{a.x, a.y, z0}, {b.x, b.y, z0}, {b.x, b.y, z1}, {a.x, a.y, z1}}, centre);
    }
    std::vector<V3> cap0, cap1;
    for (V2 p : section) cap0.push_back({p.x, p.y, z0}), cap1.push_back({p.x, p.y, z1});
    mesh.addFacet(cap0, centre);
    mesh.addFacet(cap1, centre);
}

TriMesh cursor() {
    TriMesh mesh;
    // Head: a pyramid over a rhombus, wide in x and flat in y, so it glints as it spins.
    const float headLength = 22, headWide = 10, headFlat = 4.5f;
    std::vector<V3> base = {{headWide, 0, -headLength},
                            {0, headFlat, -headLength},
                            {-headWide, 0, -headLength},
                            {0, -headFlat, -headLength}};
    V3 apex{0, 0, 0}, inside{0, 0, -headLength * 0.7f};
    for (size_t i = 0; i < base.size(); ++i) mesh.addFacet({apex, base[i], base[(i + 1) % base.size()]}, inside);
    mesh.addFacet(base, inside);
    // Shaft: an octagonal rod.
    std::vector<V2> octagon;
    for (int i = 0; i < 8; ++i) octagon.push_back(polar(3.0f, kPi / 8 + i * kPi / 4));
    addPrism(mesh, octagon, -headLength + 1, -50);
    // Fletching: two triangular fins in the plane of the head's wide axis.
    for (float side : {1.0f, -1.0f}) {
        const float t = 0.7f;  // half thickness
        V3 front{side * 2.6f, 0, -34}, back{side * 2.6f, 0, -54}, tip{side * 9.5f, 0, -57};
        V3 up{0, t, 0}, down{0, -t, 0}, c = (front + back + tip) * (1.0f / 3);
        mesh.addFacet({front + up, back + up, tip + up}, c);
        mesh.addFacet({front + down, back + down, tip + down}, c);
        mesh.addFacet({front + up, front + down, back + down, back + up}, c);
        mesh.addFacet({back + up, back + down, tip + down, tip + up}, c);
        mesh.addFacet({tip + up, tip + down, front + down, front + up}, c);
    }
    return mesh;
}

// Side walls of an extruded contour; the solid lies to the left of each edge.
// Normals are shared across gentle bends so curves shade smoothly.
void addWalls(TriMesh& mesh, const std::vector<V2>& c, float zFront, float zBack) {
    size_t n = c.size();
    std::vector<V3> edgeNormal(n);
    for (size_t i = 0; i < n; ++i) {
        V2 d = c[(i + 1) % n] - c[i];
        edgeNormal[i] = normalize({d.y, -d.x, 0});
    }
    const float smooth = std::cos(38.0f * kPi / 180.0f);
    for (size_t i = 0; i < n; ++i) {
        size_t prev = (i + n - 1) % n, next = (i + 1) % n;
        V3 nStart =
            dot(edgeNormal[prev], edgeNormal[i]) > smooth ? normalize(edgeNormal[prev] + edgeNormal[i]) : edgeNormal[i];
        V3 nEnd =
            dot(edgeNormal[i], edgeNormal[next]) > smooth ? normalize(edgeNormal[i] + edgeNormal[next]) : edgeNormal[i];
        V2 p = c[i], q = c[next];
        int pf = mesh.addVertex({p.x, p.y, zFront}, nStart), qf = mesh.addVertex({q.x, q.y, zFront}, nEnd);
        int qb = mesh.addVertex({q.x, q.y, zBack}, nEnd), pb = mesh.addVertex({p.x, p.y, zBack}, nStart);
        mesh.addTriangle(pf, qf, qb);
        mesh.addTriangle(pf, qb, pb);
    }
}

TriMesh emblem() {
    Font font("DejaVuSans-Bold.ttf");
    const std::u32string word = U"TESSARA";
    const float tracking = 90;  // font units between letters
    const float targetWidth = 200, depth = 26;
    // Gather the contours of the word in font units.
    std::vector<std::vector<V2>> contours;
    float pen = 0;
    for (char32_t c : word) {
        for (auto contour : font.contours(c, 6.0f)) {
            for (V2& p : contour) p.x += pen;
            contours.push_back(contour);
        }
        pen += font.advance(c) + tracking;
    }
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& c : contours)
        for (V2 p : c)
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y),
            maxY = std::max(maxY, p.y);
    float s = targetWidth / (maxX - minX);
    V2 centre = {(minX + maxX) / 2, (minY + maxY) / 2};
    for (auto& c : contours)
        for (V2& p : c) p = (p - centre) * s;

    TriMesh mesh;
    const float zFront = -depth / 2, zBack = depth / 2;
    for (const Region& r : regions(contours)) {
        std::vector<V2> points;
        std::vector<int> tris;
        triangulate(r, points, tris);
        std::vector<int> front, back;
        for (V2 p : points) {
            front.push_back(mesh.addVertex({p.x, p.y, zFront}, {0, 0, -1}));
            back.push_back(mesh.addVertex({p.x, p.y, zBack}, {0, 0, 1}));
        }
        for (size_t i = 0; i < tris.size(); i += 3) {
            // Triangles come counter-clockwise (y up), whose cross product points to +z.
            mesh.addTriangle(back[tris[i]], back[tris[i + 1]], back[tris[i + 2]]);
            mesh.addTriangle(front[tris[i]], front[tris[i + 2]], front[tris[i + 1]]);
        }
        addWalls(mesh, r.outer, zFront, zBack);
        for (const auto& h : r.holes) addWalls(mesh, h, zFront, zBack);
    }
    return mesh;
}

}  // namespace

int main(int argc, char** argv) {
    return paint::runGenerator(argc, argv, [&] {
        std::string dir = std::string(argv[1]) + "/mesh/";
        TriMesh c = cursor(), e = emblem();
        writeText(dir + "cursor.cms", c.cms());
        writeText(dir + "tessara.cms", e.cms());
        std::printf("cursor.cms: %zu vertices, %zu triangles; tessara.cms: %zu vertices, %zu triangles\n",
                    c.vertices().size(), c.indices().size() / 3, e.vertices().size(), e.indices().size() / 3);
    });
}
