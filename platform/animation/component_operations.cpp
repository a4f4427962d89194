#include "platform/animation/component_operations.h"

#include <utility>
#include <vector>

#include "platform/content/type_registry.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace canopy {

// Operations are the type registry's method table seen from a scene object: one table serves
// animation events and the listeners bound in content.
bool ComponentOperations::Add(std::string name, Matches matches, Call call) {
    return MethodTable::Add(
        std::move(name),
        [matches](const Object& o) {
            const auto* c = dynamic_cast<const Component*>(&o);
            return c && matches(*c);
        },
        [call = std::move(call)](Object& o) { call(static_cast<Component&>(o)); });
}

int ComponentOperations::Invoke(SceneObject& target, std::string_view name) {
    // An operation may add or destroy components: walk a snapshot.
    std::vector<Ref<Component>> components;
    components.reserve(target.components().size());
    for (const auto& c : target.components()) {
        components.emplace_back(c.get());
    }
    int called = 0;
    for (const Ref<Component>& ref : components) {
        Component* c = ref.Get();
        if (!c) {
            continue;
        }
        if (const MethodTable::Call* call = MethodTable::Find(*c, name)) {
            (*call)(*c);
            ++called;
        }
    }
    return called;
}

bool ComponentOperations::Offers(Component& component, std::string_view name) {
    return MethodTable::Find(component, name) != nullptr;
}

}  // namespace canopy
