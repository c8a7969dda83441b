// A display device on the null platform, and the log captured in a file, for
// tests of everything that draws.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Files.h"
#include "platform/Platform.h"
#include "render/Device.h"
#include "render/Resource.h"
#include "shell/Log.h"

// Settings with one full-screen mode and the window's own size.
class TestSettings : public DeviceSettings {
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

class LogCapture {
public:
    LogCapture() : path_((std::filesystem::temp_directory_path() /
                          ("tessara_test_log_" + std::to_string(::getpid()) + ".txt")).string()) {
        gLog().open(path_);
    }
    ~LogCapture() {
        gLog().close();
        std::filesystem::remove(path_);
    }
    std::string text() const {
        std::string contents;
        readFile(path_, contents);
        return contents;
    }
    bool has(const std::string& line) const { return text().find(line + "\n") != std::string::npos; }

private:
    std::string path_;
};

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setPlatform(&platform);
        std::string error;
        window = platform.createWindow(WindowDesc(), error);
        device = std::make_unique<XDevice>(*window);
        ASSERT_TRUE(device->open(settings, false, 0));
    }
    void TearDown() override {
        device.reset();
        window.reset();
        setPlatform(nullptr);
        setTextureScale(1);
    }
    gpu::NullDevice& gpu() { return static_cast<gpu::NullDevice&>(device->gpu()); }

    LogCapture log;
    NullPlatform platform;
    TestSettings settings;
    std::unique_ptr<Window> window;
    std::unique_ptr<XDevice> device;
};

// Writes a picture file for a test (PNG; with alpha when alpha < 255 anywhere).
inline std::string writePicture(const std::string& name, const Image& image) {
    std::string path = (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + name)).string();
    EXPECT_TRUE(writePng(path, image));
    return path;
}

inline Image solidImage(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return Image::solid(w, h, r, g, b, a);
}
