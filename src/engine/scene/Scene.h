#pragma once
// The scene: roots of the node tree, the phase lists of components, resumable routines,
// end-of-frame destruction and scene loads.
//
// One rendered frame, in this order (the app's drivers follow it):
//   poll input -> fixed steps due (FixedUpdate of every active component, creation order)
//   -> Update -> resumed routines -> Animate (animation events fire here) -> LateUpdate
//   -> UIEvents (clicks) -> draw -> end-of-frame destruction.
// Pending OnStart calls run before each fixed step and before Update. The frame phases get the
// game time of the frame's steps as their delta (FrameLoop::RunFrame), so an animation event
// fires at a point fixed by the steps of each frame, whatever the clock.
//
// A paused scene runs no fixed steps, no routines and, of the frame phases, only the
// components that run while paused; the others neither start nor update, so everything
// they drive stays exactly where it was and carries on from there when the pause ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Routine.h"

namespace engine {

// Per-scene services (physics world, canvases, ...) created on first use.
class SceneSubsystem {
public:
    virtual ~SceneSubsystem() = default;
    virtual void EndFrame() {}
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The game context current when the scene was made: its clocks count this scene's steps.
    GameContext& Context() const { return context_; }

    // ---- tree
    Node* CreateNode(std::string name, Node* parent = nullptr);
    int RootCount() const { return static_cast<int>(roots_.size()); }
    Node* Root(int index) const;
    // "Root/child/..." starting from the scene roots, first match by name.
    Node* Find(std::string_view path) const;

    // ---- building: while a build is open, creation and enable hooks wait; at its end every
    // creation hook of the built nodes runs before any enable hook.
    void BeginBuild();
    void EndBuild();
    // Replaces every non-persistent root by what `build` makes (runs inside a build).
    // Inside a frame it waits for the end of that frame.
    void Load(std::function<void(Scene&)> build);

    // ---- frame pieces
    void BeginFrame();                  // counts the rendered frame
    void FixedStep();
    void FrameUpdate(float frame_dt);   // Update .. UIEvents
    void EndFrame();                    // destruction, pending loads
    // FixedStep `fixed_steps` times, FrameUpdate, EndFrame (no drawing): the headless frame.
    void Frame(int fixed_steps, float frame_dt);
    void SetPaused(bool b_paused) { paused_ = b_paused; }
    bool Paused() const { return paused_; }

    // ---- routines: the first step runs now; stopped when the owner is destroyed or inactive.
    void StartRoutine(Node* owner, Routine routine);

    // ---- services
    template <class T>
    T& Subsystem() {
        const std::size_t id = SubsystemId<T>();
        if (id >= subsystems_.size()) subsystems_.resize(id + 1);
        if (!subsystems_[id]) subsystems_[id] = std::make_unique<T>(*this);
        return static_cast<T&>(*subsystems_[id]);
    }
    template <class T>
    T* FindSubsystem() const {
        const std::size_t id = SubsystemId<T>();
        return id < subsystems_.size() ? static_cast<T*>(subsystems_[id].get()) : nullptr;
    }

private:
    friend class Node;
    friend class Component;
    // Bookkeeping for Node and Component.
    void OnActivated(Node* subtree_root);
    void OnDeactivated(Node* subtree_root);
    void OnComponentAdded(Component* component);
    void QueueDestroy(Node* node);
    void AddRoot(std::unique_ptr<Node> node);
    std::unique_ptr<Node> TakeRoot(Node* node);

    struct RoutineEntry {
        Handle<Node> owner;
        Routine routine;
    };
    static std::size_t NextSubsystemId();
    template <class T>
    static std::size_t SubsystemId() {
        static const std::size_t id = NextSubsystemId();
        return id;
    }
    void ActivateNow(Node* subtree_root);
    void CreateWalk(Node* node);
    void EnableWalk(Node* node);
    void RunPendingStarts();
    void RunPhase(Phase phase, float dt);
    void ResumeRoutines();
    void JoinPhaseLists(Component* c);
    void TidyPhaseList(int phase);
    // Destroys every live node of `doomed` (hooks first, then out of the tree), in order.
    void DestroyBatch(const std::vector<Handle<Node>>& doomed);
    void RunDestroyHooks(Node* node);
    void ForgetComponents(Node* node);

    GameContext& context_;
    std::vector<std::unique_ptr<Node>> roots_;
    // Components by creation order; a destroyed one leaves a null until the list is tidied
    // before its next pass (also where late joiners are put in their place).
    std::vector<Component*> phase_lists_[PHASE_COUNT];
    bool phase_list_untidy_[PHASE_COUNT] = {};
    std::uint64_t next_sequence_ = 1;
    std::vector<Component*> pending_starts_;
    std::vector<Handle<Node>> destroy_queue_;
    std::vector<Node*> destroy_parents_;                 // scratch of DestroyBatch
    std::vector<std::unique_ptr<Node>> destroy_owned_;   // scratch of DestroyBatch
    std::vector<Handle<Node>> build_activations_;
    std::vector<RoutineEntry> routines_;
    std::vector<std::unique_ptr<SceneSubsystem>> subsystems_;
    std::function<void(Scene&)> pending_load_;
    bool has_pending_load_ = false;
    int build_depth_ = 0;
    bool in_frame_ = false;
    bool paused_ = false;
    int running_phase_ = -1;   // the phase list being walked, never tidied meanwhile
};

}  // namespace engine
