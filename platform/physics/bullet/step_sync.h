#pragma once
// The sync around a step: before it, the transforms that moved since the last step are mirrored
// into the world (static colliders, triggers, kinematic bodies, teleported bodies); after it, body
// placements are written back to their transforms.
//
// Static colliders and triggers are put to sleep in Bullet, so that it does not refresh their
// bounds every step; their transforms tell the world when they move (TransformWatcher) and the
// next step refreshes just those.

#include <vector>

#include "platform/core/ref.h"
#include "platform/core/transform_watcher.h"

namespace canopy::detail {

class BulletWorld;
struct BodyState;
struct ColliderState;

class StepSync final : public TransformWatcher {
public:
    explicit StepSync(BulletWorld& world) : w_(world) {}
    StepSync(const StepSync&) = delete;
    StepSync& operator=(const StepSync&) = delete;

    // Before a step or a query: the batches join and leave, and moved transforms reach Bullet.
    void SyncBeforeStep();
    // After a step: where Bullet moved the dynamic bodies.
    void WriteBack();

    void OnTransformChanged(Transform& t) override { moved_.emplace_back(&t); }

    // Keeps the object (and its watch): only its shape changes.
    void RebuildOwnShape(ColliderState& cs);

private:
    // A static collider or trigger whose transform or layer changed.
    void RefreshStatic(ColliderState& cs, bool treeLater);
    // A collider of a body: true when its shape or its placement in the body's frame changed.
    bool RefreshAttached(ColliderState& cs, BodyState& bs);
    // New bounds for a collider's own object, placed already.
    void RefreshBounds(ColliderState& cs, bool treeLater = false);
    static bool ResizeInPlace(ColliderState& cs);

    BulletWorld& w_;
    // Transforms of static colliders and triggers that moved (or changed layer) since the last
    // step, as they told us: a scene of thousands of static colliders costs nothing while still.
    std::vector<Ref<Transform>> moved_;
};

}  // namespace canopy::detail
