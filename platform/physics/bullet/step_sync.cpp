#include "platform/physics/bullet/step_sync.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/bullet/bullet_shapes.h"
#include "platform/physics/bullet/bullet_world.h"
#include "platform/physics/bullet/fixed_set.h"
#include "platform/physics/bullet/object_state.h"

namespace canopy::detail {

void StepSync::SyncBeforeStep() {
    w_.membership.FlushLeaving();
    w_.membership.JoinPending();
    // Room for every object in the broadphase to tell it moved (a transform tells once a step),
    // made as a scene joins: a step that moves more of them than any before must not grow the list.
    if (const auto objects =
            static_cast<std::size_t>(w_.broadphase.m_sets[0].m_leaves + w_.broadphase.m_sets[1].m_leaves);
        moved_.capacity() < objects) {
        moved_.reserve(objects);
    }
    for (auto& owned : w_.bodies) {
        BodyState& bs = *owned;
        Transform& t = bs.rb->transform();
        bool rebuild = bs.rb->sceneObject().layer() != bs.layer;
        bs.layer = bs.rb->sceneObject().layer();
        if (t.version() != bs.writtenVersion) {
            btTransform pose(Bt(t.rotation()), Bt(t.position()));
            bs.body->setWorldTransform(pose);
            // A kinematic body keeps its previous pose as the interpolation pose: Bullet works
            // its velocity out of the two, so that it pushes what it moves into.
            if (!bs.rb->isKinematic()) {
                bs.body->setInterpolationWorldTransform(pose);
            }
            bs.writtenVersion = t.version();
            const Vector3 scale = t.lossyScale();
            if (scale != bs.scale) {
                bs.scale = scale;
                rebuild = true;
            }
        }
        for (ColliderState* cs : bs.colliders) {
            rebuild = RefreshAttached(*cs, bs) || rebuild;
            if (cs->collider->sceneObject().layer() != cs->layer) {
                cs->layer = cs->collider->sceneObject().layer();
                rebuild = true;
            }
        }
        for (ColliderState* cs : bs.triggers) {
            if (RefreshAttached(*cs, bs)) {
                RebuildOwnShape(*cs);
            }
            if (cs->collider->sceneObject().layer() != cs->layer) {
                cs->layer = cs->collider->sceneObject().layer();
                w_.world.refreshBroadphaseProxy(cs->object.get());
                rebuild = true;
            }
            w_.membership.PlaceOwnObject(*cs);
            w_.world.updateSingleAabb(cs->object.get());
        }
        if (rebuild) {
            w_.bodyBuilder.RebuildBody(bs);
        }
        bs.preStepVelocity = Vec(bs.body->getLinearVelocity());
    }
    // Many static objects placed at once (a scene built, then laid out) rebuild the fixed set's
    // tree once: moved one by one in layout order, each lands beside the last and the tree
    // grows into a spine.
    const bool bulkMove = moved_.size() >= static_cast<std::size_t>(kFixedSetBulkMin) &&
                          moved_.size() * 4 >= static_cast<std::size_t>(w_.broadphase.m_sets[1].m_leaves);
    for (const Ref<Transform>& ref : moved_) {
        Transform* t = ref.Get();
        if (!t) {
            continue;  // destroyed since it moved
        }
        t->AcknowledgeChange();
        for (const auto& component : t->sceneObject().components()) {
            auto* c = dynamic_cast<Collider*>(component.get());
            if (!c) {
                continue;
            }
            if (ColliderState* cs = PhysicsLinks::State(*c); cs && cs->watched) {
                RefreshStatic(*cs, bulkMove);
            }
        }
    }
    if (bulkMove) {
        RebuildFixedSet(w_.broadphase, w_.fixedScratch);
    }
    moved_.clear();
    w_.bodyBuilder.ClearRetired();
}

void StepSync::RefreshStatic(ColliderState& cs, bool treeLater) {
    const Collider& c = *cs.collider;
    const int layer = c.sceneObject().layer();
    if (layer != cs.layer) {
        cs.layer = layer;
        w_.world.refreshBroadphaseProxy(cs.object.get());
    }
    const Transform& t = c.transform();
    if (t.version() == cs.version) {
        return;
    }
    cs.version = t.version();
    const Vector3 scale = t.lossyScale();
    if (scale != cs.scale) {
        cs.scale = scale;
        cs.dims = c.Shape(scale);
        RebuildOwnShape(cs);
    }
    w_.membership.PlaceOwnObject(cs);
    RefreshBounds(cs, treeLater);
}

void StepSync::RefreshBounds(ColliderState& cs, bool treeLater) {
    // Bullet would move a static object of the fixed set that changed to the moving set and back two
    // steps later, each way a tree node made and one freed (btDbvt keeps a single spare); kept in
    // the fixed set, its leaf is moved in place.
    if (!cs.listed && InFixedSet(*cs.object)) {
        MoveInFixedSet(w_.broadphase, *cs.object, treeLater);
    } else {
        w_.world.updateSingleAabb(cs.object.get());
    }
}

bool StepSync::RefreshAttached(ColliderState& cs, BodyState& bs) {
    const Transform& t = cs.collider->transform();
    if (t.version() == cs.version) {
        return false;
    }
    cs.version = t.version();
    bool changed = false;
    const Vector3 scale = t.lossyScale();
    if (scale != cs.scale) {
        cs.scale = scale;
        const ColliderShape dims = cs.collider->Shape(scale);
        if (!SameShape(dims, cs.dims)) {
            cs.dims = dims;
            if (!cs.object) {  // a trigger keeps its own object; RebuildOwnShape resizes it
                w_.bodyBuilder.Retire(std::move(cs.shape));  // the body still points at it until rebuilt
                cs.shape = MakeShape(dims);
                cs.made = dims;
            }
            changed = true;
        }
    }
    const btTransform local = BodyBuilder::LocalPose(cs, bs);
    const btVector3 dp = local.getOrigin() - cs.local.getOrigin();
    const btQuaternion dq = local.getRotation() - cs.local.getRotation();
    if (dp.length2() > 1e-12f || dq.length2() > 1e-12f) {
        cs.local = local;
        changed = true;
    }
    return changed;
}

// A new size for a collider's own object without a new Bullet shape, and without taking the
// object out of the broadphase and putting it back (both allocate): a collectable scaling away
// changes its size every step. Where the resized shape would differ from a freshly made one
// (another kind or axis, a degenerate capsule, a box whose margin a fresh one would shrink),
// false, and the caller makes a new one.
bool StepSync::ResizeInPlace(ColliderState& cs) {
    const ColliderShape& d = cs.dims;
    const ColliderShape& m = cs.made;
    if (!cs.shape || d.kind != m.kind) {
        return false;
    }
    switch (d.kind) {
        case ColliderShape::Kind::Sphere:
            static_cast<btSphereShape&>(*cs.shape).setUnscaledRadius(std::max(d.radius, 1e-4f));
            return true;
        case ColliderShape::Kind::Box: {
            const Vector3 floor{1e-4f, 1e-4f, 1e-4f};
            const Vector3 to = Vector3::Max(d.halfExtents, floor);
            const Vector3 from = Vector3::Max(m.halfExtents, floor);
            auto& box = static_cast<btBoxShape&>(*cs.shape);
            const float smallest = std::min({to.x, to.y, to.z});
            if (std::min(CONVEX_DISTANCE_MARGIN, 0.1f * smallest) != box.getMargin()) {
                return false;
            }
            box.setLocalScaling(btVector3(to.x / from.x, to.y / from.y, to.z / from.z));
            return true;
        }
        case ColliderShape::Kind::Capsule: {
            if (d.axis != m.axis || d.halfSegment <= 0.0f || m.halfSegment <= 0.0f) {
                return false;
            }
            const float radial = std::max(d.radius, 1e-4f) / std::max(m.radius, 1e-4f);
            btVector3 scaling(radial, radial, radial);
            scaling[d.axis] = d.halfSegment / m.halfSegment;
            cs.shape->setLocalScaling(scaling);
            return true;
        }
    }
    return false;
}

void StepSync::RebuildOwnShape(ColliderState& cs) {
    Membership& membership = w_.membership;
    if (ResizeInPlace(cs)) {
        if (cs.object) {
            membership.PlaceOwnObject(cs);
            if (!cs.pending) {  // a pending object gets its box when it joins the world
                RefreshBounds(cs);
            }
        }
        return;
    }
    std::unique_ptr<btCollisionShape> shape = MakeShape(cs.dims);
    cs.made = cs.dims;
    if (cs.pending) {
        cs.object->setCollisionShape(shape.get());
        cs.shape = std::move(shape);
        membership.PlaceOwnObject(cs);
    } else if (cs.object) {
        membership.RemoveFromBullet(cs);
        cs.object->setCollisionShape(shape.get());
        cs.shape = std::move(shape);
        membership.PlaceOwnObject(cs);
        membership.AddToBullet(cs);
    } else {
        cs.shape = std::move(shape);
    }
}

void StepSync::WriteBack() {
    for (auto& owned : w_.bodies) {
        BodyState& bs = *owned;
        if (bs.rb->isKinematic()) {
            continue;
        }
        const btTransform& pose = bs.body->getWorldTransform();
        Transform& t = bs.rb->transform();
        t.SetPositionAndRotation(Vec(pose.getOrigin()), Quat(pose.getRotation()));
        bs.writtenVersion = t.version();
    }
}

}  // namespace canopy::detail
