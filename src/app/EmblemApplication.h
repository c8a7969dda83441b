// The application the program runs until the game's own framework exists: a
// window titled "Tessara" cleared to a calm blue-grey, with the main menu's
// swinging gold emblem and its glow when the mesh file is there. F10 or
// closing the window ends it.
#pragma once

#include "app/Emblem.h"
#include "app/Framework.h"

class EmblemApplication : public XFramework {
public:
    // Reads the configuration and the emblem, then creates the window as the
    // configuration says (full screen in its mode, or a window of its size).
    explicit EmblemApplication(const std::string& programPath);

    void onFrame() override;
    Image loadIcon() override;

    bool hasEmblem() const { return emblem_.loaded(); }
    // The emblem's swing about the horizontal axis, in degrees.
    float angle() const { return emblem_.swingX(); }
    const Emblem& emblem() const { return emblem_; }

private:
    Emblem emblem_;
    uint32_t lastFrame_ = 0;
};

// The program icon painted by the content build ("icon.png", "icon.bmp" or
// "icon.tga" in the working folder); empty when there is none.
Image loadProgramIcon();
