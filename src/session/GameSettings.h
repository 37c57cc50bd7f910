#pragma once
// The player's settings: plain values, put into effect by ApplySettings.
#include <functional>

#include "engine/platform/Language.h"
#include "engine/scene/Scene.h"

namespace content {

struct GameSettings {
    // Music and effects volumes: off, low or full each.
    static constexpr int kVolumeOff = 0, kVolumeLow = 1, kVolumeFull = 2;
    int music_volume = kVolumeFull;
    int effects_volume = kVolumeFull;
    bool b_shake = true;        // the view shakes when a member is seized or bitten
    bool b_flashes = true;      // full hit flashes and bursts (off: softened)
    bool b_large_text = false;  // every UI text drawn larger
    bool b_tap_steer = false;   // a touch held on a screen half steers that way
    bool b_haptics = true;
    bool b_language_chosen = false;   // false: the system's language
    engine::SystemLanguage language = engine::SystemLanguage::ENGLISH;   // when chosen

    bool operator==(const GameSettings&) const = default;
};

// The gain of a volume level (off, low, full).
float VolumeGain(int level);
// How much larger UI text is drawn with larger text on: 11 px of text become 14.
constexpr float kLargeTextScale = 1.3f;

// Where settings reach what the scene does not own: the app sets `apply` to set its volumes
// and vibration, and `paused` to quieten its music under the pause screen.
class SettingsOutlet : public engine::SceneSubsystem {
public:
    explicit SettingsOutlet(engine::Scene&) {}
    std::function<void(const GameSettings&)> apply;
    std::function<void(bool b_paused)> paused;
    float music_gain = 1.0f;      // the music's volume setting, kept under the pause screen's
    bool b_paused = false;
    bool b_offer_reset = false;   // the settings page offers "Reset progress" (the browser's only way)
};

// The language the screens show: the chosen one, else the system's (English for any other).
engine::SystemLanguage ShownLanguage(const GameSettings& settings);
// The language of every screen ("-JP" / "-EN" variants) in `scene`, the shake, flashes and
// text size its feedback and UI draw with, then the scene's SettingsOutlet (sound, vibration).
void ApplySettings(const GameSettings& settings, engine::Scene& scene);
// Shows the variants of `language` below every root of `scene` and hides the others.
void ShowLanguageVariants(engine::Scene& scene, engine::SystemLanguage language);

}  // namespace content
