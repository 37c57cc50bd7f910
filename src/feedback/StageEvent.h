#pragma once
// Something the player should feel: one entry of the stage's event log. Presentation only
// (sound, haptics, visual feedback); nothing in the game reads it.
#include <cstdint>

#include "engine/math/Types.h"

enum class StageEventKind : std::uint8_t {
    PHASE,               // the stage entered a phase; value = RoadScene::STATE
    THROW,               // a spear left a hand; index = spear, position = where it starts
    SPEAR_HIT,           // a spear hit an enemy; index = enemy, value = hit points left
    ENEMY_FALL,          // an enemy's hit points ran out; index = enemy
    ALLY_JOIN,           // an ally left its pole to join; index = member
    MEMBER_SEIZED,       // an enemy grabbed a member; index = member
    MEMBER_CARRIED_OFF,  // an enemy ran off the road with its member; index = enemy
    BOSS_SCREECH,        // the boss battle begins
    BOSS_HIT,            // the boss lost hit points; value = hit points left
    BOSS_BITE,           // the boss seized a member to eat it; index = member
    BOSS_FALL,           // the boss dies
    WIN,                 // the stage is won
    FAILURE,             // the stage is lost
    BANNER,              // a banner came up; index = 0 ready/start, 1 failed, 2 complete
    BUTTON_CLICK,        // a UI button raised its click
    COUNT,
};

struct StageEvent {
    StageEventKind kind = StageEventKind::PHASE;
    std::int32_t index = -1;          // the actor's place in its stage list, -1 for none
    std::int32_t value = 0;           // see the kind
    engine::Vec3 position{0.0f};      // world position of the actor, or zero
    std::uint64_t step = 0;           // the fixed step it happened in
};

const char* StageEventName(StageEventKind kind);
