#pragma once
// Fits its UI rectangle into a centred 9:16 column on wide screens, after all per-frame
// updates.
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class RectLayout;
}

class SimpleInnerArea : public engine::Cloneable<SimpleInnerArea> {
public:
    void OnStart() override;
    void LateUpdate() override;

    std::string s_rect;   // inspection only
    std::string s_size;   // written by the column fit
    float sss = 0;        // inspection only

private:
    engine::RectLayout* rect = nullptr;   // found when first enabled
};
