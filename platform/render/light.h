#pragma once
// Light: the scene's directional light (the sun), shining along its transform's forward. The first
// enabled one lights the scene; without one a soft default sun from above and behind is used.
//
//   {"type": "Light", "fields": {"color": [1, 0.96, 0.9, 1], "intensity": 1.0}}

#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/math/color.h"

namespace canopy {

class Light : public Behaviour {
    CANOPY_SERIALIZABLE(Light);

public:
    Color color = Color::white();
    float intensity = 1.0f;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace canopy
