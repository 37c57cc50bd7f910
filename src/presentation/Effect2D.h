#pragma once
// The full-screen black cover and the stage banners. Every direct child of "Canvas/Area" is
// a banner; showing one hands the caller's callback to the banner's animation-event relay
// and activates the banner, whose animation reports through that relay when it has played
// out. Banners never hide themselves through this screen.
#include <string_view>

#include "core/Callbacks.h"
#include "engine/scene/Object.h"
#include "presentation/SimpleUIBase.h"

namespace engine {
class Node;
}

class Effect2D : public engine::Cloneable<Effect2D, SimpleUIBase> {
public:
    // Deactivates every banner, in child order; the black cover stays as it is.
    void HideAll();
    void ShowBlack();
    void HideBlack();
    // Each replaces the banner relay's callback with `callback`, then activates the banner.
    void Show_READY_START(TextCallback callback);
    void Show_FAILED(TextCallback callback);
    void Show_COMPLETE(TextCallback callback);

    // The name of the first banner active on screen, or "" (for the trace and tools).
    std::string_view ShownBanner() const;

    void RemapClone(const engine::CloneMap& map) override { area = map.Map(area); }

protected:
    void Init() override;
    void Step() override {}

private:
    void ShowBanner(std::string_view path, TextCallback callback);
    engine::Node* Area() const;   // "Canvas/Area", looked up once

    mutable engine::Handle<engine::Node> area;
};
