#pragma once
// Turns its node to the main camera's orientation every frame: a flat sign stays parallel
// to the screen.
#include "engine/scene/Component.h"

class Billboard : public engine::Cloneable<Billboard> {
public:
    void Update() override;
};
