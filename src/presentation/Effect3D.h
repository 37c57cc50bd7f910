#pragma once
// Spawns short 3D effects by copying templates. Lives on "SystemCore/Effect3D", so it
// outlives stage rebuilds; the stage calls InitParam when it initialises and ClearData
// whenever it clears a stage.
//
// Expected below the component's node:
//   "Sources"       inactive container of the templates:
//     "Meet1"       active; an AnimCallbackEvent on its root and an animation that calls
//                   CallEvent("end") once it has played out (the copy then switches off)
//     "Meet2"       active; a Meet2 component on its root
//   "Clones"        active; parent of every copy
// Copies take their template's active flag; Effect3D keeps no list of them.
#include "engine/math/Types.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Node;
}

class Effect3D : public engine::Cloneable<Effect3D> {
public:
    void InitParam();
    // Destroys every copy, active or not, and detaches them at once. Nothing before InitParam.
    void ClearData();
    // A one-shot effect at a world position.
    void AddMeet1(const engine::Vec3& pos);
    void AddMeet1(float x, float y, float z) { AddMeet1(engine::Vec3(x, y, z)); }
    // A marker that rises above t1 and then flies to t2.
    void AddMeet2(engine::Node* t1, engine::Node* t2);

    void RemapClone(const engine::CloneMap& map) override;

private:
    engine::Handle<engine::Node> sources;
    engine::Handle<engine::Node> clones;
};
