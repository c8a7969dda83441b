// Shared fixture of the UI tests: fonts with round metrics, a control manager
// of the test's own in force, a listener that records events, and the log
// captured in a file.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/Service.h"
#include "platform/Files.h"
#include "render/Font.h"
#include "shell/Log.h"
#include "support/LogCapture.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"

namespace uitest {

// Every glyph of the default font is half a line wide (8 px at size 16) and a
// blank a quarter (4 px); byte 0 has no width.
inline void useFixedFont() {
    XFont* font = defaultFont();
    for (int c = 1; c < 256; ++c) font->widths[c] = 0.5f;
    font->widths[static_cast<unsigned char>(' ')] = 0.25f;
    font->widths[0] = 0;
}

struct Event {
    int code;
    UIControl* sender;
    std::string name;
};

class Recorder : public UIEvent {
public:
    void onEvent(int code, UIControl* sender) override {
        events.push_back({code, sender, sender ? sender->name() : std::string()});
    }
    std::vector<Event> events;
    int count(int code) const {
        int n = 0;
        for (const Event& e : events) n += e.code == code;
        return n;
    }
};

class UITest : public ::testing::Test {
protected:
    UITest() {
        manager.keyState = [this](int key) { return key >= 0 && key < 256 && keys[key]; };
    }
    void SetUp() override { useFixedFont(); }

    // Empties the log.
    void clearLog() { log.clear(); }
    // The lines written to the log so far.
    std::vector<std::string> logLines() const {
        std::string text = log.text();
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }
    bool logHas(const std::string& line) const { return log.has(line); }

    // The test's own manager, in force while the fixture lives: the controls
    // of a derived fixture go before it does.
    support::LogCapture log;
    UIManager manager;
    ScopedService<ServiceSlot<UIManager>, UIManager> managerInForce{manager};
    bool keys[256] = {};
    Recorder recorder;
};

}  // namespace uitest
