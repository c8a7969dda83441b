// Frames per second of the program's own heap drawing on OpenGL: a real
// window of 1024 x 768, the display device on the OpenGL backend, the shipped
// default layout dealt and landed, turned every frame and drawn by HeapView,
// unpaced (no vsync). Switches: --no-shadow, --no-bumpmap, --no-mipmap,
// --no-autorotate; --seconds N (default 5); --screenshot FILE saves the last
// frame. Prints one line with the frames per second. Run by heap_fps.sh.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    HeapOptions options;
    options.autorotate = true;
    double seconds = 5.0;
    std::string screenshot;
    std::string label = "all on";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-shadow")
            options.shadow = false, label = "shadow off";
        else if (arg == "--no-bumpmap")
            options.bumpmap = false, label = "bumpmap off";
        else if (arg == "--no-mipmap")
            options.mipmap = false, label = "mipmap off";
        else if (arg == "--no-autorotate")
            options.autorotate = false, label = "autorotate off";
        else if (arg == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (arg == "--screenshot" && i + 1 < argc)
            screenshot = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: %s [--no-shadow] [--no-bumpmap] [--no-mipmap] [--no-autorotate] [--seconds N] "
                         "[--screenshot FILE]\n",
                         argv[0]);
            return 2;
        }
    }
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
        faces.load(heapbench::kTilesetPicture, heapbench::kTilesetColumns, heapbench::kTilesetRows,
                   heapbench::kTilesetFaces, false);
        heapbench::Heap heap;
        if (faces.count() == 0 || !heap.deal(faces.count())) {
            std::fprintf(stderr, "content missing (tileset or default layout)\n");
            return 1;
        }
        HeapView view;
        view.setOptions(options);
        view.setFaces(&faces);
        // The program's effects layer, drawn after the heap, leaves blending
        // on for every later frame; the heap is drawn in that state.
        d.gpu().setRenderState(gpu::RS::AlphaBlendEnable, 1);
        const float aspect = static_cast<float>(heapbench::kWidth) / heapbench::kHeight;
        long facesDrawn = 0;
        auto frame = [&] {
            InputEvent event;
            while (window->poll(event)) {
            }
            heap.turn();
            d.beginFrame();
            d.clear(Color(0.1f, 0.14f, 0.2f, 1.0f));
            d.gpu().clear(gpu::ClearZBuffer | gpu::ClearStencil, 0, 1.0f, 0);
            d.begin3D(heapbench::kFieldOfView, aspect, 0.1f, 500.0f);
            view.render(d, heap.scene);
            facesDrawn += view.facesDrawn();
            d.endFrame();
        };
        for (int i = 0; i < 10; ++i) frame();  // warm-up: shaders compiled, buffers grown
        facesDrawn = 0;
        long frames = 0;
        const auto start = std::chrono::steady_clock::now();
        double elapsed = 0;
        while (elapsed < seconds) {
            frame();
            ++frames;
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        if (!screenshot.empty()) {
            d.requestScreenshot(screenshot);
            frame();
        }
        std::printf("program %-14s %ld frames in %.2f s: %.1f fps (%.0f faces a frame, %s)\n", label.c_str(), frames,
                    elapsed, frames / elapsed, static_cast<double>(facesDrawn) / std::max(1L, frames),
                    d.gpu().info().renderer.c_str());
    }
    device.reset();
    window.reset();
    return 0;
}
