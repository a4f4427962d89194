// The fixed set writes Bullet's broadphase fields directly: a Bullet that keeps them elsewhere, or
// whose own calls leave them otherwise, would corrupt the broadphase quietly. This fails first,
// naming each field that differs.
#include "platform/physics/bullet/bullet_layout.h"

#include <gtest/gtest.h>

namespace canopy::testing {
namespace {

TEST(BulletLayoutTest, TheBroadphaseFieldsTheFixedSetTouchesAreWhereItExpects) {
    const std::string mismatch = detail::BulletLayoutMismatch();
    EXPECT_TRUE(mismatch.empty())
        << "The fixed set (platform/physics/bullet/fixed_set.cpp) was written for Bullet "
        << detail::kFixedSetBulletVersion << " and cannot run on this one:\n"
        << mismatch;
}

}  // namespace
}  // namespace canopy::testing
