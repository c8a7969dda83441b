// The OpenGL 3.3 core device (GpuGL.cpp); created by the SDL window for its
// context, which must be current on the calling thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Gpu.h"

namespace gpu {

// Size of the streaming buffer that draws from memory go through: the draws of
// a frame fill it front to back, and a full buffer is orphaned and started
// again (a single draw larger than it enlarges it).
constexpr uint32_t kStreamBufferBytes = 1u << 20;

// swap shows the back buffer; width and height are the drawable's size.
std::unique_ptr<Device> createGLDevice(std::function<void()> swap, int width, int height, std::string& error);

}  // namespace gpu
