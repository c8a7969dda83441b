/*
 * Fills a hand-fed source in place of a real display; the desktop copies the last list entry, so
 * reordering the list changes the desktop.
 */
#include "platform/DisplayModes.h"

std::unique_ptr<DisplayModeSource> createHeadlessDisplayModes() {
    auto source = std::make_unique<HandFedDisplayModes>();
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{640, 480}, {800, 600}, {1024, 768}}) {
        RawDisplayMode mode;
        mode.width = w;
        mode.height = h;
        mode.bitsPerPixel = 32;
        mode.refreshRate = 60;
        source->list.push_back(mode);
    }
    source->desktop = source->list.back();
    return source;
}
