#pragma once
// Chooses the Japanese ("-JP") or English ("-EN") variants of its subtree once, when it
// starts, by switching off the other language's nodes. Variants are never switched on.
#include "engine/scene/Component.h"

class UILang : public engine::Cloneable<UILang> {
public:
    void OnStart() override;
};
