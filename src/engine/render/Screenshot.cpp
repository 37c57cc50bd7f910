/*
 * Reads the bound framebuffer back from GL, or takes pixels already in memory, and turns them into
 * a PNG file or a coarse grid of brightness values. Both save functions check the size, set stb's
 * row order and end in WritePng, which encodes the whole picture before a file is touched. That
 * row order is a global flag inside stb, so each of them sets it before encoding.
 */
#include "engine/render/Screenshot.h"

#include <cmath>

#include <GLES3/gl3.h>

#include <vector>

#include "engine/platform/AtomicFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO   // files are written by WritePng below
#include <stb/stb_image_write.h>

namespace engine {
namespace {

// Encodes in memory and writes the file whole through AtomicFileWriter: stb's own file
// output checks neither its writes nor the close, and would leave a cut-off picture.
bool WritePng(const std::string& path, const char* what, int width, int height, const unsigned char* rgba,
              std::string& error) {
    std::string png;
    // Captures nothing, so it converts to the plain function pointer stb expects; the string
    // arrives through the context pointer.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba, width * 4)) {
        error = std::string("cannot encode ") + what + " " + path;
        return false;
    }
    return WriteFileAtomically(path, png, error, {.what = what});
}

}  // namespace

// Pixels that do not fill a whole cell at the right and bottom edges are left out: 100 x 50 with
// cell 16 gives 6 x 3 values from the top-left 96 x 48 pixels. A size or cell of zero or less
// leaves `out` empty.
void ReadFramebufferLuminance(int width, int height, int cell, std::vector<unsigned char>& scratch, std::vector<float>& out) {
    out.clear();
    if (width <= 0 || height <= 0 || cell <= 0) return;
    scratch.resize(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, scratch.data());
    float linear[256];
    // Decodes sRGB bytes through a table, so pow runs at most 256 times per call instead of three
    // times per pixel. The averaging has to happen on linear values: a cell half black and half
    // white gives 0.5, where averaging the bytes first would give about 0.21.
    for (int i = 0; i < 256; ++i) {
        const float c = static_cast<float>(i) / 255.0f;
        linear[i] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    }
    const int cols = width / cell, rows = height / cell;
    out.assign(static_cast<std::size_t>(cols) * rows, 0.0f);
    for (int y = 0; y < rows * cell; ++y) {
        const unsigned char* row = scratch.data() + static_cast<std::size_t>(height - 1 - y) * width * 4;   // top first
        float* sums = out.data() + static_cast<std::size_t>(y / cell) * cols;
        for (int x = 0; x < cols * cell; ++x) {
            const unsigned char* p = row + x * 4;
            sums[x / cell] += 0.2126f * linear[p[0]] + 0.7152f * linear[p[1]] + 0.0722f * linear[p[2]];
        }
    }
    for (float& v : out) v /= static_cast<float>(cell * cell);
}

bool SaveFramebufferPng(const std::string& path, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "nothing to save: the framebuffer is empty";
        return false;
    }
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
        // Resolving samples requires the same rectangle on both sides, so this blit can neither
        // scale nor flip.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Only the draw side was bound to the resolved buffer so far; glReadPixels takes from the
        // read side.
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
    return WritePng(path, "screenshot", width, height, pixels.data(), error);
}

bool SavePixelsPng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                   std::string& error) {
    // stb gets a bare pointer and reads width * height * 4 bytes from it, so the length must match
    // exactly.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        error = "nothing to save: the picture's pixels do not match its size";
        return false;
    }
    // An earlier screenshot leaves the flag at 1, which would write this top-first picture upside
    // down.
    stbi_flip_vertically_on_write(0);
    return WritePng(path, "picture", width, height, rgba.data(), error);
}

}  // namespace engine
