/*
 * Builds cumulative distances along a polyline and samples positions from them: LerpKeyFrame finds
 * the segment with FindIndex and passes the list and index to the given function. Keys must not
 * decrease along the list, because FindIndex stops at the first larger one.
 */
#include "core/KeyFrameList.h"

#include <algorithm>
#include <stdexcept>

#include <glm/geometric.hpp>

KeyFrameList::List KeyFrameList::CreateFromPosList(const std::vector<engine::Vec3>& pos_list) {
    if (pos_list.empty()) throw std::invalid_argument("KeyFrameList: no positions");
    List list;
    list.reserve(pos_list.size());
    engine::Vec3 prev = pos_list.front();
    float sum = 0.0f;
    for (const engine::Vec3& p : pos_list) {
        // The first pass measures the front point against itself, so its key is 0; points (0,0,0),
        // (3,0,0), (3,4,0) get keys 0, 3 and 7.
        sum += glm::distance(prev, p);
        list.push_back(ELEM{sum, p});
        prev = p;
    }
    return list;
}

int KeyFrameList::FindIndex(float t, const List& list) {
    const int n = static_cast<int>(list.size());
    // With keys 0, 3, 3, 7 and t = 3 the result is 2, so a zero-length segment between repeated
    // points is skipped.
    for (int i = 0; i < n; ++i)
        if (list[static_cast<std::size_t>(i)].keyframe > t) return i - 1;
    return n - 1;
}

engine::Vec3 KeyFrameList::DefaultLerpFunc(float t, const List& list, int idx) {
    if (list.empty()) throw std::invalid_argument("KeyFrameList: empty list");
    const int n = static_cast<int>(list.size());
    // Distances before the start have no segment; they stay at the first point.
    if (idx < 0) return list.front().pos;
    if (idx >= n - 1) return list.back().pos;
    const ELEM& a = list[static_cast<std::size_t>(idx)];
    const ELEM& b = list[static_cast<std::size_t>(idx) + 1];
    const float span = b.keyframe - a.keyframe;
    // A zero span only arises for an index not from FindIndex: the start before it, else the end.
    const float f = span > 0.0f ? std::clamp((t - a.keyframe) / span, 0.0f, 1.0f) : (t < a.keyframe ? 0.0f : 1.0f);
    // With keys 3 and 7, t = 4 gives f = 0.25.
    return a.pos + (b.pos - a.pos) * f;
}

engine::Vec3 KeyFrameList::LerpKeyFrame(float t, const List& list, const LerpFunc& fnc) {
    if (list.empty()) throw std::invalid_argument("KeyFrameList: empty list");
    return fnc(t, list, FindIndex(t, list));
}
