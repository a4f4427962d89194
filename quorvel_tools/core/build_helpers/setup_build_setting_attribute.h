#pragma once
// Marks a method that the build tooling runs to set up the build setting. No method of the running
// game carries it; the type exists so that tooling code can name it.

namespace QuorvelTools::Core::Attributes {

struct SetupBuildSettingAttribute {};

}  // namespace QuorvelTools::Core::Attributes
