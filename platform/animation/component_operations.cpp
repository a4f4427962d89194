#include "platform/animation/component_operations.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace canopy {
namespace {

struct Entry {
    std::string name;
    ComponentOperations::Matches matches;
    ComponentOperations::Call call;
};

// Filled by static initialisers, so it is created on first use.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

const Entry* FindFor(const Component& c, std::string_view name) {
    for (const Entry& e : Entries()) {
        if (e.name == name && e.matches(c)) {
            return &e;
        }
    }
    return nullptr;
}

}  // namespace

bool ComponentOperations::Add(std::string name, Matches matches, Call call) {
    Entries().push_back({std::move(name), matches, std::move(call)});
    return true;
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
        if (const Entry* e = FindFor(*c, name)) {
            e->call(*c);
            ++called;
        }
    }
    return called;
}

bool ComponentOperations::Offers(Component& component, std::string_view name) {
    return FindFor(component, name) != nullptr;
}

}  // namespace canopy
