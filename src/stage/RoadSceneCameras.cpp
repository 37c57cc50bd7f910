// The active camera is only ever put at a blend of two pose nodes placed in the scene.
#include <algorithm>

#include "engine/math/RotationBlend.h"
#include "engine/scene/Node.h"
#include "stage/RoadSceneData.h"

namespace {
constexpr const char* START_CAMERA_PATH = "Camera/start_camera/Camera";
constexpr const char* ACTIVE_CAMERA_PATH = "Camera/t/r/ActiveCamera";
}  // namespace

// An index out of range leaves the previous path in force. The setters below call this first, so a
// new camera_index takes effect on their next call, when the changed path makes FindCached search
// again.
void RoadSceneData::CheckMainCamera() {
    if (camera_index >= 0 && camera_index < static_cast<int>(main_camera_path_src.size()))
        main_camera_path = main_camera_path_src[camera_index];
}

// Works on world poses, so the two nodes may hang under different parents. With t = 0.25, a z
// going from 0 to 8 gives 2. If a node is missing, the camera keeps its pose.
void RoadSceneData::BlendActiveCamera(engine::Node* from, engine::Node* to, float t) {
    engine::Node* active = FindCached(active_camera_cache, center, ACTIVE_CAMERA_PATH);
    if (!active || !from || !to) return;
    const float f = std::clamp(t, 0.0f, 1.0f);
    const engine::Vec3 a = from->Position();
    const engine::Vec3 b = to->Position();
    active->SetPosition(a + (b - a) * f);
    active->SetRotation(engine::BlendRotation(from->Rotation(), to->Rotation(), f));
}

void RoadSceneData::SetStartCamera(float t) {
    CheckMainCamera();
    BlendActiveCamera(FindCached(start_camera_cache, center, START_CAMERA_PATH),
                      FindCached(main_camera_cache, center, main_camera_path), t);
}

// Gives the same pose as SetStartCamera at t = 1, but does not need the start pose node.
void RoadSceneData::ResetCamera() {
    CheckMainCamera();
    engine::Node* active = FindCached(active_camera_cache, center, ACTIVE_CAMERA_PATH);
    engine::Node* main = FindCached(main_camera_cache, center, main_camera_path);
    if (!active || !main) return;
    active->SetPosition(main->Position());
    active->SetRotation(main->Rotation());
}

// Each case starts from the pose where the one before it ends, so running t from 0 to 1 for index
// 0, 1 and 2 in turn moves the camera without a jump.
void RoadSceneData::SetBossCamera(int index, float t) {
    CheckMainCamera();
    engine::Node* end = road_end.Get();
    switch (index) {
        case 0:
            BlendActiveCamera(FindCached(main_camera_cache, center, main_camera_path),
                              FindCached(boss_camera0_cache, end, "Camera_0"), t);
            break;
        case 1:
            BlendActiveCamera(FindCached(boss_camera0_cache, end, "Camera_0"),
                              FindCached(boss_camera1_cache, end, "Camera_1"), t);
            break;
        // The last pose hangs below the boss's end centre. Without a boss the base is null,
        // FindCached returns null and the blend does nothing.
        case 2:
            BlendActiveCamera(FindCached(boss_camera1_cache, end, "Camera_1"),
                              FindCached(win_camera_cache, BossEndCenter(), "Camera"), t);
            break;
        default:
            break;   // no pose pair
    }
}
