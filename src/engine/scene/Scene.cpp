/*
 * Owns the root nodes and drives their components through activation, the frame and destruction.
 * Activation runs OnCreate over a subtree, then OnEnable, enters components in their phase lists
 * and queues them for OnStart; inside a build the walks wait for the outermost EndBuild. Frame
 * runs the fixed steps, then the per-frame phases with routines between Update and Animate, then
 * EndFrame, which destroys queued nodes and performs a deferred Load. Phase lists and the start
 * queue hold raw pointers and each component stores its positions in them, so ForgetComponents
 * must run before a component is freed in a living scene.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <atomic>

#include "engine/scene/Time.h"

namespace engine {
namespace {

int PhaseIndex(Phase phase) {
    int index = 0;
    for (std::uint32_t bit = phase; bit > 1; bit >>= 1) ++index;
    return index;
}

}  // namespace

std::uint64_t Time::FixedStepCount() { return GameContext::Current().fixed_steps; }
std::uint64_t Time::FrameCount() { return GameContext::Current().frames; }
double Time::GameTime() { return static_cast<double>(GameContext::Current().fixed_steps) / kFixedStepsPerSecond; }
float Time::FrameDelta() { return GameContext::Current().frame_delta; }

std::size_t Scene::NextSubsystemId() {
    static std::atomic<std::size_t> next{0};   // type ids, the same for every scene
    return next.fetch_add(1, std::memory_order_relaxed);
}

Scene::Scene() : context_(GameContext::Current()) {
    for (auto& list : phase_lists_) list.reserve(256);
    pending_starts_.reserve(256);
    destroy_queue_.reserve(64);
    routines_.reserve(16);
}

Scene::~Scene() {
    // The tree's destructors run in the scene's own game context, whichever is current.
    GameContext::Scope scope(context_);
    // Destroying a suspended routine runs the destructors of its locals, which may still use
    // nodes, so routines go before the tree. Subsystems go last, while component destructors can
    // still reach them.
    routines_.clear();
    // Roots go in reverse creation order; no hooks run while the scene itself is torn down.
    while (!roots_.empty()) roots_.pop_back();
    subsystems_.clear();
}

Node* Scene::CreateNode(std::string name, Node* parent) {
    std::unique_ptr<Node> node(new Node(this, std::move(name)));
    Node* raw = node.get();
    if (parent)
        parent->LinkChild(std::move(node));
    else
        roots_.push_back(std::move(node));
    return raw;
}

Node* Scene::Root(int index) const {
    if (index < 0 || index >= RootCount()) return nullptr;
    return roots_[static_cast<std::size_t>(index)].get();
}

Node* Scene::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    // The first root with a matching name decides, even if the rest of the path fails below it:
    // with two roots named UI and Bar only in the second, UI/Bar gives null.
    for (const auto& root : roots_) {
        if (root->Name() != first) continue;
        return slash == std::string_view::npos ? root.get() : root->Find(path.substr(slash + 1));
    }
    return nullptr;
}

void Scene::AddRoot(std::unique_ptr<Node> node) { roots_.push_back(std::move(node)); }

std::unique_ptr<Node> Scene::TakeRoot(Node* node) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() == node) {
            std::unique_ptr<Node> owned = std::move(*it);
            roots_.erase(it);
            return owned;
        }
    }
    return nullptr;
}

// ---- activation

void Scene::BeginBuild() { ++build_depth_; }

void Scene::EndBuild() {
    // Only the outermost EndBuild goes on. The depth is already 0 during the walks, so a node
    // activated by a hook gets its own hooks at once. A node may be listed several times, once per
    // component attached; the component flags stop repeats.
    if (build_depth_ == 0 || --build_depth_ > 0) return;
    // All creation hooks of everything built, then all enable hooks.
    for (std::size_t i = 0; i < build_activations_.size(); ++i)
        if (Node* n = build_activations_[i].Get()) CreateWalk(n);
    for (std::size_t i = 0; i < build_activations_.size(); ++i)
        if (Node* n = build_activations_[i].Get()) EnableWalk(n);
    build_activations_.clear();
}

void Scene::OnActivated(Node* subtree_root) {
    if (!subtree_root) return;
    if (build_depth_ > 0) {
        build_activations_.push_back(Handle<Node>(subtree_root));
        return;
    }
    ActivateNow(subtree_root);
}

// Two full walks, so OnEnable can rely on OnCreate having run across the whole active subtree.
void Scene::ActivateNow(Node* root) {
    CreateWalk(root);
    EnableWalk(root);
}

// The bounds are read anew each turn because OnCreate may add components or children. created_ is
// set before the call, so an activation from inside the hook can't run it twice.
void Scene::CreateWalk(Node* node) {
    if (!node->ActiveInHierarchy()) return;
    for (std::size_t k = 0; k < node->Components().size(); ++k) {
        Component* c = node->Components()[k].get();
        if (!c->created_) {
            c->created_ = true;
            c->OnCreate();
        }
    }
    for (int k = 0; k < node->ChildCount(); ++k) CreateWalk(node->Child(k));
}

void Scene::EnableWalk(Node* node) {
    if (!node->ActiveInHierarchy()) return;
    for (std::size_t k = 0; k < node->Components().size(); ++k) {
        Component* c = node->Components()[k].get();
        if (!c->enabled_) continue;
        if (!c->listed_) JoinPhaseLists(c);
        if (!c->enable_sent_) {
            c->enable_sent_ = true;
            c->OnEnable();
        }
        if (!c->started_ && c->start_index_ == Component::kNotListed) {
            c->start_index_ = static_cast<std::uint32_t>(pending_starts_.size());
            pending_starts_.push_back(c);
        }
    }
    for (int k = 0; k < node->ChildCount(); ++k) EnableWalk(node->Child(k));
}

void Scene::OnDeactivated(Node* subtree_root) {
    struct Walk {
        static void Disable(Node* node) {
            for (std::size_t k = 0; k < node->Components().size(); ++k) {
                Component* c = node->Components()[k].get();
                if (c->enable_sent_) {
                    c->enable_sent_ = false;
                    c->OnDisable();
                }
            }
            for (int k = 0; k < node->ChildCount(); ++k) {
                Node* child = node->Child(k);
                // ActiveInHierarchy is already false for the whole subtree here, so the own flag
                // decides; a child switched off itself got its OnDisable earlier.
                if (child->ActiveSelf()) Disable(child);
            }
        }
    };
    Walk::Disable(subtree_root);
}

void Scene::OnComponentAdded(Component* component) {
    if (component->sequence_ == 0) {
        component->sequence_ = next_sequence_++;
        component->phases_ = component->OverriddenPhases();
    }
    Node* node = component->node_;
    // Walks the whole subtree, though components that had their hooks are passed over. Outside a
    // build the new one's hooks run before AddComponent returns.
    if (node->ActiveInHierarchy()) OnActivated(node);
}

// A component enters the lists of its phases when it is first active and enabled, so inactive
// templates cost the passes nothing. One that joins after a younger one waits at the end of
// the list until the next tidy puts it in creation order.
void Scene::JoinPhaseLists(Component* c) {
    c->listed_ = true;
    for (int p = 0; p < static_cast<int>(PHASE_COUNT); ++p) {
        if (!(c->phases_ & (1u << p))) continue;
        auto& list = phase_lists_[p];
        // Appending keeps creation order only if the last entry is older: 12 after 9 is fine, 5
        // after 9 is not. A null at the end can't be compared, so it counts as untidy.
        if (!list.empty() && (!list.back() || list.back()->sequence_ > c->sequence_)) phase_list_untidy_[p] = true;
        c->list_index_[p] = static_cast<std::uint32_t>(list.size());
        list.push_back(c);
    }
}

// Leaves the list of the running phase alone, as entries would shift under the pass's index.
// Otherwise sequences 3, null, 7, 5 become 3, 5, 7, with positions 0, 1, 2 written back for
// ForgetComponents.
void Scene::TidyPhaseList(int p) {
    if (!phase_list_untidy_[p] || running_phase_ == p) return;
    auto& list = phase_lists_[p];
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    const auto by_creation = [](const Component* a, const Component* b) { return a->sequence_ < b->sequence_; };
    if (!std::is_sorted(list.begin(), list.end(), by_creation)) std::sort(list.begin(), list.end(), by_creation);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->list_index_[p] = static_cast<std::uint32_t>(i);
    phase_list_untidy_[p] = false;
}

// Also starts components queued by an OnStart in this same call, since the size is read each turn.
// Under a pause, held entries slide down and their start_index_ follows: with A started, B and C
// move from 1 and 2 to 0 and 1.
void Scene::RunPendingStarts() {
    std::size_t kept = 0;   // starts held back by a pause, in their order
    for (std::size_t i = 0; i < pending_starts_.size(); ++i) {
        Component* c = pending_starts_[i];
        if (!c) continue;
        if (paused_ && !c->runs_while_paused_) {
            c->start_index_ = static_cast<std::uint32_t>(kept);
            pending_starts_[kept++] = c;
            continue;
        }
        c->start_index_ = Component::kNotListed;
        if (c->started_ || !c->IsActiveAndEnabled()) continue;   // queued again when enabled
        c->started_ = true;
        c->OnStart();
    }
    pending_starts_.resize(kept);
}

// ---- frame

void Scene::RunPhase(Phase phase, float dt) {
    const int p = PhaseIndex(phase);
    TidyPhaseList(p);
    const int outer_phase = running_phase_;
    running_phase_ = p;
    auto& list = phase_lists_[p];
    const std::size_t count = list.size();   // components added during the pass wait
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c || !c->started_ || !c->IsActiveAndEnabled()) continue;
        if (paused_ && !c->runs_while_paused_) continue;
        switch (phase) {
            case PHASE_FIXED: c->FixedUpdate(); break;
            case PHASE_UPDATE: c->Update(); break;
            case PHASE_ANIMATE: c->Animate(dt); break;
            case PHASE_LATE: c->LateUpdate(); break;
            case PHASE_UI: c->UIEvents(); break;
            default: break;
        }
    }
    running_phase_ = outer_phase;
}

void Scene::FixedStep() {
    // Returns before the counter, so GameTime stands still during a pause.
    if (paused_) return;
    const bool outer = !in_frame_;
    in_frame_ = true;
    RunPendingStarts();
    ++context_.fixed_steps;
    RunPhase(PHASE_FIXED, Time::kFixedDelta);
    if (outer) in_frame_ = false;
}

// Starts are run here too, so a frame with no fixed step still starts new components before
// Update. While paused, the phases go on for components with runs_while_paused_, but routines
// stand still.
void Scene::FrameUpdate(float frame_dt) {
    const bool outer = !in_frame_;
    in_frame_ = true;
    context_.frame_delta = frame_dt;
    RunPendingStarts();
    RunPhase(PHASE_UPDATE, frame_dt);
    if (!paused_) ResumeRoutines();
    RunPhase(PHASE_ANIMATE, frame_dt);
    RunPhase(PHASE_LATE, frame_dt);
    RunPhase(PHASE_UI, frame_dt);
    if (outer) in_frame_ = false;
}

void Scene::BeginFrame() { ++context_.frames; }

void Scene::Frame(int fixed_steps, float frame_dt) {
    BeginFrame();
    for (int i = 0; i < fixed_steps; ++i) FixedStep();
    FrameUpdate(frame_dt);
    EndFrame();
}

void Scene::EndFrame() {
    in_frame_ = true;
    // The queue itself is passed by reference, so nodes that hooks destroy join it and go in a
    // later round of the same batch.
    if (!destroy_queue_.empty()) DestroyBatch(destroy_queue_);
    destroy_queue_.clear();
    for (auto& s : subsystems_)
        if (s) s->EndFrame();
    in_frame_ = false;
    // in_frame_ is false again by now, or Load would only defer itself once more. The separate
    // flag is needed because an empty build is a valid load that just clears the scene.
    if (has_pending_load_) {
        has_pending_load_ = false;
        auto build = std::move(pending_load_);
        pending_load_ = nullptr;
        Load(std::move(build));
    }
}

// ---- destruction and loads

void Scene::QueueDestroy(Node* node) { destroy_queue_.push_back(Handle<Node>(node)); }

// Leaves nulls instead of erasing, so the positions stored in other components stay right;
// TidyPhaseList closes the gaps later.
void Scene::ForgetComponents(Node* node) {
    for (const auto& owned : node->Components()) {
        Component* c = owned.get();
        for (int p = 0; p < static_cast<int>(PHASE_COUNT); ++p) {
            if (c->list_index_[p] == Component::kNotListed) continue;
            phase_lists_[p][c->list_index_[p]] = nullptr;
            c->list_index_[p] = Component::kNotListed;
            phase_list_untidy_[p] = true;
        }
        if (c->start_index_ != Component::kNotListed) {
            pending_starts_[c->start_index_] = nullptr;
            c->start_index_ = Component::kNotListed;
        }
    }
    for (int k = 0; k < node->ChildCount(); ++k) ForgetComponents(node->Child(k));
}

void Scene::RunDestroyHooks(Node* node) {
    for (std::size_t k = 0; k < node->Components().size(); ++k) {
        Component* c = node->Components()[k].get();
        // After Destroy this was sent already; after Load, which only refreshes the flags,
        // OnDisable is sent from here. The flags also keep a node reached twice, on its own and
        // through a queued ancestor, from repeating hooks.
        if (c->enable_sent_) {
            c->enable_sent_ = false;
            c->OnDisable();
        }
        if (c->created_ && !c->destroy_sent_) {
            c->destroy_sent_ = true;
            c->OnDestroy();
        }
    }
    for (int k = 0; k < node->ChildCount(); ++k) RunDestroyHooks(node->Child(k));
}

// In rounds (hooks may destroy more): every hook of the round first, in queue order, then the
// nodes leave the tree, each parent's children compacted once, so a teardown of n nodes costs
// time linear in n. A node whose ancestor goes too is destroyed with that ancestor.
void Scene::DestroyBatch(const std::vector<Handle<Node>>& doomed) {
    for (std::size_t begin = 0; begin < doomed.size();) {
        const std::size_t end = doomed.size();
        for (std::size_t i = begin; i < end; ++i)
            if (Node* n = doomed[i].Get()) RunDestroyHooks(n);
        for (std::size_t i = begin; i < end; ++i)
            if (Node* n = doomed[i].Get()) n->doomed_ = true;
        destroy_parents_.clear();
        bool roots_touched = false;
        for (std::size_t i = begin; i < end; ++i) {
            Node* n = doomed[i].Get();
            if (!n || !n->doomed_) continue;
            bool rides_along = false;
            // If A and its grandchild B are both doomed, B is skipped here: ForgetComponents on A
            // covers it, and it is freed with A.
            for (const Node* p = n->parent_; p && !rides_along; p = p->parent_) rides_along = p->doomed_;
            if (rides_along) continue;
            ForgetComponents(n);
            if (n->parent_)
                destroy_parents_.push_back(n->parent_);
            else
                roots_touched = true;
        }
        std::sort(destroy_parents_.begin(), destroy_parents_.end());
        destroy_parents_.erase(std::unique(destroy_parents_.begin(), destroy_parents_.end()), destroy_parents_.end());
        // Splits the list in one pass, keeping the survivors' order. With nothing removed yet,
        // kept equals k and the unique_ptr is moved onto itself, which leaves it unchanged.
        const auto take_doomed = [this](std::vector<std::unique_ptr<Node>>& children) {
            std::size_t kept = 0;
            for (std::size_t k = 0; k < children.size(); ++k) {
                if (children[k]->doomed_)
                    destroy_owned_.push_back(std::move(children[k]));
                else
                    children[kept++] = std::move(children[k]);
            }
            children.resize(kept);
        };
        for (Node* parent : destroy_parents_)
            if (!parent->doomed_) take_doomed(parent->children_);
        if (roots_touched) take_doomed(roots_);
        // Freed only after the lists are compacted, so destructors don't meet a half-moved one.
        destroy_owned_.clear();
        begin = end;
    }
}

void Scene::Load(std::function<void(Scene&)> build) {
    if (in_frame_) {
        // A second Load in the same frame replaces the first.
        pending_load_ = std::move(build);
        has_pending_load_ = true;
        return;
    }
    std::vector<Handle<Node>> doomed;
    for (const auto& root : roots_) {
        if (root->IsPersistent()) continue;
        root->destroy_pending_ = true;
        root->RefreshActiveInHierarchy();
        doomed.push_back(Handle<Node>(root.get()));
    }
    // Here hooks that call Destroy add to destroy_queue_, not to doomed; those nodes wait for the
    // next EndFrame unless they go with a root.
    DestroyBatch(doomed);
    BeginBuild();
    if (build) build(*this);
    EndBuild();
}

// ---- routines

void Scene::StartRoutine(Node* owner, Routine routine) {
    if (!owner || !routine.Valid()) return;
    routine.Resume();   // the first step runs at once
    if (!routine.Done()) routines_.push_back({Handle<Node>(owner), std::move(routine)});
}

void Scene::ResumeRoutines() {
    // Routines started during the pass had their first step already and wait for the next.
    const std::size_t count = routines_.size();
    bool finished = false;
    for (std::size_t i = 0; i < count; ++i) {
        Node* owner = routines_[i].owner.Get();
        if (!owner || !owner->ActiveInHierarchy()) {
            // Stopped for good, not suspended: activating the owner later doesn't bring it back.
            // The empty handle reads as done and is erased below.
            routines_[i].routine.Reset();
        } else if (routines_[i].routine.IsReady()) {
            // Resuming may start routines (push_back), so the entry is re-read afterwards.
            Routine running = std::move(routines_[i].routine);
            running.Resume();
            routines_[i].routine = std::move(running);
        }
        finished = finished || routines_[i].routine.Done();
    }
    if (finished)
        routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                       [](const RoutineEntry& e) { return e.routine.Done(); }),
                        routines_.end());
}

}  // namespace engine
