/*
 * Creates the nodes of the visual effects up front, while the scene is being built: two pools of a
 * fixed size, then two copies of the boss model, all below one root that is returned to the
 * caller.
 */
#include "content/FeedbackEffects.h"

#include <string>

#include "content/Clips.h"
#include "content/EffectSprites.h"
#include "content/Models.h"
#include "engine/anim/Animator.h"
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

// A hot white glow and star-shaped sparks in white, gold and orange (soft sprites: one draw
// for all the glows, one for all the sparks).
void Burst(Node* pool, int index) {
    Node* burst = pool->CreateChild("burst" + std::to_string(index));
    // AddSprite puts a Billboard on the child it is given, so the flash turns to the camera by
    // itself and the burst node stays a plain parent.
    AddSprite(burst->CreateChild("flash"), SpriteLook::GLOW, ColorRGBA(1.0f, 0.95f, 0.78f, 0.85f));
    const ColorRGBA colors[3] = {ColorRGBA(1, 1, 0.9f, 1), ColorRGBA(1.0f, 0.82f, 0.25f, 1),
                                 ColorRGBA(1.0f, 0.5f, 0.15f, 1)};
    // The colours repeat by index: spark 0 is white, 1 gold, 2 orange, and a spark 3 would be
    // white again, so kSparks can change freely.
    for (int i = 0; i < Bursts::kSparks; ++i)
        AddSprite(burst->CreateChild("spark" + std::to_string(i)), SpriteLook::SPARK, colors[i % 3]);
}

}  // namespace

// `game` is dereferenced at once and must not be null.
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
    Node* fall = root->CreateChild("BossFall");
    // Only this copy is given an Animator here, with the fall as its default state.
    BuildBossModel(fall, "boss_model")->AddComponent<engine::Animator>()->SetDefaultState(BossFallClip());
    // Added last, so the pools and both boss models already exist when the component arrives.
    root->AddComponent<VisualFeedback>();
    return root;
}

}  // namespace content
