#pragma once
// Animation rigging: a rig blends its constraints over the animated pose by its weight; a
// damped-transform constraint makes its object trail a source with damping. No pose is computed
// yet; the weights are the state gameplay sets and reads.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace canopy {

class Transform;

class Rig : public Behaviour {
public:
    [[nodiscard]] float weight() const { return weight_; }
    // Clamped to 0..1.
    void SetWeight(float value);

private:
    float weight_ = 1.0f;
};

class DampedTransform : public Behaviour {
public:
    [[nodiscard]] float weight() const { return weight_; }
    // Clamped to 0..1.
    void SetWeight(float value);

    Ref<Transform> constrainedObject;
    Ref<Transform> sourceObject;
    float dampPosition = 0.5f;  // 0..1, how much position lags behind the source
    float dampRotation = 0.5f;
    bool maintainAim = true;

private:
    float weight_ = 1.0f;
};

}  // namespace canopy
