#pragma once
// RenderSettings: the scene's environment: ambient light, the sky gradient drawn behind
// everything, and the fog that fades the world into the horizon colour. The first enabled one
// applies; without one the defaults below (a bright day) are used.
//
//   {"type": "RenderSettings", "fields": {"skyTopColor": [0.35, 0.62, 0.95, 1], "fogEnd": 90}}

#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/math/color.h"

namespace canopy {

struct Environment {
    Color ambientColor{0.47f, 0.5f, 0.62f, 1.0f};
    Color skyTopColor{0.33f, 0.6f, 0.95f, 1.0f};
    Color skyHorizonColor{0.82f, 0.91f, 0.98f, 1.0f};
    // Fog blends toward the horizon colour of the sky so that distant track melts into it.
    bool fog = true;
    float fogStart = 35.0f;  // metres from the camera where fog begins
    float fogEnd = 110.0f;   // where it is complete
};

class RenderSettings : public Behaviour {
    CANOPY_SERIALIZABLE(RenderSettings);

public:
    Environment environment;

    // The environment of the first enabled RenderSettings, else the defaults.
    [[nodiscard]] static Environment Current();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace canopy
