/*
 * Builds and queries the display-mode list. build walks the source's modes, drops those too small,
 * not accelerated or without a depth buffer, sorts the rest into table_, picks the window record
 * from the desktop mode and hands both to assign, which derives modes_ and windowMode_;
 * modes_[i].adapterModeIndex is always i. The text helpers convert between VideoMode and mode
 * text. findMode, canonicalMode and choices search modes_ only, so they find nothing until build
 * or assign has run.
 */
#include "render/ModeList.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/DisplayModes.h"
#include "shell/Log.h"

namespace {

// A decimal number as atoi reads it, kept within 0..INT32_MAX.
uint32_t readNumber(const std::string& text) {
    // Skips leading spaces and '\t'..'\r', takes one optional sign, then reads digits up to the
    // first non-digit, so "12abc" gives 12 and "" gives 0.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        // Clamping at each digit keeps the 64-bit value from overflowing however long the digit
        // run is: "99999999999" gives 2147483647.
        if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    }
    // Any negative number reads as 0: "-5" gives 0.
    return negative ? 0 : static_cast<uint32_t>(value);
}

// Orders the choices by width, height, depth, then refresh; unlike the table sort in build it also
// compares depth.
bool modeLess(const VideoMode& a, const VideoMode& b) {
    if (a.width != b.width) return a.width < b.width;
    if (a.height != b.height) return a.height < b.height;
    if (a.bitsPerPixel != b.bitsPerPixel) return a.bitsPerPixel < b.bitsPerPixel;
    return a.refreshRate < b.refreshRate;
}

// Equality for merging choices; it ignores adapterModeIndex, so std::unique keeps the first of
// entries that differ only there.
bool sameMode(const VideoMode& a, const VideoMode& b) {
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
           a.refreshRate == b.refreshRate;
}

VideoMode toVideoMode(const AdapterMode& row, int32_t index) {
    VideoMode mode;
    mode.width = row.width;
    mode.height = row.height;
    mode.bitsPerPixel = row.bitsPerPixel;
    mode.refreshRate = row.refreshRate;
    // The index ties the entry back to its table row; the window entry gets -1.
    mode.adapterModeIndex = index;
    return mode;
}

}  // namespace

std::string modeText(const VideoMode& mode) {
    char buffer[64];
    // The buffer fits four ten-digit numbers, three separators and the terminator (44 chars) with
    // room to spare.
    if (mode.refreshRate != 0)
        std::snprintf(buffer, sizeof buffer, "%ux%u:%u@%u", mode.width, mode.height, mode.bitsPerPixel,
                      mode.refreshRate);
    else
        std::snprintf(buffer, sizeof buffer, "%ux%u:%u", mode.width, mode.height, mode.bitsPerPixel);
    return buffer;
}

VideoMode parseModeText(const std::string& text) {
    VideoMode mode;
    // Trace "800x600": x is 3 and width 800; there is no ':', so height reads "600" and bits and
    // refresh stay 0. Without any 'x' the whole text is read as the width.
    size_t x = text.find('x');
    mode.width = readNumber(text.substr(0, x));
    if (x == std::string::npos) return mode;
    size_t colon = text.find(':', x + 1);
    mode.height = readNumber(text.substr(x + 1, colon == std::string::npos ? std::string::npos : colon - x - 1));
    if (colon == std::string::npos) return mode;
    size_t at = text.find('@', colon + 1);
    mode.bitsPerPixel =
        readNumber(text.substr(colon + 1, at == std::string::npos ? std::string::npos : at - colon - 1));
    if (at == std::string::npos) return mode;
    mode.refreshRate = readNumber(text.substr(at + 1));
    return mode;
}

// ---------------------------------------------------------------------------
// Enumeration

XModeList::BuildResult XModeList::build(DisplayModeSource& source) {
    // Everything is cleared first, so an early return leaves both lists and both window records
    // empty.
    table_.clear();
    modes_.clear();
    windowRecord_ = AdapterMode();
    windowMode_ = VideoMode();

    if (!source.open()) {
        gLog().print("Could not create D3D object.");
        return BuildResult::NoDisplay;
    }

    for (const RawDisplayMode& raw : source.modes()) {
        gLog().appendf("Mode %dx%d:%d@%d", static_cast<int>(raw.width), static_cast<int>(raw.height),
                       static_cast<int>(raw.bitsPerPixel), static_cast<int>(raw.refreshRate));
        // Modes below 640x480 or 16 bits are dropped before the acceleration and depth checks;
        // each verdict ends the log line begun above.
        if (raw.width < 640 || raw.height < 480 || raw.bitsPerPixel < 16) {
            gLog().print(" ignored");
            continue;
        }
        if (!raw.accelerated) {
            gLog().print(" failed.");
            continue;
        }
        gLog().append(" checked, ");
        if (!raw.depthBuffer) {
            gLog().print("depth buffer failed.");
            continue;
        }
        // Braced in AdapterMode's field order, where refresh comes before bits per pixel.
        table_.push_back({raw.width, raw.height, raw.refreshRate, raw.bitsPerPixel, raw.stencil});
        gLog().print("ok");
    }

    // Depth is not a key, so rows equal in size and refresh stay in source order; the walks below
    // and in findMode see sizes ascending and, within a size, refresh ascending.
    std::stable_sort(table_.begin(), table_.end(), [](const AdapterMode& a, const AdapterMode& b) {
        if (a.width != b.width) return a.width < b.width;
        if (a.height != b.height) return a.height < b.height;
        return a.refreshRate < b.refreshRate;
    });

    RawDisplayMode desktop;
    if (source.desktopMode(desktop)) {
        if (desktop.depthBuffer) {
            windowRecord_ = {desktop.width, desktop.height, desktop.refreshRate, desktop.bitsPerPixel, desktop.stencil};
        } else {
            // No depth buffer for the desktop format: borrow a full-screen mode that
            // fits the desktop, preferring one not above the desktop's refresh rate
            // and then one with a stencil.
            const AdapterMode* chosen = nullptr;
            // Walking from the end visits the largest sizes first, so the first row that fits the
            // desktop becomes the candidate. While its refresh is above the desktop's, the next
            // row whose refresh is not above it replaces it. After that, when the candidate has no
            // stencil, the first later row with one replaces it and ends the walk.
            for (auto row = table_.rbegin(); row != table_.rend(); ++row) {
                if (!chosen) {
                    if (row->width <= desktop.width && row->height <= desktop.height) chosen = &*row;
                    continue;
                }
                if (chosen->refreshRate > desktop.refreshRate) {
                    if (row->refreshRate <= desktop.refreshRate) chosen = &*row;
                    continue;
                }
                if (!chosen->hasStencil && row->hasStencil) {
                    chosen = &*row;
                    break;
                }
            }
            // With no fitting row, or when desktopMode fails, windowRecord_ stays zeroed, so the
            // window entry has refresh 0.
            if (chosen) windowRecord_ = *chosen;
        }
    }
    source.close();

    if (table_.empty()) {
        gLog().print("Requires 3D Accelerator Card.");
        return BuildResult::NoUsableMode;
    }

    // table_ is moved into assign's parameter and straight back, so build and direct callers
    // derive modes_ the same way.
    assign(std::move(table_), windowRecord_);
    return BuildResult::Ok;
}

void XModeList::assign(std::vector<AdapterMode> table, const AdapterMode& windowRecord) {
    table_ = std::move(table);
    windowRecord_ = windowRecord;
    modes_.clear();
    for (size_t i = 0; i < table_.size(); ++i) modes_.push_back(toVideoMode(table_[i], static_cast<int32_t>(i)));
    windowMode_ = toVideoMode(windowRecord_, -1);
}

// ---------------------------------------------------------------------------
// Mode texts and matching

void XModeList::formatMode(int index, std::string& out) const {
    if (index == -1)
        out = modeText(windowMode_);
    else if (index >= 0 && index < count())
        out = modeText(modes_[index]);
    else
        out.clear();
}

std::string XModeList::formatMode(int index) const {
    std::string out;
    formatMode(index, out);
    return out;
}

std::string XModeList::canonicalMode(const std::string& text) const {
    // findMode never returns -1, so a text whose size matches no entry becomes entry 0's text,
    // never the window entry's: "1x1:32" gives the text of modes_[0].
    if (modes_.empty()) return text;
    return formatMode(findMode(parseModeText(text)));
}

int XModeList::findMode(const VideoMode& request) const {
    uint32_t refresh = request.refreshRate != 0 ? request.refreshRate : windowMode_.refreshRate;
    int result = -1;
    bool depthFound = false;
    // Worked case: entries 800x600:32@60, @75, @85 and a request for 800x600:32@75. @60 is taken
    // as the first of that depth, @75 replaces it (75 <= 75) and @85 is skipped, so @75's index is
    // returned.
    for (const VideoMode& entry : modes_) {
        if (entry.width != request.width || entry.height != request.height) continue;
        if (result < 0) result = entry.adapterModeIndex;
        if (entry.bitsPerPixel != request.bitsPerPixel) continue;
        if (!depthFound) {
            // The first depth match is taken even when its refresh is above the requested one.
            result = entry.adapterModeIndex;
            depthFound = true;
        } else if (refresh == 0 || entry.refreshRate <= refresh) {
            result = entry.adapterModeIndex;
        }
    }
    // As adapterModeIndex equals the position in modes_, the result is a valid index whenever the
    // list is not empty.
    return result < 0 ? 0 : result;
}

std::vector<VideoMode> XModeList::choices(uint32_t width, uint32_t height, uint32_t bitsPerPixel) const {
    std::vector<VideoMode> out;
    for (const VideoMode& entry : modes_) {
        // Width 0 keeps only the size and the caller's bits; refresh stays 0 and the index -1, so
        // one entry per resolution survives the merge.
        if (width == 0) {
            VideoMode resolution;
            resolution.width = entry.width;
            resolution.height = entry.height;
            resolution.bitsPerPixel = bitsPerPixel;
            out.push_back(resolution);
        } else if (entry.width == width && entry.height == height) {
            // Likewise only the depth varies here, so one entry per depth survives.
            if (bitsPerPixel == 0) {
                VideoMode depth;
                depth.width = width;
                depth.height = height;
                depth.bitsPerPixel = entry.bitsPerPixel;
                out.push_back(depth);
            } else if (entry.bitsPerPixel == bitsPerPixel) {
                out.push_back(entry);
            }
        }
    }
    std::stable_sort(out.begin(), out.end(), modeLess);
    // Sorting has made equal entries neighbours, so std::unique merges all duplicates.
    out.erase(std::unique(out.begin(), out.end(), sameMode), out.end());
    return out;
}

XModeList& gModeList() { return ModeListService::get(); }

bool buildModeList(DisplayModeSource& source,
                   const std::function<void(const char* text, const char* caption)>& showError) {
    XModeList::BuildResult result = gModeList().build(source);
    if (result == XModeList::BuildResult::Ok) return true;
    // Both failures go to stderr with the text build logged, but only the no-usable-mode case
    // reaches showError.
    const char* text =
        result == XModeList::BuildResult::NoDisplay ? "Could not create D3D object." : "Requires 3D Accelerator Card.";
    std::fprintf(stderr, "%s\n", text);
    if (result == XModeList::BuildResult::NoUsableMode && showError) showError(text, "Tessara Error");
    return false;
}
