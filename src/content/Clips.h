#pragma once
// Animation clips of the procedural models (content/Models.h) and the animators that pick
// them by the models' parameters: the integer "state" of the members' and enemies' models
// (the values of TeamMember::ANIM and EnemyAI::ANIM), the pole's bool "out". Clips are built
// once and shared by every animator and clone.
#include <memory>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {
class Node;
}

namespace content {

using ClipPtr = std::shared_ptr<const engine::AnimationClip>;

// One animator state: the clip played while the parameter holds `value`.
struct StateClip {
    int value = 0;
    ClipPtr clip;
};

struct ModelClips {
    const char* parameter = "state";
    std::vector<StateClip> states;
    ClipPtr default_clip;   // played while no state matches
};

const ModelClips& ThrowerClips();   // run, hold, throw, ten win dances, two start dances
const ModelClips& EnemyClips();     // idle, charge, carry-off run, death, roar
const ModelClips& BossClips();      // idle, look, screech, eat ("eat_start" / "eat_end"), slow death
const ModelClips& PoleClips();      // "out": false sways the flag, true lets the ally down
ClipPtr HelpSignClip();             // the "HELP!" bubble's pulse
ClipPtr AppearClip();               // a model pops up when it comes into view
ClipPtr BossFallClip();             // the beaten boss topples over (played by its look-alike)

// Puts an animator with these clips on `node` (the model's root).
void AddAnimator(engine::Node* node, const ModelClips& clips);
// A once-animator on `node` itself that scales it up from small when it becomes active.
void AddAppearAnimator(engine::Node* node);
void AddHelpSignAnimator(engine::Node* help);

}  // namespace content
