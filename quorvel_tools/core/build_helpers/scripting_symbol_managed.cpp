/*
 * Makes the fieldless ScriptingSymbolManaged asset known to the type registry and the singleton
 * loader, both through static initialization.
 */
#include "quorvel_tools/core/build_helpers/scripting_symbol_managed.h"

#include "platform/content/type_registry.h"

namespace QuorvelTools::Core::BuildHelpers {
namespace {

// The builder callback is empty because the type has no fields.
CANOPY_REGISTER_TYPE_WITH(ScriptingSymbolManaged, "ScriptingSymbolManaged",
                          [](canopy::TypeBuilder<ScriptingSymbolManaged>&) {});

[[maybe_unused]] const bool kRegistered =
    DesignPatterns::SingletonScriptableObject<>::Register<ScriptingSymbolManaged>();

}  // namespace
}  // namespace QuorvelTools::Core::BuildHelpers
