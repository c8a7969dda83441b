#include "game/InfoPanel.h"

#include <algorithm>
#include <cstdio>

#include "render/Device.h"
#include "render/Font.h"
#include "render/Locale.h"
#include "ui/UIManager.h"

namespace {

// The texts whose widths set the value fields of time, pairs, tiles and game
// number (the verdict field takes its widest text).
const char* const kValueSamples[InfoPanel::kFieldCount] = {"00:00:00", "", "00", "0000", "000000"};
const char* const kLabelKeys[InfoPanel::kFieldCount] = {"i_time", "i_win", "i_pairs", "i_tiles", "i_game"};
const char* const kVerdictKeys[3] = {"i_win_no", "i_win_yes", "i_win_unknown"};

// Texture coordinates of the strip: the left half of the picture is a cap of
// fixed width, the right half stretches over the fields.
const float kStripUV[6][2] = {{0.01f, 0.99f}, {0.01f, 0.01f}, {0.5f, 0.99f},
                              {0.5f, 0.01f},  {0.99f, 0.99f}, {0.99f, 0.01f}};

}  // namespace

InfoPanel::InfoPanel(XFont* font) : font_(font ? font : defaultFont()), background_("textures\\ipanel.tga") {}

void InfoPanel::layout() {
    YLocale& locale = gLocale();
    for (int i = 0; i < kFieldCount; ++i) labels_[i] = locale.str(kLabelKeys[i]);
    for (int i = 0; i < 3; ++i) verdictTexts_[i] = locale.str(kVerdictKeys[i]);

    const UIManager& ui = gUIManager();
    width_ = ui.screenWidth;
    height_ = ui.screenHeight;
    auto measure = [this](const std::string& text) { return font_->textWidth(text) * kTextSize; };

    float x = width_ - kTextSize;
    for (int i = 0; i < kFieldCount; ++i) {
        float valueWidth = measure(kValueSamples[i]);
        if (i == kWin)
            for (const std::string& verdict : verdictTexts_) valueWidth = std::max(valueWidth, measure(verdict));
        x -= valueWidth;
        valueX_[i] = x;
        x -= measure(labels_[i]);
        labelX_[i] = x;
        x -= kTextSize;
    }

    const float left = x - kTextSize;
    const float columns[3] = {left, left + 2 * kMargin + kTextSize, width_};
    const float rows[2] = {height_, height_ - kTextSize - 2 * kMargin};
    for (int i = 0; i < 6; ++i) quad_[i] = {columns[i / 2], rows[i % 2], 1.0f, kStripUV[i][0], kStripUV[i][1]};
}

std::string InfoPanel::formatTime(uint32_t seconds) {
    char text[32];
    if (seconds < 3600)
        std::snprintf(text, sizeof text, "%02u:%02u", seconds / 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

void InfoPanel::draw(uint32_t gameNumber, uint32_t seconds, int tilesLeft, int pairsAvailable, int verdict) {
    XDevice* device = gDevice();
    if (!device || !device->hasGpu()) return;
    if (verdict < kCannotWin || verdict > kUnknown) verdict = kUnknown;
    gpu::Device& gpu = device->gpu();

    // The caller's 2D space places the UI's screen: its own space would
    // stretch the panel to the window's shape.
    // A backdrop that did not load is left out rather than drawn with
    // whatever texture happens to be bound.
    if (background_.texture()) {
        device->bindTexture(&background_, 0);
        device->alphaBlend();
        gpu.setRenderState(gpu::RS::AlphaBlendEnable, 1);
        gpu.setTextureStageState(0, gpu::TSS::ColorOp, gpu::OpModulate);
        gpu.setVertexFormat(gpu::FvfXyz | gpu::FvfTex1);
        device->setMaterialColor(kOpaqueWhite);
        gpu.drawPrimitiveUP(gpu::Primitive::TriangleStrip, 4, quad_.data(), sizeof(Vertex));
    }

    const float savedScale = device->textScale;
    device->textScale = kTextSize;
    const float y = height_ - kMargin;
    for (int i = 0; i < kFieldCount; ++i) device->drawText(font_, labelX_[i], y, labels_[i].c_str(), kLabelColor);
    // Every value names its colour: none inherits what was drawn before it.
    device->drawTextF(font_, valueX_[kGame], y, kValueColor, "%u", gameNumber);
    device->drawText(font_, valueX_[kTime], y, formatTime(seconds).c_str(), kValueColor);
    device->drawTextF(font_, valueX_[kTiles], y, kValueColor, "%d", tilesLeft);
    const Color& pairsColor = pairsAvailable > 0 || verdict > kCannotWin ? kValueColor : kWarningColor;
    device->drawTextF(font_, valueX_[kPairs], y, pairsColor, "%d", pairsAvailable);
    const Color& verdictColor = verdict > kCannotWin ? kValueColor : kWarningColor;
    device->drawText(font_, valueX_[kWin], y, verdictTexts_[verdict].c_str(), verdictColor);
    device->textScale = savedScale;
}
