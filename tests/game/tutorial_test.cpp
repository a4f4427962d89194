#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "game/autoplay_run.h"
#include "game/ftue_trigger.h"
#include "game/obstacle.h"
#include "platform/core/rect_transform.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"
#include "platform/render/texture_2d.h"
#include "platform/ui/image.h"
#include "tests/game/main_scene_fixture.h"

namespace game::testing {
namespace {

constexpr int kShippedLevels = 12;

// The tutorial as a new player meets it in the shipped levels.
class TutorialTest : public MainSceneFixture {
protected:
    static GamePrefabLevel* Level() { return GameManager::Instance()->CurrentLevel(); }
    static Menus::FTUE* Tutorial() { return Screens().FTUE<Menus::FTUE>(); }

    // Where each hazard of the level begins along the track: the near end of a lose volume (a gap or
    // a pit under fans; the runner loses there) and the entry of an obstacle zone. Sorted.
    static std::vector<float> HazardStarts() {
        std::vector<float> starts;
        for (LoseTrigger* lose : Level()->GetComponentsInChildren<LoseTrigger>()) {
            const auto* box = lose->GetComponent<canopy::BoxCollider>();
            const float depth = box ? box->size().z * lose->transform().lossyScale().z : 0.0f;
            starts.push_back(lose->transform().position().z - depth * 0.5f);
        }
        for (Obstacle* obstacle : Level()->GetComponentsInChildren<Obstacle>()) {
            if (const TriggerEvent* enter = obstacle->onEnterTriggerEvent.Get()) {
                starts.push_back(enter->transform().position().z);
            }
        }
        std::sort(starts.begin(), starts.end());
        return starts;
    }
    static float FirstAfter(const std::vector<float>& starts, float z) {
        const auto it = std::upper_bound(starts.begin(), starts.end(), z);
        return it == starts.end() ? std::numeric_limits<float>::infinity() : *it;
    }
    static float RunnerZ() { return PlayerController::Instance()->transform().position().z; }
};

// The bot plays each level that has a tutorial step; from the moment the first hint shows to the
// moment the runner reaches the next hazard at least 4 s of game time pass, the time the player
// has to read it and act at the slowed pace.
TEST_F(TutorialTest, TheFirstHintOfALevelComesAtLeastFourGameSecondsBeforeItsHazard) {
    int levelsWithHints = 0;
    for (int index = 0; index < kShippedLevels; ++index) {
        SCOPED_TRACE(fmt::format("level {}", index + 1));
        WriteSave(fmt::format(R"({{"realLevelIndex":{}}})", index));
        Boot();
        if (Level()->GetComponentsInChildren<FtueTrigger>().empty()) {
            RestartEngine();
            continue;
        }
        ++levelsWithHints;
        const std::vector<float> hazards = HazardStarts();
        double shownAt = -1.0;
        double hazardAt = -1.0;
        float hazardZ = 0.0f;
        AutoplayRunOptions options;
        options.runFrame = [&] {
            engine().Frame(kFrame);
            if (!PlayerController::Instance()) {
                return;  // the restart after the attempt
            }
            if (shownAt < 0.0 && Tutorial()->IsDisplayed()) {
                shownAt = canopy::Time::timeAsDouble();
                hazardZ = FirstAfter(hazards, RunnerZ());
            }
            if (shownAt >= 0.0 && hazardAt < 0.0 && RunnerZ() >= hazardZ) {
                hazardAt = canopy::Time::timeAsDouble();
            }
        };
        std::vector<AttemptResult> results;
        ASSERT_TRUE(RunAutoplay(engine(), options, [&](const AttemptResult& r) { results.push_back(r); }));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results[0].won);
        ASSERT_GE(shownAt, 0.0) << "the hint never showed";
        ASSERT_GE(hazardAt, 0.0) << "no hazard after the hint at z " << hazardZ;
        EXPECT_GE(hazardAt - shownAt, 4.0) << "hazard at z " << hazardZ;
        RestartEngine();
    }
    EXPECT_GT(levelsWithHints, 0);
}

// A new player puts the finger down to start and keeps it there; a second after the first hint
// comes up they drag up, as it shows. The hint goes with that drag, before the gap, and the level
// takes at most 3 s longer than the bot's run (both in real time, slow-down included).
TEST_F(TutorialTest, ANewPlayerHoldingTheFingerPlaysLevelOneNearlyAsFastAsTheBot) {
    // The bot's run, from the start tap to the runner crossing the finish.
    double botStart = -1.0;
    double botFinish = -1.0;
    Boot();
    AutoplayRunOptions options;
    options.runFrame = [&] {
        engine().Frame(kFrame);
        const PlayerController* player = PlayerController::Instance();
        if (!player) {
            return;  // the restart after the win
        }
        const ECharacterState state = player->State();
        if (botStart < 0.0 && state != ECharacterState::Idle) {
            botStart = canopy::Time::realtimeSinceStartup();
        }
        if (botFinish < 0.0 && state == ECharacterState::Win) {
            botFinish = canopy::Time::realtimeSinceStartup();
        }
    };
    std::vector<AttemptResult> results;
    ASSERT_TRUE(RunAutoplay(engine(), options, [&](const AttemptResult& r) { results.push_back(r); }));
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].won);
    ASSERT_GT(botFinish, botStart);
    RestartEngine();

    WriteSave(R"({"realLevelIndex":0})");
    Boot();
    const std::vector<float> hazards = HazardStarts();
    script->Press(0, kCentre);  // starts the run; the finger stays down
    Frame();
    const double start = canopy::Time::realtimeSinceStartup();
    ASSERT_EQ(PlayerController::Instance()->State(), ECharacterState::Running);
    Menus::FTUE* tutorial = Tutorial();
    ASSERT_TRUE(FramesUntil([&] { return tutorial->IsDisplayed(); }, 60 * 15));
    const float hazardZ = FirstAfter(hazards, RunnerZ());
    RunFor(1.0);
    ASSERT_TRUE(tutorial->IsDisplayed()) << "the hint waited for the player";
    script->MoveTo(0, kCentre + canopy::Vector2{0.0f, 200.0f}, 12);
    float goneAtZ = -1.0f;
    ASSERT_TRUE(FramesUntil(
        [&] {
            if (goneAtZ < 0.0f && !tutorial->IsDisplayed()) {
                goneAtZ = RunnerZ();
            }
            const ECharacterState state = PlayerController::Instance()->State();
            return state == ECharacterState::Win || state == ECharacterState::Fall;
        },
        60 * 90));
    ASSERT_EQ(PlayerController::Instance()->State(), ECharacterState::Win);
    const double took = canopy::Time::realtimeSinceStartup() - start;
    EXPECT_GE(goneAtZ, 0.0f);
    EXPECT_LT(goneAtZ, hazardZ) << "the hint is gone before the gap";
    EXPECT_LE(took, botFinish - botStart + 3.0) << "the bot took " << botFinish - botStart << " s";
    EXPECT_FLOAT_EQ(canopy::Time::timeScale(), 1.0f);
    script->Release(0);
}

// The shipped swipe hint: the hand picture, moved by the screen's animation state along the swipe
// it names, round and round while the hint is up.
TEST_F(TutorialTest, TheSwipeHintIsTheHandPictureSlidingTheWayItsStateNames) {
    Boot();
    Menus::FTUE* tutorial = Tutorial();
    tutorial->ShowImmediately({}, false);
    tutorial->SetAnimation(EFtueAnim::SwipeUp);
    canopy::SceneObject* handObject = canopy::SceneObject::Find("Hand");  // finds active objects only
    ASSERT_NE(handObject, nullptr);
    auto* hand = handObject->GetComponent<canopy::Image>();
    ASSERT_NE(hand, nullptr);
    for (const EFtueAnim anim : {EFtueAnim::SwipeUp, EFtueAnim::SwipeDown}) {
        SCOPED_TRACE(static_cast<int>(anim));
        tutorial->SetAnimation(anim);
        Frame();
        ASSERT_NE(hand->texture(), nullptr) << "the picture made by make_hand.py";
        EXPECT_GE(hand->texture()->width(), 128);
        const float cycle = tutorial->animator->runtimeAnimatorController()->FindState("SwipeUp")->length;
        float lowest = 1e9f;
        float highest = -1e9f;
        float travelled = 0.0f;  // signed, along the swipe only
        float lastY = hand->rectTransform()->anchoredPosition().y;
        const int frames = static_cast<int>(2.0f * cycle / kFrame);  // two cycles at time scale 1
        for (int i = 0; i < frames; ++i) {
            Frame();
            const float y = hand->rectTransform()->anchoredPosition().y;
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
            if (std::fabs(y - lastY) < 100.0f) {  // not the jump back to the start
                travelled += y - lastY;
            }
            lastY = y;
        }
        EXPECT_GT(highest - lowest, 300.0f) << "the hand travels a real swipe";
        const float direction = anim == EFtueAnim::SwipeUp ? 1.0f : -1.0f;
        EXPECT_GT(travelled * direction, 600.0f) << "two cycles the way the hint names, none back";
    }
}

}  // namespace
}  // namespace game::testing
