#pragma once

#include "platform/math/mathf.h"
#include "platform/math/random.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace QuorvelTools::Core::Extensions {

/// Component tricks on 2- and 3-vectors. In the ToVector3.. names the two letters say which
/// axes receive the 2-vector's x and y, in that order; the third axis is 0.
class VectorX {
public:
    VectorX() = delete;

    /// The engine's vector types.
    ///@{
    using Vector2 = canopy::Vector2;
    using Vector3 = canopy::Vector3;
    ///@}

    /// A copy of v with one component replaced.
    ///@{
    [[nodiscard]] static constexpr Vector3 WithX(Vector3 v, float x) { return {x, v.y, v.z}; }
    [[nodiscard]] static constexpr Vector3 WithY(Vector3 v, float y) { return {v.x, y, v.z}; }
    [[nodiscard]] static constexpr Vector3 WithZ(Vector3 v, float z) { return {v.x, v.y, z}; }
    [[nodiscard]] static constexpr Vector2 WithX(Vector2 v, float x) { return {x, v.y}; }
    [[nodiscard]] static constexpr Vector2 WithY(Vector2 v, float y) { return {v.x, y}; }
    ///@}

    /// Two of v's components, in the order the name gives.
    ///@{
    [[nodiscard]] static constexpr Vector2 ToVector2XY(Vector3 v) { return {v.x, v.y}; }
    [[nodiscard]] static constexpr Vector2 ToVector2XZ(Vector3 v) { return {v.x, v.z}; }
    [[nodiscard]] static constexpr Vector2 ToVector2YZ(Vector3 v) { return {v.y, v.z}; }
    ///@}

    /// A three-component vector from v's x and y, placed in the order the name gives; the third component is
    /// 0.
    ///@{
    [[nodiscard]] static constexpr Vector3 ToVector3XY(Vector2 v) { return {v.x, v.y, 0.0f}; }
    [[nodiscard]] static constexpr Vector3 ToVector3YX(Vector2 v) { return {v.y, v.x, 0.0f}; }
    [[nodiscard]] static constexpr Vector3 ToVector3XZ(Vector2 v) { return {v.x, 0.0f, v.y}; }
    [[nodiscard]] static constexpr Vector3 ToVector3ZX(Vector2 v) { return {v.y, 0.0f, v.x}; }
    [[nodiscard]] static constexpr Vector3 ToVector3YZ(Vector2 v) { return {0.0f, v.x, v.y}; }
    [[nodiscard]] static constexpr Vector3 ToVector3ZY(Vector2 v) { return {0.0f, v.y, v.x}; }
    ///@}

    /// interval.x + (interval.y - interval.x) * value, value clamped to 0..1.
    [[nodiscard]] static constexpr float Lerp(Vector2 interval, float value) {
        return canopy::Mathf::Lerp(interval.x, interval.y, value);
    }
    /// A float from [p_range.x, p_range.y], from the engine's global generator.
    [[nodiscard]] static float RandomRange(Vector2 p_range) {
        return canopy::Random::Range(p_range.x, p_range.y);
    }
};

}  // namespace QuorvelTools::Core::Extensions
