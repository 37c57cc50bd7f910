#include "engine/render/Screenshot.h"

#include <GLES3/gl3.h>

#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_WINDOWS_UTF8
#include <stb/stb_image_write.h>

namespace engine {

bool SaveFramebufferPng(const std::string& path, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "nothing to save: the framebuffer is empty";
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The window's alpha is not part of the picture.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    stbi_flip_vertically_on_write(1);   // GL rows start at the bottom
    if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
        error = "cannot write screenshot " + path;
        return false;
    }
    return true;
}

bool SavePixelsPng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                   std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        error = "nothing to save: the picture's pixels do not match its size";
        return false;
    }
    stbi_flip_vertically_on_write(0);
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write picture " + path;
        return false;
    }
    return true;
}

}  // namespace engine
