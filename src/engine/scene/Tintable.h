#pragma once
// Implemented by components that draw something with a colour (mesh renderers, UI images
// and texts), so that animation tracks can animate colour and alpha without knowing them.
#include "engine/math/Types.h"

namespace engine {

class Tintable {
public:
    virtual ~Tintable() = default;
    virtual ColorRGBA TintColor() const = 0;
    virtual void SetTintColor(const ColorRGBA& color) = 0;
};

}  // namespace engine
