/*
 * Writes 8-bit RGBA pixels to PNG files, taken either from GL or from the caller's memory. Both
 * functions check the size, set stb's row-flip switch and then write, returning false with a
 * reason if a step fails. That switch is global to stb and keeps its value between calls, so each
 * function sets it before writing.
 */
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
    // The cast comes first so the product is computed in size_t: 1920 x 1080 gives 8,294,400
    // bytes.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    if (samples > 0) {
        // A multisampled window is resolved into a plain buffer first: reading it directly
        // may give the samples of one position only (jagged edges the window never shows).
        GLuint fbo = 0, color = 0;
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // ES 3.0 resolves samples only between identical rectangles, so the picture cannot be
        // scaled or flipped here.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // glReadPixels takes its pixels from the read binding, which must move from the window to
        // the resolved copy.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &color);
        glDeleteFramebuffers(1, &fbo);
    } else {
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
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
    // Non-positive sizes are refused before the casts, which would turn a negative into a huge
    // count. A 2 x 2 picture needs exactly 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        error = "nothing to save: the picture's pixels do not match its size";
        return false;
    }
    // Without this, a picture saved after a framebuffer capture would come out upside down.
    stbi_flip_vertically_on_write(0);
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write picture " + path;
        return false;
    }
    return true;
}

}  // namespace engine
