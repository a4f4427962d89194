#pragma once
// BehaviourMask: which of a scene object's components are behaviours, so that the engine's walks
// over many objects read one word instead of every component, and pass an object that holds only
// its transform without a look at its components.
//
// Bit i stands for component i, for the first kBits components; a component beyond them is asked
// itself (Behaviour::From). The mask follows the list: a component joins at the end, and when one
// leaves, those after it move down one place, their bits with them.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/core/behaviour.h"

namespace canopy {

class BehaviourMask {
public:
    static constexpr std::size_t kBits = 64;

    // The component at `index` (the end of the list) has just been added.
    void Added(std::size_t index, bool isBehaviour) noexcept {
        if (index < kBits && isBehaviour) {
            bits_ |= std::uint64_t{1} << index;
        }
    }

    // The component at `index` of `components` is about to be erased from it.
    template <class List>
    void Leaving(std::size_t index, const List& components) noexcept {
        if (index >= kBits) {
            return;
        }
        const std::uint64_t below = bits_ & ((std::uint64_t{1} << index) - 1);
        const std::uint64_t above = index + 1 < kBits ? (bits_ >> (index + 1)) << index : 0;
        bits_ = below | above;
        // The first component past the bits moves into the last one.
        if (components.size() > kBits && Behaviour::From(components[kBits].get())) {
            bits_ |= std::uint64_t{1} << (kBits - 1);
        }
    }

    // Calls `f` with each behaviour of `components`, in order.
    template <class List, class F>
    void ForEach(const List& components, F& f) const {
        for (std::uint64_t bits = bits_; bits != 0; bits &= bits - 1) {
            f(*static_cast<Behaviour*>(components[static_cast<std::size_t>(std::countr_zero(bits))].get()));
        }
        for (std::size_t i = kBits; i < components.size(); ++i) {
            if (Behaviour* b = Behaviour::From(components[i].get())) {
                f(*b);
            }
        }
    }

private:
    std::uint64_t bits_ = 0;
};

}  // namespace canopy
