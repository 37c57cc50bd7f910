/*
 * Keeps one language value per game context and works out a starting value from the environment.
 * InitFromEnvironment reads locale names through Parse and stores the outcome with Set.
 */
#include "engine/platform/Language.h"

#include <cstdlib>

#include "engine/scene/GameContext.h"

namespace engine {
namespace {
// Each game's language (a player may choose another in one game only).
struct LANGUAGE {
    SystemLanguage value = SystemLanguage::ENGLISH;
};
const ContextLocal<LANGUAGE> g_language;
}  // namespace

SystemLanguage Language::Get() { return g_language->value; }
void Language::Set(SystemLanguage language) { g_language->value = language; }

bool Language::Parse(std::string_view text, SystemLanguage& out) {
    if (text.size() < 2) return false;
    const std::string_view code = text.substr(0, 2);
    // The two-letter code must end the text or meet a separator: "ja_JP" passes, "jav" does not.
    if (text.size() > 2 && text[2] != '_' && text[2] != '-' && text[2] != '.') return false;
    if (code == "ja") {
        out = SystemLanguage::JAPANESE;
        return true;
    }
    if (code == "en") {
        out = SystemLanguage::ENGLISH;
        return true;
    }
    return false;
}

void Language::InitFromEnvironment() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is set and not empty decides, even when its text is not
        // recognised.
        if (!value || !*value) continue;
        SystemLanguage parsed;
        Set(Parse(value, parsed) ? parsed : SystemLanguage::OTHER);
        // Parse refuses both names, so OTHER was just stored and is replaced here.
        if (std::string_view(value) == "C" || std::string_view(value) == "POSIX") Set(SystemLanguage::ENGLISH);
        return;
    }
    Set(SystemLanguage::ENGLISH);
}

}  // namespace engine
