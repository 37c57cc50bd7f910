#pragma once
// Where the game scene's well-known nodes are: the roots the scene's builders create and every
// other layer looks up. A node's own inner parts ("Canvas/Area/...") stay with the component that
// builds and reads them; only paths that cross folders are named here.
#include <string_view>

namespace scene_path {

inline constexpr char kGame[] = "Game";                  // scene root: start-up, lighting, stage, watchers
inline constexpr char kStageRootName[] = "RoadSceneRoot";   // the stage's root, a child of kGame
inline constexpr char kStageRoot[] = "Game/RoadSceneRoot";
inline constexpr char kFeedbackName[] = "Feedback";       // effects beside the stage, a child of kGame
inline constexpr char kFeedback[] = "Game/Feedback";
inline constexpr char kPauseMenu[] = "PauseMenu";         // a scene root of its own (it runs while paused)

// Inside the stage root.
inline constexpr char kEffect2DInStage[] = "RoadSceneRoot/Effect2D";   // below kGame
inline constexpr char kHudCanvas[] = "Game/RoadSceneRoot/Hud/Canvas";
inline constexpr char kBossBar[] = "Game/RoadSceneRoot/BossUI/Canvas/Area/hp_bar";

// The full paths are the names joined: a rename of one name that misses a path fails to compile.
namespace detail {
constexpr bool Joins(std::string_view path, std::string_view parent, std::string_view rest) {
    return path.size() > parent.size() && path.starts_with(parent) && path[parent.size()] == '/' &&
           path.substr(parent.size() + 1).starts_with(rest);
}
}  // namespace detail
static_assert(detail::Joins(kStageRoot, kGame, kStageRootName) && std::string_view(kStageRoot).ends_with(kStageRootName));
static_assert(detail::Joins(kFeedback, kGame, kFeedbackName) && std::string_view(kFeedback).ends_with(kFeedbackName));
static_assert(std::string_view(kEffect2DInStage).starts_with(kStageRootName));
static_assert(detail::Joins(kHudCanvas, kStageRoot, "Hud") && detail::Joins(kBossBar, kStageRoot, "BossUI"));

}  // namespace scene_path
