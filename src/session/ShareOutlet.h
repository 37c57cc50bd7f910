#pragma once
// How the pause screen's "Share last stage" reaches what only the app has: the replay of the
// last stage played and the page's share sheet. The app sets both; unset (the desktop), the
// pause screen offers no Share.
#include <functional>

#include "engine/scene/Scene.h"

namespace content {

class ShareOutlet : public engine::SceneSubsystem {
public:
    explicit ShareOutlet(engine::Scene&) {}
    std::function<bool()> available;   // a stage has been played to its end
    std::function<void()> share;       // hands its link to the page
};

}  // namespace content
