/*
 * Copies the main camera node's rotation on every update; without a main camera the node keeps its
 * own.
 */
#include "presentation/Billboard.h"

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"

void Billboard::Update() {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return;
    GetNode()->SetRotation(camera->GetNode()->Rotation());
}
