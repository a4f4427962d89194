#pragma once

#include <span>
#include <stdexcept>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "platform/math/ray.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace QuorvelTools::Core::Extensions {

/// Random numbers, weighted picks, random vectors, rays and rotations, all drawn from the
/// engine's global generator (canopy::Random), so that seeding it makes them repeatable.
class RandomX {
public:
    RandomX() = delete;

    /// A value with the weight it is picked by; weights need not add up to 1.
    template <class T>
    struct WeightedValue {
        T Value{};            ///< what a pick returns
        float weight = 0.0f;  ///< its share of the total weight
    };

    /// `count` integers from [min, max). With noDuplicate each value of the range is used at most
    /// once, drawn from a pool of what is left; once the pool is empty the remaining entries are 0.
    /// A negative count throws std::length_error.
    [[nodiscard]] static std::vector<int> GetRandomNumbers(int min, int max, int count, bool noDuplicate);

    /// The first index whose running sum of weights reaches a draw from [0, total]; the last index
    /// when none does. The weights need not add up to 1. An empty array throws std::out_of_range.
    [[nodiscard]] static int PickRandomFromWeightedProbabilityArray(std::span<const float> prob);

    /// The weights of a list of weighted values, in order.
    template <class T>
    [[nodiscard]] static std::vector<float> GetWeights(const std::vector<WeightedValue<T>>& values) {
        std::vector<float> weights;
        weights.reserve(values.size());
        for (const auto& v : values) {
            weights.push_back(v.weight);
        }
        return weights;
    }
    /// The value picked by its weight, as the array form picks an index. An empty list throws
    /// std::out_of_range.
    template <class T>
    [[nodiscard]] static const T& PickRandomFromWeightedProbabilityArray(
        const std::vector<WeightedValue<T>>& values) {
        if (values.empty()) {
            throw std::out_of_range("Can't pick a weighted value from an empty list !");
        }
        float total = 0.0f;
        for (const auto& v : values) {
            total += v.weight;
        }
        const float r = canopy::Random::Range(0.0f, total);
        float sum = 0.0f;
        for (const auto& v : values) {
            sum += v.weight;
            if (r <= sum) {
                return v.Value;
            }
        }
        return values.back().Value;
    }

    /// A ray from origin along direction, turned by two angles (degrees) drawn from angleRange.
    /// length scales the direction before it is normalised, so it does not change the ray.
    [[nodiscard]] static canopy::Ray RandomRay(canopy::Vector3 origin, canopy::Vector3 direction,
                                               canopy::Vector2 angleRange, float length);

    /// Each component from [-min component, max component]: min is a distance below zero.
    ///@{
    [[nodiscard]] static canopy::Vector2 RandomVector2(canopy::Vector2 min, canopy::Vector2 max);
    [[nodiscard]] static canopy::Vector3 RandomVector3(canopy::Vector3 min, canopy::Vector3 max);
    [[nodiscard]] static canopy::Vector3 RandomVector3(float min, float max);
    ///@}
    /// dir tilted sideways by angleRange degrees (or by up to angleRange with allowInferiorValues)
    /// towards a side direction turned a random whole number of degrees about dir.
    [[nodiscard]] static canopy::Vector3 RandomVector3(canopy::Vector3 dir, float angleRange,
                                                       bool allowInferiorValues);

    /// The same rotation as QuaternionX::RandomQuaternion.
    [[nodiscard]] static canopy::Quaternion RandomQuaternion();
};

}  // namespace QuorvelTools::Core::Extensions
