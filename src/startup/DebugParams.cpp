/*
 * Resets two debug values at start and finds the shared component through its global object.
 */
#include "startup/DebugParams.h"

#include "engine/scene/Node.h"
#include "startup/GlobalObject.h"

void DebugParams::OnStart() {
    frame_speed = 1;
    b_not_fail = false;
}

DebugParams* DebugParams::Find() {
    GlobalObject* global = GlobalObject::GetInstance("DebugParams");
    return global ? global->GetNode()->GetComponent<DebugParams>() : nullptr;
}
