// Any bytes given to the screen builder build, arrange and run a screen: no
// crash, no endless loop, no read outside the input. The screen is then fed
// mouse, keys and time and drawn, as the game does with it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Service.h"
#include "render/Font.h"
#include "ui/UILayout.h"
#include "ui/UIManager.h"

namespace {

class Sink : public UIEvent {
public:
    void onEvent(int code, UIControl* sender) override { total += static_cast<size_t>(code) + sender->name().size(); }
    size_t total = 0;
};

bool prepare() {
    // Uneven glyph widths, so that measuring and wrapping have work to do.
    XFont* font = defaultFont();
    for (int c = 0; c < 256; ++c) font->widths[c] = static_cast<float>(c % 7) * 0.1f + 0.2f;
    static XFont menu("menu");
    for (int c = 0; c < 256; ++c) menu.widths[c] = 0.6f;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = prepare();
    (void)ready;
    static Sink sink;
    // A fresh manager for every input.
    UIManager m;
    ScopedService<ServiceSlot<UIManager>, UIManager> managerInForce(m);
    m.clipboardText = [] { return std::string("12ab\xe9"); };
    // The first byte picks a screen size, from tiny to wide.
    unsigned char pick = size > 0 ? data[0] : 0;
    m.screenWidth = static_cast<float>(16 + (pick & 0x0F) * 80);
    m.screenHeight = static_cast<float>(16 + (pick >> 4) * 60);

    UIControl host;
    host.setSize(m.screenWidth, m.screenHeight);
    auto* screen = host.addChild(std::make_unique<UILayout>(&sink));
    screen->loadLayoutText("fuzz.yml", std::string_view(reinterpret_cast<const char*>(data), size), (pick & 1) != 0);
    if ((pick & 1) == 0) screen->arrange();
    // Arrow-key focus moves are off unless turned on: try both.
    screen->setArrowNavigation((pick & 2) != 0);

    // Walk the pointer over every control, press, type and let time pass.
    for (UIControl* control : screen->children()) {
        float x = screen->x() + control->x() + control->width() / 2;
        float y = screen->y() + control->y() + control->height() / 2;
        host.mouseMove(x, y);
        host.mouseDown(1, x, y);
        host.mouseUp(1, x, y);
        if (screen->findControl(control->name()) == nullptr) __builtin_trap();
    }
    static const int kKeys[] = {9, 37, 38, 39, 40, 13, 32, 8, 45, 86};
    for (int key : kKeys) host.keyDown(key);
    host.character('7');
    host.character('+');
    host.update(0.3f);
    host.draw();
    screen->arrange();
    (void)screen->textRuns();
    return 0;
}
