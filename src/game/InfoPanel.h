// The one-line information panel at the bottom right of the screen while a
// game is on the board: game number, tiles left, pairs that can be taken now,
// whether the position can still be won, and the playing time. Labels and
// verdicts come from the locale; the backdrop is "textures\ipanel.tga".
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/Color.h"
#include "render/Texture.h"

class XFont;

class InfoPanel {
public:
    // Fields in their order from the right edge of the screen to the left.
    enum Field { kTime, kWin, kPairs, kTiles, kGame, kFieldCount };
    // The board's verdict on the position.
    enum Verdict { kCannotWin = 0, kCanWin = 1, kUnknown = 2 };

    static constexpr float kTextSize = 15.0f;
    static constexpr float kMargin = 3.0f;
    static constexpr Color kLabelColor{1.0f, 1.0f, 1.0f, 0.8f};
    static constexpr Color kValueColor{1.0f, 1.0f, 0.7f, 0.8f};
    static constexpr Color kWarningColor{1.0f, 0.3f, 0.0f, 0.8f};

    // One corner of the backdrop strip.
    struct Vertex {
        float x, y, z, u, v;
    };

    // The program's default font unless another is given.
    explicit InfoPanel(XFont* font = nullptr);

    // Fetches the labels and verdict texts from the locale and places the
    // fields against the right edge of the UI's screen; call after each
    // loading of the screens.
    void layout();

    // Draws the backdrop and the five fields in the 2D space the caller set,
    // in the UI's screen units (the game sets one that keeps the screen's
    // bottom right corner in the window's, undistorted). A verdict outside
    // 0..2 shows as unknown.
    void draw(uint32_t gameNumber, uint32_t seconds, int tilesLeft, int pairsAvailable, int verdict);

    // The playing time as the panel shows it: "mm:ss" below an hour,
    // "hh:mm:ss" from then on.
    static std::string formatTime(uint32_t seconds);

    float labelX(int field) const { return labelX_[field]; }
    float valueX(int field) const { return valueX_[field]; }
    const std::array<Vertex, 6>& quad() const { return quad_; }

private:
    XFont* font_;
    XTexture background_;
    std::array<std::string, kFieldCount> labels_;
    std::array<std::string, 3> verdictTexts_;
    std::array<float, kFieldCount> labelX_{};
    std::array<float, kFieldCount> valueX_{};
    std::array<Vertex, 6> quad_{};
    // The UI's screen size at the last layout.
    float width_ = 800.0f, height_ = 600.0f;
};
