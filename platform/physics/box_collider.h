#pragma once

#include "platform/physics/collider.h"

namespace canopy {

class BoxCollider : public Collider {
public:
    // Edge lengths in the object's local space, before its scale.
    [[nodiscard]] Vector3 size() const { return size_; }
    void SetSize(Vector3 value);

    [[nodiscard]] ColliderShape Shape(Vector3 scale) const override;

private:
    Vector3 size_{1.0f, 1.0f, 1.0f};
};

}  // namespace canopy
