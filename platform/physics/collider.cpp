/*
 * Ties a collider's life and edits to the physics world: enabling adds it, disabling or destroying
 * removes it, and a changed field is reported only while the world holds state for it.
 */
#include "platform/physics/collider.h"

#include "platform/content/type_registry.h"
#include "platform/physics/physics_world.h"

namespace canopy {

Collider::~Collider() {
    if (state_) {
        // Find may return null, which leaves nothing to remove from. The derived part is already
        // destroyed here, so the removal must not call Shape.
        if (PhysicsWorld* w = PhysicsWorld::Find()) {
            w->RemoveCollider(*this);
        }
    }
}

void Collider::SetIsTrigger(bool value) {
    if (isTrigger_ == value) {
        return;
    }
    isTrigger_ = value;
    ShapeChanged();
}

void Collider::SetCenter(Vector3 value) {
    if (center_ == value) {
        return;
    }
    center_ = value;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (state_) {
        PhysicsWorld::Current().ColliderShapeChanged(*this);
    }
}

void Collider::OnEnable() {
    PhysicsWorld::Current().AddCollider(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) {
        w->RemoveCollider(*this);
    }
}

CANOPY_REGISTER_TYPE_WITH(Collider, "Collider", [](TypeBuilder<Collider>& type) {
    type.Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger);
    type.Property("center", &Collider::center, &Collider::SetCenter);
});

}  // namespace canopy
