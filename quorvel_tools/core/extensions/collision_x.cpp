/*
 * Reduces a collision's contact list to one mean direction or one mean position, summing in a
 * single pass and giving the zero vector when the contact count is zero.
 */
#include "quorvel_tools/core/extensions/collision_x.h"

#include "platform/physics/collision.h"

namespace QuorvelTools::Core::Extensions {

canopy::Vector3 CollisionX::GetAverageNormal(const canopy::Collision& collision) {
    // An exit message carries no contacts: zero rather than a division by zero.
    if (collision.contactCount() == 0) {
        return {};
    }
    canopy::Vector3 sum{};
    for (const canopy::ContactPoint& c : collision.contacts()) {
        sum += c.normal;
    }
    // Dividing before normalising leaves the direction as it is: normals (1, 0, 0) and (0, 1, 0)
    // average to (0.5, 0.5, 0).
    return (sum / static_cast<float>(collision.contactCount())).normalized();
}

canopy::Vector3 CollisionX::GetAverageCenter(const canopy::Collision& collision) {
    if (collision.contactCount() == 0) {
        return {};
    }
    canopy::Vector3 sum{};
    for (const canopy::ContactPoint& c : collision.contacts()) {
        sum += c.point;
    }
    return sum / static_cast<float>(collision.contactCount());
}

}  // namespace QuorvelTools::Core::Extensions
