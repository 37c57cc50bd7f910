/*
 * Turns a GameSettings value into effects on a scene. ApplySettings settles the language first,
 * switches the nodes to it, then copies other choices into the subsystems that draw with them and
 * hands the whole value to the app through SettingsOutlet. No settings are kept here, so a changed
 * value takes effect only when it is applied again.
 */
#include "session/GameSettings.h"

#include <string_view>

#include "core/NodeChecker.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiCanvasSystem.h"
#include "feedback/FeedbackStyle.h"

namespace content {

float VolumeGain(int level) {
    constexpr float kLowGain = 0.3f;   // about 10 dB down
    // Out-of-range levels still give a gain: -1 counts as off, 3 as full.
    return level <= GameSettings::kVolumeOff ? 0.0f : level == GameSettings::kVolumeLow ? kLowGain : 1.0f;
}

engine::SystemLanguage ShownLanguage(const GameSettings& settings) {
    if (settings.b_language_chosen) return settings.language;
    return engine::Language::Get() == engine::SystemLanguage::JAPANESE ? engine::SystemLanguage::JAPANESE
                                                                        : engine::SystemLanguage::ENGLISH;
}

void ShowLanguageVariants(engine::Scene& scene, engine::SystemLanguage language) {
    const bool b_ja = language == engine::SystemLanguage::JAPANESE;
    auto ends_with = [](const std::string& name, std::string_view suffix) {
        return name.size() >= suffix.size() && std::string_view(name).substr(name.size() - suffix.size()) == suffix;
    };
    for (int i = 0; i < scene.RootCount(); ++i) {
        NodeChecker::run(scene.Root(i), -1, [&](engine::Node* node, engine::Node*, int) {
            const std::string& name = node->Name();
            // With Japanese shown, "Title-JP" is switched on and "Title-EN" off; a name with
            // neither ending is left alone.
            if (ends_with(name, "-JP") && node->ActiveSelf() != b_ja) node->SetActive(b_ja);
            if (ends_with(name, "-EN") && node->ActiveSelf() == b_ja) node->SetActive(!b_ja);
            return true;
        });
    }
}

void ApplySettings(const GameSettings& settings, engine::Scene& scene) {
    const engine::SystemLanguage language = ShownLanguage(settings);
    // An unchosen language is not set, so ShownLanguage goes on reading what engine::Language
    // reports.
    if (settings.b_language_chosen) engine::Language::Set(language);
    ShowLanguageVariants(scene, language);
    auto& style = scene.Subsystem<FeedbackStyle>();
    style.b_shake = settings.b_shake;
    style.b_flashes = settings.b_flashes;
    scene.Subsystem<engine::UiCanvasSystem>().text_scale = settings.b_large_text ? kLargeTextScale : 1.0f;
    if (SettingsOutlet* outlet = scene.FindSubsystem<SettingsOutlet>(); outlet && outlet->apply) outlet->apply(settings);
}

}  // namespace content
