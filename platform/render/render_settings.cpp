/*
 * Keeps enabled settings components in the registry's list, from which Current copies out the
 * first one's environment. Enabling appends, so the component enabled earliest applies, and
 * disabling it hands over to the next in line.
 */
#include "platform/render/render_settings.h"

#include "platform/content/type_registry.h"
#include "platform/render/render_registry.h"

namespace canopy {

Environment RenderSettings::Current() {
    RenderRegistry* r = RenderRegistry::Find();
    if (r && !r->settings.empty()) {
        return r->settings.front()->environment;
    }
    return {};
}

void RenderSettings::OnEnable() {
    RenderRegistry::Add(RenderRegistry::Current().settings, this);
}

void RenderSettings::OnDisable() {
    // During teardown the registry may already be gone, and then there is no list to leave.
    if (RenderRegistry* r = RenderRegistry::Find()) {
        RenderRegistry::Remove(r->settings, this);
    }
}

CANOPY_REGISTER_TYPE(RenderSettings, "RenderSettings") {
    // Taking the member pointer as auto lets one helper serve the colours, the floats and the
    // flag.
    auto field = [&type](const char* name, auto member) {
        type.Property(
            name, [member](const RenderSettings& s) { return s.environment.*member; },
            [member](RenderSettings& s, auto v) { s.environment.*member = v; });
    };
    field("ambientColor", &Environment::ambientColor);
    field("skyTopColor", &Environment::skyTopColor);
    field("skyHorizonColor", &Environment::skyHorizonColor);
    field("fog", &Environment::fog);
    field("fogStart", &Environment::fogStart);
    field("fogEnd", &Environment::fogEnd);
}

}  // namespace canopy
