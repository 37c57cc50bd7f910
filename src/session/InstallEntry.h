#pragma once
// "Install" on the pause screen's main page, just below its panel: shown once the player has
// come past the third stage and the browser has offered to install the game as an app; a
// press shows the browser's own prompt (which uses the offer up, so the entry goes).
//
//   Panel/Install [InstallEntry]
//     ButtonInstall              Label-EN, Label-JP
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Node;
}

namespace content {

class InstallEntry : public engine::Cloneable<InstallEntry> {
public:
    static constexpr int kFromMapIndex = 3;   // three stages behind the player
    void OnStart() override;
    void Update() override;
    bool Shown() const;

private:
    void Show();
};

// Builds the entry below `panel` (the pause screen's main page), hidden; runs while paused.
engine::Node* BuildInstallEntry(engine::Node* panel);

}  // namespace content
