#pragma once
// Procedural low-poly models built from the engine's primitives. Each builder creates one
// model subtree under `parent` and returns its root. Animated parts hang on joint nodes
// (pivots at the shoulder, hip, neck...) whose names the clips of content/Clips.h address:
//
//   thrower (faces +z, about 1.7 tall)      hips/torso/{head, arm_r/spear_root/spear, arm_l},
//                                            leg_r, leg_l
//   enemy   (faces -z, 2.3 to 2.8 tall)     body/{head, arm_r, arm_l, lock_target}, leg_r, leg_l
//   boss    (faces -z, about 7 tall)        body/{neck/head/{jaw/lock_target, brow}, arm_r,
//                                            arm_l}, leg_r, leg_l
//
// Builders add no animator and no game component: the scene assembly (content/GameScene)
// wraps them in templates.
#include <cstdint>

#include "engine/math/Types.h"
#include "engine/render/Mesh.h"

namespace engine {
class Node;
}

namespace content {

// ---- palette shared by the models and the scene
namespace palette {
// The squad's tunic, deep enough to stand out from the road on every look.
inline constexpr engine::ColorRGBA kTeam{0.06f, 0.32f, 0.8f, 1};
inline constexpr engine::ColorRGBA kTeamDark{0.05f, 0.14f, 0.4f, 1};
inline constexpr engine::ColorRGBA kSkin{1.0f, 0.8f, 0.64f, 1};
inline constexpr engine::ColorRGBA kWood{0.58f, 0.38f, 0.2f, 1};
inline constexpr engine::ColorRGBA kSteel{0.86f, 0.88f, 0.92f, 1};
inline constexpr engine::ColorRGBA kRoad{0.95f, 0.9f, 0.79f, 1};   // light, so every actor stands out on it
inline constexpr engine::ColorRGBA kGrass{0.42f, 0.74f, 0.36f, 1};
}  // namespace palette

struct ThrowerLook {
    engine::ColorRGBA tunic = palette::kTeam;
    engine::ColorRGBA trousers = palette::kTeamDark;
    engine::ColorRGBA hair{0.3f, 0.18f, 0.1f, 1};
    engine::ColorRGBA skin = palette::kSkin;
    bool b_long_hair = false;   // a ponytail
    bool b_helmet = false;      // a team-coloured helmet with a crest instead of hair
};

// A spear thrower; its hand holds "spear_root" whose first child is the spear in the hand.
engine::Node* BuildThrowerModel(engine::Node* parent, const char* name, const ThrowerLook& look);
// The thrown spear: shaft along +z with the tip at about +0.95, tail feathers at -0.8.
engine::Node* BuildSpearModel(engine::Node* parent, const char* name);

enum class EnemyKind { BRUTE, KNIGHT };
// BRUTE: a red horned brute; KNIGHT: a bigger, armoured purple one. "lock_target" sits on
// the shoulders, turned so that a carried member lies across them.
engine::Node* BuildEnemyModel(engine::Node* parent, const char* name, EnemyKind kind);
// The boss: "lock_target" between the jaws.
inline constexpr engine::ColorRGBA kBossEyeColor{1.0f, 0.32f, 0.08f, 1};
engine::Node* BuildBossModel(engine::Node* parent, const char* name);

// The pole a waiting ally stands on, from the ground (local y -1.5) to above its head; the
// ally's feet are at the local origin.
engine::Node* BuildPoleModel(engine::Node* parent, const char* name);
// A "HELP!" sign in a speech bubble, readable from a camera looking along +z.
engine::Node* BuildHelpSign(engine::Node* parent, const char* name);

// ---- course pieces. Road surfaces are boxes whose top lies at local y 0; their collider
// nodes are on the ground layer.
inline constexpr int kGroundLayer = 8;
inline constexpr int kSpearTargetLayer = 9;
inline constexpr float kRoadHalfWidth = 10.0f;   // lanes lie at +-6; the formation spreads 3.6 more
// A road piece's drawn length: the bend (RoadPieceBend) stretches it to its course segment.
inline constexpr float kRoadPieceLength = 10.0f;

// What grows and stands beside the road, and the kerbs' colours: one look per theme. Every
// prop is a plain part without a collider, made of the shared primitives, so a look costs no
// draw call of its own.
enum class PropKind : std::uint8_t { MEADOW, AUTUMN, DUSK, SNOW, NIGHT };
struct ROADSIDE {
    engine::ColorRGBA kerb_a{0.9f, 0.16f, 0.14f, 1}, kerb_b{0.97f, 0.97f, 0.95f, 1};
    engine::ColorRGBA grass = palette::kGrass;
    engine::ColorRGBA pine{0.2f, 0.52f, 0.32f, 1}, leaf{0.36f, 0.7f, 0.3f, 1};   // tree crowns
    engine::ColorRGBA bush{0.3f, 0.62f, 0.28f, 1}, bloom{1.0f, 0.55f, 0.7f, 1};  // bushes, their flowers
    engine::ColorRGBA rock{0.62f, 0.6f, 0.6f, 1};
    PropKind props = PropKind::MEADOW;
};

// One segment of road from local z 0 to kRoadPieceLength along +z, with kerbs, lane marks,
// grass verges and, below its child "scenery", the props beside it. Its collider is that of a
// piece 10.6 long from local z -0.3, drawn or not.
engine::Node* BuildRoadPiece(engine::Node* parent, const char* name, const ROADSIDE& look = {});
// The start gate: a plaza behind the start point with an arch over the road.
engine::Node* BuildRoadStartPiece(engine::Node* parent, const char* name, const ROADSIDE& look = {});
// The arena at the end of the road (without the boss): a round paved ground around local
// (0, 0, kArenaCenterZ).
inline constexpr float kArenaCenterZ = 12.0f;
engine::Node* BuildRoadEndPiece(engine::Node* parent, const char* name);
// A pair of road cones joined by a striped bar, about 2.4 wide.
engine::Node* BuildBorderModel(engine::Node* parent, const char* name);
// A lamp post pair at both road edges (the course point marker).
engine::Node* BuildCourseMarker(engine::Node* parent, const char* name);

// Mountains on the horizon all around and clouds above, drawn without fog so that they
// stand out of it: the scenery beyond the fogged road. Centred on its node; the peaks below its
// child "Mountains" (standing on that node, kBackdropTallest high at most), the clouds below "Clouds".
constexpr float kBackdropTallest = 50.0f;
engine::Node* BuildBackdrop(engine::Node* parent, const char* name);

// A primitive part: a child with a mesh renderer (the low-level block every model uses).
engine::Node* AddPart(engine::Node* parent, const char* name, engine::PrimitiveType primitive, const engine::ColorRGBA& color,
                      const engine::Vec3& position, const engine::Vec3& scale,
                      const engine::Vec3& euler_degrees = engine::Vec3(0.0f));
// An empty joint node (a pivot for animation).
engine::Node* AddJoint(engine::Node* parent, const char* name, const engine::Vec3& position,
                       const engine::Vec3& euler_degrees = engine::Vec3(0.0f));
// A soft round shadow on the ground under a model (transparent, unlit), named "shadow".
engine::Node* AddShadow(engine::Node* parent, float radius);

}  // namespace content
