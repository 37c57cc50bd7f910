/*
 * Builds the keyframe clips of the throwers, enemies, boss, pole and help sign in code and hooks
 * them to nodes through animators. A builder makes a looping or one-shot clip, adds the tracks it
 * moves and, for a model family with a rest list, ends with Finish, which fills in the joints it
 * left alone. The public getters gather these clips under the values of an animator parameter,
 * build them on first use and keep them in function statics. AddAnimator then enters such a table
 * into an Animator component, so changing the parameter is what changes the motion.
 */
#include "content/Clips.h"

#include <cmath>
#include <string>
#include <utility>

#include "actors/EnemyAI.h"
#include "actors/EnemyAI_Boss.h"
#include "actors/TeamMember.h"
#include "content/Models.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Node.h"
#include "feedback/VisualFeedback.h"

namespace content {

using engine::AnimationClip;
using engine::AnimationKey;
using engine::ColorRGBA;
using engine::Vec3;

namespace {

using Keys = std::vector<AnimationKey<Vec3>>;
using ClipRef = std::shared_ptr<AnimationClip>;

// Evenly spaced keys over `period`, closed by the first value again: a seamless loop.
Keys Cycle(float period, std::initializer_list<Vec3> values) {
    Keys keys;
    // The list must not be empty: the step divides by its size and the closing key reads its first
    // value. Two values over 1.6 s give keys at 0, 0.8 and 1.6; four values over 0.4 s give keys
    // at 0, 0.1, 0.2, 0.3 and 0.4.
    const float step = period / static_cast<float>(values.size());
    float t = 0;
    for (const Vec3& v : values) {
        keys.push_back({t, v});
        t += step;
    }
    // The closing key takes `period` itself rather than the summed t, so rounding in the additions
    // cannot move the end of the loop.
    keys.push_back({period, *values.begin()});
    return keys;
}

// One key at time 0 stands for a constant track. A joint keyed this way counts as present in
// FillRest, so its rest pose does not replace it.
Keys Hold(const Vec3& v) { return {{0, v}}; }

// The length has to equal the period given to Cycle for the same clip; with a longer one the
// closing key would come before the end, with a shorter one it would not be reached.
ClipRef Loop(const char* name, float length) {
    return std::make_shared<AnimationClip>(name, length, AnimationClip::LOOP);
}
ClipRef Once(const char* name, float length) {
    return std::make_shared<AnimationClip>(name, length, AnimationClip::ONCE);
}

// A joint every clip of a model family keys, so that no clip inherits the last pose of
// another: tracks a clip leaves out are filled with the joint's rest pose.
struct REST {
    // Node path below the animated root; "" is the root itself. It must match the path used in the
    // clips letter for letter, since FindTrack decides by it whether the joint still needs a rest
    // track.
    const char* path;
    Vec3 euler;
    bool b_position = false;   // also rest the local position (only the model root moves)
};

// Fills the rotation of each listed joint, and the position just where b_position is set. Scale,
// colour and the positions of other nodes are not covered, so a clip that needs those must key
// them itself, as PoleIdle does.
void FillRest(AnimationClip& clip, std::initializer_list<REST> rest) {
    for (const REST& r : rest) {
        // A rotation track the clip already has is left as it is, so this must run after the
        // clip's own tracks have been added.
        if (!clip.FindTrack(r.path, AnimationClip::TRACK_ROTATION)) clip.RotationEuler(r.path, Hold(r.euler));
        if (r.b_position && !clip.FindTrack(r.path, AnimationClip::TRACK_POSITION)) clip.Position(r.path, Hold(Vec3(0)));
    }
}

// ---- spear throwers (facing +z). Limbs hang down: a negative x angle swings them forward;
// a positive z angle lifts the right arm outward, a negative one the left.

const std::initializer_list<REST> kThrowerRest = {
    {"", Vec3(0), true},       {"hips", Vec3(0)},           {"hips/torso", Vec3(0)}, {"hips/torso/head", Vec3(0)},
    {"hips/torso/arm_r", Vec3(0)}, {"hips/torso/arm_l", Vec3(0)}, {"leg_r", Vec3(0)},    {"leg_l", Vec3(0)},
};

// The last step of a builder: the rest tracks go in while the clip can still be changed, and the
// caller gets it back as a pointer to const, fit for sharing.
ClipPtr Finish(const ClipRef& clip, std::initializer_list<REST> rest) {
    FillRest(*clip, rest);
    return clip;
}

ClipPtr ThrowerIdle() {
    auto c = Loop("idle", 1.6f);
    c->RotationEuler("hips/torso", Cycle(1.6f, {Vec3(0), Vec3(4, 0, 0)}));
    c->RotationEuler("hips/torso/head", Cycle(1.6f, {Vec3(0, -8, 0), Vec3(-4, 8, 0)}));
    c->RotationEuler("hips/torso/arm_r", Cycle(1.6f, {Vec3(-25, 0, 8), Vec3(-30, 0, 10)}));
    c->RotationEuler("hips/torso/arm_l", Cycle(1.6f, {Vec3(5, 0, -8), Vec3(0, 0, -11)}));
    return Finish(c, kThrowerRest);
}

ClipPtr ThrowerRun() {
    const float T = 0.4f;
    auto c = Loop("run", T);
    c->RotationEuler("leg_r", Cycle(T, {Vec3(-38, 0, 0), Vec3(38, 0, 0)}));
    c->RotationEuler("leg_l", Cycle(T, {Vec3(38, 0, 0), Vec3(-38, 0, 0)}));
    c->RotationEuler("hips/torso/arm_l", Cycle(T, {Vec3(30, 0, -10), Vec3(-35, 0, -10)}));
    c->RotationEuler("hips/torso/arm_r", Cycle(T, {Vec3(-42, 0, 6), Vec3(-50, 0, 6)}));
    c->RotationEuler("hips/torso", Cycle(T, {Vec3(14, -6, 0), Vec3(14, 6, 0)}));
    c->RotationEuler("hips/torso/head", Hold(Vec3(-10, 0, 0)));
    // Two hops for one stride: the legs are at their extremes at 0 and 0.2 s, and the root is
    // highest between them, at 0.1 and 0.3 s.
    c->Position("", Cycle(T, {Vec3(0), Vec3(0, 0.07f, 0), Vec3(0), Vec3(0, 0.07f, 0)}));
    return Finish(c, kThrowerRest);
}

ClipPtr ThrowerHold() {   // waving for help on the pole
    const float T = 0.8f;
    auto c = Loop("hold", T);
    c->RotationEuler("hips/torso/arm_r", Cycle(T, {Vec3(0, 0, 155), Vec3(0, 0, 115)}));
    c->RotationEuler("hips/torso/arm_l", Cycle(T, {Vec3(0, 0, -115), Vec3(0, 0, -155)}));
    c->RotationEuler("hips/torso/head", Cycle(T, {Vec3(-12, 0, 10), Vec3(-12, 0, -10)}));
    c->RotationEuler("hips/torso", Cycle(T, {Vec3(0, 0, -4), Vec3(0, 0, 4)}));
    c->Position("", Cycle(T, {Vec3(0), Vec3(0, 0.1f, 0), Vec3(0), Vec3(0, 0.1f, 0)}));
    return Finish(c, kThrowerRest);
}

ClipPtr ThrowerThrow() {   // the state lasts 7 logic steps: wind up and release in 0.12 s
    auto c = Once("throw", 0.3f);
    // The arm starts at -50 and ends at -45, both within the run's range of -42 to -50, and the
    // torso ends at the run's lean of 14, so these joints barely jump on the way back to
    // ThrowerRun.
    c->RotationEuler("hips/torso/arm_r", {{0, Vec3(-50, 0, 6)}, {0.05f, Vec3(-165, 0, 10)}, {0.12f, Vec3(-70, 0, 6)},
                                          {0.3f, Vec3(-45, 0, 6)}});
    c->RotationEuler("hips/torso", {{0, Vec3(10, 0, 0)}, {0.05f, Vec3(-8, -20, 0)}, {0.12f, Vec3(24, 15, 0)},
                                    {0.3f, Vec3(14, 0, 0)}});
    c->RotationEuler("hips/torso/arm_l", {{0, Vec3(0, 0, -10)}, {0.05f, Vec3(-60, 0, -20)}, {0.12f, Vec3(30, 0, -15)}});
    c->RotationEuler("leg_r", {{0, Vec3(0)}, {0.12f, Vec3(25, 0, 0)}});
    c->RotationEuler("leg_l", {{0, Vec3(0)}, {0.12f, Vec3(-30, 0, 0)}});
    return Finish(c, kThrowerRest);
}

// A two-beat dance: every limb alternates between two poses; optional hop, sway and turn.
struct DANCE {
    const char* name;
    float period;
    Vec3 arm_r[2], arm_l[2], leg_r[2], leg_l[2], torso[2];
    Vec3 offset[2];   // of the whole model
    float yaw = 0;    // turn to either side; 360 spins
};

// Turns one row into a clip. A limb is in pose 0 at the start, in pose 1 at half the period and
// back in pose 0 at the end; d_floss, 0.5 s long, reaches pose 1 at 0.25 s. The head's tilt is not
// in the row: it is the same for every dance.
ClipPtr Dance(const DANCE& d) {
    auto c = Loop(d.name, d.period);
    const float T = d.period;
    c->RotationEuler("hips/torso/arm_r", Cycle(T, {d.arm_r[0], d.arm_r[1]}));
    c->RotationEuler("hips/torso/arm_l", Cycle(T, {d.arm_l[0], d.arm_l[1]}));
    c->RotationEuler("leg_r", Cycle(T, {d.leg_r[0], d.leg_r[1]}));
    c->RotationEuler("leg_l", Cycle(T, {d.leg_l[0], d.leg_l[1]}));
    c->RotationEuler("hips/torso", Cycle(T, {d.torso[0], d.torso[1]}));
    c->RotationEuler("hips/torso/head", Cycle(T, {Vec3(-6, 0, 8), Vec3(-6, 0, -8)}));
    c->Position("", Cycle(T, {d.offset[0], d.offset[1]}));
    // A full spin is split into three steps of 120 degrees. Interpolated along the shorter arc, 0
    // to 120, 120 to 240 and 240 to the closing 0 all turn the same way, whereas keys at 0 and 360
    // would be the same pose and give no turn.
    if (d.yaw >= 360.0f) {
        c->RotationEuler("", Cycle(T, {Vec3(0), Vec3(0, 120, 0), Vec3(0, 240, 0)}));
    } else if (d.yaw > 0) {
        c->RotationEuler("", Cycle(T, {Vec3(0, -d.yaw, 0), Vec3(0, d.yaw, 0)}));
    }
    return Finish(c, kThrowerRest);
}

// The order of the rows counts: ThrowerClips gives them successive values from
// TeamMember::ANIM::D_START, so d_crisscross gets D_START, d_floss D_START + 1 and d_shuffle
// D_START + 9. A row moved or inserted shifts the dances behind it to other values.
const DANCE kDances[] = {
    {"d_crisscross", 0.6f, {{-30, 0, -35}, {-30, 0, 25}}, {{-30, 0, 35}, {-30, 0, -25}}, {{0, 0, -14}, {0, 0, 10}},
     {{0, 0, 14}, {0, 0, -10}}, {{0, 0, 0}, {6, 0, 0}}, {{0, 0, 0}, {0, 0.14f, 0}}},
    {"d_floss", 0.5f, {{20, 0, 45}, {-25, 0, -5}}, {{20, 0, 5}, {-25, 0, -45}}, {{0, 0, 6}, {0, 0, -6}},
     {{0, 0, 6}, {0, 0, -6}}, {{0, 0, -12}, {0, 0, 12}}, {{-0.1f, 0, 0}, {0.1f, 0, 0}}, 15},
    {"d_heeltoe", 0.5f, {{0, 0, 40}, {0, 0, 30}}, {{0, 0, -30}, {0, 0, -40}}, {{-45, 0, 0}, {5, 0, 0}},
     {{5, 0, 0}, {-45, 0, 0}}, {{-6, 0, 0}, {-6, 0, 0}}, {{0, 0.05f, 0}, {0, 0.05f, 0}}},
    {"d_houseshuffle", 0.6f, {{-70, 0, 10}, {-20, 0, 10}}, {{-20, 0, -10}, {-70, 0, -10}}, {{0, 0, 18}, {0, 0, -4}},
     {{0, 0, 4}, {0, 0, -18}}, {{8, 10, 0}, {8, -10, 0}}, {{-0.25f, 0, 0}, {0.25f, 0, 0}}},
    {"d_indianstep", 0.6f, {{-165, 0, 15}, {-140, 0, 35}}, {{-140, 0, -35}, {-165, 0, -15}}, {{35, 0, 0}, {-10, 0, 0}},
     {{-10, 0, 0}, {35, 0, 0}}, {{10, 0, 0}, {-4, 0, 0}}, {{0, 0.1f, 0}, {0, 0, 0}}},
    {"d_kneeflex", 0.4f, {{-80, 0, 0}, {-45, 0, 0}}, {{-80, 0, 0}, {-45, 0, 0}}, {{-25, 0, 0}, {0, 0, 0}},
     {{-25, 0, 0}, {0, 0, 0}}, {{18, 0, 0}, {0, 0, 0}}, {{0, -0.14f, 0}, {0, 0.04f, 0}}},
    {"d_leowalk", 0.7f, {{-155, 0, 0}, {-120, 0, 20}}, {{-120, 0, -20}, {-155, 0, 0}}, {{-20, 0, 0}, {20, 0, 0}},
     {{20, 0, 0}, {-20, 0, 0}}, {{0, 0, -16}, {0, 0, 16}}, {{0, 0, 0}, {0, 0.06f, 0}}, 22},
    {"d_millyrock", 0.6f, {{-95, 0, 0}, {-20, 0, 45}}, {{-20, 0, -45}, {-95, 0, 0}}, {{0, 0, 5}, {-15, 0, 0}},
     {{-15, 0, 0}, {0, 0, -5}}, {{0, 15, 0}, {0, -15, 0}}, {{0, 0, 0}, {0, 0.08f, 0}}, 25},
    {"d_rejectstep", 0.5f, {{0, 0, 85}, {0, 0, 30}}, {{0, 0, -85}, {0, 0, -30}}, {{-30, 0, 10}, {0, 0, 0}},
     {{0, 0, 0}, {-30, 0, -10}}, {{-8, 0, 0}, {6, 0, 0}}, {{0, 0, 0}, {0, 0.38f, 0}}},
    {"d_shuffle", 0.9f, {{-60, 0, 30}, {-120, 0, 50}}, {{-120, 0, -50}, {-60, 0, -30}}, {{-20, 0, 0}, {10, 0, 0}},
     {{10, 0, 0}, {-20, 0, 0}}, {{6, 0, 0}, {-4, 0, 0}}, {{0, 0, 0}, {0, 0.12f, 0}}, 360},
};

// The start banner's cheers: a hop with both hands up, or a fist pump with the spear.
const DANCE kCheerHop = {"cheer_hop", 0.5f, {{-170, 0, 10}, {-150, 0, 35}}, {{-170, 0, -10}, {-150, 0, -35}},
                         {{0, 0, 0}, {-15, 0, 0}}, {{0, 0, 0}, {-15, 0, 0}}, {{-4, 0, 0}, {0, 0, 0}},
                         {{0, 0, 0}, {0, 0.32f, 0}}};
const DANCE kCheerPump = {"cheer_pump", 0.5f, {{-170, 0, 5}, {-100, 0, 10}}, {{0, 0, -35}, {0, 0, -30}},
                          {{0, 0, 4}, {0, 0, 0}}, {{0, 0, -4}, {0, 0, 0}}, {{-6, 0, 0}, {6, 0, 0}},
                          {{0, 0, 0}, {0, 0.08f, 0}}};

// ---- ordinary enemies (facing -z): a positive x angle swings a limb forward; the right
// arm (at -x) lifts outward with a negative z angle.

const std::initializer_list<REST> kEnemyRest = {
    {"", Vec3(0), true}, {"body", Vec3(0)}, {"body/head", Vec3(0)}, {"body/arm_r", Vec3(0)},
    {"body/arm_l", Vec3(0)}, {"leg_r", Vec3(0)}, {"leg_l", Vec3(0)},
};

ClipPtr EnemyIdle() {
    const float T = 2.4f;
    auto c = Loop("idle", T);
    // Four values over 2.4 s put a key every 0.6 s: look to one side, centre, other side, centre.
    // The body and the root list their two poses twice to keep this step, so the enemy breathes
    // twice for one look around.
    c->RotationEuler("body/head", Cycle(T, {Vec3(-5, -22, 0), Vec3(0, 0, 0), Vec3(-5, 22, 0), Vec3(0, 0, 0)}));
    c->RotationEuler("body", Cycle(T, {Vec3(-4, 0, 0), Vec3(2, 0, 0), Vec3(-4, 0, 0), Vec3(2, 0, 0)}));
    c->RotationEuler("body/arm_r", Cycle(T, {Vec3(8, 0, -8), Vec3(14, 0, -16)}));
    c->RotationEuler("body/arm_l", Cycle(T, {Vec3(14, 0, 16), Vec3(8, 0, 8)}));
    c->Position("", Cycle(T, {Vec3(0), Vec3(0, 0.05f, 0), Vec3(0), Vec3(0, 0.05f, 0)}));
    return Finish(c, kEnemyRest);
}

ClipPtr EnemyCharge() {
    const float T = 0.5f;
    auto c = Loop("charge", T);
    c->RotationEuler("leg_r", Cycle(T, {Vec3(42, 0, 0), Vec3(-42, 0, 0)}));
    c->RotationEuler("leg_l", Cycle(T, {Vec3(-42, 0, 0), Vec3(42, 0, 0)}));
    c->RotationEuler("body/arm_r", Cycle(T, {Vec3(-40, 0, -12), Vec3(50, 0, -12)}));
    c->RotationEuler("body/arm_l", Cycle(T, {Vec3(50, 0, 12), Vec3(-40, 0, 12)}));
    c->RotationEuler("body", Cycle(T, {Vec3(-16, 6, 0), Vec3(-16, -6, 0)}));
    c->RotationEuler("body/head", Hold(Vec3(12, 0, 0)));
    c->Position("", Cycle(T, {Vec3(0), Vec3(0, 0.14f, 0), Vec3(0), Vec3(0, 0.14f, 0)}));
    return Finish(c, kEnemyRest);
}

ClipPtr EnemyCarry() {   // running off with a member across the shoulders
    const float T = 0.34f;
    auto c = Loop("carry", T);
    c->RotationEuler("leg_r", Cycle(T, {Vec3(50, 0, 0), Vec3(-50, 0, 0)}));
    c->RotationEuler("leg_l", Cycle(T, {Vec3(-50, 0, 0), Vec3(50, 0, 0)}));
    c->RotationEuler("body/arm_r", Cycle(T, {Vec3(-30, 0, -140), Vec3(-40, 0, -130)}));
    c->RotationEuler("body/arm_l", Cycle(T, {Vec3(-40, 0, 130), Vec3(-30, 0, 140)}));
    c->RotationEuler("body", Hold(Vec3(-20, 0, 0)));
    c->RotationEuler("body/head", Cycle(T, {Vec3(-10, -15, 0), Vec3(-10, 15, 0)}));
    c->Position("", Cycle(T, {Vec3(0), Vec3(0, 0.16f, 0), Vec3(0), Vec3(0, 0.16f, 0)}));
    return Finish(c, kEnemyRest);
}

ClipPtr EnemyDeath(const char* name, float speed) {   // falls on its back and sinks away
    // Every key time is multiplied by k, so the whole fall stretches with the length. Speed 1
    // lands at 0.4 s and lasts 1.5 s; speed 0.5 gives k = 2, lands at 0.8 s and lasts 3 s. The
    // speed must be above zero.
    const float k = 1.0f / speed;
    auto c = Once(name, 1.5f * k);
    c->RotationEuler("", {{0, Vec3(0)}, {0.12f * k, Vec3(-12, 0, 0)}, {0.4f * k, Vec3(95, 0, 0)},
                          {0.5f * k, Vec3(80, 0, 0)}, {0.6f * k, Vec3(90, 0, 0)}});
    c->Position("", {{0, Vec3(0)}, {0.12f * k, Vec3(0, 0.3f, 0)}, {0.4f * k, Vec3(0, 0.2f, 0)},
                     {0.75f * k, Vec3(0, 0.2f, 0)}, {1.5f * k, Vec3(0, -2.8f, 0)}});
    c->RotationEuler("body/arm_r", {{0, Vec3(0)}, {0.3f * k, Vec3(0, 0, -110)}, {0.6f * k, Vec3(0, 0, -70)}});
    c->RotationEuler("body/arm_l", {{0, Vec3(0)}, {0.3f * k, Vec3(0, 0, 110)}, {0.6f * k, Vec3(0, 0, 70)}});
    c->RotationEuler("leg_r", {{0, Vec3(0)}, {0.4f * k, Vec3(45, 0, 0)}});
    c->RotationEuler("leg_l", {{0, Vec3(0)}, {0.4f * k, Vec3(30, 0, 0)}});
    c->RotationEuler("body/head", {{0, Vec3(0)}, {0.3f * k, Vec3(35, 0, 0)}});
    c->Scale("shadow", {{0, Vec3(1)}, {0.3f * k, Vec3(0.01f)}});   // it would stand up with the fall
    return Finish(c, kEnemyRest);
}

ClipPtr EnemyRoar() {
    const float T = 0.2f;
    auto c = Loop("roar", T);
    c->RotationEuler("body/head", Hold(Vec3(-30, 0, 0)));
    c->RotationEuler("body/arm_r", Cycle(T, {Vec3(-20, 0, -85), Vec3(-20, 0, -75)}));
    c->RotationEuler("body/arm_l", Cycle(T, {Vec3(-20, 0, 75), Vec3(-20, 0, 85)}));
    c->RotationEuler("body", Cycle(T, {Vec3(10, 0, -3), Vec3(10, 0, 3)}));
    return Finish(c, kEnemyRest);
}

// ---- the boss (facing -z). Head and jaw: a positive x angle lifts the face, a negative
// one on the jaw opens the mouth.

const std::initializer_list<REST> kBossRest = {
    {"", Vec3(0), true},          {"body", Vec3(0)},           {"body/neck", Vec3(0)},
    {"body/neck/head", Vec3(0)},  {"body/neck/head/jaw", Vec3(0)}, {"body/arm_r", Vec3(0, 0, -12)},
    {"body/arm_l", Vec3(0, 0, 12)}, {"leg_r", Vec3(0)},         {"leg_l", Vec3(0)},
};

ClipPtr BossIdle() {
    const float T = 2.0f;
    auto c = Loop("idle", T);
    c->RotationEuler("body", Cycle(T, {Vec3(-3, 0, 0), Vec3(2, 0, 0)}));
    c->RotationEuler("body/neck/head", Cycle(T, {Vec3(-6, -10, 0), Vec3(0, 0, 0), Vec3(-6, 10, 0), Vec3(0, 0, 0)}));
    c->RotationEuler("body/neck/head/jaw", Cycle(T, {Vec3(-4, 0, 0), Vec3(-12, 0, 0)}));
    c->RotationEuler("body/arm_r", Cycle(T, {Vec3(6, 0, -12), Vec3(-4, 0, -18)}));
    c->RotationEuler("body/arm_l", Cycle(T, {Vec3(-4, 0, 18), Vec3(6, 0, 12)}));
    c->Position("", Cycle(T, {Vec3(0), Vec3(0, 0.12f, 0)}));
    return Finish(c, kBossRest);
}

ClipPtr BossLook() {   // stares the chosen member down, stamping
    const float T = 1.0f;
    auto c = Loop("look", T);
    // Each leg is up at one key out of four. The right is raised at 0 and down at 0.25 s, the left
    // raised at 0.5 and down at 0.75 s, and the root drops from 0.2 to 0 at the same times, which
    // makes the stamps.
    c->RotationEuler("leg_r", Cycle(T, {Vec3(22, 0, 0), Vec3(0), Vec3(0), Vec3(0)}));
    c->RotationEuler("leg_l", Cycle(T, {Vec3(0), Vec3(0), Vec3(22, 0, 0), Vec3(0)}));
    c->RotationEuler("body", Cycle(T, {Vec3(-12, 0, -3), Vec3(-12, 0, 3)}));
    c->RotationEuler("body/neck/head", Hold(Vec3(-14, 0, 0)));
    c->RotationEuler("body/neck/head/jaw", Cycle(T, {Vec3(-22, 0, 0), Vec3(-12, 0, 0)}));
    c->RotationEuler("body/arm_r", Cycle(T, {Vec3(-50, 0, -30), Vec3(-40, 0, -20)}));
    c->RotationEuler("body/arm_l", Cycle(T, {Vec3(-40, 0, 20), Vec3(-50, 0, 30)}));
    c->Position("", Cycle(T, {Vec3(0, 0.2f, 0), Vec3(0), Vec3(0, 0.2f, 0), Vec3(0)}));
    return Finish(c, kBossRest);
}

// The name is the only difference between the clips this makes: BossClips calls it once for the
// roar and once for the screech.
ClipPtr BossScreech(const char* name) {
    const float T = 0.24f;
    auto c = Loop(name, T);
    c->RotationEuler("body", Cycle(T, {Vec3(8, 0, -3), Vec3(8, 0, 3)}));
    c->RotationEuler("body/neck", Hold(Vec3(12, 0, 0)));
    c->RotationEuler("body/neck/head", Cycle(T, {Vec3(28, -4, 0), Vec3(30, 4, 0)}));
    c->RotationEuler("body/neck/head/jaw", Cycle(T, {Vec3(-42, 0, 0), Vec3(-36, 0, 0)}));
    c->RotationEuler("body/arm_r", Cycle(T, {Vec3(-30, 0, -75), Vec3(-30, 0, -68)}));
    c->RotationEuler("body/arm_l", Cycle(T, {Vec3(-30, 0, 68), Vec3(-30, 0, 75)}));
    return Finish(c, kBossRest);
}

ClipPtr BossEat() {
    // The bite and swallow times are those of EnemyAI_Boss, so the keys and events here move with
    // its constants. The key lists below are in time order only while the bite lies between 0.8
    // and 1.4 s and the swallow between 1.4 and 2.2 s.
    const float bite = EnemyAI_Boss::kBiteTime, gulp = EnemyAI_Boss::kSwallowTime;
    auto c = Once("eat", 2.5f);
    // Rear back, lunge, bite, lift the catch up, chew, swallow, settle.
    c->RotationEuler("body", {{0, Vec3(0)}, {0.45f, Vec3(14, 0, 0)}, {0.8f, Vec3(-26, 0, 0)}, {bite, Vec3(-26, 0, 0)},
                              {1.4f, Vec3(4, 0, 0)}, {2.5f, Vec3(0)}});
    c->RotationEuler("body/neck", {{0, Vec3(0)}, {0.45f, Vec3(10, 0, 0)}, {0.8f, Vec3(-30, 0, 0)}, {bite, Vec3(-30, 0, 0)},
                                   {1.4f, Vec3(8, 0, 0)}, {gulp, Vec3(18, 0, 0)}, {2.5f, Vec3(0)}});
    c->RotationEuler("body/neck/head", {{0, Vec3(0)}, {0.45f, Vec3(25, 0, 0)}, {0.8f, Vec3(-20, 0, 0)},
                                        {bite, Vec3(-16, 0, 0)}, {1.4f, Vec3(12, 0, 0)}, {gulp, Vec3(34, 0, 0)},
                                        {2.2f, Vec3(6, 0, 0)}, {2.5f, Vec3(0)}});
    // The jaws are widest at 0.8 s, nearly shut at the bite, then open to -18 twice, at 1.52 and
    // 1.76 s, for the chewing. They end at -4, where BossIdle's jaw begins.
    c->RotationEuler("body/neck/head/jaw", {{0, Vec3(0)}, {0.45f, Vec3(-42, 0, 0)}, {0.8f, Vec3(-48, 0, 0)},
                                            {bite, Vec3(-2, 0, 0)}, {1.4f, Vec3(-6, 0, 0)}, {1.52f, Vec3(-18, 0, 0)},
                                            {1.64f, Vec3(-3, 0, 0)}, {1.76f, Vec3(-18, 0, 0)}, {1.88f, Vec3(0)},
                                            {2.2f, Vec3(-10, 0, 0)}, {2.5f, Vec3(-4, 0, 0)}});
    c->RotationEuler("body/arm_r", {{0, Vec3(0, 0, -12)}, {0.8f, Vec3(-70, 0, -25)}, {1.4f, Vec3(-20, 0, -15)},
                                    {2.5f, Vec3(0, 0, -12)}});
    c->RotationEuler("body/arm_l", {{0, Vec3(0, 0, 12)}, {0.8f, Vec3(-70, 0, 25)}, {1.4f, Vec3(-20, 0, 15)},
                                    {2.5f, Vec3(0, 0, 12)}});
    c->Position("", {{0, Vec3(0)}, {0.45f, Vec3(0, 0.2f, 0.5f)}, {0.8f, Vec3(0, -0.3f, -1.6f)},
                     {bite, Vec3(0, -0.3f, -1.6f)}, {1.4f, Vec3(0)}, {gulp, Vec3(0, 0.35f, 0)}, {2.5f, Vec3(0)}});
    // The events use the same two times as the keys: "eat_start" comes as the jaws shut and
    // "eat_end" as the head is lifted highest. Moving a key to a time of its own would part the
    // picture from the event.
    c->Event(bite, "CallEvent", "eat_start");
    c->Event(gulp, "CallEvent", "eat_end");
    return Finish(c, kBossRest);
}

ClipPtr BossDeath() {   // staggers, falls on its back, the eyes go out
    auto c = Once("death_slow", 3.2f);
    // It rolls 8 degrees to each side, stands straight at 1.1 s, then falls back to 84 degrees by
    // 2.2 s with one bounce. Unlike in EnemyDeath the root does not sink away: it ends at a height
    // of 0.6.
    c->RotationEuler("", {{0, Vec3(0)}, {0.4f, Vec3(0, 0, 8)}, {0.8f, Vec3(-6, 0, -8)}, {1.1f, Vec3(0)},
                          {2.2f, Vec3(84, 0, 0)}, {2.45f, Vec3(74, 0, 0)}, {2.7f, Vec3(82, 0, 0)}});
    c->Position("", {{0, Vec3(0)}, {1.1f, Vec3(0, 0.3f, 0)}, {2.2f, Vec3(0, 0.8f, 0)}, {3.2f, Vec3(0, 0.6f, 0)}});
    c->RotationEuler("body/neck/head", {{0, Vec3(0)}, {0.8f, Vec3(30, 0, 0)}, {2.2f, Vec3(-10, 0, 0)}, {2.7f, Vec3(10, 0, 20)}});
    c->RotationEuler("body/neck/head/jaw", {{0, Vec3(0)}, {0.8f, Vec3(-45, 0, 0)}, {2.2f, Vec3(-30, 0, 0)}, {3.2f, Vec3(-25, 0, 0)}});
    c->RotationEuler("body/arm_r", {{0, Vec3(0, 0, -12)}, {1.1f, Vec3(-40, 0, -60)}, {2.4f, Vec3(-10, 0, -95)}});
    c->RotationEuler("body/arm_l", {{0, Vec3(0, 0, 12)}, {1.1f, Vec3(-40, 0, 60)}, {2.4f, Vec3(-10, 0, 95)}});
    c->RotationEuler("leg_r", {{0, Vec3(0)}, {2.2f, Vec3(-35, 0, 0)}});
    c->RotationEuler("leg_l", {{0, Vec3(0)}, {2.2f, Vec3(-20, 0, 0)}});
    const ColorRGBA lit = kBossEyeColor, out{0.18f, 0.14f, 0.12f, 1};
    // The second lit key holds the colour; without it the eyes would begin to fade at once instead
    // of at 1.8 s.
    c->Color("body/neck/head/eye_r", {{0, lit}, {1.8f, lit}, {2.6f, out}});
    c->Color("body/neck/head/eye_l", {{0, lit}, {1.8f, lit}, {2.6f, out}});
    return Finish(c, kBossRest);
}

// How the beaten boss is seen to fall (played by its look-alike, feedback/VisualFeedback; the
// boss's own model keeps its death clip, whose jaws the eaten members stay with). Seen from
// the front, the battle's camera: it rears up hit, sags at the knees, then topples over
// sideways, turning its front a little towards the camera, lands on its flank with a bounce
// and lies still, the eyes going out. A fall backwards would only shorten it from this
// camera (it reads as a squat).
ClipPtr BossFall() {
    // The keys around the impact are offsets from VisualFeedback's landing time, so they move
    // along with it. The lists stay in order while that time is above 1 s (the key at land - 0.05
    // follows one at 0.95), and the eyes finish fading within the clip's 3.2 s while it is at most
    // 2.6 s.
    const float land = VisualFeedback::kBossLandTime;
    auto c = Once("fall", 3.2f);
    // A positive roll tips the boss towards -x. It gathers speed through 20, 46 and 80 to 90
    // degrees, springs back to 81 and settles at 89; the height keyed below peaks at 1.65 at the
    // same moment as the 81, so turn and lift make one bounce.
    c->RotationEuler("", {{0, Vec3(0)}, {0.15f, Vec3(10, 0, -4)}, {0.5f, Vec3(-14, 0, 6)}, {0.75f, Vec3(-12, 4, 20)},
                          {0.95f, Vec3(-10, 7, 46)}, {land - 0.05f, Vec3(-9, 10, 80)}, {land, Vec3(-8, 10, 90)},
                          {land + 0.12f, Vec3(-8, 10, 81)}, {land + 0.26f, Vec3(-8, 10, 89)}});
    // Lifted by as much as the flank is thick once it lies on it, so that it lies on the ground
    // rather than in it, and shifted back the other way: it stays in the middle of the view.
    c->Position("", {{0, Vec3(0)}, {0.15f, Vec3(0, 0.25f, 0.3f)}, {0.5f, Vec3(0, -0.6f, 0)}, {0.75f, Vec3(0, -0.5f, 0)},
                     {land, Vec3(0.9f, 1.35f, 0)}, {land + 0.12f, Vec3(0.9f, 1.65f, 0)},
                     {land + 0.26f, Vec3(0.9f, 1.4f, 0)}});
    c->RotationEuler("body", {{0, Vec3(0)}, {0.15f, Vec3(8, 0, 0)}, {0.5f, Vec3(-16, 0, 0)}, {land, Vec3(-6, 0, 0)}});
    c->RotationEuler("body/neck/head", {{0, Vec3(0)}, {0.15f, Vec3(35, 0, 0)}, {0.5f, Vec3(-20, 0, 0)},
                                        {land, Vec3(10, 0, -25)}, {land + 0.3f, Vec3(4, 0, -32)}});
    c->RotationEuler("body/neck/head/jaw", {{0, Vec3(0)}, {0.15f, Vec3(-50, 0, 0)}, {0.5f, Vec3(-20, 0, 0)},
                                            {land, Vec3(-38, 0, 0)}, {3.2f, Vec3(-30, 0, 0)}});
    c->RotationEuler("body/arm_r", {{0, Vec3(0, 0, -12)}, {0.15f, Vec3(-70, 0, -85)}, {0.5f, Vec3(-25, 0, -30)},
                                    {land, Vec3(-35, 0, -105)}, {land + 0.26f, Vec3(-30, 0, -95)}});
    c->RotationEuler("body/arm_l", {{0, Vec3(0, 0, 12)}, {0.15f, Vec3(-70, 0, 85)}, {0.5f, Vec3(-25, 0, 30)},
                                    {land, Vec3(-25, 0, -5)}, {land + 0.26f, Vec3(-15, 0, -15)}});
    c->RotationEuler("leg_r", {{0, Vec3(0)}, {0.5f, Vec3(32, 0, 0)}, {land, Vec3(-20, 0, 12)}});
    c->RotationEuler("leg_l", {{0, Vec3(0)}, {0.5f, Vec3(22, 0, 0)}, {land, Vec3(12, 0, -8)}});
    const ColorRGBA lit = kBossEyeColor, out{0.18f, 0.14f, 0.12f, 1};
    c->Color("body/neck/head/eye_r", {{0, lit}, {land - 0.1f, lit}, {land + 0.6f, out}});
    c->Color("body/neck/head/eye_l", {{0, lit}, {land - 0.1f, lit}, {land + 0.6f, out}});
    return Finish(c, kBossRest);
}

// ---- the pole

const std::initializer_list<REST> kPoleRest = {{"post", Vec3(0)}, {"post/flag", Vec3(0)}};

ClipPtr PoleIdle() {
    const float T = 1.2f;
    auto c = Loop("pole_idle", T);
    c->RotationEuler("post/flag", Cycle(T, {Vec3(0, -14, 0), Vec3(0, 14, 0)}));
    // This position and the two tracks after it hold the values PoleOut starts from. kPoleRest
    // gives rotations only, so without them post, platform and mound would have no track here to
    // bring them back from the end of PoleOut.
    c->Position("post", Hold(Vec3(0, -1.5f, -0.32f)));
    c->Scale("platform", Hold(Vec3(1)));
    c->Position("mound", Hold(Vec3(0, -1.5f, -0.2f)));
    return Finish(c, kPoleRest);
}

// The ally climbs down over the second half of its 1 s release (its height falls from 1.5 to
// 0); the post and its mound rise by as much in the pole's space, so they stay on the ground
// while the post tips over backwards and the platform folds away.
ClipPtr PoleOut() {
    auto c = Once("pole_out", 1.0f);
    c->RotationEuler("post", {{0, Vec3(0)}, {0.1f, Vec3(0, 0, 7)}, {0.2f, Vec3(0, 0, -7)}, {0.3f, Vec3(0, 0, 4)},
                              {0.45f, Vec3(0)}, {0.95f, Vec3(-82, 0, 0)}});
    // At 0.5 s the ally is at 1.5 and the post at -1.5, at 1 s both are at 0: the sum is ground
    // level each time. The mound has its own track because it must rise without tipping over.
    c->Position("post", {{0, Vec3(0, -1.5f, -0.32f)}, {0.5f, Vec3(0, -1.5f, -0.32f)}, {1.0f, Vec3(0, 0, -0.32f)}});
    c->Position("mound", {{0, Vec3(0, -1.5f, -0.2f)}, {0.5f, Vec3(0, -1.5f, -0.2f)}, {1.0f, Vec3(0, 0, -0.2f)}});
    c->Scale("platform", {{0, Vec3(1)}, {0.45f, Vec3(1)}, {0.65f, Vec3(0.01f)}});
    return Finish(c, kPoleRest);
}

}  // namespace

const ModelClips& ThrowerClips() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; C++ runs the initialiser of such a static once even when several threads call.
    static const ModelClips clips = [] {
        using A = TeamMember::ANIM;
        ModelClips m;
        m.default_clip = ThrowerIdle();
        m.states.push_back({static_cast<int>(A::RUN), ThrowerRun()});
        m.states.push_back({static_cast<int>(A::HOLD), ThrowerHold()});
        m.states.push_back({static_cast<int>(A::THROW), ThrowerThrow()});
        // The enum must keep as many successive values from D_START as kDances has rows, in the
        // same order.
        int value = static_cast<int>(A::D_START);
        for (const DANCE& d : kDances) m.states.push_back({value++, Dance(d)});
        m.states.push_back({static_cast<int>(A::DANCE_1), Dance(kCheerHop)});
        m.states.push_back({static_cast<int>(A::DANCE_2), Dance(kCheerPump)});
        return m;
    }();
    return clips;
}

const ModelClips& EnemyClips() {
    static const ModelClips clips = [] {
        using A = EnemyAI::ANIM;
        ModelClips m;
        m.default_clip = EnemyIdle();
        // Idle is entered both as a state and as the default, with the same clip, so a value
        // without an entry looks like standing.
        m.states.push_back({static_cast<int>(A::IDLE), m.default_clip});
        m.states.push_back({static_cast<int>(A::RUN1), EnemyCharge()});
        m.states.push_back({static_cast<int>(A::RUN1FAST), EnemyCarry()});
        m.states.push_back({static_cast<int>(A::DEATH1), EnemyDeath("death", 1.0f)});
        m.states.push_back({static_cast<int>(A::DEATH1_SLOW), EnemyDeath("death_slow", 0.5f)});
        ClipPtr roar = EnemyRoar();
        m.states.push_back({static_cast<int>(A::ROAR), roar});
        m.states.push_back({static_cast<int>(A::SCREECH1), roar});
        return m;
    }();
    return clips;
}

const ModelClips& BossClips() {
    static const ModelClips clips = [] {
        using A = EnemyAI::ANIM;
        ModelClips m;
        m.default_clip = BossIdle();
        ClipPtr look = BossLook();
        m.states.push_back({static_cast<int>(A::IDLE), m.default_clip});
        m.states.push_back({static_cast<int>(A::RUN1), look});
        m.states.push_back({static_cast<int>(A::RUN1FAST), look});
        m.states.push_back({static_cast<int>(A::DEATH1), BossDeath()});
        // The clip of the DEATH1 entry just added is copied into the new StateClip before the
        // vector grows, so back() is not read from storage that has moved. An entry put between
        // these two lines would change which clip is taken.
        m.states.push_back({static_cast<int>(A::DEATH1_SLOW), m.states.back().clip});
        m.states.push_back({static_cast<int>(A::EAT), BossEat()});
        m.states.push_back({static_cast<int>(A::ROAR), BossScreech("roar")});
        m.states.push_back({static_cast<int>(A::SCREECH1), BossScreech("screech")});
        return m;
    }();
    return clips;
}

const ModelClips& PoleClips() {
    static const ModelClips clips = [] {
        ModelClips m;
        // The parameter is a bool: true matches the value 1, while false matches no state and so
        // leaves the default, PoleIdle.
        m.parameter = "out";
        m.default_clip = PoleIdle();
        m.states.push_back({1, PoleOut()});
        return m;
    }();
    return clips;
}

ClipPtr HelpSignClip() {
    static const ClipPtr clip = [] {
        auto c = Loop("help_pulse", 0.8f);
        c->Scale("bubble", Cycle(0.8f, {Vec3(1), Vec3(1.15f, 1.15f, 1)}));
        c->Position("bubble", Cycle(0.8f, {Vec3(0), Vec3(0, 0.12f, 0)}));
        return ClipPtr(c);
    }();
    return clip;
}

ClipPtr BossFallClip() {
    static const ClipPtr clip = BossFall();
    return clip;
}

ClipPtr AppearClip() {
    static const ClipPtr clip = [] {
        auto c = Once("appear", 0.36f);
        // Overshoots to 1.14 at 0.2 s, dips to 0.95 and ends at exactly 1, so the node is left at
        // unit scale. The state clips above do not key the scale of "", so this does not compete
        // with an animator from AddAnimator on the same node.
        c->Scale("", {{0, Vec3(0.2f)}, {0.2f, Vec3(1.14f)}, {0.28f, Vec3(0.95f)}, {0.36f, Vec3(1)}});
        return ClipPtr(c);
    }();
    return clip;
}

void AddAnimator(engine::Node* node, const ModelClips& clips) {
    auto* animator = node->AddComponent<engine::Animator>();
    for (const StateClip& s : clips.states) animator->AddState(s.clip, clips.parameter, s.value);
    // A null default is skipped, so a table may consist of states alone.
    if (clips.default_clip) animator->SetDefaultState(clips.default_clip);
}

void AddAppearAnimator(engine::Node* node) { node->AddComponent<engine::Animator>()->SetDefaultState(AppearClip()); }

// The clip keys the path "bubble", so `help` has to be the node above that child, not the bubble
// itself.
void AddHelpSignAnimator(engine::Node* help) { help->AddComponent<engine::Animator>()->SetDefaultState(HelpSignClip()); }

}  // namespace content
