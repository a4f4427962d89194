#pragma once
// The kinds of build. Global, as the build tooling names them without a namespace.

#include <cstdint>

enum class BuildTypes : std::int32_t { Development = 0, UA = 1, SoftLaunch = 2, Launch = 3 };
