#pragma once
// RunDigest: one number for a whole run, from the runner's position after every frame, so two
// runs can be compared without keeping their frames.

#include <cstdint>
#include <string>

#include "platform/core/fnv1a.h"

class RunDigest {
public:
    // Adds the runner's position now (or a mark that there is no runner).
    void AddFrame();
    [[nodiscard]] std::uint64_t Value() const { return hash_; }
    [[nodiscard]] std::string Hex() const;
    [[nodiscard]] std::int64_t Frames() const { return frames_; }

private:
    void Mix(std::uint64_t word);

    std::uint64_t hash_ = canopy::Fnv1a::kBasis64;
    std::int64_t frames_ = 0;
};
