#pragma once
// The game's executable that the process and window tests run. Its path is compiled into one file
// only, so that every other test file compiles the same in any build tree (and a second build of
// the same sources takes them from the compiler cache).

namespace canopy::testing {

[[nodiscard]] const char* CanopyApp();

}  // namespace canopy::testing
