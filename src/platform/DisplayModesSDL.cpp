#include <SDL.h>

#include "platform/DisplayModes.h"

namespace {

// Bits of a pixel as the game counts them: a 4-byte pixel is 32 bits even when
// 8 of them are padding (XRGB), a 2-byte one is 16 even for 15-bit colour.
uint32_t bitsOf(Uint32 format) {
    uint32_t bytes = SDL_BYTESPERPIXEL(format);
    return bytes > 0 ? bytes * 8 : SDL_BITSPERPIXEL(format);
}

RawDisplayMode rawMode(const SDL_DisplayMode& m) {
    RawDisplayMode mode;
    mode.width = m.w > 0 ? static_cast<uint32_t>(m.w) : 0;
    mode.height = m.h > 0 ? static_cast<uint32_t>(m.h) : 0;
    mode.bitsPerPixel = bitsOf(m.format);
    mode.refreshRate = m.refresh_rate > 0 ? static_cast<uint32_t>(m.refresh_rate) : 0;
    // OpenGL drivers offer a 24-bit depth buffer with 8 stencil bits with every
    // mode; whether the context really gets one is checked when it is created.
    mode.accelerated = true;
    mode.depthBuffer = true;
    mode.stencil = true;
    return mode;
}

class SDLDisplayModes : public DisplayModeSource {
public:
    ~SDLDisplayModes() override { close(); }

    bool open() override {
        if (opened_) return true;
        opened_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        return opened_;
    }

    std::vector<RawDisplayMode> modes() override {
        std::vector<RawDisplayMode> list;
        if (!opened_) return list;
        int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(0, i, &m) != 0) continue;  // a failing index is skipped
            list.push_back(rawMode(m));
        }
        return list;
    }

    bool desktopMode(RawDisplayMode& mode) override {
        SDL_DisplayMode m;
        if (!opened_ || SDL_GetDesktopDisplayMode(0, &m) != 0) return false;
        mode = rawMode(m);
        return true;
    }

    void close() override {
        if (opened_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        opened_ = false;
    }

private:
    bool opened_ = false;
};

}  // namespace

std::unique_ptr<DisplayModeSource> createSDLDisplayModes() { return std::make_unique<SDLDisplayModes>(); }
