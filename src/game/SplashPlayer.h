// Plays the start-up pictures before the main menu: each configured picture
// fades in from black over its background colour, stays, and fades out again.
// A key or a click cuts the current picture short; Escape ends the sequence
// once the current picture has faded out. The pictures come from the
// configuration's list (markup/Splash.h); each is loaded when its turn comes
// and let go when it is over, so only one is held at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "markup/Splash.h"

class XDevice;
class XTexture;

// When the process started, for the log line of the first drawn frame (the
// entry point sets it as early as it can).
void setProgramStart(std::chrono::steady_clock::time_point start);

class SplashPlayer {
public:
    enum Phase { kFadingIn = 0, kHolding = 1, kFadingOut = 2 };

    static constexpr float kFadeTime = 2.0f;
    static constexpr float kHoldTime = 3.0f;
    // What skip adds to the index: past the end of any ordinary sequence.
    static constexpr uint32_t kSkipStep = 100;

    // Takes a copy of the configured pictures (the process-wide list unless
    // another is given).
    explicit SplashPlayer(const SplashSequence& sequence = gSplashSequence());
    ~SplashPlayer();
    SplashPlayer(const SplashPlayer&) = delete;
    SplashPlayer& operator=(const SplashPlayer&) = delete;

    // Advances the phases by dt seconds; answers whether the sequence has ended.
    bool update(float dt);
    // Draws the current picture and answers true, or answers false and draws
    // nothing once the sequence has ended. A picture that cannot be loaded is
    // logged and passed over.
    bool draw();
    // One whole frame of the pictures: the window cleared to black, the
    // pictures advanced by dt seconds and drawn. Answers whether the sequence
    // has ended. The first frame says in the log when it came after the start.
    bool drawFrame(XDevice& device, float dt);
    // Cuts the current picture short: it fades out from the brightness it has.
    void advance();
    // As advance, and the sequence ends when the current picture has faded out.
    void skip();

    bool ended() const { return index_ >= entries_.size(); }
    uint32_t index() const { return index_; }
    Phase phase() const { return phase_; }
    float clock() const { return clock_; }
    // 1 while holding, else the fraction of the fade reached.
    float brightness() const { return phase_ == kHolding ? 1.0f : clock_ / kFadeTime; }

private:
    // Loads the current entry's picture when its turn has come, and passes
    // over entries whose picture cannot be had; false once none is left.
    bool prepareCurrent();
    void nextEntry();

    std::vector<SplashEntry> entries_;
    uint32_t index_ = 0;
    uint32_t step_ = 1;
    float clock_ = 0.0f;
    Phase phase_ = kFadingIn;
    // The picture of entry loadedIndex_, when one is held.
    std::unique_ptr<XTexture> picture_;
    uint32_t loadedIndex_ = UINT32_MAX;
    bool loggedFirstFrame_ = false;
};
