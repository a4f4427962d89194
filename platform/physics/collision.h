#pragma once
// Collision: what a collision message tells one of the two colliders about the other.
//
// The record is filled after a physics step and handed to OnCollisionEnter/Stay/Exit; it is valid
// for the duration of the message only (copy what you need). Everything is seen from the receiving
// side: "this" is the receiver's collider, "other" the collider it touches.

#include <stdexcept>
#include <vector>

#include "platform/core/ref.h"
#include "platform/math/vector3.h"

namespace canopy {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct ContactPoint {
    Vector3 point{};          // world position, midway between the two surfaces
    Vector3 normal{};         // unit, pointing from the other collider towards this one
    float separation = 0.0f;  // distance between the surfaces; negative while they overlap
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

class Collision {
public:
    // The other collider, its rigid body (nullptr when static), its scene object and transform.
    [[nodiscard]] Collider* collider() const { return other_.Get(); }
    [[nodiscard]] Rigidbody* rigidbody() const { return otherBody_.Get(); }
    [[nodiscard]] SceneObject* sceneObject() const;
    [[nodiscard]] Transform* transform() const;

    // The contact points of this step; empty in OnCollisionExit.
    [[nodiscard]] const std::vector<ContactPoint>& contacts() const { return contacts_; }
    [[nodiscard]] int contactCount() const { return static_cast<int>(contacts_.size()); }
    // Throws std::out_of_range for an index outside [0, contactCount()).
    [[nodiscard]] const ContactPoint& GetContact(int index) const {
        if (index < 0 || index >= contactCount()) {
            throw std::out_of_range("Collision::GetContact: index out of range");
        }
        return contacts_[static_cast<std::size_t>(index)];
    }
    // The other body's velocity minus this one's, as they were when the step began.
    [[nodiscard]] Vector3 relativeVelocity() const { return relativeVelocity_; }
    // The total impulse the step applied to this collider's body to resolve the contact.
    [[nodiscard]] Vector3 impulse() const { return impulse_; }

    // Filled by the physics world (and by tests that build a record by hand).
    void Reset(Ref<Collider> other, Ref<Rigidbody> otherBody) {
        other_ = other;
        otherBody_ = otherBody;
        contacts_.clear();
        relativeVelocity_ = {};
        impulse_ = {};
    }
    void AddContact(const ContactPoint& contact) { contacts_.push_back(contact); }
    void SetRelativeVelocity(Vector3 v) { relativeVelocity_ = v; }
    void SetImpulse(Vector3 v) { impulse_ = v; }

private:
    Ref<Collider> other_;
    Ref<Rigidbody> otherBody_;
    std::vector<ContactPoint> contacts_;
    Vector3 relativeVelocity_{};
    Vector3 impulse_{};
};

}  // namespace canopy
