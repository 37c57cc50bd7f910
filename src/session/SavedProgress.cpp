#include "session/SavedProgress.h"

#include "engine/assets/Json.h"

namespace content {
namespace {

using engine::JsonValue;

bool ReadFlag(const JsonValue& object, const char* name, bool& out, std::string& why) {
    const JsonValue* v = object.Find(name);
    if (!v || v->GetKind() != JsonValue::Kind::BOOL) {
        why = std::string("settings.") + name + " is not true or false";
        return false;
    }
    out = v->Bool();
    return true;
}

bool ReadSettings(const JsonValue* object, GameSettings& out, std::string& why) {
    if (!object || object->GetKind() != JsonValue::Kind::OBJECT) {
        why = "settings is not an object";
        return false;
    }
    GameSettings settings;
    if (!ReadFlag(*object, "sound", settings.b_sound, why)) return false;
    if (!ReadFlag(*object, "haptics", settings.b_haptics, why)) return false;
    const JsonValue* lang = object->Find("language");
    if (!lang || lang->GetKind() != JsonValue::Kind::STRING) {
        why = "settings.language is not a text";
        return false;
    }
    if (lang->String() == "ja" || lang->String() == "en") {
        settings.b_language_chosen = true;
        settings.language = lang->String() == "ja" ? engine::SystemLanguage::JAPANESE : engine::SystemLanguage::ENGLISH;
    } else if (!lang->String().empty()) {
        why = "settings.language '" + lang->String() + "' is neither ja, en nor empty";
        return false;
    }
    out = settings;
    return true;
}

}  // namespace

SavedProgressRead ParseSavedProgress(std::string_view text, SavedProgress& out, std::string& why) {
    JsonValue document;
    if (!engine::ParseJson(text, document, &why)) return SavedProgressRead::INVALID;
    if (document.GetKind() != JsonValue::Kind::OBJECT) {
        why = "not a JSON object";
        return SavedProgressRead::INVALID;
    }
    const JsonValue* version = document.Find("version");
    if (!version || version->GetKind() != JsonValue::Kind::INT) {
        why = "no version number";
        return SavedProgressRead::INVALID;
    }
    if (version->Int() > SavedProgress::kVersion) {
        why = "version " + std::to_string(version->Int()) + " is newer than this game's " +
              std::to_string(SavedProgress::kVersion);
        return SavedProgressRead::NEWER;
    }
    if (version->Int() != SavedProgress::kVersion) {
        why = "version " + std::to_string(version->Int()) + " is not this game's " +
              std::to_string(SavedProgress::kVersion);
        return SavedProgressRead::INVALID;
    }
    SavedProgress progress;
    const JsonValue* map = document.Find("map_index");
    if (!map || map->GetKind() != JsonValue::Kind::INT || map->Int() < 0 || map->Int() > SavedProgress::kMaxMapIndex) {
        why = "map_index is not a map number from 0 to " + std::to_string(SavedProgress::kMaxMapIndex);
        return SavedProgressRead::INVALID;
    }
    progress.map_index = static_cast<int>(map->Int());
    const JsonValue* stage = document.Find("stage");
    if (!stage || stage->GetKind() != JsonValue::Kind::INT || stage->Int() != map->Int() + 1) {
        why = "stage does not match map_index";
        return SavedProgressRead::INVALID;
    }
    if (!ReadSettings(document.Find("settings"), progress.settings, why)) return SavedProgressRead::INVALID;
    out = progress;
    return SavedProgressRead::OK;
}

std::string FormatSavedProgress(const SavedProgress& p) {
    const GameSettings& s = p.settings;
    const char* lang = !s.b_language_chosen ? "" : s.language == engine::SystemLanguage::JAPANESE ? "ja" : "en";
    return "{\"version\":" + std::to_string(SavedProgress::kVersion) + ",\"map_index\":" + std::to_string(p.map_index) +
           ",\"stage\":" + std::to_string(p.map_index + 1) + ",\"settings\":{\"sound\":" + (s.b_sound ? "true" : "false") +
           ",\"haptics\":" + (s.b_haptics ? "true" : "false") + ",\"language\":\"" + lang + "\"}}\n";
}

}  // namespace content
