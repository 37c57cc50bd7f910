#pragma once
// Fits its UI rectangle to the safe area and, on screens wider than 9:16, into a centred
// 9:16 column — both every frame.
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class RectLayout;
}

class SimpleUIArea : public engine::Cloneable<SimpleUIArea> {
public:
    void OnStart() override;
    void Update() override;

    bool b_safearea = true;
    bool b_sizedelta = true;
    std::string s_rect;   // inspection only
    std::string s_size;   // written by the column fit
    float sss = 0;        // inspection only

private:
    engine::RectLayout* rect = nullptr;   // found when first enabled
    bool CheckUpdateScreenSize();
    void UpdateSafeArea();
    void UpdateSizeDelta();
    std::int32_t pre_w = 0;
    std::int32_t pre_h = 0;
};
