/*
 * Keeps allies who wait between the camera and the squad out of the picture while the stage
 * starts. Update decides this anew for each member and calls Hide or Show on a change. Hidden
 * renderers are held in the first count_ slots without gaps, which the loops here rely on.
 */
#include "feedback/StartViewClear.h"

#include <glm/geometric.hpp>

#include "actors/TeamMember.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/Node.h"
#include "feedback/FadeIns.h"
#include "stage/RoadSceneData.h"

namespace {

constexpr float kDepthMargin = 0.5f;   // an ally level with the squad still crowds the shot
constexpr float kBehindCamera = -1.0f; // beside the camera: its pole's edge would show

bool Waiting(const TeamMember& m) {
    return m.stateMachine.IsStateEqIn({TeamMember::STATE::HOLD, TeamMember::STATE::HOLD_OUT});
}

}  // namespace

// Measures along the line of sight only; sideways distance plays no part. With the squad 10 units
// away, depths between -1 and 10.5 block.
bool StartViewClear::Blocks(const engine::Vec3& camera, const engine::Vec3& squad, const engine::Vec3& point) {
    const engine::Vec3 sight = squad - camera;
    const float squad_depth = glm::length(sight);
    // With the camera on the squad there is no direction, and the division below would fail.
    if (squad_depth < 1e-4f) return false;
    const float depth = glm::dot(point - camera, sight) / squad_depth;
    return depth > kBehindCamera && depth < squad_depth + kDepthMargin;
}

void StartViewClear::Hide(engine::Node* node) {
    auto off = [&](engine::Component* c) {
        // A component that is already off is not recorded, or Show would later turn it on. Once
        // the slots are full, the rest stay visible.
        if (!c || !c->Enabled() || count_ >= kSlots) return;
        slots_[static_cast<std::size_t>(count_++)] = SLOT{engine::Handle<engine::Node>(node), engine::Handle<engine::Component>(c)};
        c->SetEnabled(false);
    };
    struct Walk {
        static void Do(engine::Node* n, decltype(off)& fn) {
            fn(n->GetComponent<engine::MeshRenderer>());
            fn(n->GetComponent<engine::TextMesh3D>());
            for (int i = 0; i < n->ChildCount(); ++i) Do(n->Child(i), fn);
        }
    };
    Walk::Do(node, off);
}

// Closes the gaps in place: from A, A, B, showing A moves B to the front and leaves a count of 1.
// Writing never overtakes reading, as kept is at most i.
void StartViewClear::Show(const engine::Node* member, FadeIns& fades) {
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        SLOT& s = slots_[static_cast<std::size_t>(i)];
        if (s.member.Get() == member) {
            if (engine::Component* c = s.renderer.Get()) c->SetEnabled(true);
        } else {
            slots_[static_cast<std::size_t>(kept++)] = s;
        }
    }
    for (int i = kept; i < count_; ++i) slots_[static_cast<std::size_t>(i)] = SLOT{};
    count_ = kept;
    if (member) fades.Start(member->Find("srt"), nullptr);
}

// Turns everything back on at once, without a fade.
void StartViewClear::Clear() {
    for (int i = 0; i < count_; ++i) {
        if (engine::Component* c = slots_[static_cast<std::size_t>(i)].renderer.Get()) c->SetEnabled(true);
        slots_[static_cast<std::size_t>(i)] = SLOT{};
    }
    count_ = 0;
}

void StartViewClear::Update(const RoadSceneData& data, const engine::Node* camera, bool b_starting, FadeIns& fades) {
    if (!b_starting && count_ == 0) return;   // the run: nothing to hide and nothing hidden
    engine::Vec3 squad(0.0f);
    int runners = 0;
    for (const TeamMember* m : data.team_members) {
        if (Waiting(*m)) continue;
        squad += m->GetNode()->Position();
        ++runners;
    }
    // Without runners there is no middle to look at, so nothing is hidden and what was hidden
    // returns. The same happens once the start is over.
    const bool b_look = b_starting && camera && runners > 0;
    if (runners > 0) squad /= static_cast<float>(runners);
    for (TeamMember* m : data.team_members) {
        engine::Node* node = m->GetNode();
        bool b_hidden = false;
        for (int i = 0; i < count_ && !b_hidden; ++i) b_hidden = slots_[static_cast<std::size_t>(i)].member.Get() == node;
        const bool b_hide = b_look && Waiting(*m) && Blocks(camera->Position(), squad, node->Position());
        if (b_hide && !b_hidden) Hide(node);
        else if (!b_hide && b_hidden) Show(node, fades);
    }
}
