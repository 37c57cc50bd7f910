/*
 * Gives each event kind its enumerator's spelling as a string literal, which the caller must not
 * free. The switch has no default label, so a compiler that warns about unhandled enumerators can
 * point out a kind added to the enum but not here.
 */
#include "feedback/StageEvent.h"

const char* StageEventName(StageEventKind kind) {
    switch (kind) {
        case StageEventKind::PHASE: return "PHASE";
        case StageEventKind::THROW: return "THROW";
        case StageEventKind::SPEAR_HIT: return "SPEAR_HIT";
        case StageEventKind::ENEMY_FALL: return "ENEMY_FALL";
        case StageEventKind::ALLY_JOIN: return "ALLY_JOIN";
        case StageEventKind::MEMBER_SEIZED: return "MEMBER_SEIZED";
        case StageEventKind::MEMBER_CARRIED_OFF: return "MEMBER_CARRIED_OFF";
        case StageEventKind::BOSS_SCREECH: return "BOSS_SCREECH";
        case StageEventKind::BOSS_HIT: return "BOSS_HIT";
        case StageEventKind::BOSS_BITE: return "BOSS_BITE";
        case StageEventKind::BOSS_FALL: return "BOSS_FALL";
        case StageEventKind::WIN: return "WIN";
        case StageEventKind::FAILURE: return "FAILURE";
        case StageEventKind::BANNER: return "BANNER";
        case StageEventKind::BUTTON_CLICK: return "BUTTON_CLICK";
        case StageEventKind::COUNT: break;
    }
    // COUNT and values outside the enum end up here, so the result is never null.
    return "";
}
