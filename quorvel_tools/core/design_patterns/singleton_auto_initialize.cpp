#include "quorvel_tools/core/design_patterns/singleton_auto_initialize.h"

#include <utility>

#include "platform/core/scene_object.h"
#include "platform/core/startup.h"
#include "quorvel_tools/core/design_patterns/helpers/class_list.h"

namespace QuorvelTools::Core::DesignPatterns {
namespace {

Helpers::ClassList<SingletonAutoInitialize<>::ClassEntry>& Classes() {
    static Helpers::ClassList<SingletonAutoInitialize<>::ClassEntry> classes;
    return classes;
}

// After the singleton data assets (order -200), so that auto-initialised components can read them
// when they are created.
[[maybe_unused]] const bool kStartupRegistered =
    canopy::Startup::Register("SingletonAutoInitialize", -100, &SingletonAutoInitialize<>::InitializeAll);

}  // namespace

void SingletonAutoInitialize<void>::AddClass(ClassEntry entry) {
    Classes().Add(std::move(entry));
}

void SingletonAutoInitialize<void>::Unregister(std::type_index type) {
    Classes().Remove(type);
}

const std::vector<SingletonAutoInitialize<>::ClassEntry>& SingletonAutoInitialize<void>::RegisteredClasses() {
    return Classes().entries();
}

void SingletonAutoInitialize<void>::InitializeAll() {
    (void)kStartupRegistered;
    // A copy, so that an Awake that registers another class cannot disturb the walk.
    const std::vector<ClassEntry> classes = Classes().entries();
    for (const ClassEntry& entry : classes) {
        canopy::SceneObject& host = canopy::SceneObject::Create(entry.fullName);
        entry.addTo(host);
        canopy::SceneObject::DontDestroyOnLoad(host);
    }
}

}  // namespace QuorvelTools::Core::DesignPatterns
