#pragma once
// Saves the current framebuffer (needs a current GL context) as a PNG.
#include <string>

namespace engine {

// Reads `width` x `height` pixels from the bottom-left of the bound framebuffer and writes
// them top row first. False (with a one-line reason in `error`) when the file cannot be written.
bool SaveFramebufferPng(const std::string& path, int width, int height, std::string& error);
// Any picture drawn in memory: `rgba` holds width x height pixels, rows from the top.
bool SavePng(const std::string& path, int width, int height, const unsigned char* rgba, std::string& error);

}  // namespace engine
