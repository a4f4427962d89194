#pragma once
// Material: how a mesh's surface looks. Flat colour, optionally times a texture; lit surfaces take
// the scene's directional light and ambient, unlit ones show their colour as is (sky props, the
// blob shadow, effects). Fog applies to both.

#include "platform/math/color.h"

namespace canopy {

class Texture2D;

struct Material {
    Color color = Color::white();
    // Multiplied with the colour; nullptr for none. Owned elsewhere (the texture cache, a caller).
    const Texture2D* texture = nullptr;
    bool lit = true;
    // Both sides drawn (thin cloth such as the umbrella canopy); back faces light as their front.
    bool doubleSided = false;
};

}  // namespace canopy
