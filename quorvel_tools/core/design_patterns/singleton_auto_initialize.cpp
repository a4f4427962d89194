#include "quorvel_tools/core/design_patterns/singleton_auto_initialize.h"

#include <algorithm>

#include "platform/core/startup.h"

namespace QuorvelTools::Core::DesignPatterns {
namespace {

std::vector<SingletonAutoInitialize<>::ClassEntry>& Classes() {
    static std::vector<SingletonAutoInitialize<>::ClassEntry> classes;
    return classes;
}

// After the singleton data assets (order -200), so that auto-initialised components can read them
// when they are created.
[[maybe_unused]] const bool kStartupRegistered =
    canopy::Startup::Register("SingletonAutoInitialize", -100, &SingletonAutoInitialize<>::InitializeAll);

}  // namespace

void SingletonAutoInitialize<void>::AddClass(ClassEntry entry) {
    auto& classes = Classes();
    const bool known = std::any_of(classes.begin(), classes.end(),
                                   [&](const ClassEntry& e) { return e.type == entry.type; });
    if (!known) {
        classes.push_back(std::move(entry));
    }
}

void SingletonAutoInitialize<void>::Unregister(std::type_index type) {
    std::erase_if(Classes(), [&](const ClassEntry& e) { return e.type == type; });
}

const std::vector<SingletonAutoInitialize<>::ClassEntry>& SingletonAutoInitialize<void>::RegisteredClasses() {
    return Classes();
}

void SingletonAutoInitialize<void>::InitializeAll() {
    (void)kStartupRegistered;
    // A copy, so that an Awake that registers another class cannot disturb the walk.
    const std::vector<ClassEntry> classes = Classes();
    for (const ClassEntry& entry : classes) {
        canopy::SceneObject& host = canopy::SceneObject::Create(entry.fullName);
        entry.addTo(host);
        canopy::SceneObject::DontDestroyOnLoad(host);
    }
}

}  // namespace QuorvelTools::Core::DesignPatterns
