#pragma once
// The player's settings: plain values, put into effect by ApplySettings.
#include "engine/platform/Language.h"

namespace engine {
class Scene;
}

namespace content {

struct GameSettings {
    bool b_sound = true;
    bool b_haptics = true;
    bool b_language_chosen = false;   // false: the system's language
    engine::SystemLanguage language = engine::SystemLanguage::ENGLISH;   // when chosen

    bool operator==(const GameSettings&) const = default;
};

// The language the screens show: the chosen one, else the system's (English for any other).
engine::SystemLanguage ShownLanguage(const GameSettings& settings);
// Sound, haptics and the language of every screen ("-JP" / "-EN" variants) in `scene`.
void ApplySettings(const GameSettings& settings, engine::Scene& scene);
// Shows the variants of `language` below every root of `scene` and hides the others.
void ShowLanguageVariants(engine::Scene& scene, engine::SystemLanguage language);

}  // namespace content
