/*
 * Drives the emblem screen. Each frame advances the emblem by the time since the last frame,
 * clears colour, depth and stencil, then draws it at the window's aspect ratio. The constructor
 * loads the startup configuration before creating the window, which reads it.
 */
#include "app/EmblemApplication.h"

#include <algorithm>

#include "markup/Init.h"
#include "render/Device.h"

namespace {

const Color kBackground{0.16f, 0.22f, 0.30f, 1.0f};

}  // namespace

Image loadProgramIcon() {
    Image icon;
    for (const char* name : {"icon.png", "icon.bmp", "icon.tga"})
        if (loadImageFile(name, icon)) return icon;
    return Image();
}

EmblemApplication::EmblemApplication(const std::string& programPath) : XFramework(programPath) {
    gInit().loadStartup();
    lastFrame_ = milliseconds();
    createConfiguredWindow("Tessara");
}

Image EmblemApplication::loadIcon() { return loadProgramIcon(); }

void EmblemApplication::onFrame() {
    XDevice* d = device();
    if (!d || !d->checkDevice()) return;
    uint32_t now = milliseconds();
    // The step is capped at 0.04 s, so after a 500 ms stall the emblem moves by 0.04 s rather than
    // 0.5 s.
    float step = std::min((now - lastFrame_) * 0.001f, 0.04f);
    lastFrame_ = now;
    emblem_.update(step);

    d->beginFrame();
    d->clear(kBackground);
    // No background picture lays down depth here, so the depth buffer is cleared.
    d->gpu().clear(gpu::ClearZBuffer | gpu::ClearStencil, 0, 1.0f, 0);
    if (hasEmblem()) emblem_.draw(height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.3333334f);
    d->endFrame();
}
