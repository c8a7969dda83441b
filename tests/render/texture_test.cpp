#include <gtest/gtest.h>
#include <unistd.h>

#include "DeviceFixture.h"
#include "render/Texture.h"

namespace {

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

TEST(FillFunctions, PlainDropsAlphaGreyIsFourTenthsOfTheLuma) {
    // One source row of two pixels: a colour with alpha, and white.
    const uint8_t bits[8] = {200, 100, 50, 7, 255, 255, 255, 255};
    FillSource source{bits, 2, 1, 2};
    float out[4];
    plainFill(out, 0.25f, 0.5f, source);
    EXPECT_FLOAT_EQ(out[0], 200 / 255.0f);
    EXPECT_FLOAT_EQ(out[1], 100 / 255.0f);
    EXPECT_FLOAT_EQ(out[2], 50 / 255.0f);
    EXPECT_FLOAT_EQ(out[3], 1.0f);
    greyFill(out, 0.25f, 0.5f, source);
    float luma = (50 * 0.114f + 200 * 0.299f + 100 * 0.587f) / 255.0f;
    EXPECT_NEAR(out[0], 0.4f * luma, 1e-5);
    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(out[1], out[2]);
    EXPECT_FLOAT_EQ(out[3], 1.0f);
    greyFill(out, 0.75f, 0.5f, source);
    EXPECT_NEAR(out[0], 0.4f, 1e-5);
}

TEST(FillFunctions, EveryTexelReadsItsOwnPixel) {
    // A cell of 7 x 5 inside a surface row of 9: each texel centre maps to
    // exactly its pixel, whatever the float rounding.
    std::vector<uint8_t> surface(9 * 5 * 4);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) surface[(y * 9 + x) * 4] = static_cast<uint8_t>(y * 9 + x);
    Image level;
    level.width = 7;
    level.height = 5;
    level.pixels.resize(7 * 5 * 4);
    fillImage(level, plainFill, FillSource{surface.data(), 7, 5, 9});
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(level.pixel(x, y)[0], y * 9 + x) << x << "," << y;
}

class TextureTest : public DeviceTest {};

TEST_F(TextureTest, AFileTextureLoadsAtItsSizeRule) {
    std::string path = writePicture("tessara_tex_300.png", solidImage(300, 200, 9, 8, 7));
    setTextureScale(3);
    XTexture texture(path);
    ASSERT_NE(texture.texture(), nullptr);
    EXPECT_EQ(texture.texture()->width(), 150);
    EXPECT_EQ(texture.texture()->height(), 100);
    EXPECT_EQ(texture.texture()->levels(), 1);
    EXPECT_EQ(gpu::NullDevice::texturePixels(*texture.texture(), 0)[0], 9);
    EXPECT_TRUE(log.has("Load texture " + path + ", ok"));
    texture.Unload();
    EXPECT_EQ(texture.texture(), nullptr);
    gResources().loadAll();
    EXPECT_NE(texture.texture(), nullptr);
}

TEST_F(TextureTest, AMissingOrDamagedPictureLeavesAnEmptyTexture) {
    XTexture missing("textures\\nothing-here.jpg");
    EXPECT_EQ(missing.texture(), nullptr);
    EXPECT_TRUE(log.has("Load texture textures\\nothing-here.jpg, failed"));
    std::string path =
        (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "tessara_damaged.jpg")).string();
    ASSERT_TRUE(writeFileAtomic(path, std::string("\xFF\xD8\xFF\xE0", 4) + " not really a jpeg"));
    XTexture damaged(path);
    EXPECT_EQ(damaged.texture(), nullptr);
    EXPECT_TRUE(log.has("Load texture " + path + ", failed"));
    // Binding it changes nothing bound.
    XTexture good(writePicture("tessara_good.png", solidImage(4, 4, 1, 1, 1)));
    device->bindTexture(&good, 0);
    device->bindTexture(&damaged, 0);
    EXPECT_EQ(device->gpu().texture(0), good.texture());
    device->bindTexture(nullptr, 0);
    EXPECT_EQ(device->gpu().texture(0), nullptr);
}

TEST_F(TextureTest, TexturesMadeBeforeTheDeviceWaitForLoadAll) {
    std::string path = writePicture("tessara_early.png", solidImage(8, 8, 1, 2, 3));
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
    EXPECT_TRUE(target.IsVolatile());
    EXPECT_TRUE(log.has("Make target texture..."));
}

TEST_F(TextureTest, ArrayTexturesCutCellsInOrderAndShareTheirSurface) {
    // 360 x 300 in 9 columns and 4 rows: cells of 40 x 75; cell k is coloured k.
    Image image = solidImage(360, 300, 0, 0, 0);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 360; ++x) image.pixel(x, y)[0] = static_cast<uint8_t>((y / 75) * 9 + x / 40);
    std::string path = writePicture("tessara_cells.png", image);
    int aliveBefore = gpu().texturesAlive();
    std::vector<std::unique_ptr<XATexture>> textures;
    std::vector<std::unique_ptr<XABumpTexture>> bumps;
    makeArrayTexture(path, 9, 4, 3, true, textures, bumps);
    ASSERT_EQ(textures.size(), 3u);
    ASSERT_EQ(bumps.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_NE(textures[i]->texture(), nullptr);
        EXPECT_EQ(textures[i]->cellIndex(), i + 1);
        EXPECT_EQ(textures[i]->texture()->width(), 40);
        EXPECT_EQ(textures[i]->texture()->height(), 75);
        EXPECT_EQ(textures[i]->texture()->levels(), 7);  // a full chain at scale 1
        EXPECT_EQ(gpu::NullDevice::texturePixels(*textures[i]->texture(), 0)[0], i + 1);
        EXPECT_EQ(gpu::NullDevice::texturePixels(*textures[i]->texture(), 6).size(), 4u);
    }
    EXPECT_TRUE(log.has("Make array texture..."));
    EXPECT_TRUE(log.has("Create surface, ok"));
    EXPECT_TRUE(log.has("Load surface " + path + ", ok"));
    EXPECT_TRUE(log.has("Create texture: ok, filtering: ok"));
    EXPECT_EQ(gpu().texturesAlive(), aliveBefore + 6);
    int resources = gResources().count();
    textures.clear();
    EXPECT_EQ(gResources().count(), resources - 3) << "the surface stays for the bump textures";
    bumps.clear();
    EXPECT_EQ(gResources().count(), resources - 7);
    EXPECT_EQ(gpu().texturesAlive(), aliveBefore);
}

TEST_F(TextureTest, CellsKeepAlphaWhenCopiedAndLoseItWhenFilled) {
    Image image = solidImage(4, 2, 30, 60, 90, 100);
    std::string withAlpha = writePicture("tessara_alpha_cells.png", image);
    std::vector<std::unique_ptr<XATexture>> textures;
    std::vector<std::unique_ptr<XABumpTexture>> bumps;
    makeArrayTexture(withAlpha, 2, 1, 1, false, textures, bumps);
    ASSERT_NE(textures[0]->texture(), nullptr);
    const auto& copied = gpu::NullDevice::texturePixels(*textures[0]->texture(), 0);
    EXPECT_EQ(copied[3], 100);
    const auto& grey = gpu::NullDevice::texturePixels(*bumps[0]->texture(), 0);
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[3], 255);

    // No alpha in the file: the cell goes through the fill and comes out opaque.
    std::string opaque = writePicture("tessara_opaque_cells.png", solidImage(4, 2, 30, 60, 90, 255));
    Image reread;
    ImageInfo info;
    ASSERT_TRUE(loadImageFile(opaque, reread, &info));
    std::vector<std::unique_ptr<XATexture>> more;
    std::vector<std::unique_ptr<XABumpTexture>> moreBumps;
    makeArrayTexture(opaque, 2, 1, 1, false, more, moreBumps);
    const auto& filled = gpu::NullDevice::texturePixels(*more[0]->texture(), 0);
    EXPECT_EQ(filled[0], 30);
    EXPECT_EQ(filled[3], 255);
}

TEST_F(TextureTest, AnArrayOfAMissingPictureIsEmptyButWhole) {
    std::vector<std::unique_ptr<XATexture>> textures;
    std::vector<std::unique_ptr<XABumpTexture>> bumps;
    makeArrayTexture("tilesets\\missing.jpg", 4, 4, 2, false, textures, bumps);
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0]->texture(), nullptr);
    EXPECT_TRUE(log.has("Create surface, failed"));
    EXPECT_TRUE(log.has("Load surface tilesets\\missing.jpg, failed"));
    EXPECT_TRUE(log.has("Create texture: failed"));
    // Cells past the picture's last row are refused too.
    std::string path = writePicture("tessara_small_grid.png", solidImage(4, 4, 1, 1, 1));
    std::vector<std::unique_ptr<XATexture>> past;
    std::vector<std::unique_ptr<XABumpTexture>> pastBumps;
    makeArrayTexture(path, 2, 2, 5, false, past, pastBumps);
    EXPECT_NE(past[3]->texture(), nullptr);
    EXPECT_EQ(past[4]->texture(), nullptr);
}

}  // namespace
