// The application the program runs until the game's own framework exists: a
// window titled "Tessara" cleared to a calm blue-grey, with the emblem mesh
// "mesh\tessara.cms" turning in gold when the file is there. F10 or closing
// the window ends it.
#pragma once

#include "app/Framework.h"
#include "render/Mesh.h"

class EmblemApplication : public XFramework {
public:
    // Reads the configuration and the emblem, then creates the window as the
    // configuration says (full screen in its mode, or a window of its size).
    explicit EmblemApplication(const std::string& programPath);

    void onFrame() override;
    Image loadIcon() override;

    bool hasEmblem() const { return emblem_.indexCount() > 0; }
    float angle() const { return angle_; }

private:
    XMeshVN emblem_;
    float angle_ = 0;
    uint32_t lastFrame_ = 0;
};

// The program icon painted by the content build ("icon.png", "icon.bmp" or
// "icon.tga" in the working folder); empty when there is none.
Image loadProgramIcon();
