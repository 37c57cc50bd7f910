#pragma once
// Saves the current framebuffer (needs a current GL context) as a PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Reads `width` x `height` pixels from the bottom-left of the bound framebuffer and writes
// them top row first. False (with a one-line reason in `error`) when the file cannot be written.
bool SaveFramebufferPng(const std::string& path, int width, int height, std::string& error);

// Writes `width` x `height` RGBA pixels (top row first) as a PNG; needs no GL. False (with a
// one-line reason in `error`) when the size does not match or the file cannot be written.
bool SavePixelsPng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                   std::string& error);

// The relative luminance (linear, 0..1) of the bound framebuffer in cells of `cell` x `cell`
// pixels, top row first: (width / cell) x (height / cell) values into `out` (reused).
void ReadFramebufferLuminance(int width, int height, int cell, std::vector<unsigned char>& scratch, std::vector<float>& out);

}  // namespace engine
