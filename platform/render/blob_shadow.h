#pragma once
// BlobShadow: a soft dark disc on the ground under an object (the runner), where a real shadow
// map would cost too much on a phone. The ground is found by a ray cast straight down; the disc
// shrinks and fades with height and is not drawn when nothing is below within `maxDistance`.
//
//   {"type": "BlobShadow", "fields": {"radius": 0.5, "opacity": 0.45, "maxDistance": 12}}

#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/math/vector3.h"

namespace canopy {

class BlobShadow : public Behaviour {
    CANOPY_SERIALIZABLE(BlobShadow);

public:
    float radius = 0.5f;
    float opacity = 0.45f;
    float maxDistance = 12.0f;

    struct Placement {
        Vector3 point;   // on the ground, lifted a little against z-fighting
        Vector3 normal;  // the ground's normal
        float radius = 0.0f;
        float opacity = 0.0f;
    };
    // Where the disc lies this frame; false when there is no ground below.
    bool Place(Placement& out) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace canopy
