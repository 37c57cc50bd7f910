#include "content/FeedbackEffects.h"

#include <string>

#include "content/Models.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "feedback/Bursts.h"
#include "feedback/StuckSpears.h"
#include "feedback/VisualFeedback.h"
#include "startup/ScenePaths.h"

namespace content {
namespace {

using engine::ColorRGBA;
using engine::Node;
using engine::Vec3;

void Glow(Node* node, engine::PrimitiveType primitive, const ColorRGBA& color) {
    auto* r = node->AddComponent<engine::MeshRenderer>(primitive, color);
    r->GetMaterial().b_lit = false;
    r->GetMaterial().b_transparent = true;
}

// A hot white flash and sparks in white, gold and orange.
void Burst(Node* pool, int index) {
    Node* burst = pool->CreateChild("burst" + std::to_string(index));
    Glow(burst->CreateChild("flash"), engine::PrimitiveType::SPHERE, ColorRGBA(1.0f, 0.97f, 0.85f, 0.85f));
    const ColorRGBA colors[3] = {ColorRGBA(1, 1, 0.9f, 1), ColorRGBA(1.0f, 0.82f, 0.25f, 1),
                                 ColorRGBA(1.0f, 0.5f, 0.15f, 1)};
    for (int i = 0; i < Bursts::kSparks; ++i)
        Glow(burst->CreateChild("spark" + std::to_string(i)),
             i % 2 ? engine::PrimitiveType::BOX : engine::PrimitiveType::SPHERE, colors[i % 3]);
}

}  // namespace

Node* BuildFeedback(Node* game) {
    Node* root = game->CreateChild(scene_path::kFeedbackName);
    Node* bursts = root->CreateChild("Bursts");
    for (int i = 0; i < Bursts::kMaxBursts; ++i) Burst(bursts, i);
    Node* stuck = root->CreateChild("StuckSpears");
    for (int i = 0; i < StuckSpears::kMaxSpears; ++i) {
        Node* spear = stuck->CreateChild("spear" + std::to_string(i));
        BuildSpearModel(spear, "model")->SetLocalScale(Vec3(1.15f));   // as the thrown spear
    }
    Node* stand_in = root->CreateChild("BossStandIn");
    BuildBossModel(stand_in, "boss_model");
    root->AddComponent<VisualFeedback>();
    return root;
}

}  // namespace content
