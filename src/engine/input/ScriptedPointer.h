#pragma once
// Pointer input from a text script, one change a line:
//   FRAME HELD X Y     from rendered frame FRAME (0-based) on, the primary pointer is held (1)
//                      or not (0) at pixel X, Y (origin top left), until the next line.
// '#' starts a comment; blank lines are skipped; frames must not decrease.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

class ScriptedPointer final : public PointerSource {
public:
    struct Line {
        std::uint64_t frame;
        bool held;
        Vec2 position;
    };

    // An hour of a line every frame takes under 3 MB.
    static constexpr std::size_t kMaxScriptBytes = std::size_t(4) << 20;

    // False with a one-line reason in `error` ("line 3: expected FRAME HELD X Y").
    bool Parse(const std::string& text, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);
    bool Poll(std::uint64_t frame, PointerState& state) override;
    const std::vector<Line>& Lines() const { return lines_; }

private:
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    PointerState state_;
};

}  // namespace engine
