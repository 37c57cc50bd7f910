#pragma once
// Positions keyed by the distance travelled along a polyline, and the position at any
// distance by linear interpolation inside the segment that holds it.
#include <functional>
#include <vector>

#include "engine/math/Types.h"

class KeyFrameList {
public:
    struct ELEM {
        float keyframe = 0.0f;   // polyline length from the first point to this one
        engine::Vec3 pos{0.0f};
    };
    using List = std::vector<ELEM>;
    using LerpFunc = std::function<engine::Vec3(float t, const List& list, int idx)>;

    // One key frame per position; throws std::invalid_argument for an empty list.
    static List CreateFromPosList(const std::vector<engine::Vec3>& pos_list);
    // The last index whose key is at most t: -1 below the first key (and for an empty list),
    // the last index at or beyond the last key.
    static int FindIndex(float t, const List& list);
    // Linear interpolation from key frame idx towards idx + 1; the last point at or past the
    // end, the first point for idx < 0. Throws std::invalid_argument for an empty list.
    static engine::Vec3 DefaultLerpFunc(float t, const List& list, int idx);
    static engine::Vec3 LerpKeyFrame(float t, const List& list, const LerpFunc& fnc);
};
