// Static colliders arriving, moving and leaving by the hundred (a scene loading, being laid out,
// unloading) must behave exactly as a few at a time: the world takes such batches another way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "tests/platform/physics/physics_test_support.h"

namespace canopy::testing {
namespace {

struct BatchCase {
    const char* name;
    int count;  // static boxes made in one frame
};

// A few (one at a time) and a scene's worth (a batch).
const BatchCase kBatches[] = {{"Few", 40}, {"Many", 600}};

class StaticBatchTest : public PhysicsFixture, public ::testing::WithParamInterface<BatchCase> {
protected:
    static constexpr int kRow = 20;

    static Vector3 Cell(int i) {
        return {static_cast<float>(i % kRow) * 3.0f, 0.0f, static_cast<float>(i / kRow) * 3.0f};
    }
    static std::string Name(int i) {
        std::string s("Box");
        s += std::to_string(i);
        return s;
    }

    // A unit box in each cell, its top at y = 0.5; `at` places them after they are made.
    std::vector<BoxCollider*> Grid(int count, bool placeLater = false) {
        std::vector<BoxCollider*> boxes;
        for (int i = 0; i < count; ++i) {
            BoxCollider& box = Box(Name(i), placeLater ? Vector3{} : Cell(i), {1.0f, 1.0f, 1.0f});
            boxes.push_back(&box);
        }
        if (placeLater) {
            for (int i = 0; i < count; ++i) {
                boxes[static_cast<std::size_t>(i)]->transform().SetPosition(Cell(i));
            }
        }
        return boxes;
    }

    // What a ray straight down from above cell `i` meets first.
    static std::string HitBelow(Vector3 at) {
        RaycastHit hit;
        if (!Physics::Raycast(at + Vector3{0.0f, 5.0f, 0.0f}, Vector3::down(), hit, 20.0f)) {
            return "nothing";
        }
        return hit.collider->name() + "@" + std::to_string(static_cast<int>(hit.distance * 100.0f + 0.5f));
    }

    // A weightless ball resting where it is: it finds a volume only if the volume finds it.
    static Rigidbody& Resting(const std::string& name, Vector3 at) {
        Rigidbody& body = Ball(name, at, 0.25f);
        body.SetUseGravity(false);
        return body;
    }
};

TEST_P(StaticBatchTest, ABatchThatArrivesIsHitLandedOnAndFindsBodiesAtRest) {
    const int count = GetParam().count;
    Rigidbody& resting = Resting("Resting", Cell(3) + Vector3{0.0f, 3.0f, 0.0f});
    auto& restingProbe = resting.sceneObject().AddComponent<ContactProbe>();
    Step(3);  // the ball is in the world and still before the boxes come

    Grid(count);
    BoxCollider& volume = Box("Volume", Cell(3) + Vector3{0.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    volume.SetIsTrigger(true);
    Rigidbody& falling = Ball("Falling", Cell(count - 1) + Vector3{0.0f, 2.0f, 0.0f}, 0.5f);
    auto& fallingProbe = falling.sceneObject().AddComponent<ContactProbe>();
    Step(40);

    EXPECT_EQ(HitBelow(Cell(0)), "Box0@450");
    EXPECT_EQ(HitBelow(Cell(count / 2)), Name(count / 2) + "@450");
    EXPECT_EQ(HitBelow(Cell(0) + Vector3{1.5f, 0.0f, 0.0f}), "nothing");
    EXPECT_EQ(restingProbe.Count("TriggerEnter"), 1);
    ASSERT_EQ(fallingProbe.Count("CollisionEnter"), 1);
    EXPECT_EQ(fallingProbe.messages.front(), "CollisionEnter:" + Name(count - 1));
    EXPECT_NEAR(falling.transform().position().y, 1.0f, 0.05f);
}

TEST_P(StaticBatchTest, ABatchLaidOutAfterItIsMadeIsFoundWhereItWasPut) {
    const int count = GetParam().count;
    Rigidbody& resting = Resting("Resting", Cell(5));
    auto& restingProbe = resting.sceneObject().AddComponent<ContactProbe>();
    Step(3);

    // Laid out before the boxes first join the world, and again once they are in it.
    std::vector<BoxCollider*> boxes = Grid(count, true);
    boxes[5]->SetIsTrigger(true);
    Step(2);
    EXPECT_EQ(HitBelow(Cell(count - 1)), Name(count - 1) + "@450");
    EXPECT_EQ(restingProbe.Count("TriggerEnter"), 1);
    for (int i = 0; i < count; ++i) {
        boxes[static_cast<std::size_t>(i)]->transform().SetPosition(Cell(i) + Vector3{0.0f, 0.0f, 1.0f});
    }
    Step(2);
    EXPECT_EQ(HitBelow(Cell(7)), "nothing");
    EXPECT_EQ(HitBelow(Cell(7) + Vector3{0.0f, 0.0f, 1.0f}), Name(7) + "@450");
    EXPECT_EQ(restingProbe.Count("TriggerExit"), 1) << "the volume moved off the ball";
}

TEST_P(StaticBatchTest, ABatchThatLeavesTakesItsContactsAndKeepsTheRest) {
    const int count = GetParam().count;
    std::vector<BoxCollider*> boxes = Grid(count);
    Rigidbody& kept = Ball("OnKept", Cell(2) + Vector3{0.0f, 1.5f, 0.0f}, 0.5f);
    auto& keptProbe = kept.sceneObject().AddComponent<ContactProbe>();
    Rigidbody& dropped = Ball("OnGone", Cell(4) + Vector3{0.0f, 1.5f, 0.0f}, 0.5f);
    auto& droppedProbe = dropped.sceneObject().AddComponent<ContactProbe>();
    Step(40);
    ASSERT_EQ(keptProbe.Count("CollisionEnter"), 1);
    ASSERT_EQ(droppedProbe.Count("CollisionEnter"), 1);

    for (int i = 0; i < count; ++i) {
        if (i != 1 && i != 2 && i != count - 1) {
            Object::Destroy(boxes[static_cast<std::size_t>(i)]->sceneObject());
        }
    }
    Step(20);
    EXPECT_EQ(HitBelow(Cell(0)), "nothing");
    EXPECT_EQ(HitBelow(Cell(count - 1)), Name(count - 1) + "@450");
    EXPECT_EQ(keptProbe.Count("CollisionExit"), 0);
    EXPECT_EQ(keptProbe.Folded().back(), "CollisionStay:Box2");
    EXPECT_NEAR(kept.transform().position().y, 1.0f, 0.05f);
    // Its pair vanishes without an exit, as any destroyed collider's does.
    EXPECT_EQ(droppedProbe.Folded().back(), "CollisionStay:Box4");
    EXPECT_LT(dropped.transform().position().y, 0.5f) << "nothing holds it up any more";

    // What stays takes single arrivals and departures as before.
    BoxCollider& late = Box("Late", Cell(0), {1.0f, 1.0f, 1.0f});
    Step(1);
    EXPECT_EQ(HitBelow(Cell(0)), "Late@450");
    // Gone at once: a query in the same frame does not meet what waits to leave Bullet.
    Object::DestroyImmediate(late.sceneObject());
    EXPECT_EQ(HitBelow(Cell(0)), "nothing");
    Object::Destroy(boxes[static_cast<std::size_t>(count - 1)]->sceneObject());
    Step(1);
    EXPECT_EQ(HitBelow(Cell(count - 1)), "nothing");
    EXPECT_EQ(HitBelow(Cell(1)), "Box1@450");
}

TEST_P(StaticBatchTest, ABodyMadeWhileCollidersWaitToLeaveNeverMeetsThem) {
    const int count = GetParam().count;
    std::vector<BoxCollider*> boxes = Grid(count);
    Step(1);
    // Resized where it stands: Bullet holds it apart from the other still objects for a while.
    boxes[0]->SetSize({1.5f, 1.0f, 1.5f});
    for (BoxCollider* box : boxes) {
        Object::DestroyImmediate(box->sceneObject());
    }
    // Made before the step that takes the boxes out of Bullet, where they were.
    Rigidbody& ball = Ball("Ball", Cell(0) + Vector3{0.0f, 0.9f, 0.0f}, 0.5f);
    auto& probe = ball.sceneObject().AddComponent<ContactProbe>();
    Rigidbody& other = Ball("Other", Cell(count - 1) + Vector3{0.0f, 0.9f, 0.0f}, 0.5f);
    auto& otherProbe = other.sceneObject().AddComponent<ContactProbe>();
    Step(30);
    EXPECT_TRUE(probe.messages.empty()) << probe.messages.front();
    EXPECT_TRUE(otherProbe.messages.empty()) << otherProbe.messages.front();
    EXPECT_LT(ball.transform().position().y, 0.0f) << "nothing holds it up";
    EXPECT_EQ(HitBelow(Cell(count - 1) + Vector3{1.0f, 0.0f, 0.0f}), "nothing");
}

TEST_P(StaticBatchTest, ASceneMadeAgainWhereOneLeftIsFoundAndTheOldOneIsNot) {
    const int count = GetParam().count;
    const Vector3 shift{0.0f, 0.0f, 1.0f};
    std::vector<BoxCollider*> boxes = Grid(count);
    Step(1);
    // Each round, as a level restarting: the old boxes go, and new ones come a little further on.
    for (int round = 1; round <= 3; ++round) {
        for (BoxCollider* box : boxes) {
            Object::Destroy(box->sceneObject());
        }
        Step(1);
        boxes.clear();
        for (int i = 0; i < count; ++i) {
            boxes.push_back(&Box(Name(i) + "r" + std::to_string(round),
                                 Cell(i) + shift * static_cast<float>(round), {1.0f, 1.0f, 1.0f}));
        }
        Step(1);
        const Vector3 at = shift * static_cast<float>(round);
        for (const int i : {0, count / 2, count - 1}) {
            EXPECT_EQ(HitBelow(Cell(i) + at), Name(i) + "r" + std::to_string(round) + "@450") << round;
            EXPECT_EQ(HitBelow(Cell(i) + at - shift), "nothing") << round;
        }
    }
    Rigidbody& ball = Ball("Ball", Cell(1) + shift * 3.0f + Vector3{0.0f, 1.5f, 0.0f}, 0.5f);
    auto& probe = ball.sceneObject().AddComponent<ContactProbe>();
    Step(30);
    ASSERT_EQ(probe.Count("CollisionEnter"), 1);
    EXPECT_EQ(probe.messages.front(), "CollisionEnter:" + Name(1) + "r3");
}

// A batch whose boxes share one place, or lie in a speck beside one far away, is sorted through
// space no better than by chance: it must still be found where it is.
using StaticBatchLayoutTest = StaticBatchTest;

TEST_F(StaticBatchLayoutTest, PiledBoxesAndOneFarAwayAreAllFound) {
    constexpr int kPiled = 300;
    constexpr int kInRow = 300;
    const Vector3 far{1.0e6f, 0.0f, 0.0f};
    for (int i = 0; i < kPiled; ++i) {
        Box("Piled", Cell(0), {1.0f, 1.0f, 1.0f});
    }
    for (int i = 1; i <= kInRow; ++i) {
        Box(Name(i), Cell(i), {1.0f, 1.0f, 1.0f});
    }
    Box("Far", far, {1.0f, 1.0f, 1.0f});
    Rigidbody& ball = Ball("Ball", far + Vector3{0.0f, 1.5f, 0.0f}, 0.5f);
    auto& probe = ball.sceneObject().AddComponent<ContactProbe>();
    Step(40);

    EXPECT_EQ(HitBelow(Cell(0)), "Piled@450");
    for (const int i : {1, kInRow / 2, kInRow}) {
        EXPECT_EQ(HitBelow(Cell(i)), Name(i) + "@450");
    }
    EXPECT_EQ(HitBelow(far + Vector3{0.4f, 0.0f, 0.4f}), "Far@450");  // beside the ball on it
    ASSERT_EQ(probe.Count("CollisionEnter"), 1);
    EXPECT_EQ(probe.messages.front(), "CollisionEnter:Far");
}

INSTANTIATE_TEST_SUITE_P(Batches, StaticBatchTest, ::testing::ValuesIn(kBatches),
                         [](const ::testing::TestParamInfo<BatchCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace canopy::testing
