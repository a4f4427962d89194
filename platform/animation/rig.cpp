/*
 * Holds the clamped weight setters of the two rigging components and registers both types,
 * exposing each weight through its getter and setter.
 */
#include "platform/animation/rig.h"
#include "platform/content/type_registry.h"
#include "platform/core/transform.h"

#include <algorithm>
#include <cmath>

namespace canopy {
namespace {

// NaN fails both of clamp's comparisons and would come back unchanged, so it is turned into 0
// first. 1.7 gives 1, -0.2 gives 0.
float Clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void Rig::SetWeight(float value) {
    weight_ = Clamp01(value);
}

void DampedTransform::SetWeight(float value) {
    weight_ = Clamp01(value);
}

CANOPY_REGISTER_TYPE_WITH(Rig, "Rig", [](TypeBuilder<Rig>& type) {
    type.Property("weight", &Rig::weight, &Rig::SetWeight);
});

CANOPY_REGISTER_TYPE_WITH(DampedTransform, "DampedTransform", [](TypeBuilder<DampedTransform>& type) {
    // Bound to the setter, not to weight_, so a value written through the property is clamped too.
    type.Property("weight", &DampedTransform::weight, &DampedTransform::SetWeight);
    type.Field("constrainedObject", &DampedTransform::constrainedObject);
    type.Field("sourceObject", &DampedTransform::sourceObject);
    type.Field("dampPosition", &DampedTransform::dampPosition);
    type.Field("dampRotation", &DampedTransform::dampRotation);
    type.Field("maintainAim", &DampedTransform::maintainAim);
});

}  // namespace canopy
