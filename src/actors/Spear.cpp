#include "actors/Spear.h"

engine::Handle<DebugParams> Spear::debugParams;

void Spear::StartThrow(const engine::Vec3& spos, const engine::Vec3& epos) {
    pos_array[0] = spos;
    pos_array[1] = epos;
    move_t = 0;
}

void Spear::UpdateOne() {}

engine::Vec3 Spear::CalcPos(float /*dist*/) const { return pos_array[0]; }

bool Spear::CheckHit(const engine::Vec3& /*p1*/, const engine::Vec3& /*p2*/) { return false; }
