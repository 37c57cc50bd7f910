/*
 * Builds a small scene that shows one named model, road piece or line-up, with lighting and a main
 * camera placed for it. The name selects a row of kPreviews; an optional "@number" suffix sets an
 * animator parameter or, for the line-ups, picks a campaign look. The name check and the builder
 * share Find, so they agree on which names exist.
 */
#include "devscenes/ModelsPreviewScene.h"

#include <algorithm>
#include "devscenes/PreviewLighting.h"

#include <cstdlib>

#include "content/Clips.h"
#include "content/Models.h"
#include "content/Themes.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

namespace content {

using engine::Node;
using engine::Vec3;

namespace {

struct PREVIEW {
    const char* name;
    Vec3 eye, target;
};

const PREVIEW kPreviews[] = {
    {"thrower", {0, 1.6f, 4.2f}, {0, 0.9f, 0}},    {"enemy", {0, 2.2f, -6.0f}, {0, 1.3f, 0}},
    {"knight", {0, 2.6f, -7.0f}, {0, 1.5f, 0}},    {"boss", {0, 6.0f, -16.0f}, {0, 3.8f, 0}},
    {"pole", {0, 1.5f, 5.0f}, {0, 0.5f, 0}},       {"road", {0, 10, -12}, {0, 0, 8}},
    {"end", {0, 14, -14}, {0, 0, 12}},             {"start", {0, 4, 10}, {0, 2, -4}},
    {"border", {1.6f, 1.2f, 2.6f}, {0, 0.1f, 0}},
    {"icon", {0.55f, 1.6f, 3.1f}, {0.05f, 0.85f, 0}},   // the app icon: a thrower, close up
    // For the contrast check: the two enemy kinds, an ally and a squad member side by side on
    // the road under a campaign look (@0 meadow .. @4 night), 12 to 17 units from the camera as on
    // the stage; "lineup_road" is the same view without them.
    {"lineup", {0, 7, -9}, {0, 0.8f, 5}},          {"lineup_road", {0, 7, -9}, {0, 0.8f, 5}},
};

// The position is the number after the '@', and each name must exist in the theme table because
// the lookup result is dereferenced untested.
constexpr const char* kLineupThemes[] = {"meadow", "autumn", "dusk", "snow", "night"};

const PREVIEW* Find(const std::string& name) {
    // "boss@3" gives "boss"; without an '@', find returns npos and substr keeps the whole name.
    const std::string base = name.substr(0, name.find('@'));
    for (const PREVIEW& p : kPreviews)
        if (base == p.name) return &p;
    return nullptr;
}

}  // namespace

bool IsModelsPreviewName(const std::string& name) { return Find(name) != nullptr; }

void BuildModelsPreviewScene(engine::Scene& scene, const std::string& name) {
    const PREVIEW* preview = Find(name);
    if (!preview) return;
    const std::size_t at = name.find('@');
    // -1 stands for no suffix. atoi gives 0 when no digits follow, so "enemy@" acts like
    // "enemy@0".
    const int state = at == std::string::npos ? -1 : std::atoi(name.c_str() + at + 1);

    // The same colours as the meadow theme, with bottom before side, whereas THEME declares side
    // first.
    PreviewLight light{
        engine::ColorRGBA(1.0f, 0.97f, 0.9f, 1), engine::ColorRGBA(0.46f, 0.44f, 0.56f, 1),
        engine::ColorRGBA(0.8f, 0.82f, 0.9f, 1), engine::ColorRGBA(0.64f, 0.83f, 0.98f, 1),
        40.0f, 200.0f};
    const std::string base = preview->name;
    const bool b_lineup = base == "lineup" || base == "lineup_road";
    if (b_lineup) {   // the stage's fog distances and the look's colours
        // Clamping keeps the index in range: plain "lineup" (-1) shows meadow and "lineup@9" shows
        // night.
        const THEME* theme = FindTheme(kLineupThemes[std::clamp(state, 0, 4)]);
        light = {theme->top, theme->bot, theme->side, theme->fog, 10.0f, 60.0f};
    }

    Node* root = scene.CreateNode("Preview");
    AddPreviewLighting(root, light);
    if (b_lineup) {
        // Pieces at z -10, 0, 10 and 20 carry the road from the camera at z -9 past the enemies at
        // z 8.
        for (int i = 0; i < 4; ++i) BuildRoadPiece(root, "road")->SetLocalPosition(Vec3(0, 0, 10.0f * i - 10));
        if (base == "lineup") {
            // The enemies further down the road, the ally and the member near the camera.
            BuildEnemyModel(root, "brute", EnemyKind::BRUTE)->SetLocalPosition(Vec3(-2.4f, 0, 8));
            BuildEnemyModel(root, "knight", EnemyKind::KNIGHT)->SetLocalPosition(Vec3(2.4f, 0, 8));
            BuildThrowerModel(root, "ally", {})->SetLocalPosition(Vec3(-1.0f, 0, 0.5f));
            BuildThrowerModel(root, "member", {})->SetLocalPosition(Vec3(1.0f, 0, 0.5f));
        }
    } else if (base != "road" && base != "end" && base != "start") {
        // Single models get one road piece to stand on; the road, end and start previews build
        // their own.
        Node* ground = BuildRoadPiece(root, "ground");
        ground->SetLocalPosition(Vec3(0, 0, -5));
    }
    // Stays null for the line-ups, road pieces and border, and for the boss on the road end, so a
    // suffix sets no animator parameter there.
    Node* model = nullptr;
    const char* parameter = "state";
    if (base == "thrower" || base == "icon") {
        model = BuildThrowerModel(root, "thrower_man", {});
        AddAnimator(model, ThrowerClips());
    } else if (base == "enemy" || base == "knight") {
        model = BuildEnemyModel(root, "enemy", base == "enemy" ? EnemyKind::BRUTE : EnemyKind::KNIGHT);
        AddAnimator(model, EnemyClips());
    } else if (base == "boss") {
        model = BuildBossModel(root, "boss");
        AddAnimator(model, BossClips());
    } else if (base == "pole") {
        model = BuildPoleModel(root, "Pole");
        model->SetLocalPosition(Vec3(0, 1.5f, 0));
        AddAnimator(model, PoleClips());
        // The suffix now drives the pole's "out" parameter, while the ally below keeps its fixed
        // state 10.
        parameter = "out";
        // Parented to the pole, so the ally follows its raised position and its movement.
        Node* ally = BuildThrowerModel(model, "ally", {});
        AddAnimator(ally, ThrowerClips());
        ally->GetComponent<engine::Animator>()->SetInteger("state", 10);
    } else if (base == "road") {
        for (int i = 0; i < 4; ++i) BuildRoadPiece(root, "road")->SetLocalPosition(Vec3(0, 0, 10.0f * i));
    } else if (base == "end") {
        BuildRoadEndPiece(root, "end");
        Node* boss = BuildBossModel(root, "boss");
        // The same z as kBossZ, the boss's place in the road end's space.
        boss->SetLocalPosition(Vec3(0, 0, 12));
    } else if (base == "start") {
        BuildRoadStartPiece(root, "start");
    } else if (base == "border") {
        BuildBorderModel(root, "border");
    }
    if (model && state >= 0)
        if (auto* animator = model->GetComponent<engine::Animator>()) animator->SetInteger(parameter, state);

    Node* cam = root->CreateChild("Camera");
    cam->SetLocalPosition(preview->eye);
    // Aimed after the eye is set, since the direction depends on where the camera stands.
    cam->LookAt(preview->target);
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fov = 50.0f;
    // Twice the larger fog distance used above, 200.
    camera->far_clip = 400.0f;
    camera->SetMain();
}

}  // namespace content
