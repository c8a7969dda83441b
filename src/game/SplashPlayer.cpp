#include "game/SplashPlayer.h"

#include <chrono>

#include "render/Device.h"
#include "render/Texture.h"
#include "shell/Log.h"

namespace {

// One corner of the picture's quad: position and texture coordinates.
struct QuadVertex {
    float x, y, z, u, v;
};

// The picture's texture coordinates stop short of its edges, so that its
// border texels are never blended with the opposite side.
constexpr float kTexLow = 0.001f, kTexHigh = 0.999f;

std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

}  // namespace

void setProgramStart(std::chrono::steady_clock::time_point start) { programStart = start; }

bool SplashPlayer::drawFrame(XDevice& d, float dt) {
    d.beginFrame();
    d.clear(kOpaqueBlack);
    d.gpu().clear(gpu::ClearZBuffer | gpu::ClearStencil, 0, 1.0f, 0);
    const bool ended = update(dt) || !draw();
    if (!loggedFirstFrame_) {
        loggedFirstFrame_ = true;
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - programStart);
        gLog().printf("First frame drawn %lld ms after the start.", static_cast<long long>(ms.count()));
    }
    d.endFrame();
    return ended;
}

SplashPlayer::SplashPlayer(const SplashSequence& sequence) : entries_(sequence.entries()) {}

SplashPlayer::~SplashPlayer() = default;

bool SplashPlayer::update(float dt) {
    if (ended()) return true;
    switch (phase_) {
        case kFadingIn:
            clock_ += dt;
            if (clock_ > kFadeTime) {
                phase_ = kHolding;
                clock_ -= kFadeTime;
            }
            break;
        case kHolding:
            clock_ += dt;
            if (clock_ > kHoldTime) {
                // The fade-out starts from full brightness, carrying the overshoot.
                phase_ = kFadingOut;
                clock_ = kFadeTime - (clock_ - kHoldTime);
            }
            break;
        case kFadingOut:
            clock_ -= dt;
            if (clock_ < 0.0f) {
                phase_ = kFadingIn;
                clock_ = -clock_;
                index_ += step_;
                // The faded picture is no longer needed; the next loads on its turn.
                picture_.reset();
                loadedIndex_ = UINT32_MAX;
            }
            break;
    }
    return ended();
}

void SplashPlayer::advance() {
    if (phase_ == kHolding) clock_ = kFadeTime;
    // Fading in, the picture fades out from the brightness it has reached.
    phase_ = kFadingOut;
}

void SplashPlayer::skip() {
    advance();
    step_ = kSkipStep;
}

void SplashPlayer::nextEntry() {
    index_ += step_;
    // The passed-over entry took no time: a fade-in already begun goes on
    // with the next picture.
    if (phase_ != kFadingIn) clock_ = 0.0f;
    phase_ = kFadingIn;
    picture_.reset();
    loadedIndex_ = UINT32_MAX;
}

bool SplashPlayer::prepareCurrent() {
    XDevice* device = gDevice();
    while (!ended()) {
        // Without a device nothing can be loaded yet; the entry waits for one.
        if (!device || !device->hasGpu() || loadedIndex_ == index_) return true;
        picture_ = std::make_unique<XTexture>(entries_[index_].texture);
        loadedIndex_ = index_;
        if (picture_->texture()) return true;
        gLog().printf("Start-up picture %s missing, skipped", entries_[index_].texture.c_str());
        nextEntry();
    }
    picture_.reset();
    return false;
}

bool SplashPlayer::draw() {
    if (!prepareCurrent()) return false;
    XDevice* device = gDevice();
    if (!device || !device->hasGpu()) return true;
    const SplashEntry& entry = entries_[index_];
    const float b = brightness();
    const Color& bg = entry.background;
    device->clear(Color(b * bg.r, b * bg.g, b * bg.b, b * bg.a));
    // A picture lost since it was loaded leaves the screen to its background.
    if (!picture_ || !picture_->texture()) return true;

    // The quad lies in clip space directly: all three transforms are identity.
    gpu::Device& gpu = device->gpu();
    device->begin2D(-1.0f, 2.0f, -1.0f, 2.0f);
    gpu.setTransform(gpu::TransformKind::Projection, Mat4());
    device->bindTexture(picture_.get(), 0);
    device->alphaBlend();
    gpu.setRenderState(gpu::RS::AlphaBlendEnable, 1);
    gpu.setVertexFormat(gpu::FvfXyz | gpu::FvfTex1);
    device->setMaterialColor(Color(b, b, b, 1.0f));
    // Sizes are given for an 800 x 600 screen, whose half extents are 400 and 300.
    const float w = entry.width / 800.0f, h = entry.height / 600.0f;
    const QuadVertex strip[4] = {{-w, -h, 0.5f, kTexLow, kTexHigh},
                                 {-w, h, 0.5f, kTexLow, kTexLow},
                                 {w, -h, 0.5f, kTexHigh, kTexHigh},
                                 {w, h, 0.5f, kTexHigh, kTexLow}};
    gpu.drawPrimitiveUP(gpu::Primitive::TriangleStrip, 2, strip, sizeof(QuadVertex));
    return true;
}
