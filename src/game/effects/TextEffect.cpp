/*
 * Animates a text letter by letter. The constructor lays out one Letter per non-blank character,
 * each with a random start delay. update carries each letter through a first phase of fixed end
 * time and a second phase of random length, and sample keeps a small ring of recent positions per
 * letter. draw replays that ring, newest and brightest first. The two style functions give the
 * preset curves for the win text and for the notice.
 */
#include "game/effects/TextEffect.h"

#include "core/Random.h"
#include "render/Device.h"
#include "render/Font.h"

namespace {

Vec3 mix(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
float mix(float a, float b, float t) { return a + (b - a) * t; }
Color mix(const Color& a, const Color& b, float t) {
    return Color(mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t));
}

}  // namespace

TextEffect::TextEffect(std::string_view text, XFont* font, const TextEffectStyle& style) : font_(font), style_(style) {
    // At least one sample per trail, since sample takes positions modulo the trail size and a size
    // of 0 would divide by zero.
    if (style_.trailLength < 1) style_.trailLength = 1;
    const float width = font ? font->textWidth(text) : 0.0f;
    // The first letter starts left of 0 by half the scaled text width less one glyph unit: with
    // width 10 and middleSize 2, x = -(20 - 2) / 2 = -9.
    float x = (width * style_.middleSize - style_.middleSize) * -0.5f;
    Random& random = gRandom();
    for (char c : text) {
        // An embedded NUL ends the text, as it would a C string.
        if (c == '\0') break;
        if (c != ' ') {
            Letter letter;
            const float delay = static_cast<float>(random.draw()) * style_.delaySpread / 32767.0f;
            // time starts at -delay and the first phase lasts arriveTime - delay, so every letter
            // ends it at the same moment: with delay 0.2 and arriveTime 0.7 the letter starts at
            // 0.2 s and arrives at 0.7 s.
            letter.life = style_.arriveTime - delay;
            letter.time = -delay;
            letter.xOffset = x;
            letter.trail.resize(static_cast<size_t>(style_.trailLength));
            letter.character = c;
            letters_.push_back(std::move(letter));
        }
        x += (font ? font->charWidth(c) : 0.0f) * style_.middleSize;
    }
}

bool TextEffect::update(float dt) {
    bool finished = true;
    for (Letter& letter : letters_) {
        if (letter.done) continue;
        finished = false;
        letter.time += dt;
        // Still waiting out its delay: no sample is taken, and draw skips it as well.
        if (letter.time < 0) continue;
        if (letter.time > letter.life) {
            if (letter.secondPhase) {
                letter.done = true;
                continue;
            }
            letter.secondPhase = true;
            // The overshoot carries into the second phase instead of being lost.
            letter.time -= letter.life;
            letter.life = style_.holdMean + style_.holdSpread * gRandom().signedUnit();
        }
        // A life of zero or less (a delay as long as arriveTime) reads as the phase's end instead
        // of a division by zero.
        const float t = letter.life > 0 ? letter.time / letter.life : 1.0f;
        if (!letter.secondPhase)
            sample(letter, mix(style_.start, style_.middle, t), mix(style_.startSize, style_.middleSize, t),
                   mix(style_.startColor, style_.middleColor, t), dt);
        else
            sample(letter, mix(style_.middle, style_.end, t), mix(style_.middleSize, style_.endSize, t),
                   mix(style_.middleColor, style_.endColor, t), dt);
    }
    // The letters that finished in this call count as done too.
    if (!finished) {
        finished = true;
        for (const Letter& letter : letters_) finished = finished && letter.done;
    }
    return finished;
}

void TextEffect::sample(Letter& letter, const Vec3& p, float s, const Color& c, float dt) {
    letter.color = c;
    letter.sampleClock -= dt;
    const int length = static_cast<int>(letter.trail.size());
    // The current slot is overwritten on every call and the ring only moves on when the clock runs
    // out, so the head follows the letter while older slots keep earlier places; the next step
    // comes after about 1 ms per unit of size, give or take 0.3 ms.
    if (letter.sampleClock <= 0) {
        letter.trailIndex = (letter.trailIndex + 1) % length;
        if (letter.trailCount < length) ++letter.trailCount;
        letter.sampleClock = (0.001f + 0.0003f * gRandom().signedUnit()) * s;
    }
    letter.trail[static_cast<size_t>(letter.trailIndex)] = {letter.xOffset + p.x - s / 2, p.y + s / 2, p.z, s};
}

void TextEffect::draw() {
    XDevice* device = gDevice();
    if (!device || !device->hasGpu() || !font_) return;
    // Scale and colour are saved because each trail copy changes the device's text scale; they are
    // put back after the loop.
    const float savedScale = device->textScale;
    const Color savedColor = device->textColor;
    // The font's states first, then the additive blend over them.
    device->bindFont(font_);
    device->alphaAdditive();
    for (const Letter& letter : letters_) {
        if (letter.time < 0 || letter.done) continue;
        const int length = static_cast<int>(letter.trail.size());
        const char text[2] = {letter.character, 0};
        for (int i = 0; i < letter.trailCount; ++i) {
            // Walks back from the newest slot; the double modulo keeps the index in range when
            // trailIndex - i is negative: index 1, i 3, length 7 gives 5.
            const Sample& s = letter.trail[static_cast<size_t>(((letter.trailIndex - i) % length + length) % length)];
            // Older copies fade linearly: with 4 samples the factors are 1, 0.8125, 0.625 and
            // 0.4375.
            const float f = 1.0f - 0.75f * static_cast<float>(i) / static_cast<float>(letter.trailCount);
            const Color& c = letter.color;
            device->textScale = s.size;
            device->drawText(font_, s.x, s.y, text, Color(f * c.r, f * c.g, f * c.b, f * c.a));
        }
    }
    device->textScale = savedScale;
    device->textColor = savedColor;
    device->setMaterialColor(savedColor);
    device->opaque();
}

TextEffectStyle winTextStyle(float textWidthGlyphUnits, float width) {
    TextEffectStyle style;
    style.start = style.middle = Vec3(400, 300, 0);
    style.end = Vec3(400, 150, 0);
    // The scale at which the text, textWidthGlyphUnits wide at size 1, spans width units at the
    // middle size; 0 for a text without width.
    const float s = textWidthGlyphUnits > 0 ? width / textWidthGlyphUnits : 0.0f;
    style.startSize = 0.2f * s;
    style.middleSize = s;
    style.endSize = 0.9f * s;
    style.startColor = Color(1, 0.8f, 0, 0);
    style.middleColor = Color(1, 0.5f, 0, 0.7f);
    style.endColor = Color(1, 0.3f, 0, 0);
    style.arriveTime = 0.7f;
    style.holdMean = 5.0f;
    style.delaySpread = 0.5f;
    style.holdSpread = 0.2f;
    style.trailLength = 7;
    return style;
}

TextEffectStyle noticeTextStyle(float textWidthGlyphUnits, float width) {
    // A short notice over the board: smaller and calmer than the win, and gone sooner.
    TextEffectStyle style = winTextStyle(textWidthGlyphUnits, width);
    style.start = style.middle = Vec3(400, 420, 0);
    style.end = Vec3(400, 380, 0);
    style.startSize = 0.6f * style.middleSize;
    style.endSize = style.middleSize;
    style.startColor = Color(0.8f, 0.9f, 1, 0);
    style.middleColor = Color(0.85f, 0.92f, 1, 0.9f);
    style.endColor = Color(0.6f, 0.75f, 1, 0);
    style.arriveTime = 0.4f;
    style.holdMean = 2.2f;
    style.delaySpread = 0.25f;
    style.trailLength = 3;
    return style;
}
