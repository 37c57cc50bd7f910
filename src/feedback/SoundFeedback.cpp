/*
 * Turns logged stage events into sound. PlayEvents reads the log from its own cursor and hands
 * what it finds to OnEvent, which works out a pan and then either changes the music or passes a
 * cue to Play with its volume, pitch spread and priority. The audio system advances after the
 * events are read. music_ keeps the wanted track even while its sound is not there yet, which lets
 * SetSounds start it later.
 */
#include "feedback/SoundFeedback.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "stage/RoadScene.h"

namespace {
constexpr float kRunMusicVolume = 1.0f;
constexpr float kBossMusicVolume = 1.0f;
constexpr int kPatter = 0;    // throws
constexpr int kHit = 1;
constexpr int kMoment = 2;    // joins, seizures, falls, the boss, banners, clicks
constexpr int kOutcome = 3;   // the win, a failure, the boss's fall
constexpr double kBossHitInterval = 0.14;
constexpr float kEffectsLevel = 1.0f;   // the master's limiter keeps a stack of cues under -1 dBFS
// Under a moment the music drops 7 dB, under an outcome 12 dB, for about the cue's body.
constexpr float kMomentDuck = 0.45f;
constexpr float kOutcomeDuck = 0.25f;
}  // namespace

// A quarter of the way across, 0.25, gives -0.5; a point past the right edge, say 1.3, is held at
// 1.
float SoundFeedback::PanOfScreenX(float fraction) { return std::clamp(fraction, 0.0f, 1.0f) * 2.0f - 1.0f; }

void SoundFeedback::SetSounds(const SoundSet& sounds) {
    sounds_ = sounds;
    // A track that already plays under the same id is left running, so handing in a fuller set
    // does not start it over.
    if (music_ != SoundCue::COUNT && audio_.CurrentMusic() != sounds_.Get(music_)) StartMusic(music_);
}

void SoundFeedback::Update(const StageEventLog* log, float dt, const engine::Camera* camera) {
    PlayEvents(log, dt, camera);
    audio_.RenderOwed();
}

void SoundFeedback::PlayEvents(const StageEventLog* log, float dt, const engine::Camera* camera) {
    // A cursor counts the serials of one log and means nothing in another, so it goes back to 0.
    // With a null log the audio still advances.
    if (log != log_) {
        log_ = log;
        cursor_ = 0;
    }
    if (dt > 0.0f) clock_ += dt;
    if (log_) log_->Read(cursor_, [this, camera](const StageEvent& e) { OnEvent(e, camera); });
    audio_.Advance(dt);
}

// Xorshift: a state other than zero never becomes zero, but zero would stay zero for good, so the
// seed must not be 0.
std::uint32_t SoundFeedback::Vary() {
    vary_ ^= vary_ << 13;
    vary_ ^= vary_ >> 17;
    vary_ ^= vary_ << 5;
    return vary_;
}

void SoundFeedback::StartMusic(SoundCue music) {
    music_ = music;
    if (!b_music_) return;
    const float volume = music == SoundCue::MUSIC_BOSS ? kBossMusicVolume : kRunMusicVolume;
    if (sounds_.Get(music).Valid()) audio_.PlayMusic(sounds_.Get(music), volume);
}

void SoundFeedback::Play(SoundCue cue, float volume, float pitch_spread, int priority, float pan, float pitch) {
    // Maps the draw to about -1..1: a spread of 0.08 gives a pitch factor from 0.92 to 1.08.
    const float r = static_cast<float>(Vary()) * (2.0f / 4294967295.0f) - 1.0f;
    // The cue's variants in turn: never the same one twice running.
    int& last = last_variant_[static_cast<int>(cue)];
    // Raised before use, from 0: three variants play as 1, 2, 0, 1. A cue with one variant stays
    // at 0.
    last = (last + 1) % SoundVariants(cue);
    audio_.Play(sounds_.Get(cue, last), volume * kEffectsLevel, pitch * (1.0f + pitch_spread * r), priority, pan);
    if (priority == kMoment) audio_.Duck(kMomentDuck, 0.35f);
    if (priority == kOutcome) audio_.Duck(kOutcomeDuck, 1.2f);
}

void SoundFeedback::OnEvent(const StageEvent& e, const engine::Camera* camera) {
    using K = StageEventKind;
    float pan = 0.0f;
    // A zero position stands for no place, so such an event stays in the middle.
    if (camera && e.position != engine::Vec3(0.0f)) {
        const auto width = static_cast<float>(engine::Screen::Width());
        const auto height = static_cast<float>(engine::Screen::Height());
        const engine::Vec3 at = camera->WorldToScreenPoint(e.position, width, height);
        if (at.z > 0.0f && width > 0.0f) pan = PanOfScreenX(at.x / width);
    }
    switch (e.kind) {
        case K::PHASE:
            switch (static_cast<RoadScene::STATE>(e.value)) {
                case RoadScene::STATE::START:
                case RoadScene::STATE::RUN: StartMusic(SoundCue::MUSIC_RUN); break;
                case RoadScene::STATE::BOSS_BATTLE_START: StartMusic(SoundCue::MUSIC_BOSS); break;
                case RoadScene::STATE::FAIL:
                case RoadScene::STATE::BOSS_BATTLE_WIN:
                case RoadScene::STATE::BOSS_BATTLE_LOSE:
                    // Cleared as well as stopped, or the next SetSounds would start the track
                    // again.
                    music_ = SoundCue::COUNT;
                    audio_.StopMusic();
                    break;
                default: break;
            }
            break;
        case K::THROW: Play(SoundCue::THROW, 0.2f, 0.08f, kPatter, pan); break;
        case K::SPEAR_HIT: Play(SoundCue::SPEAR_HIT, 0.55f, 0.07f, kHit, pan); break;
        case K::BOSS_HIT:
            // A negative time means no hit has sounded yet. A dropped hit does not move the time
            // on: of hits at 1.00, 1.10 and 1.15 s, the first and third sound. Hits read in one
            // call share one clock value, so at most one of them sounds.
            if (last_boss_hit_ >= 0.0 && clock_ - last_boss_hit_ < kBossHitInterval) break;
            last_boss_hit_ = clock_;
            Play(SoundCue::BOSS_HIT, 0.5f, 0.06f, kHit, pan);
            break;
        case K::ENEMY_FALL: Play(SoundCue::ENEMY_FALL, 0.8f, 0.06f, kMoment, pan); break;
        case K::ALLY_JOIN: Play(SoundCue::ALLY_JOIN, 1.0f, 0.02f, kMoment, pan); break;
        case K::MEMBER_SEIZED: Play(SoundCue::MEMBER_SEIZED, 1.0f, 0.03f, kMoment, pan); break;
        case K::MEMBER_CARRIED_OFF: Play(SoundCue::CARRIED_OFF, 0.75f, 0.03f, kMoment, pan); break;
        case K::BOSS_SCREECH: Play(SoundCue::BOSS_SCREECH, 0.9f, 0.0f, kMoment, pan); break;
        case K::BOSS_BITE: Play(SoundCue::BOSS_BITE, 1.0f, 0.03f, kMoment, pan); break;
        case K::BOSS_FALL: Play(SoundCue::BOSS_FALL, 1.0f, 0.0f, kOutcome, pan); break;
        case K::WIN: Play(SoundCue::WIN, 1.0f, 0.0f, kOutcome, pan); break;
        case K::FAILURE: Play(SoundCue::FAILURE, 1.0f, 0.0f, kOutcome, pan); break;
        case K::BANNER: Play(SoundCue::BANNER, 0.6f, 0.02f, kMoment, pan); break;
        case K::BUTTON_CLICK: Play(SoundCue::CLICK, 0.6f, 0.03f, kMoment, pan); break;
        case K::COUNT: break;
    }
}
