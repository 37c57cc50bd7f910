#pragma once
// Turns its node about its own up axis only, so its front faces against the camera's view
// direction: upright signs face the viewer without tilting.
#include "engine/math/Types.h"
#include "engine/scene/Component.h"

class BillboardAxissY : public engine::Cloneable<BillboardAxissY> {
public:
    void LateUpdate() override { UpdateType1(); }
    void UpdateType1();

    static const engine::Vec3 vx;
    static const engine::Vec3 vy;
    static const engine::Vec3 vz;
};
