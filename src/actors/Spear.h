#pragma once
// A thrown spear. It flies from the thrower's hand to an end point along a flat half-sine arc,
// tests the segment covered in each logic step against the spear-target layer, and ends its
// flight (deactivating its own node) on a taken hit or when the whole throw is covered.
// Spears are pooled per member and reused; the stage data steps every spear once per step.
#include <array>

#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Object.h"

class DebugParams;

class Spear : public engine::Cloneable<Spear> {
public:
    Spear() = default;

    // Begins a throw; the thrower activates the node right after.
    void StartThrow(const engine::Vec3& spos, const engine::Vec3& epos);
    // One logic step (called by the stage data). Most spears of the pool rest at any time: the
    // test that passes them by is inline, in the stage data's walk.
    void UpdateOne() {
        if (move_t >= 0 && GetNode()->ActiveSelf()) UpdateFlight();
    }

    float move_t = -1;   // distance flown in this throw; negative: never thrown

    // Shared by all spears, fetched from the global object "DebugParams" on first use.
    static const engine::ContextLocal<engine::Handle<DebugParams>> debugParams;   // each game's

private:
    void UpdateFlight();
    engine::Vec3 CalcPos(float dist, float len) const;   // len: the throw's length
    bool CheckHit(const engine::Vec3& p1, const engine::Vec3& p2);

    std::array<engine::Vec3, 2> pos_array{engine::Vec3(0.0f), engine::Vec3(0.0f)};   // start, end
};
