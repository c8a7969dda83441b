// The render tests' fixtures: the null display device of tests/support and
// picture files made for a test.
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
#include "support/NullDevice.h"

using TestSettings = support::NullDeviceSettings;

// The shared null-device fixture; the texture scale some tests change goes back
// to 1 after each.
class DeviceTest : public support::NullDeviceTest {
protected:
    void TearDown() override {
        support::NullDeviceTest::TearDown();
        setTextureScale(1);
    }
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
