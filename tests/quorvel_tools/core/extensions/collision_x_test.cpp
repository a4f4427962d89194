/*
 * Checks the average normal and average centre computed from a collision's contact points, for one
 * contact, two contacts and none. WithContacts builds the collision from point and normal pairs,
 * and ExpectNear compares the results by component.
 */
#include "quorvel_tools/core/extensions/collision_x.h"

#include <gtest/gtest.h>

#include "platform/physics/collision.h"

namespace QuorvelTools::Core::Extensions {
namespace {

using canopy::Vector3;

canopy::Collision WithContacts(std::initializer_list<std::pair<Vector3, Vector3>> pointsAndNormals) {
    canopy::Collision collision;
    for (const auto& [point, normal] : pointsAndNormals) {
        canopy::ContactPoint c;
        c.point = point;
        c.normal = normal;
        collision.AddContact(c);
    }
    return collision;
}

// Compares with a tolerance because normalising leaves rounding in the last digits.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(CollisionXAverages, OverTheContactPoints) {
    const canopy::Collision one = WithContacts({{{1, 2, 3}, {0, 1, 0}}});
    ExpectNear(CollisionX::GetAverageNormal(one), {0, 1, 0});
    ExpectNear(CollisionX::GetAverageCenter(one), {1, 2, 3});

    // Normals up and along x average to the diagonal, normalised; points to their centre.
    const canopy::Collision two = WithContacts({{{0, 0, 0}, {0, 1, 0}}, {{2, 4, -6}, {1, 0, 0}}});
    // The normals sum to (1, 1, 0), about (0.707, 0.707, 0) at unit length. The points sum to (2,
    // 4, -6), which halves to (1, 2, -3).
    ExpectNear(CollisionX::GetAverageNormal(two), Vector3{1, 1, 0}.normalized());
    ExpectNear(CollisionX::GetAverageCenter(two), {1, 2, -3});

    // Without contacts both averages must be zero; dividing by a count of 0 would give NaN and
    // fail these comparisons.
    const canopy::Collision none;
    EXPECT_EQ(CollisionX::GetAverageNormal(none), Vector3::zero());
    EXPECT_EQ(CollisionX::GetAverageCenter(none), Vector3::zero());
}

}  // namespace
}  // namespace QuorvelTools::Core::Extensions
