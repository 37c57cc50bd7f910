/*
 * Plays pointer changes back from a text script. Parse turns the text into a list ordered by
 * frame, and Poll walks forward through it, keeping the last change reached as the current state.
 * Frames therefore have to be polled in rising order; only another Parse rewinds.
 */
#include "engine/input/ScriptedPointer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/assets/TextFile.h"

namespace engine {
namespace {

// Splits `line` at spaces and tabs into at most `max` fields; false when there are more.
int SplitFields(std::string_view line, std::string_view* fields, int max) {
    int count = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i == line.size()) break;
        std::size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
        // One field too many comes back as max + 1, so a line of five fields gives 5 and fails the
        // caller's test for 4.
        if (count == max) return max + 1;
        fields[count++] = line.substr(i, end - i);
        i = end;
    }
    return count;
}

template <typename T>
bool ParseWhole(std::string_view field, T& value) {
    const char* end = field.data() + field.size();
    const auto result = std::from_chars(field.data(), end, value);
    // The end check refuses trailing characters, as in "12x"; a number too large for T fails
    // through ec.
    return result.ec == std::errc() && result.ptr == end;
}

// A finite decimal number, the whole field.
bool ParseWholeFloat(std::string_view field, float& value) {
    // strtof needs a terminated string, which a view into the script is not. The finite check
    // below also refuses "inf", "nan" and overflow such as "1e99".
    const std::string text(field);
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
}

}  // namespace

bool ScriptedPointer::Parse(const std::string& text, std::string& error) {
    lines_.clear();
    next_ = 0;
    state_ = {};
    std::string_view rest(text);
    int number = 0;
    while (!rest.empty()) {
        const std::size_t newline = rest.find('\n');
        std::string_view raw = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the text.
        ++number;
        raw = raw.substr(0, raw.find('#'));
        std::string_view fields[4];
        const int count = SplitFields(raw, fields, 4);
        if (count == 0) continue;
        long long frame = -1;
        int held = -1;
        float x = 0, y = 0;
        if (count != 4 || !ParseWhole(fields[0], frame) || !ParseWhole(fields[1], held) ||
            !ParseWholeFloat(fields[2], x) || !ParseWholeFloat(fields[3], y) || frame < 0 || (held != 0 && held != 1)) {
            error = "line " + std::to_string(number) + ": expected FRAME HELD X Y (HELD 0 or 1)";
            lines_.clear();
            return false;
        }
        // Equal frames pass: of two lines for frame 10, Poll applies both at once and the later
        // one wins.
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
    // A failed read returns before Parse, so the script loaded earlier stays; a failed Parse
    // leaves none.
    if (!ReadTextFile(path, "input script", text, error, kMaxScriptBytes)) return false;
    std::string reason;
    if (!Parse(text, reason)) {
        error = path + ": " + reason;
        return false;
    }
    return true;
}

bool ScriptedPointer::Poll(std::uint64_t frame, PointerState& state) {
    // Catches up over skipped frames: with lines at 5 and 8, a first poll at 9 ends on the line
    // for 8. Before the first line the pointer is up at the origin.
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
