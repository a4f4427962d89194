#pragma once

#include "platform/physics/collider.h"

namespace canopy {

class CapsuleCollider : public Collider {
public:
    [[nodiscard]] float radius() const { return radius_; }
    void SetRadius(float value);
    // Full height, end caps included; a height below twice the radius makes a sphere.
    [[nodiscard]] float height() const { return height_; }
    void SetHeight(float value);
    // The axis the capsule lies along: 0 x, 1 y, 2 z.
    [[nodiscard]] int direction() const { return direction_; }
    void SetDirection(int value);

    [[nodiscard]] ColliderShape Shape(Vector3 scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace canopy
