/*
 * Runs the celebration after the last pair. update moves timer_ on and fires the stage whose mark
 * it crossed; fire ranks the result, shows texts, plays the win sound, arms the fireworks and
 * hands over to the end menu or the name entry. updateFireworks spends the armed bursts, one per
 * expired countdown. start must run before each win to clear the previous one's state, and ranked_
 * keeps the result from being offered twice.
 */
#include "game/WinCelebration.h"

#include <algorithm>
#include <iterator>

#include "board/Board.h"
#include "core/Random.h"
#include "game/GameFlow.h"
#include "game/GameRound.h"
#include "game/GameScreens.h"
#include "game/GameSounds.h"
#include "game/Scores.h"
#include "game/ScoresScreens.h"
#include "game/effects/GameEffects.h"
#include "game/effects/TextEffect.h"
#include "markup/Init.h"
#include "render/Font.h"

namespace {

// Skipping is refused this long after the last pair, so that a last click is not taken for a skip.
constexpr float kSkipAfter = 1.1f;

// A fully saturated, fully bright colour of the hue h in [0, 1).
Color hueColor(float h) {
    // The clamp keeps x below 6, so the sextant is 0 to 5; e.g. h = 0.5 gives x = 3, sextant 3, f
    // = 0, that is (0, 1, 1).
    const float x = std::clamp(h, 0.0f, 0.9999f) * 6.0f;
    const int sextant = static_cast<int>(x);
    const float f = x - static_cast<float>(sextant);
    switch (sextant) {
        case 0:
            return Color(1, f, 0, 1);
        case 1:
            return Color(1 - f, 1, 0, 1);
        case 2:
            return Color(0, 1, f, 1);
        case 3:
            return Color(0, 1 - f, 1, 1);
        case 4:
            return Color(f, 0, 1, 1);
        default:
            return Color(1, 0, 1 - f, 1);
    }
}

}  // namespace

int winStage(float t0, float t1) {
    for (int i = 0; i < static_cast<int>(std::size(kWinMarks)); ++i)
        if (t0 <= kWinMarks[i] && kWinMarks[i] < t1) return i;
    return -1;
}

WinCelebration::WinCelebration(GameFlow& flow, GameEffects& effects, const Board& board, const GameRound& round,
                               ScoresScreens& scores, GameSounds& sounds, Random& random)
    : flow_(flow), effects_(effects), board_(board), round_(round), scores_(scores), sounds_(sounds), random_(random) {}

void WinCelebration::setTexts(std::string congratulation, std::string newScore) {
    congratulation_ = std::move(congratulation);
    newScore_ = std::move(newScore);
}

void WinCelebration::start() {
    timer_ = 0;
    ranked_ = false;
    qualified_ = false;
    fireworksLeft_ = 0;
}

void WinCelebration::rankNow() {
    if (ranked_) return;
    ranked_ = true;
    // Integer division keeps whole seconds: 65999 ms ranks as 65 s.
    qualified_ = gScores().addResult(scoreKey(gInit()), round_.number(), board_.hintsUsed(), round_.elapsedMs() / 1000);
}

void WinCelebration::update(float step) {
    updateFireworks(step);
    const float t1 = timer_ + step;
    const int stage = winStage(timer_, t1);
    timer_ = t1;
    if (stage >= 0) fire(stage);
}

bool WinCelebration::skip() {
    if (timer_ <= kSkipAfter) return false;
    // The next update then runs from 60, so winStage answers the last stage and stages 1 to 3
    // never fire; stage 0 already has, since the timer is past 1.1.
    timer_ = kWinMarks[std::size(kWinMarks) - 1];
    return true;
}

void WinCelebration::fire(int stage) {
    XFont* menuFont = findFont("menu");
    auto showText = [&](const std::string& text, float width) {
        if (text.empty()) return;
        effects_.addText(text, menuFont, winTextStyle(menuFont->textWidth(text), width));
    };
    switch (stage) {
        case 0:
            rankNow();
            showText(congratulation_, 500);
            if (qualified_) {
                fireworksLeft_ = 50;
                countdown_ = mean_ = 0.3f;
                spread_ = 0.25f;
            } else {
                fireworksLeft_ = 3;
                countdown_ = mean_ = 1.0f;
                spread_ = 0.6f;
            }
            sounds_.win();
            break;
        case 1:
            if (qualified_) {
                sounds_.win();
                showText(newScore_, 600);
            }
            break;
        case 2:
            if (!qualified_) flow_.showScreen(kScreenEndMenu);
            break;
        case 3:
            // Stage 4 repeats this; the repeat does nothing once the scores screen shows.
            if (qualified_) scores_.beginNameEntry();
            break;
        case 4:
            if (qualified_)
                scores_.beginNameEntry();
            else
                flow_.showScreen(kScreenEndMenu);
            break;
        default:
            break;
    }
}

void WinCelebration::updateFireworks(float step) {
    if (fireworksLeft_ <= 0) return;
    countdown_ -= step;
    // A burst comes only when the countdown drops below zero, at most one per update.
    if (countdown_ >= 0) return;
    --fireworksLeft_;
    auto u = [this] { return random_.unit2(); };
    // The next wait is mean_ moved by (u() - 1) times spread_; for a ranked win with u() = 0.6
    // that is -0.4 * 0.25 + 0.3 = 0.2 s.
    countdown_ = (u() - 1) * spread_ + mean_;
    const Color colour = hueColor(u() / 2);
    const float r = board_.radius() * 0.8f;
    const Vec3 centre = board_.centre();
    // Each burst lands within 0.8 of the board's radius of its centre on every axis.
    const float x = (u() - 1) * r, y = (u() - 1) * r, z = (u() - 1) * r;
    effects_.burst(centre + Vec3(x, y, z), colour);
}
