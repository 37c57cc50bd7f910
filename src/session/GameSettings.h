#pragma once
// The player's settings: plain values, put into effect by ApplySettings.
#include <functional>

#include "engine/platform/Language.h"
#include "engine/scene/Scene.h"

namespace content {

struct GameSettings {
    bool b_sound = true;
    bool b_haptics = true;
    bool b_language_chosen = false;   // false: the system's language
    engine::SystemLanguage language = engine::SystemLanguage::ENGLISH;   // when chosen

    bool operator==(const GameSettings&) const = default;
};

// Where settings reach what the scene does not own: the app sets `apply` to turn its sound
// and vibration on or off, and `paused` to quieten its music under the pause screen.
class SettingsOutlet : public engine::SceneSubsystem {
public:
    explicit SettingsOutlet(engine::Scene&) {}
    std::function<void(const GameSettings&)> apply;
    std::function<void(bool b_paused)> paused;
};

// The language the screens show: the chosen one, else the system's (English for any other).
engine::SystemLanguage ShownLanguage(const GameSettings& settings);
// The language of every screen ("-JP" / "-EN" variants) in `scene`, then the scene's
// SettingsOutlet (sound, vibration).
void ApplySettings(const GameSettings& settings, engine::Scene& scene);
// Shows the variants of `language` below every root of `scene` and hides the others.
void ShowLanguageVariants(engine::Scene& scene, engine::SystemLanguage language);

}  // namespace content
