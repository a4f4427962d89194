#pragma once

#include <string_view>

#include "platform/core/data_asset.h"
#include "quorvel_tools/core/build_helpers/build_types.h"
#include "quorvel_tools/core/design_patterns/singleton_scriptable_object.h"

namespace QuorvelTools::Core::BuildHelpers {

/// The kind of build this is, carried into the running game as the data asset "BuildHelpersSetting",
/// loaded before the first scene. The build tooling turns it into compile-time symbols that begin
/// with SymbolPrefix; no code of the running game reads it.
class BuildSetting
    : public canopy::DataAssetOf<BuildSetting, DesignPatterns::SingletonScriptableObject<BuildSetting>> {
public:
    /// The asset file that the one instance is loaded from.
    static constexpr DesignPatterns::SingletonScriptableObjectAttribute singletonScriptableObjectAttribute{
        "BuildHelpersSetting"};
    /// Prefix of the compile-time symbol the build tooling defines for the build type.
    static constexpr std::string_view SymbolPrefix = "QUORVELBUILD_";

    /// The build type, editor-set; Development by default.
    [[nodiscard]] BuildTypes BuildType() const { return buildType; }

    BuildTypes buildType = BuildTypes::Development;  ///< editor-set
};

}  // namespace QuorvelTools::Core::BuildHelpers
