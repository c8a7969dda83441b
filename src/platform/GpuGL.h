// The OpenGL 3.3 core device (GpuGL.cpp); created by the SDL window for its
// context, which must be current on the calling thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Gpu.h"

namespace gpu {

// swap shows the back buffer; width and height are the drawable's size.
std::unique_ptr<Device> createGLDevice(std::function<void()> swap, int width, int height, std::string& error);

}  // namespace gpu
