#pragma once
// Rigid bodies in Bullet: the non-trigger colliders of a body are the children of the body's
// compound shape, in the order of the body's collider list, so that a contact point's child index
// names the collider it touched (one centred collider is the body's shape itself). A trigger on a
// body keeps its own object (a compound child cannot be switched out of the contact response
// alone) and follows the body.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace canopy::detail {

class BulletWorld;
struct BodyState;
struct ColliderState;

class BodyBuilder {
public:
    explicit BodyBuilder(BulletWorld& world) : w_(world) {}

    // The collider's placement in its body's frame.
    [[nodiscard]] static btTransform LocalPose(const ColliderState& cs, const BodyState& bs);

    // Rebuilds the body's shape from its collider list; the body leaves and re-joins the world so
    // that Bullet drops every cached pair of the old shape.
    void RebuildBody(BodyState& bs);
    // Mass, inertia, constraints, kind, damping and gravity from the component's settings.
    void SetMassProps(BodyState& bs);
    void SetDamping(BodyState& bs);
    void ApplyGravitySwitch(BodyState& bs);

    void AttachToBody(ColliderState& cs, BodyState& bs);
    void DetachFromBody(ColliderState& cs);

    // A shape the body may still point at until it is rebuilt.
    void Retire(std::unique_ptr<btCollisionShape> shape) { retired_.push_back(std::move(shape)); }
    void ClearRetired() { retired_.clear(); }

private:
    BulletWorld& w_;
    std::vector<std::unique_ptr<btCollisionShape>> retired_;
};

}  // namespace canopy::detail
