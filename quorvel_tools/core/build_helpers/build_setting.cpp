/*
 * Registers the build type enum and the BuildSetting asset type, so that content can name them as
 * text.
 */
#include "quorvel_tools/core/build_helpers/build_setting.h"

#include "platform/content/type_registry.h"

CANOPY_REGISTER_ENUM(BuildTypes, {"Development", BuildTypes::Development}, {"UA", BuildTypes::UA},
                     {"SoftLaunch", BuildTypes::SoftLaunch}, {"Launch", BuildTypes::Launch});

namespace QuorvelTools::Core::BuildHelpers {
namespace {

// As content: resources/BuildHelpersSetting.json, {"type": "BuildSetting", "fields": {"buildType":
// "Launch"}}.
CANOPY_REGISTER_TYPE_WITH(BuildSetting, "BuildSetting", [](canopy::TypeBuilder<BuildSetting>& type) {
    type.Field("buildType", &BuildSetting::buildType);
});

// The constant exists for its initializer, which registers the class with the singleton loader
// during static initialization, without any explicit call.
[[maybe_unused]] const bool kRegistered =
    DesignPatterns::SingletonScriptableObject<>::Register<BuildSetting>();

}  // namespace
}  // namespace QuorvelTools::Core::BuildHelpers
