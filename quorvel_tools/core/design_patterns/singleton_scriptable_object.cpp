#include "quorvel_tools/core/design_patterns/singleton_scriptable_object.h"

#include <algorithm>

#include "platform/core/startup.h"

namespace QuorvelTools::Core::DesignPatterns {
namespace {

std::vector<SingletonScriptableObject<>::ClassEntry>& Classes() {
    static std::vector<SingletonScriptableObject<>::ClassEntry> classes;
    return classes;
}

// Before the auto-initialised singletons (order -100), which may read these assets.
[[maybe_unused]] const bool kStartupRegistered =
    canopy::Startup::Register("SingletonScriptableObject", -200, &SingletonScriptableObject<>::LoadAll);

}  // namespace

void SingletonScriptableObject<void>::AddClass(ClassEntry entry) {
    auto& classes = Classes();
    const bool known = std::any_of(classes.begin(), classes.end(),
                                   [&](const ClassEntry& e) { return e.type == entry.type; });
    if (!known) {
        classes.push_back(std::move(entry));
    }
}

void SingletonScriptableObject<void>::Unregister(std::type_index type) {
    std::erase_if(Classes(), [&](const ClassEntry& e) { return e.type == type; });
}

const std::vector<SingletonScriptableObject<>::ClassEntry>&
SingletonScriptableObject<void>::RegisteredClasses() {
    return Classes();
}

void SingletonScriptableObject<void>::LoadAll() {
    (void)kStartupRegistered;
    const std::vector<ClassEntry> classes = Classes();
    for (const ClassEntry& entry : classes) {
        if (SingletonScriptableObject<void>* asset = entry.load()) {
            asset->Initialize();
        }
    }
}

}  // namespace QuorvelTools::Core::DesignPatterns
