/*
 * Turns the player's progress and settings into JSON text and back, and combines the copies that
 * several runs hold. ParseSavedProgress settles the version first, then fills a local
 * SavedProgress through the Read helpers and hands it over once they have all succeeded. The
 * settings go through one table, kSettingFields, which parsing, formatting, changing, merging and
 * resetting loop over, so a setting is treated alike in each of them. In a merge the change time
 * of a setting decides whose value wins, while the generation decides whose progress counts.
 * Nothing is remembered between calls.
 */
#include "session/SavedProgress.h"

#include <algorithm>

#include "engine/assets/Json.h"

namespace content {
namespace {

using engine::JsonValue;

// One setting as the save keeps it: a switch, a volume level or (the language) its own
// functions, and its change time. Parsing, writing and merging walk this list, so a new
// setting is one entry.
struct SETTING_FIELD {
    // The key in both "settings" and "settings_changed". FormatSavedProgress puts it between
    // quotes without escaping, so it must hold no quote or backslash.
    const char* name;
    std::int64_t SETTING_TIMES::*changed;
    bool b_optional;                            // added after version 3: a save without it keeps the default
    // An entry sets `flag`, or `level`, or else all four functions below: the field helpers test
    // `flag` first, then `level`, and otherwise call the functions, which must then be set.
    bool GameSettings::*flag = nullptr;         // an on/off setting
    int GameSettings::*level = nullptr;         // a volume, kVolumeOff..kVolumeFull
    bool (*read)(const JsonValue& value, GameSettings& out) = nullptr;   // false: not a value of this field
    std::string (*write)(const GameSettings& settings) = nullptr;
    bool (*same)(const GameSettings& a, const GameSettings& b) = nullptr;
    void (*copy)(const GameSettings& from, GameSettings& to) = nullptr;
};

// Strict about the type: the number 1 or the string "true" is refused, and `out` then keeps its
// value.
bool ReadBool(const JsonValue& v, bool& out) {
    if (v.GetKind() != JsonValue::Kind::BOOL) return false;
    out = v.Bool();
    return true;
}
std::string WriteBool(bool b) { return b ? "true" : "false"; }

bool ReadField(const SETTING_FIELD& f, const JsonValue& v, GameSettings& s) {
    if (f.flag) return ReadBool(v, s.*f.flag);
    if (!f.level) return f.read(v, s);
    // The range is checked before the cast to int, so a huge number cannot wrap into a valid
    // volume. Both ends are allowed.
    if (v.GetKind() != JsonValue::Kind::INT || v.Int() < GameSettings::kVolumeOff || v.Int() > GameSettings::kVolumeFull)
        return false;
    s.*f.level = static_cast<int>(v.Int());
    return true;
}
std::string WriteField(const SETTING_FIELD& f, const GameSettings& s) {
    return f.flag ? WriteBool(s.*f.flag) : f.level ? std::to_string(s.*f.level) : f.write(s);
}
bool SameField(const SETTING_FIELD& f, const GameSettings& a, const GameSettings& b) {
    return f.flag ? a.*f.flag == b.*f.flag : f.level ? a.*f.level == b.*f.level : f.same(a, b);
}
void CopyField(const SETTING_FIELD& f, const GameSettings& from, GameSettings& to) {
    if (f.flag)
        to.*f.flag = from.*f.flag;
    else if (f.level)
        to.*f.level = from.*f.level;
    else
        f.copy(from, to);
}

// "" stands for no choice whatever `language` holds, so two settings without a choice compare as
// the same even when their `language` differs. A chosen language other than Japanese is written as
// "en".
const char* LanguageName(const GameSettings& s) {
    return !s.b_language_chosen ? "" : s.language == engine::SystemLanguage::JAPANESE ? "ja" : "en";
}

// The order here is the order of the keys in the written text. A setting that older saves lack
// needs b_optional true, or ReadSettings refuses those saves as a whole; haptics and language must
// be present in a save of any version.
const SETTING_FIELD kSettingFields[] = {
    {"music", &SETTING_TIMES::music, true, nullptr, &GameSettings::music_volume},
    {"effects", &SETTING_TIMES::effects, true, nullptr, &GameSettings::effects_volume},
    {"shake", &SETTING_TIMES::shake, true, &GameSettings::b_shake},
    {"flashes", &SETTING_TIMES::flashes, true, &GameSettings::b_flashes},
    {"large_text", &SETTING_TIMES::large_text, true, &GameSettings::b_large_text},
    {"tap_steer", &SETTING_TIMES::tap_steer, true, &GameSettings::b_tap_steer},
    {"haptics", &SETTING_TIMES::haptics, false, &GameSettings::b_haptics},
    {"language", &SETTING_TIMES::language, false, nullptr, nullptr,
     [](const JsonValue& v, GameSettings& s) {
         if (v.GetKind() != JsonValue::Kind::STRING) return false;
         const std::string& name = v.String();
         if (name != "" && name != "ja" && name != "en") return false;
         s.b_language_chosen = !name.empty();
         // An empty name lands on ENGLISH too, but b_language_chosen is false then, which keeps it
         // from counting as a choice.
         s.language = name == "ja" ? engine::SystemLanguage::JAPANESE : engine::SystemLanguage::ENGLISH;
         return true;
     },
     [](const GameSettings& s) {
         std::string quoted = "\"";
         quoted += LanguageName(s);
         return quoted += '"';
     },
     [](const GameSettings& a, const GameSettings& b) { return std::string_view(LanguageName(a)) == LanguageName(b); },
     [](const GameSettings& from, GameSettings& to) {
         // The flag and the language move together, since neither has a meaning of its own without
         // the other.
         to.b_language_chosen = from.b_language_chosen;
         to.language = from.language;
     }},
};

// A change time of `changed` (absent: never changed); false when it is no time.
bool ReadTime(const JsonValue* changed, const char* name, std::int64_t& out, std::string& why) {
    // A missing object and a missing key both end as a null `time`, and `out` keeps what it had: 0
    // by default, or the time ReadOldSound has put there.
    const JsonValue* time = changed ? changed->Find(name) : nullptr;
    if (!time) return true;   // never changed (and every setting of a version 1 save)
    // 0 already means never changed, so a negative time would sort before the default and is
    // refused.
    if (time->GetKind() != JsonValue::Kind::INT || time->Int() < 0) {
        why = std::string("settings_changed.") + name + " is not a time";
        return false;
    }
    out = time->Int();
    return true;
}

// Saves before version 4 had one "sound" switch for music and effects together.
bool ReadOldSound(const JsonValue& object, const JsonValue* changed, SavedProgress& out, std::string& why) {
    const JsonValue* sound = object.Find("sound");
    if (!sound) return true;
    bool b_sound = true;
    std::int64_t time = 0;
    if (!ReadBool(*sound, b_sound)) {
        why = "settings.sound is not a value it can have";
        return false;
    }
    if (!ReadTime(changed, "sound", time, why)) return false;
    // The one switch becomes two settings with the same stamp: "sound" false, changed at 500,
    // gives music and effects both kVolumeOff and both 500. Each can then win or lose a merge by
    // itself.
    const int volume = b_sound ? GameSettings::kVolumeFull : GameSettings::kVolumeOff;
    out.settings.music_volume = out.settings.effects_volume = volume;
    out.settings_changed.music = out.settings_changed.effects = time;
    return true;
}

bool ReadSettings(const JsonValue* object, const JsonValue* changed, SavedProgress& out, std::string& why) {
    if (!object || object->GetKind() != JsonValue::Kind::OBJECT) {
        why = "settings is not an object";
        return false;
    }
    if (changed && changed->GetKind() != JsonValue::Kind::OBJECT) {
        why = "settings_changed is not an object";
        return false;
    }
    // The old switch goes first, so that "music" or "effects", when the save has them, overwrite
    // what it gave. The other way round it would undo the newer keys.
    if (!ReadOldSound(*object, changed, out, why)) return false;
    for (const SETTING_FIELD& field : kSettingFields) {
        const JsonValue* value = object->Find(field.name);
        // Skipping leaves the default or the old switch's volume in place. The setting's change
        // time is skipped with it, so a stamp without a value has no effect.
        if (!value && field.b_optional) continue;
        if (!value || !ReadField(field, *value, out.settings)) {
            why = std::string("settings.") + field.name + " is not a value it can have";
            return false;
        }
        if (!ReadTime(changed, field.name, out.settings_changed.*field.changed, why)) return false;
    }
    return true;
}

// "bests": at most kBestStages pairs [live, stars]; stages beyond those given were never won.
bool ReadBests(const JsonValue* bests, SavedProgress& out, std::string& why) {
    if (!bests) return true;   // a version 1 or 2 save
    // The message is set up front so that each early return below carries it; success clears it
    // again.
    why = "bests is not a list of at most " + std::to_string(SavedProgress::kBestStages) + " [members, stars] pairs";
    // The size check also keeps the index into `out.bests` inside the array, which has kBestStages
    // entries. A shorter list is fine: the stages after it stay at 0 and 0.
    if (bests->GetKind() != JsonValue::Kind::ARRAY || bests->Items().size() > std::size_t{SavedProgress::kBestStages}) return false;
    for (std::size_t i = 0; i < bests->Items().size(); ++i) {
        const JsonValue& pair = bests->Items()[i];
        if (pair.GetKind() != JsonValue::Kind::ARRAY || pair.Items().size() != 2) return false;
        const JsonValue& live = pair.Items()[0];
        const JsonValue& stars = pair.Items()[1];
        // Both numbers are held to their range before they are narrowed to int. Live and stars are
        // checked separately, not against each other.
        if (live.GetKind() != JsonValue::Kind::INT || live.Int() < 0 || live.Int() > STAGE_BEST::kMaxLive) return false;
        if (stars.GetKind() != JsonValue::Kind::INT || stars.Int() < 0 || stars.Int() > STAGE_BEST::kMaxStars) return false;
        out.bests[i] = {static_cast<int>(live.Int()), static_cast<int>(stars.Int())};
    }
    why.clear();
    return true;
}

// "daily": [day, members]; absent before version 4.
bool ReadDaily(const JsonValue* daily, SavedProgress& out, std::string& why) {
    if (!daily) return true;
    // Set before the checks and cleared after them, as in ReadBests.
    why = "daily is not a [day, members] pair";
    if (daily->GetKind() != JsonValue::Kind::ARRAY || daily->Items().size() != 2) return false;
    const JsonValue& day = daily->Items()[0];
    const JsonValue& live = daily->Items()[1];
    if (day.GetKind() != JsonValue::Kind::INT || day.Int() < 0 || day.Int() > DAILY_BEST::kMaxDay) return false;
    if (live.GetKind() != JsonValue::Kind::INT || live.Int() < 0 || live.Int() > STAGE_BEST::kMaxLive) return false;
    out.daily = {static_cast<int>(day.Int()), static_cast<int>(live.Int())};
    why.clear();
    return true;
}

}  // namespace

// The order of checks decides the answer. The version comes before the other fields, so a newer
// save whose fields have changed shape is reported as NOT_OURS and not as INVALID.
SavedProgressRead ParseSavedProgress(std::string_view text, SavedProgress& out, std::string& why) {
    JsonValue document;
    if (!engine::ParseJson(text, document, &why)) return SavedProgressRead::INVALID;
    if (document.GetKind() != JsonValue::Kind::OBJECT) {
        why = "not a JSON object";
        return SavedProgressRead::INVALID;
    }
    const JsonValue* version = document.Find("version");
    if (!version) {
        why = "no version number";
        return SavedProgressRead::INVALID;
    }
    // Only the integer literals this game wrote are its versions: a newer one, 2.0, 0 or a
    // number beyond 64 bits may come from anywhere, and is left alone.
    if (version->GetKind() != JsonValue::Kind::INT) {
        why = "version is not a whole number this game can read";
        return SavedProgressRead::NOT_OURS;
    }
    if (version->Int() < 1 || version->Int() > SavedProgress::kVersion) {
        why = "version " + std::to_string(version->Int()) + " is not one of this game's (1 to " +
              std::to_string(SavedProgress::kVersion) + ")";
        return SavedProgressRead::NOT_OURS;
    }
    // Filled here and copied to `out` only at the end: the helpers write as they go, so a failure
    // halfway would otherwise leave the caller with half a save.
    SavedProgress progress;
    // Absent in a version 1 save, which then counts as generation 0.
    if (const JsonValue* generation = document.Find("generation")) {
        if (generation->GetKind() != JsonValue::Kind::INT || generation->Int() < 0) {
            why = "generation is not a whole number from 0";
            return SavedProgressRead::INVALID;
        }
        progress.generation = generation->Int();
    }
    const JsonValue* map = document.Find("map_index");
    if (!map || map->GetKind() != JsonValue::Kind::INT || map->Int() < 0 || map->Int() > SavedProgress::kMaxMapIndex) {
        why = "map_index is not a map number from 0 to " + std::to_string(SavedProgress::kMaxMapIndex);
        return SavedProgressRead::INVALID;
    }
    progress.map_index = static_cast<int>(map->Int());
    const JsonValue* stage = document.Find("stage");
    // The stage is redundant and serves as a check: map_index 1 needs stage 2. The range of
    // map_index has been checked by now, so adding 1 cannot overflow.
    if (!stage || stage->GetKind() != JsonValue::Kind::INT || stage->Int() != map->Int() + 1) {
        why = "stage does not match map_index";
        return SavedProgressRead::INVALID;
    }
    if (!ReadSettings(document.Find("settings"), document.Find("settings_changed"), progress, why))
        return SavedProgressRead::INVALID;
    if (!ReadBests(document.Find("bests"), progress, why)) return SavedProgressRead::INVALID;
    if (!ReadDaily(document.Find("daily"), progress, why)) return SavedProgressRead::INVALID;
    out = progress;
    return SavedProgressRead::OK;
}

std::string FormatSavedProgress(const SavedProgress& p) {
    std::string settings, changed;
    for (const SETTING_FIELD& field : kSettingFields) {
        // Taken before either string grows. Both gain one entry in each pass, so the emptiness of
        // `settings` gives the right separator for `changed` too.
        const std::string sep = settings.empty() ? "" : ",";
        settings += sep + "\"" + field.name + "\":" + WriteField(field, p.settings);
        changed += sep + "\"" + field.name + "\":" + std::to_string(p.settings_changed.*field.changed);
    }
    std::string bests;
    // The first pair opens with "[" and the later ones with ",[", giving [9,2],[0,0]. Each slot is
    // written, also those never won.
    for (const STAGE_BEST& best : p.bests)
        bests += (bests.empty() ? "[" : ",[") + std::to_string(best.live) + "," + std::to_string(best.stars) + "]";
    // The stage is worked out from map_index here, which is what makes the text pass the match
    // check in ParseSavedProgress.
    return "{\"version\":" + std::to_string(SavedProgress::kVersion) + ",\"generation\":" + std::to_string(p.generation) +
           ",\"map_index\":" + std::to_string(p.map_index) + ",\"stage\":" + std::to_string(p.map_index + 1) +
           ",\"settings\":{" + settings + "},\"settings_changed\":{" + changed + "},\"bests\":[" + bests + "],\"daily\":[" +
           std::to_string(p.daily.day) + "," + std::to_string(p.daily.live) + "]}\n";
}

void ChangeSettings(SavedProgress& progress, const GameSettings& settings, std::int64_t now_ms) {
    for (const SETTING_FIELD& field : kSettingFields) {
        // An equal setting keeps its old stamp. Stamping it as well would let an untouched setting
        // beat a real change made by another run.
        if (SameField(field, progress.settings, settings)) continue;
        CopyField(field, settings, progress.settings);
        std::int64_t& changed = progress.settings_changed.*field.changed;
        // With an earlier stamp of 1000 and a clock set back to 900, the new stamp is 1001, so the
        // change still wins over the value it replaces.
        changed = std::max(now_ms, changed + 1);
    }
}

SavedProgress MergeSavedProgress(const SavedProgress* saved, const SavedProgress& writer) {
    if (!saved) return writer;
    // Starting from the saved copy covers the writer of an older generation: neither branch below
    // runs, and the saved progress stays as it is.
    SavedProgress merged = *saved;
    if (writer.generation > saved->generation) {
        // A newer generation replaces the progress even where it is lower: after a reset, map 0 of
        // generation 1 wins over map 7 of generation 0.
        merged.generation = writer.generation;
        merged.map_index = writer.map_index;
        merged.bests = writer.bests;
        merged.daily = writer.daily;
    } else if (writer.generation == saved->generation) {
        // An earlier day from the writer changes nothing. For the same day the higher count stays:
        // 9 saved and 7 from the writer gives 9.
        if (writer.daily.day > saved->daily.day) merged.daily = writer.daily;
        if (writer.daily.day == saved->daily.day) merged.daily.live = std::max(saved->daily.live, writer.daily.live);
        merged.map_index = std::max(saved->map_index, writer.map_index);
        // Live and stars are raised independently, so the result may mix two wins: [9,1] and [7,2]
        // give [9,2].
        for (std::size_t i = 0; i < merged.bests.size(); ++i) {
            merged.bests[i].live = std::max(saved->bests[i].live, writer.bests[i].live);
            merged.bests[i].stars = std::max(saved->bests[i].stars, writer.bests[i].stars);
        }
    }
    // Runs for any pair of generations, as settings are compared by their stamps alone.
    for (const SETTING_FIELD& field : kSettingFields) {
        const std::int64_t mine = writer.settings_changed.*field.changed;
        // Only a strictly older stamp is passed over, so on equal stamps, including 0 and 0, the
        // writer's value is taken.
        if (mine < saved->settings_changed.*field.changed) continue;
        CopyField(field, writer.settings, merged.settings);
        merged.settings_changed.*field.changed = mine;
    }
    return merged;
}

SavedProgress ResetSavedProgress(const SavedProgress* saved, const SavedProgress& writer, std::int64_t now_ms) {
    SavedProgress reset;
    // Above both copies, so a later merge with either of them keeps the reset: saved 2 and writer
    // 3 give 4.
    reset.generation = std::max(saved ? saved->generation : 0, writer.generation) + 1;
    for (const SETTING_FIELD& field : kSettingFields) {
        const std::int64_t newest = std::max(saved ? saved->settings_changed.*field.changed : 0,
                                             writer.settings_changed.*field.changed);
        // Stamped even though the value is a default, or an older choice would come back at the
        // next merge. With a newest stamp of 5000 and a clock at 4000 it becomes 5001.
        reset.settings_changed.*field.changed = std::max(now_ms, newest + 1);
    }
    return reset;
}

}  // namespace content
