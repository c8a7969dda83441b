// Board hooks that remember what the board asked for.
#pragma once

#include <vector>

#include "board/BoardHooks.h"

// Every hook call is counted or recorded instead of played. soundPlaying and lightningEnabled
// answer from the tinPlaying and lightning fields, which a test sets to steer the board.
struct RecordingHooks : BoardHooks {
    struct Sound {
        BoardSound sound;
        bool positioned;
        Vec3 where;
    };
    std::vector<Sound> sounds;
    int arrivals = 0, vanishes = 0, clears = 0, bolts = 0, boltResets = 0;
    int flySounds = 0, flyStops = 0;
    bool tinPlaying = false;
    bool lightning = true;

    // Tallies the recorded sounds of one kind, for example the landing sounds.
    int count(BoardSound s) const {
        int n = 0;
        for (const Sound& x : sounds) n += x.sound == s;
        return n;
    }

    void playSound(BoardSound sound, const Vec3* where) override {
        // A null position is recorded as unpositioned, with a default Vec3.
        sounds.push_back({sound, where != nullptr, where ? *where : Vec3()});
    }
    bool soundPlaying(BoardSound sound) override { return sound == BoardSound::Tin && tinPlaying; }
    // Hands out 0, 1, 2, … so that each fly sound gets its own handle.
    int startFlySound(const Vec3&, const Vec3&) override { return flySounds++; }
    void moveFlySound(int, const Vec3&) override {}
    void stopFlySound(int) override { ++flyStops; }
    void arrivalBurst(const Vec3&) override { ++arrivals; }
    void vanishBurst(const Vec3&) override { ++vanishes; }
    void clearBurst(const Vec3&) override { ++clears; }
    void boltEffect(const Vec3&, const Vec3&) override { ++bolts; }
    void resetBolt() override { ++boltResets; }
    bool lightningEnabled() override { return lightning; }
};
