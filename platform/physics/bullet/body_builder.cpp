/*
 * Keeps a Bullet rigid body in step with its Rigidbody and the colliders attached to it.
 * AttachToBody and DetachFromBody only update the lists and links; RebuildBody then turns those
 * lists into a collision shape, refreshes mass and puts the body back in the world. Solid
 * colliders become part of the body's shape, while triggers get objects of their own through
 * w_.membership. Collider shapes belong to their ColliderState, so the body merely points at them.
 */
#include "platform/physics/bullet/body_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/bullet/bullet_shapes.h"
#include "platform/physics/bullet/bullet_world.h"
#include "platform/physics/bullet/object_state.h"

namespace canopy::detail {

btTransform BodyBuilder::LocalPose(const ColliderState& cs, const BodyState& bs) {
    if (&cs.collider->sceneObject() == &bs.rb->sceneObject()) {
        return btTransform(btQuaternion::getIdentity(), Bt(cs.dims.center));  // exact, no round trip
    }
    const Transform& bt = bs.rb->transform();
    const Transform& ct = cs.collider->transform();
    const Quaternion inv = Quaternion::Inverse(bt.rotation());
    const Quaternion rel = inv * ct.rotation();
    // The offset is turned into the body's frame, then the centre is added in the collider's
    // rotation. With no rotation, a body at (10, 0, 0), a collider at (12, 0, 0) and a centre of
    // (0, 1, 0) give (2, 1, 0).
    const Vector3 pos = inv * (ct.position() - bt.position()) + rel * cs.dims.center;
    return btTransform(Bt(rel), Bt(pos));
}

void BodyBuilder::SetMassProps(BodyState& bs) {
    Rigidbody& rb = *bs.rb;
    btRigidBody& body = *bs.body;
    // Bullet reads mass 0 as immovable, which suits kinematic bodies; the small floor keeps a
    // dynamic body from becoming one by accident.
    const float mass = rb.isKinematic() ? 0.0f : std::max(rb.mass(), 1e-7f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) {
        if (bs.colliders.empty()) {
            inertia = btVector3(mass, mass, mass) * 0.4f * 0.25f;  // a sphere of radius 0.5
        } else {
            // Reads the shape currently on the body, so RebuildBody must set the new shape before
            // calling this method.
            bs.body->getCollisionShape()->calculateLocalInertia(mass, inertia);
        }
    }
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    const std::uint32_t c = rb.constraints();
    // A factor of 0 cancels motion along that axis and 1 leaves it free.
    body.setLinearFactor(btVector3(c & RigidbodyConstraints::FreezePositionX ? 0 : 1,
                                   c & RigidbodyConstraints::FreezePositionY ? 0 : 1,
                                   c & RigidbodyConstraints::FreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(c & RigidbodyConstraints::FreezeRotationX ? 0 : 1,
                                    c & RigidbodyConstraints::FreezeRotationY ? 0 : 1,
                                    c & RigidbodyConstraints::FreezeRotationZ ? 0 : 1));
    // Written after setMassProps, which marks a body of mass 0 as static; this replaces that mark
    // with the kinematic one.
    int flags = btCollisionObject::CF_DYNAMIC_OBJECT;
    if (rb.isKinematic()) {
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    body.setCollisionFlags(flags);
    // Sleeping bodies would stop reporting contacts; a runner game has few bodies.
    body.forceActivationState(DISABLE_DEACTIVATION);
    SetDamping(bs);
    // Comes after the mass is set, because Bullet's setGravity turns the acceleration into a force
    // using the current mass.
    ApplyGravitySwitch(bs);
}

void BodyBuilder::SetDamping(BodyState& bs) {
    // Our drag scales the velocity by 1 / (1 + drag × dt) per step; Bullet's damping d scales it
    // by (1 − d)^dt, so d = 1 − (1 / (1 + drag × dt))^(1 / dt).
    const float step = w_.dampingStep;
    auto convert = [step](float drag) {
        if (drag <= 0.0f || step <= 0.0f) {
            return 0.0f;
        }
        // With drag 1 and a step of 0.5, f is 0.667 and the damping 1 - 0.667^2 = 0.556; Bullet
        // then scales by 0.444^0.5 = 0.667 per step, as intended.
        const double f = 1.0 / (1.0 + static_cast<double>(drag) * step);
        return static_cast<float>(std::clamp(1.0 - std::pow(f, 1.0 / step), 0.0, 1.0));
    };
    bs.body->setDamping(convert(bs.rb->drag()), convert(bs.rb->angularDrag()));
}

void BodyBuilder::ApplyGravitySwitch(BodyState& bs) {
    btRigidBody& body = *bs.body;
    // The flag keeps the switch when the world's gravity changes later.
    if (bs.rb->useGravity()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(Bt(w_.gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

// Rebuilds shape, layer mask and mass from the current lists. The body leaves the world first,
// since Bullet should not have it registered while these change, and is added at the end even if
// it was not there before.
void BodyBuilder::RebuildBody(BodyState& bs) {
    const bool inWorld = bs.body->isInWorld();
    if (inWorld) {
        w_.world.removeRigidBody(bs.body.get());
    }
    std::unique_ptr<btCollisionShape> shape;
    bs.layers = ContactReader::LayerBit(bs.layer);
    bs.direct = false;
    if (bs.colliders.empty()) {
        // A Bullet body needs some shape, and this one collides with nothing.
        shape = std::make_unique<btEmptyShape>();
    } else if (bs.colliders.size() == 1 && IsIdentity(LocalPose(*bs.colliders[0], bs))) {
        // The usual case, one centred collider: the body takes its shape as it is, which spares
        // Bullet the compound's extra collision pass on every pair.
        ColliderState* cs = bs.colliders[0];
        cs->local = btTransform::getIdentity();
        bs.layers |= ContactReader::LayerBit(cs->layer);
        bs.direct = true;
    } else {
        // False turns off the compound's bounding-volume tree, so its children are tested one by
        // one.
        auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(bs.colliders.size()));
        for (ColliderState* cs : bs.colliders) {
            cs->local = LocalPose(*cs, bs);
            compound->addChildShape(cs->local, cs->shape.get());
            bs.layers |= ContactReader::LayerBit(cs->layer);
        }
        shape = std::move(compound);
    }
    // The body must switch to the new shape before bs.shape is overwritten, as that assignment can
    // free the old one. In the direct case bs.shape ends up empty and the collider keeps
    // ownership.
    bs.body->setCollisionShape(bs.direct ? bs.colliders[0]->shape.get() : shape.get());
    bs.shape = std::move(shape);
    // Triggers are not in the body's shape, but their poses and layers still follow the rebuild.
    for (ColliderState* cs : bs.triggers) {
        cs->local = LocalPose(*cs, bs);
        bs.layers |= ContactReader::LayerBit(cs->layer);
    }
    SetMassProps(bs);
    w_.world.addRigidBody(bs.body.get());
    // Emptied only now that the body no longer uses its previous shape.
    retired_.clear();
    if (!bs.rb->useGravity()) {
        bs.body->setGravity(btVector3(0, 0, 0));
    }
}

// A solid collider takes effect at the next RebuildBody, which also computes its pose. A trigger
// needs its pose here, before its own object is added.
void BodyBuilder::AttachToBody(ColliderState& cs, BodyState& bs) {
    cs.body = &bs;
    PhysicsLinks::AttachedBody(*cs.collider) = Ref<Rigidbody>(bs.rb);
    if (cs.collider->isTrigger()) {
        bs.triggers.push_back(&cs);
        cs.local = LocalPose(cs, bs);
        w_.membership.AddOwnObject(cs);
    } else {
        bs.colliders.push_back(&cs);
    }
}

void BodyBuilder::DetachFromBody(ColliderState& cs) {
    if (!cs.body) {
        return;
    }
    BodyState& bs = *cs.body;
    // Erasing from both lists works even if isTrigger has changed since the collider was attached.
    std::erase(bs.colliders, &cs);
    std::erase(bs.triggers, &cs);
    w_.membership.RemoveOwnObject(cs);
    // The Bullet body may still point at this collider's shape until RebuildBody runs, so the
    // shape has to outlive that call.
    cs.body = nullptr;
    PhysicsLinks::AttachedBody(*cs.collider).Reset();
}

}  // namespace canopy::detail
