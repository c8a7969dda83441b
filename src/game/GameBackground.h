// The picture behind the heap and the screens: one of the backgrounds folder's
// pictures, the chosen one or a random one, drawn to cover the whole window.
#pragma once

#include <memory>

class Random;
class ScreenBox;
class XDevice;
class XTexture;

class GameBackground {
public:
    GameBackground();
    ~GameBackground();

    // Loads the configuration's choice; random, or a choice of 0 ("random"),
    // picks one with a draw from the generator. None when the choice is out of range.
    void load(bool random, Random& generator);
    bool loaded() const;
    // Draws it over the 2D space around the screen box: the picture (4:3)
    // covers the whole window, and what sticks out is cut off evenly.
    void draw(XDevice& device, const ScreenBox& box) const;

private:
    std::unique_ptr<XTexture> texture_;
};
