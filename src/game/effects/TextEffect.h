// The win text: its letters come up one by one, growing and brightening from
// P0 to P1, wait there a while, then drift to P2 while shrinking and fading,
// each trailing fainter copies of itself. Drawn with a bitmap font in the
// 800 x 600 screen space.
#pragma once

#include <string_view>
#include <vector>

#include "core/Color.h"
#include "core/Math.h"

class XFont;

struct TextEffectStyle {
    Vec3 start, middle, end;  // P0, P1, P2
    float startSize = 1, middleSize = 1, endSize = 1;
    Color startColor, middleColor, endColor;
    float arriveTime = 0.7f;   // the first phase ends for every letter at this time
    float holdMean = 5.0f;     // the second phase lasts holdMean + holdSpread * u
    float delaySpread = 0.5f;  // letters start at random within this many seconds
    float holdSpread = 0.2f;
    int trailLength = 7;
};

class TextEffect {
public:
    // One trail sample: where the letter was drawn and how large.
    struct Sample {
        float x = 0, y = 0, z = 0, size = 0;
    };
    struct Letter {
        float life = 0;  // duration of the current phase
        float time = 0;  // seconds into it; negative while waiting to start
        float xOffset = 0, yOffset = 0;
        std::vector<Sample> trail;
        int trailIndex = 0, trailCount = 0;
        float sampleClock = 0;
        Color color;
        char character = 0;
        bool secondPhase = false;
        bool done = false;
    };

    // One letter per character that is not a blank; every character, blank or
    // not, moves the following letters on by its advance. The font is borrowed.
    TextEffect(std::string_view text, XFont* font, const TextEffectStyle& style);

    // Moves every letter on; true once every letter is done.
    bool update(float dt);
    // Draws the trails of the letters that have started and are not done,
    // newest first, adding onto the picture; leaves the opaque preset.
    void draw();

    const std::vector<Letter>& letters() const { return letters_; }
    XFont* font() const { return font_; }

private:
    void sample(Letter& letter, const Vec3& position, float size, const Color& color, float dt);

    std::vector<Letter> letters_;
    XFont* font_;
    TextEffectStyle style_;
};

// The style of the game's two win texts: centred in the screen, growing to
// width units across (500 for the congratulation, 600 for a new score) and
// rising to y = 150 as they fade.
TextEffectStyle winTextStyle(float textWidthGlyphUnits, float width);
// A short notice over the board (a shuffle that found nothing), width wide.
TextEffectStyle noticeTextStyle(float textWidthGlyphUnits, float width);
