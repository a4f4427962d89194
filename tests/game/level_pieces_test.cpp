/*
 * Checks the parts a level is built from: the obstacle speed bands, trigger volumes, the finish
 * line, obstacle zones, the lose volume and the tutorial step. Most tests place a template or
 * build an object by hand, then step frames until physics has moved a body or the runner into it.
 * State is read back through the player, the listeners and the engine clock. Volumes the runner
 * must reach lie ahead of it in z, so the frame limits also bound how long it may take.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/animation_event.h"
#include "game/end_line.h"
#include "game/ftue_trigger.h"
#include "game/lose_trigger.h"
#include "game/obstacle_definition.h"
#include "game/trigger_event.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/services/effect_player.h"
#include "tests/game/game_fixture.h"

namespace game::testing {
namespace {

using canopy::Vector3;

// An opening above 0.9 gives the opened speed and one below 0.1 the closed speed. The thresholds
// 0.9 and 0.1 themselves give the middle one, 2.0 here. A NaN opening matches no band and yields
// 0, so it must not fall through to one of the three speeds.
TEST(ObstacleDefinitionTest, TheSpeedBandsTreatBothThresholdsAsMidOpened) {
    ObstacleDefinition d;
    d.umbrellaOpenedSpeed = 1.0f;
    d.umbrellaMidOpenedSpeed = 2.0f;
    d.umbrellaClosedSpeed = 3.0f;
    struct Case {
        float open;
        float speed;
    };
    for (const Case c :
         {Case{1.0f, 1.0f}, Case{0.9001f, 1.0f}, Case{0.9f, 2.0f}, Case{0.5f, 2.0f}, Case{0.1f, 2.0f},
          Case{0.0999f, 3.0f}, Case{0.0f, 3.0f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
        EXPECT_EQ(d.GetSpeed(c.open), c.speed) << c.open;
    }
}

class LevelPiecesTest : public GameFixture {
public:
    // Public because a TEST_F body is a class derived from this one, and C++ does not let it form
    // &LevelPiecesTest::Record for a protected member.
    void Record(canopy::Collider& /*other*/) { ++exits; }
    int exits = 0;
};

TEST_F(LevelPiecesTest, ATriggerVolumePassesOnOnlyTheLayersOfItsMask) {
    auto& volume = canopy::SceneObject::Create("Volume");
    // The collider goes on first: a TriggerEvent added to an object without one logs an error, as
    // the next test checks.
    volume.AddComponent<canopy::BoxCollider>().SetSize({2.0f, 2.0f, 2.0f});
    auto& trigger = volume.AddComponent<TriggerEvent>();
    EXPECT_TRUE(volume.GetComponent<canopy::BoxCollider>()->isTrigger()) << "made a trigger on creation";
    trigger.SetTriggerWithLayers(canopy::LayerMask(1u << canopy::LayerMask::Character));
    std::vector<std::string> seen;
    trigger.AddOnTriggerEnterListener([&](canopy::Collider& c) { seen.push_back("enter:" + c.name()); });
    trigger.onTrigger.AddListener([&] { seen.push_back("onTrigger"); });

    // Visitors start 5 units to either side, well clear of the box, which reaches 1 unit from its
    // centre. Gravity is off so that they do not fall away before they are moved in.
    auto visitor = [](const char* name, int layer, float x) -> canopy::SceneObject& {
        auto& o = canopy::SceneObject::Create(name);
        o.SetLayer(layer);
        o.transform().SetPosition({x, 0.0f, 0.0f});
        o.AddComponent<canopy::SphereCollider>().SetRadius(0.2f);
        o.AddComponent<canopy::Rigidbody>().SetUseGravity(false);
        return o;
    };
    auto& stranger = visitor("Stranger", canopy::LayerMask::Default, 5.0f);
    auto& runner = visitor("Runner", canopy::LayerMask::Character, -5.0f);
    stranger.GetComponent<canopy::Rigidbody>()->SetPosition({0.0f, 0.0f, 0.0f});
    Frames(3);
    EXPECT_TRUE(seen.empty()) << "a layer outside the mask raises nothing, onTrigger included";
    // The runner goes to the spot where the stranger raised nothing, so the layer makes the
    // difference. The exact list also pins the order: enter listeners first, then onTrigger, once
    // each.
    runner.GetComponent<canopy::Rigidbody>()->SetPosition({0.0f, 0.0f, 0.0f});
    Frames(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter:Runner", "onTrigger"}));
}

TEST_F(LevelPiecesTest, AVolumeWithoutAColliderIsReported) {
    canopy::SceneObject::Create("Bare").AddComponent<TriggerEvent>();
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Error, "has no collider"));
}

TEST_F(LevelPiecesTest, TheFinishLineRaisesItsEventBeforeItsEffectsAndPlaysThemWithoutListeners) {
    Ground(-5.0f, 40.0f);
    canopy::SceneObject& line = Place("templates/end_line.json", {0.0f, 0.0f, 6.0f});
    auto* end = line.GetComponent<EndLine>();
    auto* effects = end->finishFeedbacks.Get();
    // Stays -1 until the event arrives. The listener stores the play count at that very moment, so
    // 0 shows the effects had not started yet, and the count of 1 afterwards shows they followed.
    int playsAtFinish = -1;
    end->AddFinishListener([&] { playsAtFinish = effects->playCount(); });
    Character();
    player->StartRun();
    ASSERT_TRUE(FramesUntil([&] { return playsAtFinish >= 0; }, 240));
    EXPECT_EQ(playsAtFinish, 0);
    EXPECT_EQ(effects->playCount(), 1);

    // The same runner goes on to a second line at z = 20 that has no finish listener; its effects
    // must play all the same.
    canopy::SceneObject& bare = Place("templates/end_line.json", {0.0f, 0.0f, 20.0f});
    ASSERT_TRUE(
        FramesUntil([&] { return bare.GetComponent<EndLine>()->finishFeedbacks->playCount() == 1; }, 240));
}

TEST_F(LevelPiecesTest, AnObstacleZoneIsTheStretchBetweenItsVolumes) {
    Ground(-5.0f, 60.0f);
    canopy::SceneObject& zone = Place("templates/obstacles/clouds.json", {0.0f, 0.0f, 5.0f});
    Character();
    player->StartRun();
    Drag(200.0f);
    zone.GetComponent<Obstacle>()->AddOnTriggerExitListener(this, &LevelPiecesTest::Record);
    ASSERT_TRUE(FramesUntil([&] { return player->CurrentObstacle() != nullptr; }, 120));
    EXPECT_EQ(player->CurrentObstacle(), zone.GetComponent<Obstacle>());
    ASSERT_TRUE(FramesUntil([&] { return player->CurrentObstacle() == nullptr; }, 240));
    EXPECT_EQ(exits, 1);
    // The zone was placed at z = 5, so the runner has to be out of it within 11 units.
    EXPECT_LT(player->transform().position().z, 16.0f);
}

// A zone run through twice (the runner put back before it) answers each exit once, and entering it
// adds no listener to its exit volume, so nothing piles up zone after zone.
TEST_F(LevelPiecesTest, AZoneEnteredAgainAnswersEachExitOnceAndAddsNoListener) {
    Ground(-5.0f, 60.0f);
    canopy::SceneObject& zone = Place("templates/obstacles/clouds.json", {0.0f, 0.0f, 5.0f});
    auto* obstacle = zone.GetComponent<Obstacle>();
    TriggerEvent* exit = obstacle->onExitTriggerEvent.Get();
    ASSERT_NE(exit, nullptr);
    Character();
    const canopy::Vector3 start = body->position();
    player->StartRun();
    Drag(200.0f);
    obstacle->AddOnTriggerExitListener(this, &LevelPiecesTest::Record);
    // Taken after the test's own listener is added and before the first entry, so any listener
    // added by entering or leaving the zone shows up as growth.
    const std::size_t listeners = exit->EnterListenerCount();
    for (int pass = 1; pass <= 2; ++pass) {
        ASSERT_TRUE(FramesUntil([&] { return player->CurrentObstacle() == obstacle; }, 240)) << pass;
        EXPECT_EQ(exit->EnterListenerCount(), listeners) << pass;
        ASSERT_TRUE(FramesUntil([&] { return player->CurrentObstacle() == nullptr; }, 240)) << pass;
        EXPECT_EQ(exits, pass);
        EXPECT_EQ(player->State(), ECharacterState::Running) << "the hazard's exit response ran";
        EXPECT_EQ(exit->EnterListenerCount(), listeners) << pass;
        // Back before the zone for the next pass. The velocity is cleared too, or the speed from
        // the last pass would carry over.
        body->SetPosition(start);
        body->SetVelocity({});
        Frames(2);
    }
}

TEST_F(LevelPiecesTest, ALoseVolumeAndTheFallAnimationAreWiredToTheirReceivers) {
    canopy::SceneObject& volume = Place("templates/lose_volume.json", {0.0f, -5.0f, 0.0f});
    const auto& calls = volume.GetComponent<TriggerEvent>()->onTrigger.persistentCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].target.Get(), volume.GetComponent<LoseTrigger>()) << "the copy's call names the copy";
    // Calls name their method as text, so the compiler will not notice here when Lose or
    // StandingUp is renamed.
    EXPECT_EQ(calls[0].method, "Lose");

    Character();
    auto* relay = player->sceneObject().GetComponentInChildren<AnimationEvent>();
    ASSERT_NE(relay, nullptr);
    const auto& stand = relay->onAnimationEvent.persistentCalls();
    ASSERT_EQ(stand.size(), 1u);
    EXPECT_EQ(stand[0].target.Get(), player);
    EXPECT_EQ(stand[0].method, "StandingUp");
}

TEST_F(LevelPiecesTest, ATutorialStepSlowsTimeUntilItIsHidden) {
    auto& o = canopy::SceneObject::Create("Tutorial");
    o.transform().SetPosition({0.0f, 1.0f, 4.0f});
    // The box is 0.5 deep around z = 4, so its near face lies at 3.75, in the path of the run.
    o.AddComponent<canopy::BoxCollider>().SetSize({4.0f, 4.0f, 0.5f});
    auto& step = o.AddComponent<FtueTrigger>();
    step.SetTriggerWithLayers(canopy::LayerMask(1u << canopy::LayerMask::Character));
    Ground(-5.0f, 60.0f);
    Character();
    player->StartRun();
    ASSERT_TRUE(FramesUntil([] { return canopy::Time::timeScale() < 1.0f; }, 120));
    // The wait above ends on the first frame below normal speed, which need not be the final
    // value. Two more seconds let the scale settle before it is compared with the step's own.
    RunFor(2.0);
    EXPECT_FLOAT_EQ(canopy::Time::timeScale(), step.timeScale);
    step.Hide();
    RunFor(2.0);
    EXPECT_FLOAT_EQ(canopy::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace game::testing
