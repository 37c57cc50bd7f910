/*
 * Stores keyed tracks and timed events and works out a track's value at a given time. The typed
 * builders turn their keys into one Vec4 layout and hand them to AddTrack, which sorts them,
 * replaces or appends the track and prepares its rotation arcs; Sample later reads the sorted keys
 * and those arcs together. Building has to be finished before playback, because an animator keeps
 * pointers into the track list.
 */
#include "engine/anim/AnimationClip.h"
#include "engine/math/Trig.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

template <class T, class Convert>
std::vector<AnimationKey<Vec4>> ConvertKeys(const std::vector<AnimationKey<T>>& keys, Convert convert) {
    std::vector<AnimationKey<Vec4>> out;
    out.reserve(keys.size());
    for (const auto& key : keys) out.push_back({key.time, convert(key.value)});
    return out;
}

}  // namespace

Vec4 AnimationClip::TRACK::Sample(float time) const {
    if (keys.empty()) return Vec4(0.0f);
    // These two returns leave a time strictly between the first and last key, so next and next - 1
    // below both point at real keys.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // First key later than `time`; the one before it is at or before `time`.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const AnimationKey<Vec4>& k) { return t < k.time; });
    const auto& b = *next;
    // Of several keys at one time the last becomes a: with keys at 0, 1, 1 and 2, time 1 starts
    // from the second key at 1, which makes a jump.
    const auto& a = *(next - 1);
    if (kind == TRACK_ACTIVE) return a.value;
    const float span = b.time - a.time;
    const float u = span > 0 ? (time - a.time) / span : 1.0f;
    if (kind == TRACK_ROTATION) {
        // glm::slerp's own steps, with the time-free part from the arc.
        const ARC& arc = arcs[static_cast<std::size_t>(next - keys.begin() - 1)];
        const Quat x = ToQuat(a.value);
        const Quat& z = arc.to;
        Quat q;
        if (arc.b_linear)
            q = Quat(glm::mix(x.w, z.w, u), glm::mix(x.x, z.x, u), glm::mix(x.y, z.y, u), glm::mix(x.z, z.z, u));
        else
            q = (Sin((1.0f - u) * arc.angle) * x + Sin(u * arc.angle) * z) / arc.sin_angle;
        return FromQuat(glm::normalize(q));
    }
    return glm::mix(a.value, b.value, u);
}

void AnimationClip::TRACK::PrepareArcs() {
    arcs.clear();
    if (kind != TRACK_ROTATION || keys.size() < 2) return;
    arcs.resize(keys.size() - 1);
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const Quat x = ToQuat(keys[i].value);
        ARC& arc = arcs[i];
        arc.to = ToQuat(keys[i + 1].value);
        float cos_theta = glm::dot(x, arc.to);
        // A quaternion and its negative are the same rotation. A negative dot means the far key
        // lies on the long way round, so its negative is used: -0.9 becomes 0.9.
        if (cos_theta < 0.0f) {
            arc.to = -arc.to;
            cos_theta = -cos_theta;
        }
        // For nearly equal rotations the sine goes to 0 and Sample could not divide by it. The
        // test also keeps a dot that rounds above 1 away from Acos.
        arc.b_linear = cos_theta > 1.0f - glm::epsilon<float>();
        if (!arc.b_linear) {
            arc.angle = Acos(cos_theta);
            arc.sin_angle = Sin(arc.angle);
        }
    }
}

AnimationClip::AnimationClip(std::string name, float length, WrapMode wrap)
    : name_(std::move(name)), length_(length > 0 ? length : 0.0f), wrap_(wrap) {}

const AnimationClip::TRACK* AnimationClip::FindTrack(std::string_view path, TrackKind kind) const {
    for (const auto& track : tracks_)
        if (track.kind == kind && track.path == path) return &track;
    return nullptr;
}

AnimationClip& AnimationClip::AddTrack(std::string path, TrackKind kind, std::vector<AnimationKey<Vec4>> keys) {
    // In time order, keys at the same time in the order given. A clip's tracks have a few keys:
    // sorted by insertion, which is stable and a fraction of the code of std::stable_sort.
    for (std::size_t i = 1; i < keys.size(); ++i)
        for (std::size_t j = i; j > 0 && keys[j].time < keys[j - 1].time; --j) std::swap(keys[j], keys[j - 1]);
    for (auto& track : tracks_) {
        if (track.kind == kind && track.path == path) {
            track.keys = std::move(keys);
            track.PrepareArcs();
            return *this;
        }
    }
    // Growing the list may move the tracks, which invalidates pointers from FindTrack and in an
    // Animator's bindings.
    tracks_.push_back({std::move(path), kind, std::move(keys), {}});
    tracks_.back().PrepareArcs();
    return *this;
}

AnimationClip& AnimationClip::Position(std::string path, const std::vector<AnimationKey<Vec3>>& keys) {
    return AddTrack(std::move(path), TRACK_POSITION, ConvertKeys(keys, [](const Vec3& v) { return Vec4(v, 0); }));
}

AnimationClip& AnimationClip::Rotation(std::string path, const std::vector<AnimationKey<Quat>>& keys) {
    return AddTrack(std::move(path), TRACK_ROTATION,
                    ConvertKeys(keys, [](const Quat& q) { return FromQuat(glm::normalize(q)); }));
}

// Angles become rotations key by key, so a turn between keys takes the shorter arc: 0 to 270
// degrees about one axis goes 90 back. Larger turns need keys in between.
AnimationClip& AnimationClip::RotationEuler(std::string path, const std::vector<AnimationKey<Vec3>>& degrees) {
    return AddTrack(std::move(path), TRACK_ROTATION,
                    ConvertKeys(degrees, [](const Vec3& d) { return FromQuat(EulerRotation(glm::radians(d))); }));
}

AnimationClip& AnimationClip::Scale(std::string path, const std::vector<AnimationKey<Vec3>>& keys) {
    return AddTrack(std::move(path), TRACK_SCALE, ConvertKeys(keys, [](const Vec3& v) { return Vec4(v, 0); }));
}

AnimationClip& AnimationClip::Active(std::string path, const std::vector<AnimationKey<bool>>& keys) {
    return AddTrack(std::move(path), TRACK_ACTIVE,
                    ConvertKeys(keys, [](bool b) { return Vec4(b ? 1.0f : 0.0f, 0, 0, 0); }));
}

AnimationClip& AnimationClip::Color(std::string path, const std::vector<AnimationKey<ColorRGBA>>& keys) {
    return AddTrack(std::move(path), TRACK_COLOR,
                    ConvertKeys(keys, [](const ColorRGBA& c) { return Vec4(c.r, c.g, c.b, c.a); }));
}

// The animator applies tracks in the order they were first added and a colour track writes alpha
// as well, so for one node Alpha has to come after Color to take effect.
AnimationClip& AnimationClip::Alpha(std::string path, const std::vector<AnimationKey<float>>& keys) {
    return AddTrack(std::move(path), TRACK_ALPHA, ConvertKeys(keys, [](float a) { return Vec4(a, 0, 0, 0); }));
}

AnimationClip& AnimationClip::Event(float time, std::string operation, std::string text) {
    EVENT event{time, std::move(operation), std::move(text)};
    // upper_bound puts a new event behind those of equal time and keeps the list sorted for the
    // animator's binary searches.
    const auto at = std::upper_bound(events_.begin(), events_.end(), time,
                                     [](float t, const EVENT& e) { return t < e.time; });
    events_.insert(at, std::move(event));
    return *this;
}

}  // namespace engine
