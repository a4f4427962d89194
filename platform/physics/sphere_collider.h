#pragma once

#include "platform/physics/collider.h"

namespace canopy {

class SphereCollider : public Collider {
public:
    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float value);

    // A sphere stays a sphere: the radius grows with the largest axis of the scale.
    [[nodiscard]] ColliderShape Shape(Vector3 scale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace canopy
