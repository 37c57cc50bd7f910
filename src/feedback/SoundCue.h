#pragma once
// The game's sounds by purpose, and the set of them made for one audio system.
#include <cstdint>

#include "engine/audio/AudioSystem.h"

enum class SoundCue : std::int32_t {
    THROW,
    SPEAR_HIT,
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

struct SoundSet {
    engine::SoundId ids[static_cast<int>(SoundCue::COUNT)];
    engine::SoundId Get(SoundCue cue) const { return ids[static_cast<int>(cue)]; }
};
