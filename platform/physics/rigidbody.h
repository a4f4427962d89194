#pragma once
// Rigidbody: puts a scene object under the physics simulation. Its colliders (on the object and on
// children without a body of their own) give it its shape; the body moves the object's transform
// after every step, and a change to that transform from outside moves the body.

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace canopy {

class PhysicsWorld;

namespace detail {
struct BodyState;
struct PhysicsLinks;
}  // namespace detail

enum class ForceMode {
    Force,           // continuous, mass-dependent: applied over the next step
    Acceleration,    // continuous, ignores mass
    Impulse,         // instant, mass-dependent
    VelocityChange,  // instant, ignores mass
};

// Bit set of frozen axes.
struct RigidbodyConstraints {
    enum : std::uint32_t {
        None = 0,
        FreezePositionX = 1u << 1,
        FreezePositionY = 1u << 2,
        FreezePositionZ = 1u << 3,
        FreezeRotationX = 1u << 4,
        FreezeRotationY = 1u << 5,
        FreezeRotationZ = 1u << 6,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };
};

class Rigidbody : public Behaviour {
public:
    Rigidbody() = default;
    ~Rigidbody() override;
    Rigidbody(const Rigidbody&) = delete;
    Rigidbody& operator=(const Rigidbody&) = delete;

    [[nodiscard]] float mass() const { return mass_; }
    void SetMass(float value);
    // Linear damping per second: each step scales the velocity by 1 / (1 + drag × step).
    [[nodiscard]] float drag() const { return drag_; }
    void SetDrag(float value);
    [[nodiscard]] float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);
    [[nodiscard]] bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool value);
    // Kinematic bodies follow their transform and push dynamic bodies without being pushed.
    [[nodiscard]] bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool value);
    [[nodiscard]] std::uint32_t constraints() const { return constraints_; }
    void SetConstraints(std::uint32_t value);

    [[nodiscard]] Vector3 velocity() const;
    void SetVelocity(Vector3 value);
    [[nodiscard]] Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vector3 value);
    [[nodiscard]] Vector3 position() const;
    void SetPosition(Vector3 value);
    [[nodiscard]] Quaternion rotation() const;
    void SetRotation(Quaternion value);

    // Continuous modes are applied to the next physics step only, as Bullet clears forces after
    // every step; the instant modes change the velocity at once.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct detail::PhysicsLinks;  // the Bullet adapter's parts (physics/bullet/)
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    std::uint32_t constraints_ = RigidbodyConstraints::None;
    Vector3 velocity_{};  // kept while the body is out of the world
    Vector3 angularVelocity_{};
    detail::BodyState* state_ = nullptr;  // set while the body is in the world
};

}  // namespace canopy
