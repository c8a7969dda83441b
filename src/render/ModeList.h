// The display modes the game can use: the accepted full-screen modes of the
// primary display, sorted, plus one entry for running in a window, and the mode
// text ("800x600:32", "1024x768:32@85") in which the rest of the program speaks
// of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Service.h"

class DisplayModeSource;

// A row of the adapter-mode table: an accepted full-screen mode with the depth
// buffer chosen for it.
struct AdapterMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    uint32_t bitsPerPixel = 0;
    bool hasStencil = false;
};

// An entry of the mode list as the rest of the program sees it.
struct VideoMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t refreshRate = 0;
    int32_t adapterModeIndex = -1;  // -1 for the window-mode entry and for requests

    bool operator==(const VideoMode& o) const {
        return width == o.width && height == o.height && bitsPerPixel == o.bitsPerPixel &&
               refreshRate == o.refreshRate && adapterModeIndex == o.adapterModeIndex;
    }
};

// "WxH:B", followed by "@R" only when the refresh rate is not 0.
std::string modeText(const VideoMode& mode);
// Splits at the first 'x', the following ':' and the following '@'; each piece is
// a decimal number (clamped to 0..2147483647), a missing piece is 0.
VideoMode parseModeText(const std::string& text);

class XModeList {
public:
    enum class BuildResult { Ok, NoDisplay, NoUsableMode };

    // Asks the source for the display's modes, logs one line per mode with its
    // verdict, keeps the accepted ones sorted by width, height and refresh rate,
    // and sets up the window-mode entry from the desktop mode. Logs "Could not
    // create D3D object." when the display cannot be opened and "Requires 3D
    // Accelerator Card." when no mode was accepted; the list is empty then.
    BuildResult build(DisplayModeSource& source);

    const std::vector<VideoMode>& modes() const { return modes_; }
    const VideoMode& windowMode() const { return windowMode_; }
    const std::vector<AdapterMode>& adapterModes() const { return table_; }
    const AdapterMode& windowAdapterMode() const { return windowRecord_; }
    int count() const { return static_cast<int>(modes_.size()); }

    // Text of entry index (-1: the window-mode entry); "" for any other index.
    void formatMode(int index, std::string& out) const;
    std::string formatMode(int index) const;
    // The text of the entry that the best match chooses for a mode text; the
    // text unchanged while the list is empty.
    std::string canonicalMode(const std::string& text) const;
    // Index of the best entry for a request: the entries of the requested size;
    // among them the first of the requested depth, replaced by later ones of that
    // depth whose refresh is not above the requested refresh (a request without
    // refresh takes the desktop's; when that is 0 too, the highest wins); the
    // first entry of that size when none has the depth; 0 when none has the size.
    int findMode(const VideoMode& request) const;
    // For the options screen: width 0 gives one entry per resolution; a size
    // with bits 0 one entry per depth of that size; all three the entries of
    // that size and depth, one per refresh rate. Sorted, duplicates merged.
    std::vector<VideoMode> choices(uint32_t width, uint32_t height, uint32_t bitsPerPixel) const;

    // Puts entries in directly, as build would leave them (tests, tools).
    void assign(std::vector<AdapterMode> table, const AdapterMode& windowRecord);

private:
    std::vector<AdapterMode> table_;
    AdapterMode windowRecord_;
    std::vector<VideoMode> modes_;
    VideoMode windowMode_;
};

// The slot of the display-mode list, built once at start before the window exists.
using ModeListService = ServiceSlot<XModeList>;

// The list in force.
XModeList& gModeList();

// Builds the process-wide list from the source. When that fails, the reason is
// in the log and on stderr; "Requires 3D Accelerator Card." is also shown
// through showError (text, caption "Tessara Error") when one is given; and the
// result is false, for the entry point to end the program with exit code 0.
// The entry point calls this first thing.
bool buildModeList(DisplayModeSource& source,
                   const std::function<void(const char* text, const char* caption)>& showError = {});
