#pragma once

#include "platform/core/data_asset.h"
#include "quorvel_tools/core/design_patterns/singleton_scriptable_object.h"

namespace QuorvelTools::Core::BuildHelpers {

/// The data asset "ScriptingSymbolManaged", loaded before the first scene. It holds nothing of its
/// own: the build tooling keys the library's compile-time symbols on its presence.
class ScriptingSymbolManaged
    : public canopy::DataAssetOf<ScriptingSymbolManaged,
                                 DesignPatterns::SingletonScriptableObject<ScriptingSymbolManaged>> {
public:
    /// The asset file that the one instance is loaded from.
    static constexpr DesignPatterns::SingletonScriptableObjectAttribute singletonScriptableObjectAttribute{
        "ScriptingSymbolManaged"};
};

}  // namespace QuorvelTools::Core::BuildHelpers
