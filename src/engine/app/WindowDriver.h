#pragma once
// The window driver: a GLFW window (a canvas in the browser) that feeds the pointer, runs
// the frame loop on real time through a StepAccumulator, draws the scene and can save the
// last frame as PNG. A frame's animation covers the game time of its steps (FrameLoop), so a
// run in a window is its steps of each frame and its input, as a replay records them.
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
    // A replay: the steps of each next frame (-1 ends the run) instead of the clock's, paced at
    // the game time they cover; the game's screen keeps the size the replay gives it.
    std::function<int()> frame_steps;
    // The page only (its window stays open): called once when frame_steps has ended.
    std::function<void()> frame_steps_done;
};

// Returns the process exit code; a window that cannot be opened is a one-line error.
int RunWindow(FrameLoop& loop, const WindowOptions& options);

}  // namespace engine
