// The player's switches for what is drawn and shown of the heap, handed as one
// value to the scene and to the heap's drawing whenever the options change.
#pragma once

struct RenderSwitches {
    bool shadow = true;       // the heap's stencil shadow
    bool bumpmap = true;      // embossed face images
    bool mipmap = true;       // mipmapped face images
    bool autorotate = false;  // face images turned upright under the view
    bool lightning = true;    // the idle lightning's bolt between a free pair
};
