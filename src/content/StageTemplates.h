#pragma once
// The stage root and everything below it, built in code:
//
//   RoadSceneRoot              [RoadScene, RoadSceneData, RoadSceneBuilder]
//     Roads/Sources            Marker, road, road_start, road_end (with the boss, PointCenter/Point,
//                              Camera_0, Camera_1)
//     Roads/Clones
//     Team/Sources             team_member (srt, help, Pole), models (six thrower variants;
//                              the game uses children 4 and 5)
//     Team/Clones
//     Weapons/Sources          Spear
//     Weapons/Clones
//     Enemy/Sources            enemy_001, enemy_002, border
//     Enemy/Clones
//     Center                   the course centre
//       Points                 TeamPoint, TeamPointSrc/Marker, AttackPoint
//       Camera                 start_camera/Camera, t/r/{Main Camera, Main Camera2, Main Camera3,
//                              ActiveCamera [Camera]}
//       HalfLightParam         [HalfLightParam] light colours and fog
//     DebugMenu                [DebugMenu] five buttons, hidden by the controller
//     BossUI, Effect2D         the stage screens
//
// Enemies carry "srt" (model with its animator), "collision/body" (a capsule on the spear
// layer with a ColliderCallback), "number/TextMesh" and "week_point"; the boss also
// "end_center/Camera". Road pieces put their ground on layer 8.
namespace engine {
class Node;
}

namespace content {

engine::Node* BuildRoadSceneRoot(engine::Node* parent);

// The debug menu's screen: "DebugMenu" with its canvas and the five buttons.
engine::Node* BuildDebugMenu(engine::Node* parent);

// The boss's place on the arena, in the road end's space.
inline constexpr float kBossZ = 12.0f;
// Radius of the arc the team forms in front of the boss.
inline constexpr float kRoadEndArcRadius = 7.5f;

}  // namespace content
