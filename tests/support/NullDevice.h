// A display device on the null platform, with the log captured, for tests of
// everything that draws. Header-only: the test program links tessara_render.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Platform.h"
#include "render/Device.h"
#include "support/LogCapture.h"

namespace support {

// Device settings with one full-screen mode and the window's own size.
class NullDeviceSettings : public DeviceSettings {
public:
    std::string modeText() override { return text; }
    DeviceMode mode(bool fullScreen, int) override {
        DeviceMode m;
        m.width = fullScreen ? 1024 : 0;
        m.height = fullScreen ? 768 : 0;
        m.hasStencil = stencil;
        return m;
    }
    void setFullscreen(bool on) override { fullscreenSet = on; }
    void fallBackToFirstMode() override { fellBack = true; }

    std::string text = "800x600:32";
    bool stencil = true;
    bool fullscreenSet = false, fellBack = false;
};

// The null platform in force, one window on it and an open display device.
class NullDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window = platform.createWindow(WindowDesc(), error);
        device = std::make_unique<XDevice>(*window);
        ASSERT_TRUE(device->open(settings, false, 0));
    }
    void TearDown() override {
        device.reset();
        window.reset();
    }
    gpu::NullDevice& gpu() { return static_cast<gpu::NullDevice&>(device->gpu()); }

    LogCapture log;
    NullPlatform platform;
    ScopedService<PlatformService> platformInForce{platform};
    NullDeviceSettings settings;
    std::unique_ptr<Window> window;
    std::unique_ptr<XDevice> device;
};

}  // namespace support
