#pragma once
// A behaviour attached to a node. A component takes part in exactly the per-frame phases whose
// hooks its type overrides (read from the type when it joins a scene): the loop never calls
// empty hooks on thousands of nodes, and no overridden hook can be left out of its phase.
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "engine/scene/Object.h"

namespace engine {

class Node;
class Scene;

enum Phase : std::uint32_t {
    PHASE_NONE = 0,
    PHASE_FIXED = 1 << 0,    // FixedUpdate, 60 times per second of game time
    PHASE_UPDATE = 1 << 1,   // Update, once per rendered frame
    PHASE_ANIMATE = 1 << 2,  // Animate(dt), after resumed routines
    PHASE_LATE = 1 << 3,     // LateUpdate, after all Update and Animate calls
    PHASE_UI = 1 << 4,       // UIEvents, after LateUpdate (clicks are raised here)
    PHASE_COUNT = 5,
};

// Original object -> its copy, for components that refer into the subtree being cloned.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    // The copy of `original` if it lies inside the cloned subtree, else `original` itself.
    template <class T>
    T* Map(T* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? original : static_cast<T*>(it->second);
    }
    template <class T>
    Handle<T> Map(const Handle<T>& original) const { return Handle<T>(Map(original.Get())); }

private:
    std::unordered_map<const Object*, Object*> map_;
};

class Component : public Object {
public:
    ~Component() override = default;

    Node* GetNode() const { return node_; }
    Scene* GetScene() const;
    std::uint32_t Phases() const { return phases_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on a node active in the hierarchy and not scheduled for destruction.
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }
    // A component that keeps running while the scene is paused (the pause screen itself).
    bool RunsWhilePaused() const { return runs_while_paused_; }
    void SetRunsWhilePaused(bool b_runs) { runs_while_paused_ = b_runs; }

    // Hooks. Creation runs the first time the node is active in the hierarchy (for a whole
    // built scene: every creation hook before any enable hook); OnStart runs once, before the
    // component's first fixed step or frame.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void Animate(float /*dt*/) {}
    virtual void LateUpdate() {}
    virtual void UIEvents() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // An operation called by name with one text (animation events). True when handled.
    virtual bool OnEvent(std::string_view /*operation*/, std::string_view /*text*/) { return false; }

    // Copy for Node::Clone; RemapClone then redirects references into the cloned subtree.
    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    virtual void RemapClone(const CloneMap& /*map*/) {}
    // The phases whose hooks this type overrides (Cloneable gives it): the phases it runs in.
    virtual std::uint32_t OverriddenPhases() const = 0;

protected:
    Component() = default;
    Component(const Component& other)
        : Object(other), phases_(other.phases_), enabled_(other.enabled_), runs_while_paused_(other.runs_while_paused_) {}

private:
    friend class Node;
    friend class Scene;
    static constexpr std::uint32_t kNotListed = ~0u;
    Node* node_ = nullptr;
    std::uint64_t sequence_ = 0;   // creation order in the scene: the order of every phase list
    std::uint32_t phases_ = PHASE_NONE;   // OverriddenPhases(), once in a scene
    std::uint32_t list_index_[PHASE_COUNT] = {kNotListed, kNotListed, kNotListed, kNotListed, kNotListed};
    std::uint32_t start_index_ = kNotListed;   // place in the scene's pending starts
    bool enabled_ = true;
    bool runs_while_paused_ = false;
    bool created_ = false;
    bool started_ = false;
    bool listed_ = false;         // entered into the scene's phase lists (when first active)
    bool enable_sent_ = false;    // OnEnable delivered and not yet matched by OnDisable
    bool destroy_sent_ = false;   // OnDestroy delivered
};

// Which phase hooks `T` overrides: a hook it does not override still names Component's.
template <class T>
constexpr std::uint32_t OverriddenPhasesOf() {
    std::uint32_t phases = PHASE_NONE;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) phases |= PHASE_FIXED;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) phases |= PHASE_UPDATE;
    if constexpr (!std::is_same_v<decltype(&T::Animate), void (Component::*)(float)>) phases |= PHASE_ANIMATE;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) phases |= PHASE_LATE;
    if constexpr (!std::is_same_v<decltype(&T::UIEvents), void (Component::*)()>) phases |= PHASE_UI;
    return phases;
}

// Gives a component its CloneComponent by copy construction.
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    std::uint32_t OverriddenPhases() const override { return OverriddenPhasesOf<Derived>(); }
};

}  // namespace engine
