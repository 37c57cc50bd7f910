#pragma once
// The window driver: a GLFW window (a canvas in the browser) that feeds the pointer, runs
// the frame loop on real time through a StepAccumulator, draws the scene and can save the
// last frame as PNG.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class FrameLoop;

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Spear Squad";
    std::optional<std::uint64_t> frames;   // stop after this many frames of game time
    std::string screenshot_file;           // written from the last frame at exit
    std::string luminance_file;            // every frame's luminance in 20 x 20 pixel cells, a line a frame
    bool fixed_time = false;               // advance exactly 1/30 s per frame (deterministic runs)
    bool auto_pause = false;               // pause the scene when the window loses focus, is
                                           // minimised or (browser) the page is hidden
    std::function<std::string()> game_state;   // browser tests: a JSON object the game adds
};

// Returns the process exit code; a window that cannot be opened is a one-line error.
int RunWindow(FrameLoop& loop, const WindowOptions& options);

}  // namespace engine
