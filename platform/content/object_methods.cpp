// Methods that content events may call on any component, for what an editor binds to a control
// without code: switching the component's object off or on (a hint that goes once the run starts).
// The method table calls methods without arguments, hence a name for each value.

#include "platform/content/type_registry.h"
#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace canopy {
namespace {

bool Matches(const Object& target) {
    return dynamic_cast<const Component*>(&target) != nullptr;
}

[[maybe_unused]] const bool kDeactivate = MethodTable::Add("DeactivateObject", Matches, [](Object& target) {
    static_cast<Component&>(target).sceneObject().SetActive(false);
});
[[maybe_unused]] const bool kActivate = MethodTable::Add("ActivateObject", Matches, [](Object& target) {
    static_cast<Component&>(target).sceneObject().SetActive(true);
});

}  // namespace
}  // namespace canopy
