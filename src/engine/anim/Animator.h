#pragma once
// Plays animation clips on its node: named integer and bool parameters select one of a list
// of states (first whose conditions hold, else the default), and the selected state's clip
// plays from time 0 whenever the selection changes or the node becomes active again.
//
// Each rendered frame, Animate advances the playhead, writes the pose of the clip's tracks
// and then fires the events the playhead passed, in time order, across loop wraps, each
// exactly once per pass, as node->SendEvent(operation, text) on the animator's own node.
// A handler may deactivate the node or change the selection; the rest of that frame's
// events are then dropped.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Node;
class Tintable;

// Holds when the parameter equals `value` (or differs from it, with b_equal false).
// Bool parameters compare as 0 / 1.
struct AnimatorCondition {
    std::string parameter;
    int value = 0;
    bool b_equal = true;
};

class Animator : public Cloneable<Animator> {
public:
    using ClipPtr = std::shared_ptr<const AnimationClip>;

    Animator();

    // ---- authoring. States are checked in the order they were added.
    Animator& AddState(ClipPtr clip, std::vector<AnimatorCondition> conditions);
    Animator& AddState(ClipPtr clip, std::string parameter, int value) {
        return AddState(std::move(clip), {{std::move(parameter), value, true}});
    }
    Animator& SetDefaultState(ClipPtr clip);
    // Known to Play without being a state.
    Animator& AddClip(ClipPtr clip);

    // ---- parameters: unknown names read 0 / false; setting one creates it.
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value) { SetInteger(name, value ? 1 : 0); }
    bool GetBool(std::string_view name) const { return GetInteger(name) != 0; }

    // ---- playback
    // Plays a known clip from time 0 regardless of the parameters, until the selection next
    // changes or the node is re-activated. False (and nothing changes) for an unknown name.
    bool Play(std::string_view clip_name);
    const std::string& CurrentClipName() const;   // "" when nothing plays
    const AnimationClip* CurrentClip() const { return current_; }
    float CurrentTime() const { return time_; }
    // A once-clip that reached its end (it holds its last pose).
    bool IsFinished() const { return b_finished_; }

    void OnEnable() override;
    void Animate(float dt) override;

private:
    struct TEST {
        int parameter = 0;   // index into parameters_
        int value = 0;
        bool b_equal = true;
    };
    struct STATE {
        ClipPtr clip;
        std::vector<TEST> tests;   // all must hold
    };
    struct PARAMETER {
        std::string name;
        int value = 0;
    };
    // A track resolved to its node (and tint target) when the clip starts.
    struct BINDING {
        const AnimationClip::TRACK* track = nullptr;
        Handle<Node> node;
        Handle<Component> tint_owner;
        Tintable* tint = nullptr;   // valid while tint_owner resolves
    };
    // Bindings point into one subtree: a copy starts empty and binds to its own on start.
    struct BINDINGS {
        std::vector<BINDING> items;
        bool b_bound = false;
        BINDINGS() = default;
        BINDINGS(const BINDINGS& other) { items.reserve(other.items.capacity()); }
        BINDINGS& operator=(const BINDINGS&) {
            items.clear();
            b_bound = false;
            return *this;
        }
    };

    int ParameterIndex(std::string_view name) const;
    int SelectState() const;   // index into states_, -1 for the default
    void Reselect(bool b_restart);
    void Start(const AnimationClip* clip);
    void Bind();
    void RegisterClip(const ClipPtr& clip);
    bool ApplyPose();   // false when playback changed under it
    bool FireEvents(float from, float to, bool b_include_from, std::uint32_t serial);
    bool Interrupted(std::uint32_t serial) const;

    std::vector<STATE> states_;
    ClipPtr default_clip_;
    std::vector<ClipPtr> clips_;   // every clip the animator knows, for Play
    std::vector<PARAMETER> parameters_;
    BINDINGS bindings_;
    const AnimationClip* current_ = nullptr;
    int selected_ = -2;             // -2: nothing selected yet
    float time_ = 0;
    std::uint32_t play_serial_ = 0;   // rises on every clip start
    bool b_fire_start_ = false;       // the next advance includes events at time 0
    bool b_finished_ = false;
};

}  // namespace engine
