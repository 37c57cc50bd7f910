#include "engine/input/ScriptedPointer.h"

#include "engine/assets/TextFile.h"

#include <sstream>

namespace engine {

bool ScriptedPointer::Parse(const std::string& text, std::string& error) {
    lines_.clear();
    next_ = 0;
    state_ = {};
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        const std::size_t hash = raw.find('#');
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream fields(raw);
        std::string first;
        if (!(fields >> first)) continue;
        std::istringstream frame_in(first);
        long long frame = -1;
        int held = -1;
        float x = 0, y = 0;
        std::string extra;
        if (!(frame_in >> frame) || !frame_in.eof() || !(fields >> held >> x >> y) || (fields >> extra) ||
            frame < 0 || (held != 0 && held != 1)) {
            error = "line " + std::to_string(number) + ": expected FRAME HELD X Y (HELD 0 or 1)";
            lines_.clear();
            return false;
        }
        if (!lines_.empty() && static_cast<std::uint64_t>(frame) < lines_.back().frame) {
            error = "line " + std::to_string(number) + ": frames must not decrease";
            lines_.clear();
            return false;
        }
        lines_.push_back({static_cast<std::uint64_t>(frame), held == 1, Vec2(x, y)});
    }
    return true;
}

bool ScriptedPointer::LoadFile(const std::string& path, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, "input script", text, error)) return false;
    std::string reason;
    if (!Parse(text, reason)) {
        error = path + ": " + reason;
        return false;
    }
    return true;
}

bool ScriptedPointer::Poll(std::uint64_t frame, PointerState& state) {
    while (next_ < lines_.size() && lines_[next_].frame <= frame) {
        state_.held = lines_[next_].held;
        state_.position = lines_[next_].position;
        ++next_;
    }
    state = state_;
    state.touch_count = 0;
    return true;
}

}  // namespace engine
