// What the game and the layout editor share around their heap: the screen
// host, the arcball turned by dragging with the right button, the spinning 3D
// pointer, the music and its fade when quitting, the window's size kept in the
// configuration, and the frame's set-up: the clear, the 3D space, the 2D space
// of the screens with the frame-rate text and the pointer over everything.
// Where the two differ, the style says how.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/Framework.h"
#include "app/ScreenHost.h"
#include "app/ScreenSpace.h"
#include "board/Arcball.h"
#include "core/Color.h"
#include "sound/MusicPlayer.h"
#include "ui/UIControl.h"

// The colour every frame is cleared to before the background.
const Color kClearColour(0.10f, 0.14f, 0.20f, 1.0f);
// The nearest distance the 3D space shows.
constexpr float kNearPlane = 0.1f;

struct HeapFrameworkStyle {
    // The window's title.
    const char* title = "Tessara";
    // The farthest distance the 3D space shows.
    float farPlane = 500.0f;
    // The colour of the frame-rate text.
    Color fpsColour = Color(1, 0, 0, 1);
    // Whether the window's maximised state is kept in the configuration too.
    bool keepsMaximized = true;
};

class HeapFramework : public XFramework, public UIEvent {
public:
    // clickSound: the interface click controls make by themselves (unset: none).
    HeapFramework(const std::string& programPath, const HeapFrameworkStyle& style,
                  std::function<void()> clickSound = nullptr);
    ~HeapFramework() override;

    // The first request saves (saveOnQuit) and fades the music out; the frames
    // go on until it is silent. A second request, or one while no frame comes
    // (minimised or hidden), ends at once.
    void quit() override;
    // A signal ends the program at once, without the fade: what quitting keeps is kept first.
    void endOnSignal(int number) override;
    // The screen box, the arcball and the view follow the window; the window's
    // size (not full screen, not maximised) is kept in the configuration.
    void onResize(int width, int height) override;
    Image loadIcon() override;

    const HeapFrameworkStyle& style() const { return style_; }
    Arcball& arcball() { return arcball_; }

protected:
    // What quitting keeps before the fade (the configuration at least).
    virtual void saveOnQuit() = 0;
    // Shows the heap as the arcball turns it.
    virtual void renewView() = 0;

    // The time since the last frame, in milliseconds; the next call counts from now.
    uint32_t frameDelta();
    // A frame's step in seconds, at most 0.04 s.
    static float stepOf(uint32_t delta);
    // Ends the program once the fade started by quit() is over.
    void endOnceFaded();

    // The frame begins: cleared to kClearColour, depth and stencil cleared.
    void beginFrame();
    // The window's width over its height (4:3 while it has no size).
    float windowShape() const;
    // The 3D space of the window, out to the style's far plane.
    void begin3D();
    // The screens' 2D space, centred in the window, with the screens' text size.
    void begin2D();
    // The frame-rate text, when the configuration asks for it, in the style's colour.
    void drawFrameRate();
    // The pointer over everything, turned by spinDegrees; the frame ends.
    void finishFrame(float spinDegrees);

    // Right-button dragging turns the heap: a press starts the drag, a move turns
    // (true when it did), a release of any but the left button ends it.
    void beginTurn(int x, int y);
    bool turnTo(int x, int y);
    void endTurnOnRelease(int button);

    // The ray from the eye through window point (x, y), in camera space, normalised.
    Vec3 rayThrough(int x, int y) const;

    ScreenHost host_;
    YMusicPlayer music_;
    PointerMarker pointer_;
    int pointerX_ = -1, pointerY_ = -1;

private:
    HeapFrameworkStyle style_;
    Arcball arcball_;
    MusicFadeOut fadeOut_;
    uint32_t lastFrame_ = 0;
};
