#pragma once
// A marker that rises 2 units above its start node over 30 steps, then flies to its end
// node over 30 more and switches its node off. Both nodes are read again every step, so the
// marker follows them while they move.
#include <cstdint>

#include "core/SimpleStateMachine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Node;
}

class Meet2 : public engine::Cloneable<Meet2> {
public:
    enum class STATE : std::int32_t {
        NONE = 0,
        ANIM_1 = 1,   // rising above the start node
        ANIM_2 = 2,   // flying to the end node
        END = 3,      // arrived; the node is switched off
    };

    Meet2();
    // A copy starts unlaunched: the original's handlers are bound to the original.
    Meet2(const Meet2& other);

    void InitParam(engine::Node* ts, engine::Node* te);

    void FixedUpdate() override { UpdateOne(); }

    STATE CurrentState() const { return static_cast<STATE>(stateMachine.CurrentState()); }
    int CurrentCounter() const { return stateMachine.CurrentCounter(); }

private:
    void UpdateOne();
    void Update_ANIM_1();
    void Update_ANIM_2();

    engine::Handle<engine::Node> tr_start;
    engine::Handle<engine::Node> tr_end;
    SimpleStateMachine stateMachine;
};
