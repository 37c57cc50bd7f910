#pragma once
// An animation clip: a length, once or looped, tracks that drive nodes below the animated
// node by relative path, and events that call an operation by name with one text.
//
// Authored in code with the chained builder below, then handed out as
// std::shared_ptr<const AnimationClip>: a built clip never changes and is shared by every
// animator (and every clone of one) that plays it.
//
//   auto clip = std::make_shared<AnimationClip>("open", 1.0f, AnimationClip::ONCE);
//   clip->Position("arm", {{0, {0, 0, 0}}, {0.5f, {0, 1, 0}}})
//        .Event(0.9f, "CallEvent", "end");
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Types.h"

namespace engine {

template <class T>
struct AnimationKey {
    float time = 0;
    T value{};
};

class AnimationClip {
public:
    enum WrapMode : std::uint8_t { ONCE, LOOP };

    enum TrackKind : std::uint8_t {
        TRACK_POSITION,   // local position, linear
        TRACK_ROTATION,   // local rotation, slerp along the shorter arc
        TRACK_SCALE,      // local scale, linear
        TRACK_ACTIVE,     // own active flag, step: a key holds until the next one
        TRACK_COLOR,      // tint colour of the node's Tintable, linear
        TRACK_ALPHA,      // only the alpha of that tint, linear
    };

    // Keys of every kind share one layout: xyz for vectors, xyzw for quaternions,
    // rgba for colours, x for alpha and for the active flag (1 or 0).
    struct TRACK {
        std::string path;   // "" = the animated node, "a/b" = a descendant
        TrackKind kind = TRACK_POSITION;
        std::vector<AnimationKey<Vec4>> keys;   // sorted by time
        // Rotation tracks: what a spherical blend between keys i and i+1 needs that does not
        // depend on the time (the far key on the near side of the sphere, the angle, its
        // sine), worked out once when the keys are set. Sampling then gives exactly what a
        // full blend would.
        struct ARC {
            Quat to;
            float angle = 0;
            float sin_angle = 0;
            bool b_linear = false;   // keys too close for the angle: blended linearly
        };
        std::vector<ARC> arcs;

        // Value at `time`, clamped to the first and last key.
        Vec4 Sample(float time) const;
        void PrepareArcs();
        Quat SampleRotation(float time) const { return ToQuat(Sample(time)); }
    };

    struct EVENT {
        float time = 0;
        std::string operation;
        std::string text;
    };

    // A negative length counts as 0. Events outside 0..length never fire.
    AnimationClip(std::string name, float length, WrapMode wrap);

    const std::string& Name() const { return name_; }
    float Length() const { return length_; }
    bool IsLooped() const { return wrap_ == LOOP; }
    const std::vector<TRACK>& Tracks() const { return tracks_; }
    const std::vector<EVENT>& Events() const { return events_; }   // sorted by time
    const TRACK* FindTrack(std::string_view path, TrackKind kind) const;

    // ---- building; keys may come in any order. A second track of the same path and kind
    // replaces the first.
    AnimationClip& Position(std::string path, const std::vector<AnimationKey<Vec3>>& keys);
    AnimationClip& Rotation(std::string path, const std::vector<AnimationKey<Quat>>& keys);
    AnimationClip& RotationEuler(std::string path, const std::vector<AnimationKey<Vec3>>& degrees);
    AnimationClip& Scale(std::string path, const std::vector<AnimationKey<Vec3>>& keys);
    AnimationClip& Active(std::string path, const std::vector<AnimationKey<bool>>& keys);
    AnimationClip& Color(std::string path, const std::vector<AnimationKey<ColorRGBA>>& keys);
    AnimationClip& Alpha(std::string path, const std::vector<AnimationKey<float>>& keys);
    // Events of equal time fire in the order they were added.
    AnimationClip& Event(float time, std::string operation, std::string text = "");

    static Vec4 FromQuat(const Quat& q) { return Vec4(q.x, q.y, q.z, q.w); }
    static Quat ToQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

private:
    AnimationClip& AddTrack(std::string path, TrackKind kind, std::vector<AnimationKey<Vec4>> keys);

    std::string name_;
    float length_;
    WrapMode wrap_;
    std::vector<TRACK> tracks_;
    std::vector<EVENT> events_;
};

}  // namespace engine
