#pragma once
// Collider: the shape of a scene object for physics, in the object's local space and scale.
//
// A collider belongs to the rigid body on its own object or on its nearest parent; without one it
// is static, and moving its transform moves it in the world. A trigger volume (`isTrigger`) takes
// no part in the simulation and reports overlaps instead.

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace canopy {

class Rigidbody;
class PhysicsWorld;

namespace detail {
struct ColliderState;
struct PhysicsLinks;
}  // namespace detail

// A collider's shape measured in world units: what the simulation and the ray casts use.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 center{};          // offset from the object's origin, scaled, in the object's rotation
    Vector3 halfExtents{};     // box
    float radius = 0.0f;       // sphere, capsule
    float halfSegment = 0.0f;  // capsule: half the distance between the centres of its end caps
    int axis = 1;              // capsule: 0 x, 1 y, 2 z
};

class Collider : public Behaviour {
public:
    Collider() = default;
    ~Collider() override;
    Collider(const Collider&) = delete;
    Collider& operator=(const Collider&) = delete;

    [[nodiscard]] bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    [[nodiscard]] Vector3 center() const { return center_; }
    void SetCenter(Vector3 value);

    // The rigid body that moves this collider, or nullptr for a static collider.
    [[nodiscard]] Rigidbody* attachedRigidbody() const { return attachedBody_.Get(); }

    // The shape for the given world scale of the object.
    [[nodiscard]] virtual ColliderShape Shape(Vector3 scale) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Size fields changed: the world rebuilds the shape before the next step.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend struct detail::PhysicsLinks;  // the Bullet adapter's parts (physics/bullet/)
    Vector3 center_{};
    bool isTrigger_ = false;
    detail::ColliderState* state_ = nullptr;  // set while the world knows this collider
    Ref<Rigidbody> attachedBody_;
};

}  // namespace canopy
