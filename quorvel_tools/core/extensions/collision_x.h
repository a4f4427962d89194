#pragma once

#include "platform/math/vector3.h"

namespace canopy {
class Collision;
}  // namespace canopy

namespace QuorvelTools::Core::Extensions {

/// Averages over the contact points of a collision.
class CollisionX {
public:
    CollisionX() = delete;

    /// The mean of the contact normals, normalised; zero for a collision without contacts.
    [[nodiscard]] static canopy::Vector3 GetAverageNormal(const canopy::Collision& collision);
    /// The mean of the contact points; zero for a collision without contacts.
    [[nodiscard]] static canopy::Vector3 GetAverageCenter(const canopy::Collision& collision);
};

}  // namespace QuorvelTools::Core::Extensions
