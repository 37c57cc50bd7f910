/*
 * Maps stage events to sounds and music. Each update advances a clock, reads the new log entries
 * through OnEvent and only then advances the audio system, so sounds started this frame are part
 * of its work. Play adds the shared level and a random pitch; music goes to the audio system
 * directly from the PHASE event.
 */
#include "feedback/SoundFeedback.h"

#include "engine/audio/AudioSystem.h"
#include "stage/RoadScene.h"

namespace {
constexpr float kRunMusicVolume = 0.36f;
constexpr float kBossMusicVolume = 0.45f;
constexpr int kPatter = 0;    // throws
constexpr int kHit = 1;
constexpr int kMoment = 2;    // joins, seizures, falls, the boss, banners, clicks
constexpr int kOutcome = 3;   // the win, a failure, the boss's fall
constexpr double kBossHitInterval = 0.09;
constexpr float kEffectsLevel = 0.8f;   // headroom: a bite over the boss music and hits stays below full scale
}  // namespace

void SoundFeedback::Update(const StageEventLog* log, float dt) {
    PlayEvents(log, dt);
    audio_.RenderOwed();
}

void SoundFeedback::PlayEvents(const StageEventLog* log, float dt) {
    if (log != log_) {
        log_ = log;
        cursor_ = 0;
    }
    // Moved before the log is read, so all events of one call share the same time and a batch of
    // boss hits sounds at most once.
    if (dt > 0.0f) clock_ += dt;
    if (log_) log_->Read(cursor_, [this](const StageEvent& e) { OnEvent(e); });
    audio_.Advance(dt);
}

void SoundFeedback::Play(SoundCue cue, float volume, float pitch_spread, int priority, float pitch) {
    // A 32-bit xorshift step: from a nonzero seed it never reaches zero, where it would stick.
    vary_ ^= vary_ << 13;
    vary_ ^= vary_ >> 17;
    vary_ ^= vary_ << 5;
    // Maps the 32-bit value to -1..1, so a spread of 0.08 gives a pitch factor from 0.92 to 1.08.
    const float r = static_cast<float>(vary_) * (2.0f / 4294967295.0f) - 1.0f;
    audio_.Play(sounds_.Get(cue), volume * kEffectsLevel, pitch * (1.0f + pitch_spread * r), priority);
}

void SoundFeedback::OnEvent(const StageEvent& e) {
    using K = StageEventKind;
    switch (e.kind) {
        case K::PHASE:
            switch (static_cast<RoadScene::STATE>(e.value)) {
                case RoadScene::STATE::START:
                case RoadScene::STATE::RUN: audio_.PlayMusic(sounds_.Get(SoundCue::MUSIC_RUN), kRunMusicVolume); break;
                case RoadScene::STATE::BOSS_BATTLE_START:
                    audio_.PlayMusic(sounds_.Get(SoundCue::MUSIC_BOSS), kBossMusicVolume);
                    break;
                case RoadScene::STATE::FAIL:
                case RoadScene::STATE::BOSS_BATTLE_WIN:
                case RoadScene::STATE::BOSS_BATTLE_LOSE: audio_.StopMusic(); break;
                // Other phases leave the music alone, so the boss loop started at
                // BOSS_BATTLE_START plays on through the battle.
                default: break;
            }
            break;
        case K::THROW: Play(SoundCue::THROW, 0.16f, 0.08f, kPatter); break;
        case K::SPEAR_HIT: Play(SoundCue::SPEAR_HIT, 0.55f, 0.07f, kHit); break;
        case K::BOSS_HIT:
            // A negative time means no hit has sounded yet. Skipped hits do not move
            // last_boss_hit_, so a steady stream still sounds: with a hit every 0.033 s, those at
            // 0.033 and 0.067 are dropped and the one at 0.1 plays.
            if (last_boss_hit_ >= 0.0 && clock_ - last_boss_hit_ < kBossHitInterval) break;
            last_boss_hit_ = clock_;
            Play(SoundCue::SPEAR_HIT, 0.5f, 0.08f, kHit, 0.75f);
            break;
        case K::ENEMY_FALL: Play(SoundCue::ENEMY_FALL, 0.8f, 0.06f, kMoment); break;
        case K::ALLY_JOIN: Play(SoundCue::ALLY_JOIN, 1.0f, 0.02f, kMoment); break;
        case K::MEMBER_SEIZED: Play(SoundCue::MEMBER_SEIZED, 1.0f, 0.03f, kMoment); break;
        case K::MEMBER_CARRIED_OFF: Play(SoundCue::CARRIED_OFF, 0.75f, 0.03f, kMoment); break;
        case K::BOSS_SCREECH: Play(SoundCue::BOSS_SCREECH, 0.9f, 0.0f, kMoment); break;
        case K::BOSS_BITE: Play(SoundCue::BOSS_BITE, 1.0f, 0.03f, kMoment); break;
        case K::BOSS_FALL: Play(SoundCue::BOSS_FALL, 1.0f, 0.0f, kOutcome); break;
        case K::WIN: Play(SoundCue::WIN, 1.0f, 0.0f, kOutcome); break;
        case K::FAILURE: Play(SoundCue::FAILURE, 1.0f, 0.0f, kOutcome); break;
        case K::BANNER: Play(SoundCue::BANNER, 0.6f, 0.02f, kMoment); break;
        case K::BUTTON_CLICK: Play(SoundCue::CLICK, 0.6f, 0.03f, kMoment); break;
        case K::COUNT: break;
    }
}
