/*
 * Steps physics to check how ground, umbrella and obstacle zones decide the character's state,
 * speed and forces. A test lays out a scene, starts the run, sets the open value by dragging
 * (travel / 150), and then waits for a state or measures the change of velocity over a fixed time.
 * Thresholds such as 0.1, 0.2 and 0.9 are written as the travel that yields them. Tests that loop
 * over cases destroy the character at the end of each, because a second controller removes itself
 * while the first one lives.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/file_system.h"
#include "platform/physics/box_collider.h"
#include "platform/services/effect_player.h"
#include "tests/game/game_fixture.h"

namespace game::testing {
namespace {

using canopy::Vector3;

class PlayerMotionTest : public GameFixture {
protected:
    // Frames until the character is in an obstacle zone; false if it never gets there.
    bool UntilInZone() {
        return FramesUntil([&] { return player->CurrentObstacle() != nullptr; }, 60 * 10);
    }
    canopy::SceneObject& Zone(const std::string& kind, float z, float length) {
        canopy::SceneObject& zone = Place("templates/obstacles/" + kind + ".json", {0.0f, 0.0f, z});
        // Takes the zone to be 10 units long at scale 1, so a length of 30 becomes a z scale of 3.
        zone.transform().SetLocalScale({1.0f, 1.0f, length / 10.0f});
        return zone;
    }
};

TEST_F(PlayerMotionTest, GroundIsAHitWithinTheGroundDistanceAndTriggersAreNotGround) {
    struct Case {
        float gap;  // from the ray origin down to the ground's top
        bool withGround;
        ECharacterState expected;
    };
    for (const Case c :
         {Case{0.15f, true, ECharacterState::Running}, Case{0.16f, true, ECharacterState::Flying},
          Case{0.0f, false, ECharacterState::Flying}}) {
        SCOPED_TRACE(c.gap);
        // A trigger volume right under the ray origin must not count as ground.
        auto& trigger = canopy::SceneObject::Create("Trigger");
        // The box is 0.1 high around 0.05, so it fills 0 to 0.1 and its top meets the ray origin.
        trigger.transform().SetPosition({0.0f, 0.05f, 0.0f});
        auto& box = trigger.AddComponent<canopy::BoxCollider>();
        box.SetSize({2.0f, 0.1f, 2.0f});
        box.SetIsTrigger(true);
        // The ray starts at height 0.1, so a gap of 0.15 puts the ground's top at -0.05, still a
        // hit, and 0.16 puts it at -0.06, just out of reach. The last case has no ground, so the
        // trigger is alone under the character.
        canopy::SceneObject* ground = c.withGround ? &Ground(-2.0f, 2.0f, 0.1f - c.gap) : nullptr;
        Character();
        // Kinematic, so that gravity cannot move the character and alter the gap before the ground
        // check.
        body->SetIsKinematic(true);
        player->StartRun();
        Frame(0.02);
        EXPECT_EQ(player->State(), c.expected);
        canopy::Object::DestroyImmediate(player->sceneObject());
        canopy::Object::DestroyImmediate(trigger);
        if (ground) {
            canopy::Object::DestroyImmediate(*ground);
        }
        Frame();
    }
}

TEST_F(PlayerMotionTest, LandingSetsTheDampedWeightByOpennessAndRepairsABrokenUmbrella) {
    struct Case {
        float travel;
        float damped;
    };
    for (const Case c : {Case{7.5f, 0.0f}, Case{75.0f, 1.0f}}) {
        SCOPED_TRACE(c.travel);
        auto& ground = Ground(-5.0f, 50.0f);
        Character({0.0f, 3.0f, 0.0f});
        player->StartRun();
        Drag(c.travel);
        ASSERT_EQ(player->State(), ECharacterState::Flying);
        // Broken after the drag, not before it, because a broken umbrella ignores touches and the
        // travel would stay at 0.
        umbrella->DecreaseSize(10.0f, true, false);
        ASSERT_TRUE(umbrella->IsBroken());
        ASSERT_TRUE(FramesUntil([&] { return player->State() == ECharacterState::Running; }, 120));
        // Travel 7.5 is an open value of 0.05 and gives weight 0; 75 is 0.5 and gives 1. The
        // repaired umbrella reads Opened in both cases, even at 0.05.
        EXPECT_FLOAT_EQ(player->dampedTransformRig->weight(), c.damped);
        EXPECT_FALSE(umbrella->IsBroken());
        EXPECT_EQ(umbrella->State(), EUmbrellaState::Opened);
        canopy::Object::DestroyImmediate(player->sceneObject());
        canopy::Object::DestroyImmediate(ground);
        Frame();
    }
}

TEST_F(PlayerMotionTest, TheOpenUmbrellaLiftsUnlessItIsAtItsMinimumSize) {
    Character({0.0f, 100.0f, 0.0f});
    player->StartRun();
    Drag(200.0f);
    const float gravity = 9.81f;
    float v0 = body->velocity().y;
    RunFor(0.5);
    // Gravity 9.81 less lift 8 leaves 1.81 downwards, about 0.9 of speed in half a second; with no
    // lift it is about 4.9.
    EXPECT_NEAR(body->velocity().y - v0, -(gravity - 8.0f) * 0.5f, 0.05f) << "lift of 8 at open value 1";

    umbrella->DecreaseSize(umbrella->Size() - umbrella->minSize, true, false);
    ASSERT_TRUE(umbrella->IsMinSize());
    ASSERT_FALSE(umbrella->IsBroken()) << "landing exactly on the minimum does not break";
    v0 = body->velocity().y;
    RunFor(0.5);
    EXPECT_NEAR(body->velocity().y - v0, -gravity * 0.5f, 0.05f) << "no lift at the minimum size";
}

// The lift is the character's content, not a constant of the code: a designer's value is the one
// that lifts, and one that cannot be used is named and replaced by the default.
TEST_F(PlayerMotionTest, TheTuningIsReadFromContentAndAnUnusableValueFallsBackToItsDefault) {
    const std::string root = dataDir() + "/content";
    std::filesystem::create_directories(root);
    ASSERT_FALSE(canopy::FileSystem::WriteFileAtomic(
        root + "/runner.json",
        R"({"root": {"name": "Runner", "components": [{"type": "PlayerController", "fields":
            {"liftFactor": 4, "hoverRange": 3, "inputRange": 0, "sufferingLimit": -1}}]}})"));
    canopy::Content::SetRoot(root);
    canopy::SceneTemplate* source = canopy::Content::LoadTemplate("runner.json");
    ASSERT_NE(source, nullptr);
    auto* runner = source->Instantiate().GetComponent<PlayerController>();
    ASSERT_NE(runner, nullptr);
    EXPECT_FLOAT_EQ(runner->liftFactor, 4.0f);
    EXPECT_FLOAT_EQ(runner->hoverRange, 3.0f);
    // The open value is travel divided by this range, so 0 cannot be used.
    EXPECT_FLOAT_EQ(runner->inputRange, 150.0f);
    EXPECT_FLOAT_EQ(runner->sufferingLimit, 2.0f);
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Error, "inputRange 0 must be a positive number; 150 is used"));
    EXPECT_TRUE(
        log.Contains(canopy::LogLevel::Error, "sufferingLimit -1 must be a non-negative number; 2 is used"));
    canopy::Object::DestroyImmediate(runner->sceneObject());
    // The root also governs later loads, so it goes back to the source tree's content before the
    // next character is made.
    canopy::Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");

    Character({0.0f, 100.0f, 0.0f});
    player->liftFactor = 4.0f;
    player->StartRun();
    Drag(200.0f);
    const float v0 = body->velocity().y;
    RunFor(0.5);
    EXPECT_NEAR(body->velocity().y - v0, -(9.81f - 4.0f) * 0.5f, 0.05f) << "lift of 4 at open value 1";
}

TEST_F(PlayerMotionTest, TheNeededAccelerationIsCappedBeforeTheForceIsMade) {
    Character({0.0f, 100.0f, 0.0f});
    body->SetUseGravity(false);
    // Three times the cap, so a gain of just maxAcceleration * 0.02 in one step shows that the cap
    // sets the limit.
    player->acceleration = 3.0f * player->maxAcceleration;
    player->StartRun();
    Frame(0.02);  // the first step runs before the first update has chosen a speed
    const float v0 = body->velocity().z;
    Frame(0.02);
    EXPECT_NEAR(body->velocity().z - v0, player->maxAcceleration * 0.02f, 1e-3);
}

// Each parameter holds a zone template's name, the travel to drag and whether the character should
// suffer at that openness.
class HazardZoneTest : public PlayerMotionTest,
                       public ::testing::WithParamInterface<std::tuple<const char*, float, bool>> {};

TEST_P(HazardZoneTest, TheZoneTestDecidesSuffering) {
    const auto [kind, travel, suffers] = GetParam();
    Ground(-10.0f, 200.0f);
    Zone(kind, 5.0f, 30.0f);
    Character();
    player->StartRun();
    Drag(travel);
    ASSERT_TRUE(UntilInZone());
    // Long enough for the zone to take effect but well short of the two seconds after which
    // suffering turns into a fall.
    RunFor(0.5);
    EXPECT_EQ(player->State(), suffers ? ECharacterState::Suffering : ECharacterState::Running);
    EXPECT_GT(player->Speed(), 0.0f);
}

// The limits themselves cause no suffering: facing fans hurt above 0.2 and clouds hurt below 0.9,
// so each kind is tested on its limit and 0.01 beyond it.
INSTANTIATE_TEST_SUITE_P(Thresholds, HazardZoneTest,
                         ::testing::Values(std::tuple{"facing_fans", 30.0f, false},  // 0.2
                                           std::tuple{"facing_fans", 31.5f, true},   // 0.21
                                           std::tuple{"clouds", 135.0f, false},      // 0.9
                                           std::tuple{"clouds", 133.5f, true}));     // 0.89

// The two decisions treat 0.1 differently: the umbrella's state includes it in closed, while the
// zone's speed choice already takes it as half open.
TEST_F(PlayerMotionTest, AtExactlyTheCloseThresholdTheUmbrellaIsClosedButTheZoneSpeedIsMidOpened) {
    Ground(-10.0f, 200.0f);
    canopy::SceneObject& zone = Zone("facing_fans", 5.0f, 30.0f);
    Character();
    player->StartRun();
    Drag(15.0f);  // open value 0.1
    ASSERT_TRUE(UntilInZone());
    Frame();
    EXPECT_EQ(umbrella->State(), EUmbrellaState::Closed);
    const ObstacleDefinition* definition = zone.GetComponent<Obstacle>()->Definition();
    EXPECT_EQ(player->Speed(), definition->umbrellaMidOpenedSpeed);
    // If both speeds were equal, the check above could not tell which one was chosen.
    EXPECT_NE(definition->umbrellaMidOpenedSpeed, definition->umbrellaClosedSpeed);
}

TEST_F(PlayerMotionTest, SufferingForMoreThanTwoSecondsKnocksDownAndTheCharacterGetsUpAgain) {
    Ground(-10.0f, 200.0f);
    Zone("facing_fans", 5.0f, 40.0f);
    Character();
    player->StartRun();
    Drag(75.0f);
    ASSERT_TRUE(UntilInZone());
    const float sizeBefore = umbrella->Size();
    const double entered = canopy::Time::timeAsDouble();
    ASSERT_TRUE(FramesUntil([&] { return player->State() == ECharacterState::Fall; }, 60 * 5));
    EXPECT_NEAR(canopy::Time::timeAsDouble() - entered, 2.0, 0.05);
    EXPECT_FLOAT_EQ(umbrella->Size(), sizeBefore - player->fallSizeDecreaseAmount);
    EXPECT_EQ(player->UmbrellaTiming(), 0.0f);
    EXPECT_EQ(player->rig->weight(), 0.0f);

    Drag(-100.0f);
    EXPECT_EQ(player->FingerTravel(), 75.0f) << "a fallen character takes no touches";
    // The fall animation's event stands the character up, still in the zone.
    ASSERT_TRUE(FramesUntil([&] { return player->State() != ECharacterState::Fall; }, 60 * 3));
    // The travel kept from before the fall is still 75, an open value of 0.5, above the fans'
    // limit of 0.2, so suffering starts again.
    EXPECT_EQ(player->State(), ECharacterState::Suffering);
}

TEST_F(PlayerMotionTest, ClosingInTimeRestartsTheSufferingClock) {
    Ground(-10.0f, 300.0f);
    Zone("facing_fans", 5.0f, 60.0f);
    Character();
    player->StartRun();
    Drag(75.0f);
    ASSERT_TRUE(UntilInZone());
    // About 1.5 of the 2 seconds are used up here; without a restart the fall would come about
    // half a second after reopening.
    RunFor(1.5);
    ASSERT_EQ(player->State(), ECharacterState::Suffering);
    Drag(-75.0f);
    EXPECT_EQ(player->State(), ECharacterState::Running);
    EXPECT_EQ(player->UmbrellaTiming(), 0.0f);
    Drag(75.0f);
    // Read after the drag has finished, a little after suffering began, so the time measured can
    // fall slightly short of two seconds.
    const double reopened = canopy::Time::timeAsDouble();
    ASSERT_TRUE(FramesUntil([&] { return player->State() == ECharacterState::Fall; }, 60 * 5));
    EXPECT_GT(canopy::Time::timeAsDouble() - reopened, 1.9) << "the full two seconds again";
}

TEST_F(PlayerMotionTest, UpwardFansHoldTheCharacterHigherTheWiderTheUmbrellaIsOpen) {
    Ground(-10.0f, 200.0f);
    canopy::SceneObject& zone = Zone("flying_fans", 5.0f, 40.0f);
    Character();
    player->StartRun();
    Drag(75.0f);  // open value 0.5
    ASSERT_TRUE(UntilInZone());
    EXPECT_FALSE(body->useGravity());
    RunFor(3.0);
    // The spring holds the zone's height + 7 x 0.5; the umbrella's lift (0.5 x 8) raises the rest
    // point by lift / spring strength.
    const float expected = zone.transform().position().y + 3.5f + 4.0f / player->floatingSpringStrength;
    EXPECT_NEAR(body->position().y, expected, 0.05f);
    EXPECT_EQ(player->State(), ECharacterState::Flying);

    ASSERT_TRUE(FramesUntil([&] { return player->CurrentObstacle() == nullptr; }, 60 * 10));
    EXPECT_TRUE(body->useGravity()) << "leaving the zone gives gravity back";
}

TEST_F(PlayerMotionTest, ACollectableGrowsTheUmbrellaAndShrinksAway) {
    Ground(-10.0f, 100.0f);
    canopy::SceneObject& gem = Place("templates/collectable.json", {0.0f, 0.9f, 4.0f});
    Character();
    const int grown = umbrella->increaseFeedbacks->playCount();
    player->StartRun();
    ASSERT_TRUE(FramesUntil([&] { return umbrella->Size() > 1.0f; }, 120));
    EXPECT_FLOAT_EQ(umbrella->Size(), 1.0f + player->sizeIncreaseAmount);
    EXPECT_EQ(umbrella->increaseFeedbacks->playCount(), grown + 1);
    RunFor(0.35);
    EXPECT_EQ(gem.transform().localScale(), Vector3::zero());
    EXPECT_TRUE(gem.activeSelf()) << "the collectable is only scaled away";
}

TEST_F(PlayerMotionTest, FlightShrinksTheUmbrellaUntilItBreaksAndTheCharacterDrops) {
    Character({0.0f, 100.0f, 0.0f});
    player->StartRun();
    Drag(200.0f);
    // The decrease amount is a rate per second, so this is the time flight takes to wear the size
    // down to the minimum; the extra 0.2 s below carries it past, where it breaks.
    const float shrinkSeconds = (umbrella->Size() - umbrella->minSize) / player->flySizeDecreaseAmount;
    RunFor(shrinkSeconds + 0.2);
    EXPECT_TRUE(umbrella->IsBroken());
    EXPECT_EQ(umbrella->Size(), umbrella->minSize);
    const float v0 = body->velocity().y;
    RunFor(0.5);
    EXPECT_NEAR(body->velocity().y - v0, -9.81f * 0.5f, 0.05f) << "a broken umbrella lifts nothing";
}

}  // namespace
}  // namespace game::testing
