/*
 * Keeps the body's settings in its own fields and forwards changes to the physics world while
 * `state_` is set. Enabling adds the body to the world and disabling removes it, so values set
 * earlier are simply stored. Velocities are read from the world while the body is in it, whereas
 * position and rotation are read from the transform in both cases.
 */
#include "platform/physics/rigidbody.h"
#include "platform/content/type_registry.h"

#include "platform/core/transform.h"
#include "platform/physics/physics_world.h"

namespace canopy {

Rigidbody::~Rigidbody() {
    // `state_` still set means the body is in the world, so it must be removed before its memory
    // goes.
    if (state_) {
        if (PhysicsWorld* w = PhysicsWorld::Find()) {
            w->RemoveBody(*this);
        }
    }
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Current().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) {
        w->RemoveBody(*this);
    }
}

void Rigidbody::SetMass(float value) {
    if (mass_ == value) {
        return;
    }
    mass_ = value;
    if (state_) {
        PhysicsWorld::Current().BodySettingsChanged(*this);
    }
}

void Rigidbody::SetDrag(float value) {
    // Negative drag is stored as 0, since it would speed the body up: -1 with a step of 0.02 would
    // scale velocity by 1 / 0.98.
    drag_ = value < 0.0f ? 0.0f : value;
    if (state_) {
        PhysicsWorld::Current().BodySettingsChanged(*this);
    }
}

void Rigidbody::SetAngularDrag(float value) {
    angularDrag_ = value < 0.0f ? 0.0f : value;
    if (state_) {
        PhysicsWorld::Current().BodySettingsChanged(*this);
    }
}

void Rigidbody::SetUseGravity(bool value) {
    if (useGravity_ == value) {
        return;
    }
    useGravity_ = value;
    if (state_) {
        PhysicsWorld::Current().BodySettingsChanged(*this);
    }
}

void Rigidbody::SetIsKinematic(bool value) {
    if (isKinematic_ == value) {
        return;
    }
    isKinematic_ = value;
    if (state_) {
        PhysicsWorld::Current().BodySettingsChanged(*this);
    }
}

void Rigidbody::SetConstraints(std::uint32_t value) {
    if (constraints_ == value) {
        return;
    }
    constraints_ = value;
    if (state_) {
        PhysicsWorld::Current().BodySettingsChanged(*this);
    }
}

Vector3 Rigidbody::velocity() const {
    // The simulation changes the velocity after it is set, so the stored field may lag behind
    // while the body is in the world.
    if (state_) {
        return PhysicsWorld::Current().BodyVelocity(*this);
    }
    return velocity_;
}

void Rigidbody::SetVelocity(Vector3 value) {
    velocity_ = value;
    if (state_) {
        PhysicsWorld::Current().SetBodyVelocity(*this, value);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (state_) {
        return PhysicsWorld::Current().BodyAngularVelocity(*this);
    }
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 value) {
    angularVelocity_ = value;
    if (state_) {
        PhysicsWorld::Current().SetBodyAngularVelocity(*this, value);
    }
}

Vector3 Rigidbody::position() const {
    return transform().position();
}

void Rigidbody::SetPosition(Vector3 value) {
    // The world takes a whole placement, so the current rotation is passed along to change the
    // position alone. Out of the world, the transform is written directly.
    if (state_) {
        PhysicsWorld::Current().SetBodyPlacement(*this, value, transform().rotation());
    } else {
        transform().SetPosition(value);
    }
}

Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::SetRotation(Quaternion value) {
    if (state_) {
        PhysicsWorld::Current().SetBodyPlacement(*this, transform().position(), value);
    } else {
        transform().SetRotation(value);
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // A force given while the body is out of the world is dropped, not kept for later.
    if (state_) {
        PhysicsWorld::Current().AddBodyForce(*this, force, mode);
    }
}

// Constraints are a bit set (RigidbodyConstraints); content writes them as a whole number.
CANOPY_REGISTER_TYPE_WITH(Rigidbody, "Rigidbody", [](TypeBuilder<Rigidbody>& type) {
    // Registering the setters rather than the fields gives values written through these properties
    // the same clamping and forwarding as calls from code.
    type.Property("mass", &Rigidbody::mass, &Rigidbody::SetMass);
    type.Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag);
    type.Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag);
    type.Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity);
    type.Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic);
    type.Property("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints);
});

}  // namespace canopy
