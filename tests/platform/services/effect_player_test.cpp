/*
 * Builds scene objects that carry an EffectPlayer, plays their effects and reads the outcome back
 * from EffectSystem's history, its played signal and the Haptics pulse counter. A call to
 * PlayFeedbacks sends the active effects to the current EffectSystem, which records them and tells
 * its listeners; haptic ones also reach Haptics, which counts pulses once initialised and enabled.
 * The later tests start the same path from a physics trigger, and load an EffectPlayer's list from
 * scene JSON.
 */
#include "platform/services/effect_player.h"

#include <gtest/gtest.h>

#include "platform/content/content.h"
#include "platform/core/file_system.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/services/haptics.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

class EffectPlayerTest : public EngineFixture {
protected:
    // Makes an object at (1, 2, 3) with four effects, of which "sparkle" is inactive, so one
    // PlayFeedbacks call gives three plays. The scene object owns the component; the reference is
    // good only while that object lives.
    EffectPlayer& Player() {
        SceneObject& o = SceneObject::Create("Umbrella");
        o.transform().SetPosition({1.0f, 2.0f, 3.0f});
        EffectPlayer& p = o.AddComponent<EffectPlayer>();
        p.effects = {
            {EffectKind::Sound, "open", 0.8f, 0.0f, true},
            {EffectKind::Particles, "sparkle", 1.0f, 0.0f, false},
            {EffectKind::Haptic, "light", 0.3f, 0.05f, true},
            {EffectKind::CameraShake, "bump", 1.0f, 0.2f, true},
        };
        return p;
    }
};

TEST_F(EffectPlayerTest, OneCallPlaysTheActiveEffectsInOrder) {
    EffectPlayer& player = Player();
    std::vector<std::string> heard;
    auto hook = EffectSystem::Current().played.Connect(
        [&](const PlayedEffect& e) { heard.push_back(e.effect.name); });
    // Needed for the pulse count below: without it the "light" effect still enters the history but
    // gives no pulse.
    Haptics::Initialize();

    player.PlayFeedbacks();

    EXPECT_EQ(heard, (std::vector<std::string>{"open", "light", "bump"})) << "the inactive one is skipped";
    const auto& history = EffectSystem::Current().history();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].position, (Vector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(history[0].player.Get(), &player);
    EXPECT_EQ(history[2].effect.kind, EffectKind::CameraShake);
    EXPECT_EQ(EffectSystem::Current().Count(EffectKind::Haptic), 1);
    EXPECT_EQ(Haptics::pulseCount(), 1);
    EXPECT_EQ(player.playCount(), 1);
}

TEST_F(EffectPlayerTest, HistoryIsBoundedAndHapticsWaitForInitialisation) {
    EffectPlayer& player = Player();
    // Nothing clears the history between calls, so 100 calls of three active effects push it past
    // its limit.
    for (int i = 0; i < 100; ++i) {
        player.PlayFeedbacks();
    }
    EXPECT_EQ(EffectSystem::Current().history().size(), EffectSystem::kHistoryLimit);
    // 300 plays; the oldest 44 went, so the window opens on a "bump" and holds 85 of each after it.
    EXPECT_EQ(EffectSystem::Current().history().front().effect.name, "bump");
    // Count looks at the kept window, not at the total: "open" was played 100 times and 85 remain.
    EXPECT_EQ(EffectSystem::Current().Count("open"), 85);
    EXPECT_EQ(Haptics::pulseCount(), 0) << "not initialised";
    EXPECT_FALSE(Haptics::isInitialized());
    Haptics::Initialize();
    Haptics::Initialize();
    EXPECT_EQ(log.Count(LogLevel::Info), 1) << "initialising twice is harmless";
}

TEST_F(EffectPlayerTest, VibrationOffStopsPulsesUntilItIsOnAgain) {
    Haptics::Initialize();
    EXPECT_TRUE(Haptics::isEnabled()) << "on at start";
    Haptics::SetEnabled(false);
    // A pulse asked for while disabled is dropped, not saved: after switching on again the count
    // is 1, not 2.
    Haptics::Play();
    EXPECT_EQ(Haptics::pulseCount(), 0);
    Haptics::SetEnabled(true);
    Haptics::Play();
    EXPECT_EQ(Haptics::pulseCount(), 1);
    // Switched off first, so that the true read after the restart can only come from the restart.
    Haptics::SetEnabled(false);
    RestartEngine();
    EXPECT_TRUE(Haptics::isEnabled()) << "a new engine starts on; the game applies the player's choice";
}

// A hook that destroys the player while it plays must not make it touch freed memory.
TEST_F(EffectPlayerTest, PlayerDestroyedByAHookStops) {
    EffectPlayer& player = Player();
    // The hook runs inside PlayFeedbacks, on the first effect, "open". DestroyImmediate is needed:
    // a delayed destroy would let the loop finish and leave three entries instead of one.
    auto hook = EffectSystem::Current().played.Connect(
        [&](const PlayedEffect& e) { Object::DestroyImmediate(&e.player->sceneObject()); });
    player.PlayFeedbacks();
    EXPECT_EQ(EffectSystem::Current().history().size(), 1u);
}

// A finish line plays its effects from a trigger message, inside the physics step: the first use of
// the effect hub there must not disturb the engine's walk over its modules.
TEST_F(EffectPlayerTest, PlayingFromATriggerMessageIsSafe) {
    class FinishLine : public Behaviour {
    public:
        // The EffectPlayer is looked up on the same object and used without a null test, so the
        // line must have one before the trigger fires.
        void OnTriggerEnter(Collider&) override { GetComponent<EffectPlayer>()->PlayFeedbacks(); }
    };
    SceneObject& line = SceneObject::Create("Line");
    line.AddComponent<BoxCollider>().SetIsTrigger(true);
    line.AddComponent<EffectPlayer>().effects = {{EffectKind::Sound, "finish"}};
    line.AddComponent<FinishLine>();
    // Neither object is given a position, so the sphere starts inside the box, and with gravity
    // off it stays there. The enter message therefore comes once over the three frames, and the
    // count is 1.
    SceneObject& runner = SceneObject::Create("Runner");
    runner.AddComponent<SphereCollider>();
    runner.AddComponent<Rigidbody>().SetUseGravity(false);
    Haptics::Initialize();  // one more module after the physics world, as in a real run
    Frames(3, 0.02);
    EXPECT_EQ(EffectSystem::Current().Count("finish"), 1);
}

// Content names a looped sound with its fade; a fade that is not
// a sane number of seconds is refused with the key's name.
TEST_F(EffectPlayerTest, ContentReadsLoopsAndTheirFadeAndRefusesABadFade) {
    Content::SetRoot(dataDir());
    // For rows that must be refused, loop and fade are filler: the loop below stops at the log
    // check and does not read them.
    struct Case {
        const char* effect;
        bool loads;
        bool loop;
        float fade;
    };
    const Case cases[] = {
        {R"({"kind": "Sound", "name": "rain", "loop": true, "fade": 0.6})", true, true, 0.6f},
        {R"({"kind": "Sound", "name": "tap"})", true, false, Effect{}.fade},
        {R"({"kind": "Sound", "name": "rain", "loop": true, "fade": -1})", false, true, 0.0f},
        {R"({"kind": "Sound", "name": "rain", "loop": true, "fade": 1000})", false, true, 0.0f},
        {R"({"kind": "Sound", "name": "rain", "loop": "yes"})", false, true, 0.0f},
    };
    int file = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        const std::string name = "scene" + std::to_string(file++) + ".json";
        ASSERT_FALSE(FileSystem::WriteFileAtomic(
            dataDir() + "/" + name,
            std::string(
                R"({"objects": [{"id": 1, "name": "Cloud", "components": [{"id": 2, "type": "EffectPlayer",
                "fields": {"effects": [)") +
                c.effect + "]}}]}]}"));
        // Cleared for each case, so an error found below belongs to this file and not to an
        // earlier one.
        log.Clear();
        const bool loaded = Content::BuildScene(name);
        EXPECT_EQ(loaded, c.loads);
        if (!c.loads) {
            // The row with "yes" has a loop of the wrong type, so its error must name "loop"; the
            // other refused rows have a bad fade.
            EXPECT_TRUE(log.Contains(
                LogLevel::Error, std::string(c.effect).find("yes") != std::string::npos ? "loop" : "fade"));
            continue;
        }
        SceneObject* cloud = SceneObject::Find("Cloud");
        ASSERT_NE(cloud, nullptr);
        const Effect& e = cloud->GetComponent<EffectPlayer>()->effects.at(0);
        EXPECT_EQ(e.loop, c.loop);
        EXPECT_FLOAT_EQ(e.fade, c.fade);
        // Removed at once, so that the next case's Find("Cloud") cannot return this object.
        Object::DestroyImmediate(cloud);
    }
}

}  // namespace
}  // namespace canopy::testing
