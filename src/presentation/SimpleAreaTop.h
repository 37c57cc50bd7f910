#pragma once
// Marks the top of a fitted UI area; it has no behaviour of its own.
#include "engine/scene/Component.h"

class SimpleAreaTop : public engine::Cloneable<SimpleAreaTop> {};
