/*
 * Assembles two effect templates from sprites and keyframed clips, to be copied when an effect is
 * wanted. BuildEffect3D creates the root, switches off the node that holds the templates, fills
 * it, and adds an empty node for the copies before attaching the Effect3D component. Each template
 * carries an Animator with a default clip, and the clip's tracks address child nodes by name, so a
 * child and its tracks must be renamed together.
 */
#include "content/MeetEffects.h"
#include "content/EffectSprites.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/AnimCallbackEvent.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "presentation/Effect3D.h"
#include "presentation/Meet2.h"
#include "engine/math/Trig.h"

namespace content {
namespace {

using engine::AnimationClip;
using engine::ColorRGBA;
using engine::Node;
using engine::Vec3;

// An even count keeps the alternating colours and reaches regular all the way round: the last
// spark is odd and sits beside the first, which is even.
constexpr int kSparks = 8;

// A burst of sparks flying out and up from the point, a flash at its centre and a ring on
// the ground widening and fading; the clip reports "end" once everything has faded.
void BuildMeet1(Node* sources) {
    Node* meet = sources->CreateChild("Meet1");
    meet->AddComponent<AnimCallbackEvent>();

    auto clip = std::make_shared<AnimationClip>("Meet1", kMeet1Length, AnimationClip::ONCE);

    Node* flash = meet->CreateChild("flash");
    flash->SetLocalPosition(Vec3(0, 0.6f, 0));
    AddSprite(flash, SpriteLook::GLOW, ColorRGBA(1.0f, 0.95f, 0.7f, 0.9f));
    clip->Scale("flash", {{0, Vec3(0.6f)}, {0.12f, Vec3(2.2f)}, {0.35f, Vec3(0.02f)}});
    clip->Alpha("flash", {{0, 0.9f}, {0.35f, 0.0f}});

    // The outer node is scaled while its sprite child fades, hence the two track paths ring and
    // ring/sprite.
    Node* ring = meet->CreateChild("ring");
    ring->SetLocalPosition(Vec3(0, 0.05f, 0));
    AddSprite(ring->CreateChild("sprite"), SpriteLook::RING, ColorRGBA(1.0f, 0.85f, 0.3f, 0.8f));
    clip->Scale("ring", {{0, Vec3(0.2f, 0.01f, 0.2f)}, {kMeet1Length, Vec3(2.4f, 0.01f, 2.4f)}});
    clip->Alpha("ring/sprite", {{0, 0.7f}, {kMeet1Length, 0.0f}});

    const ColorRGBA spark_colors[2] = {ColorRGBA(1.0f, 0.9f, 0.35f, 1.0f), ColorRGBA(1.0f, 0.55f, 0.2f, 1.0f)};
    for (int i = 0; i < kSparks; ++i) {
        const std::string name = "spark" + std::to_string(i);
        Node* spark = meet->CreateChild(name);
        spark->SetLocalScale(Vec3(0.45f));
        AddSprite(spark, SpriteLook::SPARK, spark_colors[i % 2]);
        // Sparks stand 45 degrees apart. Spark 2 heads along +z with reach 1.4, so it is 0.98 out
        // and 1.3 high at 0.25 s, then ends 1.4 out and 0.9 high.
        const float angle = 6.2831853f * static_cast<float>(i) / kSparks;
        const Vec3 out(engine::Cos(angle), 0, engine::Sin(angle));
        const float reach = i % 2 ? 1.0f : 1.4f;
        clip->Position(name, {{0, Vec3(0, 0.5f, 0)},
                              {0.25f, out * (reach * 0.7f) + Vec3(0, 1.3f, 0)},
                              {kMeet1Length, out * reach + Vec3(0, 0.9f, 0)}});
        clip->Scale(name, {{0, Vec3(0.55f)}, {kMeet1Length, Vec3(0.05f)}});
    }
    // Placed at the clip's full length, when the ring's alpha reaches zero; an earlier time would
    // report the end while the ring is still fading.
    clip->Event(kMeet1Length, "CallEvent", "end");
    meet->AddComponent<engine::Animator>()->SetDefaultState(std::move(clip));
}

// A glowing orb with a pulsing halo; Meet2 moves it from one node to the other.
void BuildMeet2(Node* sources) {
    Node* meet = sources->CreateChild("Meet2");
    meet->AddComponent<Meet2>();

    Node* orb = meet->CreateChild("orb");
    orb->SetLocalScale(Vec3(0.6f));
    AddSprite(orb, SpriteLook::GLOW, ColorRGBA(0.75f, 0.97f, 1.0f, 1.0f));

    Node* halo = meet->CreateChild("halo");
    AddSprite(halo, SpriteLook::GLOW, ColorRGBA(0.4f, 0.8f, 1.0f, 0.5f));
    auto pulse = std::make_shared<AnimationClip>("Meet2", 0.4f, AnimationClip::LOOP);
    // The first and last keys are equal, so the loop restarts without a jump in size.
    pulse->Scale("halo", {{0, Vec3(0.9f)}, {0.2f, Vec3(1.35f)}, {0.4f, Vec3(0.9f)}});
    meet->AddComponent<engine::Animator>()->SetDefaultState(std::move(pulse));
}

}  // namespace

Node* BuildEffect3D(Node* system_core) {
    Node* root = system_core->CreateChild("Effect3D");
    Node* sources = root->CreateChild("Sources");
    sources->SetActive(false);   // the templates themselves stay active: copies take their flag
    BuildMeet1(sources);
    BuildMeet2(sources);
    root->CreateChild("Clones");
    root->AddComponent<Effect3D>();
    return root;
}

}  // namespace content
