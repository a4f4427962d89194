/*
 * Reaches the other collider's object and transform through a weak reference, giving nullptr once
 * that collider is gone.
 */
#include "platform/physics/collision.h"

#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace canopy {

SceneObject* Collision::sceneObject() const {
    Collider* c = other_.Get();
    return c ? &c->sceneObject() : nullptr;
}

Transform* Collision::transform() const {
    Collider* c = other_.Get();
    return c ? &c->transform() : nullptr;
}

}  // namespace canopy
