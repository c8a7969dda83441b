// Paints the desktop icons: the program icon's cube (the picture of icon.bmp,
// here drawn at 256 pixels) shrunk to each size desktops ask for, written as
// OUT/hicolor/NxN/apps/org.tessara.Tessara.png.
#include <string>

#include "paint/Files.h"
#include "paint/Iso.h"
#include "paint/Tiles.h"

using namespace paint;

namespace {

Image bigIcon() {
    const int big = 256;
    TilesetArt art = buddyTileset();
    Image img(big, big, rgb(0.1f, 0.1f, 0.1f, 0));
    IsoView view{{big * 0.5f, big * 0.5f}, big * 0.47f};  // the cube spans two edges around the middle
    drawCube(img, view, 0, 0, 0, paintFace(art, 0, 128), paintFace(art, 9, 128), paintFace(art, 31, 128));
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    return runGenerator(argc, argv, [&] {
        const Image icon = bigIcon();
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const std::string folder =
                std::string(argv[1]) + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/";
            writePng(folder + "org.tessara.Tessara.png", size == 256 ? icon : resize(icon, size, size));
        }
    });
}
