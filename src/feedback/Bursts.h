#pragma once
// Bursts of glowing sparks with a flash at their heart, for an enemy's fall. The burst nodes
// are built beforehand (children of one pool node, each with a child "flash" and sparks
// "spark0", "spark1", ...) and reused: the oldest is taken over when all are playing. Spark
// directions come from a fixed spiral, so nothing draws on the game's random numbers.
#include "engine/math/Types.h"
#include "feedback/EffectPool.h"

class Bursts {
public:
    static constexpr int kMaxBursts = 6;
    static constexpr int kSparks = 14;
    static constexpr float kLength = 0.7f;       // seconds
    static constexpr float kSparkSpeed = 8.0f;   // units per second at the start
    static constexpr float kGravity = 7.0f;

    // Takes the children of `pool` as the bursts (up to kMaxBursts) and hides them.
    void Bind(engine::Node* pool);
    // `glow` scales the flash at the heart (1 full, less for a softened one).
    void Start(const engine::Vec3& position, float size, float glow = 1.0f);
    void Update(float dt);
    void Clear();   // hides every burst
    int Playing() const;

    // The unit direction of spark `i`: spread over the upper part of a sphere.
    static engine::Vec3 SparkDirection(int i);

private:
    struct BURST : EffectSlot {
        float size = 1.0f;
        float glow = 1.0f;
    };
    static void Pose(BURST& b);
    EffectPool<BURST, kMaxBursts> bursts_;
};
