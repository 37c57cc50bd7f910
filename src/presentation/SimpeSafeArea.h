#pragma once
// Keeps its UI rectangle inside the screen's safe area; refits only when the screen size
// changes.
#include <cstdint>

#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine {
class RectLayout;
}

class SimpeSafeArea : public engine::Cloneable<SimpeSafeArea> {
public:
    // The safe area in pixels, origin at the screen's lower left.
    static engine::ScreenRect GetSafeArea();
    void OnStart() override;
    void Update() override;

private:
    engine::RectLayout* rect = nullptr;   // found when first enabled
    bool CgeckUpdateScreenSize();
    std::int32_t pre_w = 0;
    std::int32_t pre_h = 0;
};
