// Liveness by slot and generation: a handle names one object only, never its slot's next one.
#include <gtest/gtest.h>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace canopy::testing {
namespace {

class Named : public Object {
public:
    using Object::Object;
};

TEST(ObjectLiveness, AHandleNamesItsObjectAloneWhateverTakesTheSlotNext) {
    EXPECT_FALSE(Object::IsAlive(ObjectHandle{}));
    ObjectHandle first{};
    {
        Named a("a");
        first = a.Handle();
        EXPECT_TRUE(Object::IsAlive(first));
        EXPECT_FALSE(Object::IsAlive({first.slot, 0}));  // generation 0 never names a live object
        EXPECT_FALSE(Object::IsAlive({first.slot, first.generation + 1}));
    }
    EXPECT_FALSE(Object::IsAlive(first));
    // The freed slot goes to the next object, under a new generation.
    Named b("b");
    const Ref<Named> ref(&b);
    EXPECT_EQ(b.Handle().slot, first.slot);
    EXPECT_NE(b.Handle().generation, first.generation);
    EXPECT_FALSE(Object::IsAlive(first));
    EXPECT_TRUE(ref.IsAlive());
    EXPECT_FALSE(Object::IsAlive({b.Handle().slot + 1000000, b.Handle().generation}));
}

}  // namespace
}  // namespace canopy::testing
