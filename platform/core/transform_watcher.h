#pragma once
// TransformWatcher: hears when a watched transform's world placement, or its object's layer,
// changes, so that a system mirroring transforms (the physics world's static colliders) need not
// poll every one of them each step.

namespace canopy {

class Transform;

class TransformWatcher {
public:
    // Called once per change, then not again until the watcher calls Transform::AcknowledgeChange.
    virtual void OnTransformChanged(Transform& transform) = 0;

protected:
    ~TransformWatcher() = default;
};

}  // namespace canopy
