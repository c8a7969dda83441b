// Writing pictures in the formats the game reads (JPEG, TGA with alpha, BMP for
// the window icon, PNG for previews) and reading any of them back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "paint/Image.h"

namespace paint {

// 8-bit channels of a picture (1, 3 or 4 per pixel), rounded to nearest.
std::vector<uint8_t> toBytes(const Image& img, int channels);

// Each writer creates missing parent folders and throws std::runtime_error on failure.
void writeJpg(const std::string& path, const Image& img, int quality = 92);
void writeTga(const std::string& path, const Image& img);  // 32-bit, alpha, top row first
void writePng(const std::string& path, const Image& img, int channels = 4);
void writeBmp(const std::string& path, const Image& img);  // 32-bit with an alpha mask
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void writeText(const std::string& path, const std::string& text);

// The main of a generator: checks that the one argument (the game folder) is
// there, runs generate, and turns a failure into a message and exit status 1.
int runGenerator(int argc, char** argv, const std::function<void()>& generate);

// Reads a picture with stb_image; an empty picture when it cannot be read.
Image readImage(const std::string& path);

}  // namespace paint
