/*
 * Chooses a clip from integer parameters, advances its time and writes the sampled values into the
 * nodes it drives. Parameter and state changes go through Reselect, which starts another clip when
 * the first matching state differs from the selected one; Start resets the time and Bind resolves
 * the track paths to nodes. Animate then moves the time, applies the pose and fires the events
 * passed. Setting a node active or sending an event can restart playback in the middle of this, so
 * both steps check play_serial_ and stop when it has changed.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/Node.h"
#include "engine/scene/Tintable.h"

namespace engine {

Animator::Animator() {}

// ---- authoring

void Animator::RegisterClip(const ClipPtr& clip) {
    if (!clip) return;
    // The list also keeps the clips alive: current_ is a plain pointer and may still play a
    // default clip that SetDefaultState has replaced.
    if (std::find(clips_.begin(), clips_.end(), clip) == clips_.end()) clips_.push_back(clip);
    // Starting any known clip later must not allocate.
    if (bindings_.items.capacity() < clip->Tracks().size()) bindings_.items.reserve(clip->Tracks().size());
}

Animator& Animator::AddState(ClipPtr clip, std::vector<AnimatorCondition> conditions) {
    STATE state;
    state.clip = std::move(clip);
    for (const auto& condition : conditions) {
        int index = ParameterIndex(condition.parameter);
        // A parameter first named by a condition starts at 0, so a test for 0 holds before any
        // SetInteger. Tests keep the index, which stays valid because parameters_ is appended to
        // and not reordered.
        if (index < 0) {
            parameters_.push_back({condition.parameter, 0});
            index = static_cast<int>(parameters_.size()) - 1;
        }
        state.tests.push_back({index, condition.value, condition.b_equal});
    }
    RegisterClip(state.clip);
    states_.push_back(std::move(state));
    Reselect(false);
    return *this;
}

Animator& Animator::SetDefaultState(ClipPtr clip) {
    RegisterClip(clip);
    default_clip_ = std::move(clip);
    // -1 stands for the default clip. SelectState cannot return -2, so the Reselect below sees a
    // change and starts the new clip.
    if (selected_ == -1) {
        selected_ = -2;   // the default itself changed: play the new one
    }
    Reselect(false);
    return *this;
}

Animator& Animator::AddClip(ClipPtr clip) {
    RegisterClip(clip);
    return *this;
}

// ---- parameters

int Animator::ParameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::SetInteger(std::string_view name, int value) {
    const int index = ParameterIndex(name);
    if (index < 0) {
        parameters_.push_back({std::string(name), value});
    } else {
        if (parameters_[static_cast<std::size_t>(index)].value == value) return;
        parameters_[static_cast<std::size_t>(index)].value = value;
    }
    Reselect(false);
}

int Animator::GetInteger(std::string_view name) const {
    const int index = ParameterIndex(name);
    return index < 0 ? 0 : parameters_[static_cast<std::size_t>(index)].value;
}

// ---- selection and playback

int Animator::SelectState() const {
    // The first state whose tests hold wins, so the order of AddState is the priority; a state
    // without tests holds at once and hides those after it.
    for (std::size_t i = 0; i < states_.size(); ++i) {
        bool b_holds = true;
        for (const TEST& test : states_[i].tests) {
            const bool b_equal = parameters_[static_cast<std::size_t>(test.parameter)].value == test.value;
            if (b_equal != test.b_equal) {
                b_holds = false;
                break;
            }
        }
        if (b_holds) return static_cast<int>(i);
    }
    return -1;
}

void Animator::Reselect(bool b_restart) {
    const int selected = SelectState();
    // An unchanged selection leaves the current clip running, even one started by Play.
    if (!b_restart && selected == selected_) return;
    selected_ = selected;
    Start(selected >= 0 ? states_[static_cast<std::size_t>(selected)].clip.get() : default_clip_.get());
}

void Animator::Start(const AnimationClip* clip) {
    current_ = clip;
    time_ = 0;
    b_fire_start_ = true;
    b_finished_ = false;
    // Tells an ApplyPose or FireEvents still on the call stack that its playback has been
    // replaced, even when the same clip starts again.
    ++play_serial_;
    Bind();
}

// selected_ is left alone, so the clip stays until the selection changes or the component is
// enabled again.
bool Animator::Play(std::string_view clip_name) {
    for (const auto& clip : clips_) {
        if (clip->Name() == clip_name) {
            Start(clip.get());
            return true;
        }
    }
    return false;
}

const std::string& Animator::CurrentClipName() const {
    static const std::string none;
    return current_ ? current_->Name() : none;
}

void Animator::Bind() {
    bindings_.items.clear();
    Node* root = GetNode();
    bindings_.b_bound = root != nullptr;
    if (!root || !current_) return;
    for (const auto& track : current_->Tracks()) {
        BINDING binding;
        binding.track = &track;
        Node* target = root->Find(track.path);
        binding.node = Handle<Node>(target);
        if (target && (track.kind == AnimationClip::TRACK_COLOR || track.kind == AnimationClip::TRACK_ALPHA)) {
            for (const auto& component : target->Components()) {
                if (auto* tint = dynamic_cast<Tintable*>(component.get())) {
                    // The owner's handle tells ApplyPose whether the plain tint pointer may still
                    // be used.
                    binding.tint_owner = Handle<Component>(component.get());
                    binding.tint = tint;
                    break;
                }
            }
        }
        bindings_.items.push_back(binding);
    }
}

void Animator::OnEnable() { Reselect(true); }

bool Animator::Interrupted(std::uint32_t serial) const { return play_serial_ != serial || !IsActiveAndEnabled(); }

bool Animator::ApplyPose() {
    const std::uint32_t serial = play_serial_;
    // By index and re-read each time: an activation below may restart playback and rebind.
    for (std::size_t i = 0; i < bindings_.items.size(); ++i) {
        const BINDING& binding = bindings_.items[i];
        Node* node = binding.node.GetIn(Context());
        if (!node) continue;
        const Vec4 v = binding.track->Sample(time_);
        switch (binding.track->kind) {
            case AnimationClip::TRACK_POSITION: {
                const Vec3 p(v);
                if (node->LocalPosition() != p) node->SetLocalPosition(p);
                break;
            }
            case AnimationClip::TRACK_ROTATION: {
                const Quat q = AnimationClip::ToQuat(v);
                if (node->LocalRotation() != q) node->SetLocalRotation(q);
                break;
            }
            case AnimationClip::TRACK_SCALE: {
                const Vec3 s(v);
                if (node->LocalScale() != s) node->SetLocalScale(s);
                break;
            }
            case AnimationClip::TRACK_ACTIVE:
                node->SetActive(v.x > 0.5f);
                // After a restart, binding may refer to a cleared entry, so it is not touched
                // again.
                if (Interrupted(serial)) return false;
                break;
            case AnimationClip::TRACK_COLOR:
                if (binding.tint_owner) binding.tint->SetTintColor(ColorRGBA(v.x, v.y, v.z, v.w));
                break;
            case AnimationClip::TRACK_ALPHA:
                if (binding.tint_owner) {
                    ColorRGBA c = binding.tint->TintColor();
                    c.a = v.x;
                    binding.tint->SetTintColor(c);
                }
                break;
        }
    }
    return true;
}

bool Animator::FireEvents(float from, float to, bool b_include_from, std::uint32_t serial) {
    const auto& events = current_->Events();
    // Covers from < time <= to, with from itself included on request. An event on the border of
    // two steps thus fires in the first of them and not again in the second.
    auto it = b_include_from
                  ? std::lower_bound(events.begin(), events.end(), from,
                                     [](const AnimationClip::EVENT& e, float t) { return e.time < t; })
                  : std::upper_bound(events.begin(), events.end(), from,
                                     [](float t, const AnimationClip::EVENT& e) { return t < e.time; });
    Node* node = GetNode();
    for (; it != events.end() && it->time <= to; ++it) {
        node->SendEvent(it->operation, it->text);
        if (Interrupted(serial)) return false;
    }
    return true;
}

void Animator::Animate(float dt) {
    if (!current_) return;
    if (!bindings_.b_bound) Bind();
    if (!(dt > 0)) dt = 0;   // also NaN

    const double length = current_->Length();
    const float from = time_;
    // Cleared before the pose is applied: a restart in ApplyPose sets the flag for the new clip,
    // and clearing it later would drop that clip's events at time 0.
    const bool b_include_start = b_fire_start_;
    b_fire_start_ = false;
    const std::uint32_t serial = play_serial_;

    const double to = static_cast<double>(from) + dt;
    long long wraps = 0;
    if (current_->IsLooped() && length > 0) {
        // With length 1, time 0.8 and dt 2.5, to is 3.3: three wraps, and the new time is 0.3.
        wraps = static_cast<long long>(std::floor(to / length));
        double t = to - static_cast<double>(wraps) * length;
        if (t >= length) {   // rounding at the loop point
            t = 0;
            ++wraps;
        }
        time_ = static_cast<float>(std::max(t, 0.0));
    } else {
        // A once-clip (or a looped one of no length) stops at its end and holds it.
        time_ = static_cast<float>(std::min(to, length));
        // On later steps from equals the length, so an event at the very end does not fire again.
        b_finished_ = to >= length;
    }

    // The pose comes first, so event handlers find the nodes at the new time.
    if (!ApplyPose()) return;
    if (current_->Events().empty()) return;

    const float end = static_cast<float>(length);
    if (wraps == 0) {
        FireEvents(from, time_, b_include_start, serial);
        return;
    }
    // The rest of this loop, any whole loops skipped over, then the start of the current one.
    if (!FireEvents(from, end, b_include_start, serial)) return;
    // For the step from 0.8 to 3.3 this runs twice, between the rest from 0.8 to 1 and the start
    // up to 0.3.
    for (long long i = 1; i < wraps; ++i)
        if (!FireEvents(0, end, true, serial)) return;
    FireEvents(0, time_, true, serial);
}

}  // namespace engine
