#include "app/EmblemApplication.h"

#include <cmath>

#include "markup/Init.h"
#include "render/Device.h"

namespace {

const Color kBackground{0.16f, 0.22f, 0.30f, 1.0f};
constexpr float kDegreesPerSecond = 40.0f;

}  // namespace

Image loadProgramIcon() {
    Image icon;
    for (const char* name : {"icon.png", "icon.bmp", "icon.tga"})
        if (loadImageFile(name, icon)) return icon;
    return Image();
}

EmblemApplication::EmblemApplication(const std::string& programPath) : XFramework(programPath) {
    gInit().loadStartup();
    emblem_.loadCms("mesh\\tessara.cms");
    emblem_.scale(0.0048f);
    lastFrame_ = milliseconds();
    maximized = !gInit().fullscreen && gInit().maximize;
    if (gInit().fullscreen)
        createWindow("Tessara", gInit().mode);
    else
        createWindow("Tessara", gInit().windowWidth, gInit().windowHeight);
}

Image EmblemApplication::loadIcon() { return loadProgramIcon(); }

void EmblemApplication::onFrame() {
    XDevice* d = device();
    if (!d || !d->checkDevice()) return;
    uint32_t now = milliseconds();
    float step = std::min((now - lastFrame_) * 0.001f, 0.04f);
    lastFrame_ = now;
    angle_ = std::fmod(angle_ + step * kDegreesPerSecond, 360.0f);

    d->beginFrame();
    d->clear(kBackground);
    // No background picture lays down depth here, so the depth buffer is cleared.
    d->gpu().clear(gpu::ClearZBuffer | gpu::ClearStencil, 0, 1.0f, 0);
    if (hasEmblem()) {
        d->begin3D(50.0f, height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.3333334f, 0.1f,
                   500.0f);
        gpu::Material gold;
        gold.diffuse = {1.0f, 0.7f, 0.0f, 1.0f};
        gold.ambient = {0.5f, 0.25f, 0.0f, 1.0f};
        gold.specular = {0, 0, 0, 1};
        gold.emissive = {0, 0, 0, 1};
        d->setMaterial(gold);
        d->opaque();
        d->setWorldMatrix(Mat4::rotationY(angle_ * 0.017453292f) * Mat4::translation(0.0f, 0.0f, 1.25f));
        emblem_.drawAll();
    }
    d->endFrame();
}
