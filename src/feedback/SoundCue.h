#pragma once
// The game's sounds by purpose, and the set of them made for one audio system.
#include <cstdint>

#include "engine/audio/AudioSystem.h"

enum class SoundCue : std::int32_t {
    THROW,
    SPEAR_HIT,
    BOSS_HIT,
    ENEMY_FALL,
    ALLY_JOIN,
    MEMBER_SEIZED,
    CARRIED_OFF,
    BOSS_SCREECH,
    BOSS_BITE,
    BOSS_FALL,
    WIN,
    FAILURE,
    BANNER,
    CLICK,
    MUSIC_RUN,    // loops
    MUSIC_BOSS,   // loops
    COUNT,
};

// Sounds heard over and over come in variants that differ in more than pitch.
constexpr int kMaxSoundVariants = 3;
constexpr int SoundVariants(SoundCue cue) {
    return cue == SoundCue::THROW || cue == SoundCue::SPEAR_HIT || cue == SoundCue::BOSS_HIT ? kMaxSoundVariants : 1;
}

struct SoundSet {
    engine::SoundId ids[static_cast<int>(SoundCue::COUNT)][kMaxSoundVariants];
    // Variant `variant` modulo the cue's variants.
    engine::SoundId Get(SoundCue cue, int variant = 0) const {
        return ids[static_cast<int>(cue)][static_cast<unsigned>(variant) % static_cast<unsigned>(SoundVariants(cue))];
    }
};
