/*
 * Holds the registry of singleton asset classes and, at engine start-up, loads their assets.
 * Register<T>() supplies entries through AddClass; LoadAll walks them and has each loaded asset
 * register itself through Initialize.
 */
#include "quorvel_tools/core/design_patterns/singleton_scriptable_object.h"

#include <utility>

#include "platform/core/startup.h"
#include "quorvel_tools/core/design_patterns/helpers/class_list.h"

namespace QuorvelTools::Core::DesignPatterns {
namespace {

// The function-local static is built on first call, so a static initialiser in another .cpp file
// can register its class whichever file is initialised first.
Helpers::ClassList<SingletonScriptableObject<>::ClassEntry>& Classes() {
    static Helpers::ClassList<SingletonScriptableObject<>::ClassEntry> classes;
    return classes;
}

// Before the auto-initialised singletons (order -100), which may read these assets.
[[maybe_unused]] const bool kStartupRegistered =
    canopy::Startup::Register("SingletonScriptableObject", -200, &SingletonScriptableObject<>::LoadAll);

}  // namespace

void SingletonScriptableObject<void>::AddClass(ClassEntry entry) {
    Classes().Add(std::move(entry));
}

void SingletonScriptableObject<void>::Unregister(std::type_index type) {
    Classes().Remove(type);
}

const std::vector<SingletonScriptableObject<>::ClassEntry>&
SingletonScriptableObject<void>::RegisteredClasses() {
    return Classes().entries();
}

void SingletonScriptableObject<void>::LoadAll() {
    (void)kStartupRegistered;
    // Iterates over a copy, so a registry change during a load cannot invalidate the loop.
    const std::vector<ClassEntry> classes = Classes().entries();
    for (const ClassEntry& entry : classes) {
        if (SingletonScriptableObject<void>* asset = entry.load()) {
            asset->Initialize();
        }
    }
}

}  // namespace QuorvelTools::Core::DesignPatterns
