/*
 * Builds the node tree of a stage in code: the templates that are cloned during play, the camera
 * rig, the light settings and the screens. BuildRoadSceneRoot drives it, opening the containers
 * Roads, Team, Weapons and Enemy in turn and filling the inactive Sources of each before it moves
 * on to the next. The helpers above it assemble one template each from models, animators,
 * colliders and named joints. Nodes are tied together by their names and their place in the tree,
 * so renaming or moving one can break a lookup such as DressRoad's "Roads/Sources". The centre
 * tree and the screens hang directly below the root, outside the containers.
 */
#include "content/StageTemplates.h"
#include "hud/UiBuilding.h"

#include <string>

#include "actors/Enemy.h"
#include "actors/Spear.h"
#include "actors/TeamMember.h"
#include "content/Clips.h"
#include "hud/CourseProgress.h"
#include "hud/RotateHint.h"
#include "content/Models.h"
#include "hud/ShowWithModel.h"
#include "hud/SquadBadge.h"
#include "engine/render/StaticMerge.h"
#include "content/RoadsideLook.h"
#include "content/StageScreens.h"
#include "content/Themes.h"
#include "core/AnimCallbackEvent.h"
#include "core/ColliderCallback.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "presentation/HorizonBackdrop.h"
#include "presentation/Billboard.h"
#include "presentation/DebugMenu.h"
#include "presentation/HalfLightParam.h"
#include "presentation/PerspectiveResize.h"
#include "stage/RoadScene.h"
#include "stage/RoadSceneBuilder.h"
#include "stage/RoadSceneData.h"
#include "startup/ScenePaths.h"

namespace content {

using engine::ColorRGBA;
using engine::Node;
using engine::Vec2;
using engine::Vec3;
using hud::FittedArea;
using hud::Layout;
using hud::ScreenCanvas;

namespace {

// A pose node at `pos` whose forward axis points at `target`, both in the parent's space.
Node* Pose(Node* parent, const char* name, const Vec3& pos, const Vec3& target) {
    // The rotation is built from three axes: forward f, right r = up x f, and f x r as the pose's
    // own up. A target straight ahead along +z gives r = +x and so no rotation at all. The target
    // must differ from `pos` and must not lie straight above or below it, because either case
    // leaves a zero vector to normalize.
    Node* n = parent->CreateChild(name);
    n->SetLocalPosition(pos);
    const Vec3 f = glm::normalize(target - pos);
    const Vec3 r = glm::normalize(glm::cross(Vec3(0, 1, 0), f));
    n->SetLocalRotation(glm::quat_cast(glm::mat3(r, glm::cross(f, r), f)));
    return n;
}

// The hit-point number over an enemy: a white figure on a dark disc, always facing the camera.
void Number(Node* enemy, float height) {
    Node* number = enemy->CreateChild("number");
    number->SetLocalPosition(Vec3(0, height, 0));
    number->AddComponent<Billboard>();
    number->AddComponent<ShowWithModel>();
    Node* text = number->CreateChild("TextMesh");
    text->AddComponent<engine::TextMesh3D>("0", 0.85f, ColorRGBA(1, 1, 1, 1));
    // A cylinder flattened to 0.01 along its axis and tipped by 90 degrees, so that its round face
    // lies parallel to the text. It hangs below the text node and therefore turns with the
    // billboard. Its alpha of 0.85 is why the material is marked transparent.
    Node* disc = AddPart(text, "disc", engine::PrimitiveType::CYLINDER, ColorRGBA(0.55f, 0.05f, 0.1f, 0.85f),
                         Vec3(0, 0.02f, 0.06f), Vec3(0.95f, 0.01f, 0.95f), Vec3(-90, 0, 0));
    auto& m = disc->GetComponent<engine::MeshRenderer>()->GetMaterial();
    m.b_lit = false;
    m.b_transparent = true;
}

// The spear layer's hit capsule with its relay.
void HitCapsule(Node* enemy, const Vec3& center, float radius, float height) {
    // Collider, layer and relay share the one node "collision/body", so the enemy's other nodes
    // keep their own layer. The callers pass a centre at half the height (1.25 for 2.5, 3.6 for
    // 7.2), which keeps the capsule's middle right when the height changes; change the two
    // together.
    Node* body = enemy->CreateChild("collision")->CreateChild("body");
    body->SetLayer(kSpearTargetLayer);
    body->AddComponent<engine::CapsuleCollider>(center, radius, height);
    body->AddComponent<ColliderCallback>();
}

// The appear animator sits on "srt" and the model's clips on the node below it, so an entrance and
// a body clip can play without sharing a node.
Node* EnemyTemplate(Node* parent, const char* name, const char* model_name, EnemyKind kind) {
    Node* enemy = parent->CreateChild(name);
    enemy->AddComponent<Enemy>();
    Node* srt = enemy->CreateChild("srt");
    AddAppearAnimator(srt);
    Node* model = BuildEnemyModel(srt, model_name, kind);
    AddAnimator(model, EnemyClips());
    // The factor fits the capsule, the number and the joint to the larger knight: its number
    // stands at 3.3 * 1.2 = 3.96. It is not applied to the model, which is told the kind instead,
    // so a change to the knight's size there has to be matched here.
    const float k = kind == EnemyKind::KNIGHT ? 1.2f : 1.0f;
    HitCapsule(enemy, Vec3(0, 1.25f * k, 0), 0.8f * k, 2.5f * k);
    Number(enemy, 3.3f * k);
    AddJoint(enemy, "week_point", Vec3(0, 1.4f * k, 0));
    return enemy;
}

// Built like EnemyTemplate and with the same Enemy component, but with fixed sizes, a relay for
// the events of its clips, a shadow and no number overhead. It is a child of the road's end piece,
// so it is placed and cloned along with that piece.
Node* BossTemplate(Node* road_end) {
    Node* boss = road_end->CreateChild("boss");
    boss->SetLocalPosition(Vec3(0, 0, kBossZ));
    boss->AddComponent<Enemy>();
    Node* srt = boss->CreateChild("srt");
    AddAppearAnimator(srt);
    Node* model = BuildBossModel(srt, "boss_model");
    AddAnimator(model, BossClips());
    model->AddComponent<AnimCallbackEvent>();
    AddShadow(srt, 3.0f);
    HitCapsule(boss, Vec3(0, 3.6f, 0), 2.3f, 7.2f);
    AddJoint(boss, "week_point", Vec3(0, 3.8f, -1.4f));
    // The winners dance in front of the fallen boss; the victory camera looks at them with
    // the boss behind.
    Node* end_center = AddJoint(boss, "end_center", Vec3(0, 0, -5.0f));
    // The pose is in the space of end_center, which is 5 in front of the boss. In the boss's space
    // the camera is therefore at z = -15 and looks at z = -1, with the dancers at -5 between it
    // and the boss.
    Pose(end_center, "Camera", Vec3(0, 9.0f, -10.0f), Vec3(0, 3.0f, 4.0f));
    return boss;
}

Node* RoadEndTemplate(Node* sources) {
    Node* end = BuildRoadEndPiece(sources, "road_end");
    BossTemplate(end);
    // PointCenter stands where the boss stands and Point is kRoadEndArcRadius in front of it, so
    // turning PointCenter about its y axis carries Point along an arc around the boss at a
    // constant distance.
    Node* point_center = AddJoint(end, "PointCenter", Vec3(0, 0, kBossZ));
    AddJoint(point_center, "Point", Vec3(0, 0, -kRoadEndArcRadius));
    // The boss's entrance: a low close-up of its roar, then the battle view from behind the team.
    Pose(end, "Camera_0", Vec3(4.5f, 3.2f, -1.5f), Vec3(0, 5.0f, kBossZ));
    // Aims at a fixed z of 9, while Camera_0 aims at kBossZ: moving the boss shifts the aim of the
    // close-up but not of this view.
    Pose(end, "Camera_1", Vec3(0, 8.0f, -8.5f), Vec3(0, 4.4f, 9.0f));
    return end;
}

Node* MemberTemplate(Node* sources) {
    Node* member = sources->CreateChild("team_member");
    member->AddComponent<TeamMember>();
    Node* srt = member->CreateChild("srt");   // the model is cloned in as its first child
    AddAppearAnimator(srt);
    Node* help = BuildHelpSign(member, "help");
    help->SetLocalPosition(Vec3(0, 2.45f, 0));
    help->AddComponent<Billboard>();
    AddHelpSignAnimator(help);
    help->SetActive(false);   // shown by a waiting ally once it is near
    Node* pole = BuildPoleModel(member, "Pole");
    AddAnimator(pole, PoleClips());
    pole->SetActive(false);   // shown while an ally waits on it
    // The shadow hangs on the member and not on "srt" as the boss's does, which leaves "srt" free
    // for the cloned model to be its first child.
    AddShadow(member, 0.42f);
    return member;
}

// Builds the looks a member's model can take. An entry starts from the defaults of ThrowerLook and
// changes just the fields set here, so "thrower_man" is the default look with brown hair.
void ModelVariants(Node* sources) {
    Node* models = sources->CreateChild("models");
    struct VARIANT {
        const char* name;
        ThrowerLook look;
    };
    const ColorRGBA blond{0.95f, 0.78f, 0.35f, 1}, brown{0.36f, 0.2f, 0.1f, 1}, black{0.12f, 0.1f, 0.12f, 1};
    const ColorRGBA dark_skin{0.72f, 0.5f, 0.34f, 1};
    // The loop at the end runs over the whole array, so its size must equal the number of entries
    // filled in; one left unassigned would pass on a name that was never set.
    VARIANT variants[6];
    variants[0] = {"thrower_helmet", {}};
    variants[0].look.b_helmet = true;
    variants[1] = {"thrower_woman_blond", {}};
    variants[1].look.hair = blond;
    variants[1].look.b_long_hair = true;
    variants[2] = {"thrower_dark", {}};
    variants[2].look.skin = dark_skin;
    variants[2].look.hair = black;
    variants[3] = {"thrower_captain", {}};
    variants[3].look.b_helmet = true;
    variants[3].look.tunic = ColorRGBA(0.1f, 0.42f, 0.9f, 1);
    variants[4] = {"thrower_man", {}};
    variants[4].look.hair = brown;
    variants[5] = {"thrower_woman", {}};
    variants[5].look.hair = ColorRGBA(0.55f, 0.25f, 0.12f, 1);
    variants[5].look.b_long_hair = true;
    variants[5].look.tunic = ColorRGBA(0.2f, 0.6f, 1.0f, 1);
    for (const VARIANT& v : variants) AddAnimator(BuildThrowerModel(models, v.name, v.look), ThrowerClips());
}

Node* SpearTemplate(Node* sources) {
    Node* spear = sources->CreateChild("Spear");
    spear->AddComponent<Spear>();
    Node* model = BuildSpearModel(spear, "model");
    // The scale is on the model and not on the spear's own node, so the node that carries the
    // Spear component keeps a scale of 1.
    model->SetLocalScale(Vec3(1.15f));
    return spear;
}

// Hands back the two branches through `sources` and `clones`, overwriting what they pointed to.
// Switching off Sources as a whole keeps the templates out of play while their own active flags
// stay as built; Clones stays active.
Node* Container(Node* root, const char* name, Node** sources, Node** clones) {
    Node* c = root->CreateChild(name);
    *sources = c->CreateChild("Sources");
    *clones = c->CreateChild("Clones");
    (*sources)->SetActive(false);
    return c;
}

void CenterTree(Node* root) {
    Node* center = root->CreateChild("Center");
    Node* points = center->CreateChild("Points");
    points->CreateChild("TeamPoint");
    // Inactive like the containers' Sources: the marker below it is a pattern and does not show by
    // itself.
    Node* marker_src = points->CreateChild("TeamPointSrc");
    marker_src->CreateChild("Marker");
    marker_src->SetActive(false);
    points->CreateChild("AttackPoint");
    // The head count over the front runner.
    Node* badge = points->CreateChild("Badge");
    badge->AddComponent<hud::SquadBadge>();
    Node* sign = badge->CreateChild("sign");
    sign->SetLocalPosition(Vec3(0, 3.0f, 0.8f));
    sign->AddComponent<Billboard>();
    // Drawn over everything, so that spears flying past never cover the count.
    Node* text = sign->CreateChild("TextMesh");
    text->AddComponent<engine::TextMesh3D>("1", 0.9f, ColorRGBA(1, 1, 1, 1))->b_on_top = true;
    // An opaque blue disc in a white rim: nothing like the enemies' dark red discs, also
    // while the rim flashes red for a member seized.
    const struct {
        const char* name;
        ColorRGBA color;
        // `z` sets how far behind the figure a layer lies and `grow` widens it on both axes. The
        // rim, at 1.41 by 1.16 and z 0.08, lies behind the disc of 1.25 by 1.0 at 0.06, so just
        // its border shows around the disc.
        float z, grow;
    } layers[] = {{"rim", ColorRGBA(1, 1, 1, 1), 0.08f, 0.16f}, {"disc", ColorRGBA(0.1f, 0.35f, 0.9f, 1), 0.06f, 0}};
    for (const auto& layer : layers) {
        Node* part = AddPart(text, layer.name, engine::PrimitiveType::CYLINDER, layer.color, Vec3(0, 0.02f, layer.z),
                             Vec3(1.25f + layer.grow, 0.01f, 1.0f + layer.grow), Vec3(-90, 0, 0));
        auto& material = part->GetComponent<engine::MeshRenderer>()->GetMaterial();
        material.b_lit = false;
        material.b_transparent = true;
        material.b_on_top = true;
    }
    // The "+1" that rises from the badge when an ally joins.
    Node* plus = sign->CreateChild("plus");
    // A child of the sign, so it faces the camera and is hidden together with it; the negative z
    // brings it in front of the count.
    plus->SetLocalPosition(Vec3(0.55f, 0.7f, -0.05f));
    plus->AddComponent<engine::TextMesh3D>("+1", 0.75f, ColorRGBA(1.0f, 0.88f, 0.2f, 1))->b_on_top = true;
    // The sign alone is switched off. SquadBadge sits on its parent, which stays active, so hiding
    // the sign does not switch off the component.
    sign->SetActive(false);

    Node* backdrop = BuildBackdrop(center, "Backdrop");
    // BuildBackdrop has to provide children named "Mountains" and "Clouds"; both results are used
    // as they come.
    Node* mountains = backdrop->Find("Mountains");
    // Two separate merges keep the mountains and the clouds apart, so the HorizonBackdrop added
    // below sits on the mountains alone.
    engine::MergeStaticMeshes(mountains);
    engine::MergeStaticMeshes(backdrop->Find("Clouds"));
    // The mountains' feet fade into the fog colour where the fogged ground ends.
    mountains->AddComponent<HorizonBackdrop>()->tallest = kBackdropTallest;
    Node* rig = center->CreateChild("Camera");
    Node* start = rig->CreateChild("start_camera");
    // Stands at z = 6.5 and looks back towards -z, so it sees the team from the front, where the
    // main poses look along +z from behind.
    Pose(start, "Camera", Vec3(0.8f, 2.4f, 6.5f), Vec3(0, 2.2f, -2.0f));
    Node* r = rig->CreateChild("t")->CreateChild("r");
    // Three alternative views that differ in height and slant. The first drops 12.5 over a
    // distance of 18, looking down at about 35 degrees; the second is flatter at about 24, the
    // third steeper at about 56.
    Pose(r, "Main Camera", Vec3(0, 12.5f, -11.0f), Vec3(0, 0, 7.0f));
    Pose(r, "Main Camera2", Vec3(0, 7.5f, -9.0f), Vec3(0, 0.8f, 6.0f));
    Pose(r, "Main Camera3", Vec3(0, 21.0f, -5.0f), Vec3(0, 0, 9.0f));
    // The poses are plain nodes, and this is the one node in the rig with a Camera. As a sibling
    // of the three main poses it shares their space, so their local position and rotation can be
    // applied to it unchanged. The start pose has another parent and needs converting. Until it is
    // moved, the camera is at its parent's origin.
    Node* active = r->CreateChild("ActiveCamera");
    auto* camera = active->AddComponent<engine::Camera>();
    camera->fov = 60.0f;
    camera->near_clip = 0.5f;
    camera->far_clip = 400.0f;
    camera->SetMain();
    active->AddComponent<PerspectiveResize>();

    auto* light = center->CreateChild("HalfLightParam")->AddComponent<HalfLightParam>();
    light->halflight_top = ColorRGBA(1.0f, 0.97f, 0.9f, 1);
    light->halflight_side = ColorRGBA(0.8f, 0.82f, 0.9f, 1);
    light->halflight_bot = ColorRGBA(0.46f, 0.44f, 0.56f, 1);
    light->halflight_fog_color = ColorRGBA(0.64f, 0.83f, 0.98f, 1);
    light->halflight_fog_near = 10;
    light->halflight_fog_far = 60;
}

// ---- debug menu

void MenuButton(Node* parent, const char* name, const char* label, float x, ColorRGBA color) {
    Node* button = parent->CreateChild(name);
    Layout(button, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {x, 0}, {190, 150});   // 50 CSS px high at 360 wide
    button->AddComponent<engine::UiImage>(color);
    button->AddComponent<engine::UiButton>();
    Node* text = button->CreateChild("Label");
    Layout(text, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* t = text->AddComponent<engine::UiText>(label, 44.0f);
    // The button's image stays the target for presses; the label covers it completely and would
    // otherwise catch them first.
    t->raycast_target = false;
}

}  // namespace

Node* BuildDebugMenu(Node* parent) {
    Node* screen = parent->CreateChild("DebugMenu");
    // Order 30 draws the menu above the boss bar (10) and above the banners and their black cover
    // (20), so it can be seen even while the screen is covered.
    Node* area = FittedArea(ScreenCanvas(screen, 30));
    Node* bar = area->CreateChild("Bar");
    // Anchored to the bottom edge, 24 above it. The width is the area's less 32, which leaves 16
    // free on either side.
    Layout(bar, {0, 0}, {1, 0}, {0.5f, 0}, {0, 24}, {-32, 180});
    bar->AddComponent<engine::UiImage>(ColorRGBA(0, 0, 0, 0.45f))->raycast_target = false;
    const ColorRGBA grey{0.3f, 0.34f, 0.42f, 0.95f}, orange{0.95f, 0.5f, 0.12f, 0.95f};
    // The x values step by 206, a button's width of 190 and a gap of 16: the first ends at 208 and
    // the next starts at 224. The last ends at 636 + 190 = 826.
    MenuButton(bar, "ButtonRestart", "Restart", 18, grey);
    MenuButton(bar, "ButtonSkip", "Skip", 224, orange);
    // Has the same x as Skip because the two share one slot; exactly one of them should be active
    // at a time.
    MenuButton(bar, "ButtonSkipStop", "Stop", 224, ColorRGBA(0.85f, 0.2f, 0.2f, 0.95f));
    bar->Find("ButtonSkipStop")->SetActive(false);   // takes Skip's place while skipping
    MenuButton(bar, "ButtonCameraMinus", "Cam -", 430, grey);
    MenuButton(bar, "ButtonCameraPlus", "Cam +", 636, grey);
    screen->AddComponent<DebugMenu>();
    return screen;
}

// `parent` must not be null. The three components on the root are added before there is any tree
// below them, so they must not look for its nodes at the moment they are added.
Node* BuildRoadSceneRoot(Node* parent) {
    Node* root = parent->CreateChild(scene_path::kStageRootName);
    root->AddComponent<RoadScene>();
    root->AddComponent<RoadSceneData>();
    root->AddComponent<RoadSceneBuilder>();

    // The same two pointers serve all four containers, and the next Container call redirects them.
    // A template built after that call would land in the wrong container, so keep each builder
    // directly below its own.
    Node *sources = nullptr, *clones = nullptr;
    Container(root, "Roads", &sources, &clones);
    engine::MergeStaticMeshes(BuildCourseMarker(sources, "Marker"));
    // The default theme is just the first look: DressRoad later finds these templates by name
    // below "Roads/Sources" and replaces them.
    BuildRoadTemplates(sources, DefaultTheme().roadside);
    engine::MergeStaticMeshes(RoadEndTemplate(sources));   // the boss keeps its own parts

    Container(root, "Team", &sources, &clones);
    MemberTemplate(sources);
    ModelVariants(sources);

    Container(root, "Weapons", &sources, &clones);
    SpearTemplate(sources);

    Container(root, "Enemy", &sources, &clones);
    EnemyTemplate(sources, "enemy_001", "brute", EnemyKind::BRUTE);
    EnemyTemplate(sources, "enemy_002", "knight", EnemyKind::KNIGHT);
    engine::MergeStaticMeshes(BuildBorderModel(sources, "border"));

    CenterTree(root);
    BuildDebugMenu(root);
    hud::BuildHud(root);
    hud::BuildRotateHint(root);
    BuildBossUI(root);
    BuildEffect2D(root);
    return root;
}

}  // namespace content
