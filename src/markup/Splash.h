// The start-up picture sequence: one entry per "splash" element of the
// configuration, in document order. The game shows them before the main menu.
#pragma once

#include <string>
#include <vector>

#include "core/Color.h"
#include "core/Service.h"

struct SplashEntry {
    std::string texture;  // file name of the picture
    float width = 500;    // size on an 800 x 600 screen, in pixels
    float height = 500;
    Color background = kOpaqueBlack;  // the screen around the picture
};

class SplashSequence {
public:
    // Appends one picture; called by the configuration reader.
    void add(const std::string& texture, float width, float height, const Color& background) {
        entries_.push_back({texture, width, height, background});
    }
    const std::vector<SplashEntry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    std::vector<SplashEntry> entries_;
};

// The slot of the sequence the configuration fills, empty at start.
using SplashService = ServiceSlot<SplashSequence>;

// The sequence in force.
SplashSequence& gSplashSequence();
