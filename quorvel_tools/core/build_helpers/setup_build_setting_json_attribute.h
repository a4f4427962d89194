#pragma once
// Marks a method that the build tooling runs to set up the build setting from its JSON form. No
// method of the running game carries it.

namespace QuorvelTools::Core::Attributes {

struct SetupBuildSettingJSONAttribute {};

}  // namespace QuorvelTools::Core::Attributes
