#pragma once
namespace engine {
class Scene;
}

namespace content {

// A scene that plays cues by itself through the game's sound feedback, for measuring the mix
// (`--scene sound_check --audio wave:FILE`, or the page's output): a throw, an enemy hit and a
// boss hit each at 10 % and then at 90 % of the screen's width, the three variants of the
// throw and of the boss hit in the middle, three times over (sounds made after the first frame
// may miss the first round), then the road's music alone.
void BuildSoundCheckScene(engine::Scene& scene);

// When each cue starts, in seconds of game time into each round.
struct SoundCheckTimes {
    static constexpr float kRound = 7.0f;
    static constexpr int kRounds = 3;
    static constexpr float kPlaced[6] = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f};   // left, right, ...
    static constexpr float kThrowVariants[3] = {3.5f, 3.9f, 4.3f};
    static constexpr float kBossHitVariants[3] = {4.8f, 5.2f, 5.6f};
    static constexpr float kMusic = 21.5f;   // from the start
};

}  // namespace content
