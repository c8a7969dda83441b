// Frames per second of the program's own heap drawing on OpenGL: a real
// window of 1024 x 768, the display device on the OpenGL backend, the shipped
// default layout dealt and landed, turned every frame and drawn by HeapView,
// unpaced (no vsync). Switches: --no-shadow, --no-bumpmap, --no-mipmap,
// --no-autorotate; --seconds N (default 5); --screenshot FILE saves the last
// frame. Prints one line with the frames per second. Run by heap_fps.sh.
#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "HeapBench.h"
#include "app/HeapView.h"
#include "platform/Input.h"
#include "platform/Native.h"
#include "platform/Platform.h"
#include "render/Device.h"

namespace {

// The window's own size, windowed.
class WindowSettings : public DeviceSettings {
public:
    std::string modeText() override { return "1024x768:32"; }
    DeviceMode mode(bool, int) override { return DeviceMode(); }
    void setFullscreen(bool) override {}
    void fallBackToFirstMode() override {}
};

}  // namespace

int main(int argc, char** argv) {
    heapbench::FpsRun run;
    if (!run.parse(argc, argv)) return 2;
    if (!heapbench::enterGameFolder()) {
        std::fprintf(stderr, "no game folder\n");
        return 1;
    }

    useNativePlatform();
    WindowDesc desc;
    desc.title = "Tessara heap frames per second";
    desc.width = heapbench::kWidth;
    desc.height = heapbench::kHeight;
    std::string error;
    std::unique_ptr<Window> window = gPlatform().createWindow(desc, error);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return 1;
    }
    window->show(false);
    WindowSettings settings;
    auto device = std::make_unique<XDevice>(*window);
    if (!device->open(settings, false, 0)) {
        std::fprintf(stderr, "no display device\n");
        return 1;
    }
    // Unpaced: the frames follow each other as fast as they are drawn.
    SDL_GL_SetSwapInterval(0);
    XDevice& d = *device;

    {
        TileFaces faces;
        heapbench::Heap heap;
        if (heapbench::loadTileset(faces) == 0 || !heap.deal(faces.count())) {
            std::fprintf(stderr, "content missing (tileset or default layout)\n");
            return 1;
        }
        HeapView view;
        view.setSwitches(run.options);
        view.setFaces(&faces);
        // The program's effects layer, drawn after the heap, leaves blending
        // on for every later frame; the heap is drawn in that state.
        d.gpu().setRenderState(gpu::RS::AlphaBlendEnable, 1);
        long facesDrawn = 0;
        auto frame = [&] {
            InputEvent event;
            while (window->poll(event)) {
            }
            heapbench::drawFrame(d, view, heap);
            facesDrawn += view.facesDrawn();
        };
        run.measure(frame, facesDrawn);
        if (!run.screenshot.empty()) {
            d.requestScreenshot(run.screenshot);
            frame();
        }
        run.print("program", facesDrawn, d.gpu().info().renderer.c_str());
    }
    device.reset();
    window.reset();
    return 0;
}
