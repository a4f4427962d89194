#pragma once
// What the object pool (object_pool.h) keeps between scenes, and when it gives memory back.
//
// Freed blocks stay in the pool's free lists and their 2 MiB chunks stay mapped: the next scene is
// made in the memory the last one left, without the kernel zeroing fresh pages for it. A reload
// builds the new scene before the old one goes, so the pool grows to two scenes' worth once, at the
// first reload, and stays there. What it keeps is bounded: PoolTrim, which the engine calls when a
// scene load or unload has finished, gives back the wholly free chunks beyond what the scenes in
// use could take again. The rest goes back when the process ends.
//
// Only an arena's chunks past its first 16 MiB ask to be huge pages. Where the kernel compacts
// memory to make one at the fault, as here, a fresh huge page stalls: the first reload of a scene
// of 100k objects cost four to five times as much with them. Once kept, they pay back in a scene
// far beyond what small pages' address translation covers: a steady reload of 100k objects ran
// 28% faster, a teardown 12% (bench/results/2026-12-26-pool-huge-pages*.txt). A level of the
// game's size stays below the threshold, on small pages, and never stalls on a restart.

#include <cstddef>

#include "platform/core/object_pool.h"

namespace canopy::detail {

struct PoolUsage {
    std::size_t chunks = 0;     // chunks held, in use or kept
    std::size_t liveBytes = 0;  // in blocks handed out and not freed
};
[[nodiscard]] PoolUsage PoolUsageOf(PoolArena arena) noexcept;

// The free memory an arena always may keep.
inline constexpr std::size_t kPoolKeepMin = std::size_t{16} << 20;

// Gives back the arena's wholly free chunks, as many as bring the free memory it holds down to
// `keepFree` bytes, or to what its blocks in use take and a quarter more, or to kPoolKeepMin,
// whichever is most: room for the next scene of the size of the present ones to be made beside
// them. Costs a pass over the free blocks when it gives chunks back, next to nothing otherwise.
void PoolTrim(PoolArena arena, std::size_t keepFree) noexcept;
void PoolTrim() noexcept;  // both arenas, each keeping what its blocks in use take
}  // namespace canopy::detail
