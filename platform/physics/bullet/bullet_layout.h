#pragma once
// The fixed set (fixed_set.h) works on btDbvtBroadphase's internals directly: its two trees
// (m_sets), its stage lists (m_stageRoots) and their proxies' links, leaves and stages, its pair
// cache, id counter and optimisation counters. Bullet keeps those as plain public fields that no
// version promises to keep. This file names the version they were written for, and checks that the
// Bullet in use lays them out as that version did and treats them as that version's own calls do.

#include <string>

namespace canopy::detail {

// Bullet's BT_BULLET_VERSION that the fixed set was written for and checked against.
inline constexpr int kFixedSetBulletVersion = 324;

// Empty when the Bullet headers this was built with and the library it runs with match what the
// fixed set expects; otherwise what differs, one line each (the reason, for a test to print).
[[nodiscard]] std::string BulletLayoutMismatch();

}  // namespace canopy::detail
