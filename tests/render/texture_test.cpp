/*
 * Tests texture sizing, the grey emboss and the texture resources against the null GPU device of
 * the DeviceTest fixture. textureSize derives the loaded size from the picture size and a texture
 * scale, and embossGrey turns pixels into opaque grey. XTexture loads one picture, XTextureTarget
 * makes a render target, and XCellTextures cuts a grid of cells into two array textures, faces and
 * bumps. As registered resources they drop their GPU textures on Unload and recreate them on
 * gResources().loadAll(), including those made before any device existed. Log lines are checked
 * through the fixture's log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "DeviceFixture.h"
#include "render/Texture.h"

namespace {

// Each side is clamped to 512 on its own, so 2000x100 becomes 512x100 and then 256x50 at scale 2;
// halving rounds down (257 to 128) but keeps a side of 1; scales 2 and 3 halve here, while 1 and 4
// keep the clamped size.
TEST(TextureSize, ClampedTo512AndHalvedOnceWhenMemoryIsScarce) {
    struct Case {
        int w, h;
        unsigned scale;
        int ew, eh;
    } cases[] = {
        {1024, 1024, 1, 512, 512}, {1024, 1024, 2, 256, 256}, {256, 128, 4, 256, 128}, {300, 200, 3, 150, 100},
        {300, 200, 1, 300, 200},   {2000, 100, 2, 256, 50},   {257, 1, 2, 128, 1},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        textureSize(c.w, c.h, c.scale, w, h);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h << " scale " << c.scale;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h << " scale " << c.scale;
    }
}

TEST(EmbossGrey, FourTenthsOfTheLumaAndOpaque) {
    // Two pixels: a colour with alpha, and white.
    Image picture = Image::solid(2, 1, 255, 255, 255);
    const uint8_t colour[4] = {200, 100, 50, 7};
    std::copy(colour, colour + 4, picture.pixel(0, 0));
    embossGrey(picture);
    // Luma weights 0.299, 0.587 and 0.114 for red, green and blue: (59.8 + 58.7 + 5.7) / 255, so
    // the grey is 0.4 × 124.2 ≈ 49.7, and the input alpha of 7 plays no part.
    const float luma = (50 * 0.114f + 200 * 0.299f + 100 * 0.587f) / 255.0f;
    const uint8_t* p = picture.pixel(0, 0);
    EXPECT_NEAR(p[0], 0.4f * luma * 255.0f, 0.51f);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(picture.pixel(1, 0)[0], 102);  // 0.4 of white
}

class TextureTest : public DeviceTest {};

TEST_F(TextureTest, AFileTextureLoadsAtItsSizeRule) {
    std::string path = writePicture("tessara_tex_300.png", solidImage(300, 200, 9, 8, 7));
    // At scale 3 the 300x200 picture loads as 150x100, as textureSize gives, with one mip level.
    setTextureScale(3);
    XTexture texture(path);
    ASSERT_NE(texture.texture(), nullptr);
    EXPECT_EQ(texture.texture()->width(), 150);
    EXPECT_EQ(texture.texture()->height(), 100);
    EXPECT_EQ(texture.texture()->levels(), 1);
    // The first byte is the first channel of the solid colour, 9.
    EXPECT_EQ(gpu::NullDevice::texturePixels(*texture.texture(), 0)[0], 9);
    EXPECT_TRUE(log.has("Load texture " + path + ", ok"));
    texture.Unload();
    EXPECT_EQ(texture.texture(), nullptr);
    // Unload leaves the XTexture registered, so loadAll reads the file again.
    gResources().loadAll();
    EXPECT_NE(texture.texture(), nullptr);
}

TEST_F(TextureTest, AMissingOrDamagedPictureLeavesAnEmptyTexture) {
    XTexture missing("textures\\nothing-here.jpg");
    EXPECT_EQ(missing.texture(), nullptr);
    EXPECT_TRUE(log.has("Load texture textures\\nothing-here.jpg, failed"));
    std::string path =
        (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "tessara_damaged.jpg")).string();
    // A file that starts like a JPEG but holds no picture fails to decode and leaves the texture
    // empty.
    ASSERT_TRUE(writeFileAtomic(path, std::string("\xFF\xD8\xFF\xE0", 4) + " not really a jpeg"));
    XTexture damaged(path);
    EXPECT_EQ(damaged.texture(), nullptr);
    EXPECT_TRUE(log.has("Load texture " + path + ", failed"));
    // Binding it changes nothing bound.
    XTexture good(writePicture("tessara_good.png", solidImage(4, 4, 1, 1, 1)));
    device->bindTexture(&good, 0);
    // Binding an XTexture with no GPU texture leaves slot 0 holding the good texture.
    device->bindTexture(&damaged, 0);
    EXPECT_EQ(device->gpu().texture(0), good.texture());
    device->bindTexture(nullptr, 0);
    EXPECT_EQ(device->gpu().texture(0), nullptr);
}

TEST_F(TextureTest, TexturesMadeBeforeTheDeviceWaitForLoadAll) {
    std::string path = writePicture("tessara_early.png", solidImage(8, 8, 1, 2, 3));
    // With no device, creation leaves every texture empty; after a new device opens, loadAll
    // creates them.
    device.reset();  // no device
    XTexture early(path);
    XTextureTarget target(32);
    EXPECT_EQ(early.texture(), nullptr);
    EXPECT_EQ(target.texture(), nullptr);
    device = std::make_unique<XDevice>(*window);
    ASSERT_TRUE(device->open(settings, false, 0));
    gResources().loadAll();
    ASSERT_NE(early.texture(), nullptr);
    ASSERT_NE(target.texture(), nullptr);
    EXPECT_EQ(target.texture()->height(), 32);
    // The target is volatile, so the volatile walks of the registry also reach it.
    EXPECT_TRUE(target.IsVolatile());
    EXPECT_TRUE(log.has("Make target texture..."));
}

// The bytes of one layer of an array level.
std::vector<uint8_t> layerOf(const gpu::Texture& array, int level, int layer) {
    // A level stores its layers one after another, so each layer is the total divided by the layer
    // count: level 0 of three 40x75 RGBA layers is 36000 bytes, 12000 per layer.
    const std::vector<uint8_t>& all = gpu::NullDevice::texturePixels(array, level);
    const size_t bytes = all.size() / static_cast<size_t>(array.layers());
    return {all.begin() + static_cast<std::ptrdiff_t>(bytes * layer),
            all.begin() + static_cast<std::ptrdiff_t>(bytes * (layer + 1))};
}

TEST_F(TextureTest, CellTexturesCutCellsInOrderIntoLayersOfFullSize) {
    // 360 x 300 in 9 columns and 4 rows: cells of 40 x 75; cell k is coloured k.
    Image image = solidImage(360, 300, 0, 0, 0);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 360; ++x) image.pixel(x, y)[0] = static_cast<uint8_t>((y / 75) * 9 + x / 40);
    std::string path = writePicture("tessara_cells.png", image);
    int aliveBefore = gpu().texturesAlive();
    // Nine columns and four rows, starting at cell 1 and taking three cells, so the layers hold
    // cells 1, 2 and 3.
    auto cells = std::make_unique<XCellTextures>(path, 9, 4, 1, 3);
    for (const XTextureBase* array : {cells->faces(), cells->bumps()}) {
        ASSERT_NE(array->texture(), nullptr);
        const gpu::Texture& t = *array->texture();
        EXPECT_TRUE(t.isArray());
        EXPECT_EQ(t.layers(), 3);
        EXPECT_EQ(t.width(), 40);
        EXPECT_EQ(t.height(), 75);
        // Heights run 75, 37, 18, 9, 4, 2, 1: seven levels, the last 1x1, which is four bytes per
        // layer.
        EXPECT_EQ(t.levels(), 7);  // a full chain at scale 1
        EXPECT_EQ(gpu::NullDevice::texturePixels(t, 6).size(), 3u * 4);
    }
    for (int i = 0; i < 3; ++i) {
        const std::vector<uint8_t> face = layerOf(*cells->faces()->texture(), 0, i);
        ASSERT_EQ(face.size(), 40u * 75 * 4);
        EXPECT_EQ(face[0], i + 1) << "layer i is cell first + i";
        // The last byte is the last pixel's alpha.
        EXPECT_EQ(face.back(), 255);
        EXPECT_EQ(layerOf(*cells->faces()->texture(), 6, i)[0], i + 1) << "the mipmaps stay within the layer";
    }
    EXPECT_TRUE(log.has("Make array texture..."));
    EXPECT_TRUE(log.has("Load array texture " + path + ": 3 layers of 40 x 75, ok"));
    // Faces and bumps are one GPU texture each.
    EXPECT_EQ(gpu().texturesAlive(), aliveBefore + 2);

    // Unloaded and loaded again (around a new device), the picture is read again.
    cells->Unload();
    EXPECT_EQ(cells->faces()->texture(), nullptr);
    EXPECT_EQ(gpu().texturesAlive(), aliveBefore);
    log.clear();
    gResources().loadAll();
    ASSERT_NE(cells->bumps()->texture(), nullptr);
    EXPECT_TRUE(log.has("Load array texture " + path + ": 3 layers of 40 x 75, ok"));
    int resources = gResources().count();
    cells.reset();
    // Destroying the cell textures removes three registry entries and frees both GPU textures.
    EXPECT_EQ(gResources().count(), resources - 3);
    EXPECT_EQ(gpu().texturesAlive(), aliveBefore);
}

TEST_F(TextureTest, FacesKeepThePicturesAlphaAndBumpsAreItsOpaqueGrey) {
    Image image = solidImage(4, 2, 30, 60, 90, 100);
    image.pixel(2, 0)[0] = 250;  // the second cell's first pixel
    std::string withAlpha = writePicture("tessara_alpha_cells.png", image);
    // A 4x2 picture in two columns and one row makes two 2x2 cells; cell 1's first pixel is (2,
    // 0), set to 250.
    XCellTextures cells(withAlpha, 2, 1, 0, 2);
    ASSERT_NE(cells.faces()->texture(), nullptr);
    const std::vector<uint8_t> first = layerOf(*cells.faces()->texture(), 0, 0);
    EXPECT_EQ(first[0], 30);
    EXPECT_EQ(first[3], 100);
    EXPECT_EQ(layerOf(*cells.faces()->texture(), 0, 1)[0], 250);
    Image grey = image;
    embossGrey(grey);
    for (int layer = 0; layer < 2; ++layer) {
        const std::vector<uint8_t> bump = layerOf(*cells.bumps()->texture(), 0, layer);
        // Each bump layer is the emboss grey of its cell's first pixel, opaque although the
        // picture's alpha is 100.
        EXPECT_EQ(bump[0], grey.pixel(2 * layer, 0)[0]) << layer;
        EXPECT_EQ(bump[0], bump[1]);
        EXPECT_EQ(bump[3], 255);
    }

    // Memory scarce: the picture is halved first, and there are no mipmaps.
    setTextureScale(2);
    // Load rebuilds at the new scale: 2-pixel cells halve to 1 pixel wide, with a single level.
    cells.Load();
    ASSERT_NE(cells.faces()->texture(), nullptr);
    EXPECT_EQ(cells.faces()->texture()->width(), 1);
    EXPECT_EQ(cells.faces()->texture()->levels(), 1);
}

TEST_F(TextureTest, CellTexturesOfAMissingPictureOrBeyondTheGridStayEmpty) {
    XCellTextures missing("tilesets\\missing.jpg", 4, 4, 0, 2);
    EXPECT_EQ(missing.faces()->texture(), nullptr);
    EXPECT_EQ(missing.bumps()->texture(), nullptr);
    EXPECT_TRUE(log.has("Load array texture tilesets\\missing.jpg, failed"));
    // Binding an empty array changes nothing bound.
    device->bindTexture(nullptr, 0);
    // Binding an array with no GPU texture leaves slot 0 empty as it was.
    device->bindTexture(missing.faces(), 0);
    EXPECT_EQ(device->gpu().texture(0), nullptr);

    // Only the cells the grid holds become layers.
    std::string path = writePicture("tessara_small_grid.png", solidImage(4, 4, 1, 1, 1));
    // A 4x4 picture in a 2x2 grid has cells 0 to 3, so starting at 1 and asking for 5 gives the
    // three cells 1 to 3, while count() still reports 5.
    XCellTextures past(path, 2, 2, 1, 5);
    ASSERT_NE(past.faces()->texture(), nullptr);
    EXPECT_EQ(past.faces()->texture()->layers(), 3);
    EXPECT_EQ(past.count(), 5);
    // A picture smaller than its grid has no cells at all.
    XCellTextures tiny(path, 8, 8, 0, 4);
    EXPECT_EQ(tiny.faces()->texture(), nullptr);
}

}  // namespace
