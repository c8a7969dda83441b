// Game-side CPU of the heap on screen, with the null graphics device: the
// shipped default layout (144 tiles) dealt and landed, the heap turned every
// frame, then drawn by HeapView through the display device; and picking the
// tile under the pointer. Targets: a frame at most 1 ms with every switch on,
// a pick at most 20 microseconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "HeapBench.h"
#include "app/HeapView.h"
#include "platform/Platform.h"
#include "render/Device.h"
#include "render/Resource.h"

namespace {

using heapbench::Heap;

// One full-screen mode with a stencil buffer; the null device reports two
// texture stages and more, so embossing is on.
class BenchSettings : public DeviceSettings {
public:
    std::string modeText() override { return "1024x768:32"; }
    DeviceMode mode(bool, int) override {
        DeviceMode m;
        m.width = heapbench::kWidth;
        m.height = heapbench::kHeight;
        return m;
    }
    void setFullscreen(bool) override {}
    void fallBackToFirstMode() override {}
};

// The null platform, a window and an open display device on it.
struct NullDisplay {
    NullPlatform platform;
    ScopedService<PlatformService> platformInForce{platform};
    BenchSettings settings;
    std::unique_ptr<Window> window;
    std::unique_ptr<XDevice> device;

    bool open() {
        WindowDesc desc;
        desc.width = heapbench::kWidth;
        desc.height = heapbench::kHeight;
        std::string error;
        window = platform.createWindow(desc, error);
        if (!window) return false;
        device = std::make_unique<XDevice>(*window);
        return device->open(settings, true, 0) && device->hasStencil && device->multiTexture;
    }
    ~NullDisplay() {
        device.reset();
        window.reset();
    }
    gpu::NullDevice& gpu() { return static_cast<gpu::NullDevice&>(device->gpu()); }
};

struct Switches {
    const char* label;
    RenderSwitches options;
};
// Every switch on (autorotation too), then each switch off in turn.
const Switches kSwitches[] = {
    {"all on", {true, true, true, true}},          {"shadow off", {false, true, true, true}},
    {"bumpmap off", {true, false, true, true}},    {"mipmap off", {true, true, false, true}},
    {"autorotate off", {true, true, true, false}},
};

// One frame as the program draws the heap (heapbench::drawFrame). The null
// device's record of the frame is dropped after it, so it does not grow.
void BM_HeapFrame(benchmark::State& state) {
    const Switches& switches = kSwitches[state.range(0)];
    state.SetLabel(switches.label);
    if (!heapbench::enterGameFolder()) return state.SkipWithError("no game folder");
    NullDisplay display;
    if (!display.open()) return state.SkipWithError("the null display device did not open with stencil and stages");
    TileFaces faces;
    if (heapbench::loadTileset(faces) == 0 || !faces.faces()->texture())
        return state.SkipWithError("tileset picture missing");
    Heap heap;
    if (!heap.deal(faces.count())) return state.SkipWithError("default layout missing");
    HeapView view;
    view.setSwitches(switches.options);
    view.setFaces(&faces);
    long draws = 0;
    for (auto _ : state) {
        heapbench::drawFrame(*display.device, view, heap);
        draws = static_cast<long>(display.gpu().draws.size());
        display.gpu().reset();
    }
    state.counters["tiles"] = view.tilesDrawn();
    state.counters["faces"] = view.facesDrawn();
    state.counters["shadow triangles"] = view.shadowTriangles();
    state.counters["draws"] = static_cast<double>(draws);
    if (display.gpu().rejectedDraws() != 0) state.SkipWithError("the device refused draws");
}
BENCHMARK(BM_HeapFrame)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The part of a frame that needs no device: the view turned (facing flags of
// every tile) and the faces gathered, oriented, sorted and grouped.
void BM_HeapPrepare(benchmark::State& state) {
    if (!heapbench::enterGameFolder()) return state.SkipWithError("no game folder");
    Heap heap;
    if (!heap.deal(heapbench::kTilesetFaces)) return state.SkipWithError("default layout missing");
    HeapView view;
    view.setSwitches(kSwitches[0].options);
    for (auto _ : state) {
        heap.turn();
        view.prepare(heap.scene, true);
        benchmark::DoNotOptimize(view.vertices().data());
    }
    state.counters["faces"] = view.facesDrawn();
}
BENCHMARK(BM_HeapPrepare)->Unit(benchmark::kMicrosecond);

// The tile under the pointer: rays from the eye through window points that
// sweep the window in a 37 x 29 grid, on a view turned a little.
void BM_Pick(benchmark::State& state) {
    if (!heapbench::enterGameFolder()) return state.SkipWithError("no game folder");
    Heap heap;
    if (!heap.deal(heapbench::kTilesetFaces)) return state.SkipWithError("default layout missing");
    for (int i = 0; i < 20; ++i) heap.turn();
    const float t = std::tan(heapbench::kFieldOfView * 0.5f * kPi / 180.0f);
    const float aspect = static_cast<float>(heapbench::kWidth) / heapbench::kHeight;
    constexpr int kColumns = 37, kRows = 29;
    std::vector<Vec3> rays;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const float px = (column + 0.5f) * heapbench::kWidth / kColumns;
            const float py = (row + 0.5f) * heapbench::kHeight / kRows;
            const float x = (2.0f * px / heapbench::kWidth - 1.0f) * t * aspect;
            const float y = (1.0f - 2.0f * py / heapbench::kHeight) * t;
            rays.push_back(normalize(Vec3(x, y, 1.0f)));
        }
    size_t next = 0;
    long hits = 0;
    for (auto _ : state) {
        hits += heap.scene.pick(Vec3(), rays[next]) >= 0;
        if (++next == rays.size()) next = 0;
    }
    state.counters["hovered share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["tiles"] = heap.board.tileCount();
}
BENCHMARK(BM_Pick)->Unit(benchmark::kMicrosecond);

}  // namespace
