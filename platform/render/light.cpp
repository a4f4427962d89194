/*
 * Lists a light in the render registry from OnEnable to OnDisable and exposes its colour and
 * intensity to content.
 */
#include "platform/render/light.h"

#include "platform/content/type_registry.h"
#include "platform/render/render_registry.h"

namespace canopy {

void Light::OnEnable() {
    RenderRegistry::Add(RenderRegistry::Current().lights, this);
}

void Light::OnDisable() {
    // Find can return null, and then there is no list to leave.
    if (RenderRegistry* r = RenderRegistry::Find()) {
        RenderRegistry::Remove(r->lights, this);
    }
}

CANOPY_REGISTER_TYPE(Light, "Light") {
    type.Field("color", &Light::color);
    type.Field("intensity", &Light::intensity);
}

}  // namespace canopy
