#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

#include "game/e_ftue_anim.h"
#include "game/game_settings.h"
#include "game/menus/ftue.h"
#include "game/menus/pause.h"
#include "platform/audio/audio_player.h"
#include "platform/core/file_system.h"
#include "platform/core/preferences.h"
#include "platform/core/scene_object.h"
#include "platform/services/effect_player.h"
#include "platform/services/haptics.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_module.h"
#include "tests/game/main_scene_fixture.h"

namespace game::testing {
namespace {

using canopy::Vector2;

// The pause screen of the real main scene, opened and closed as a player does.
class PauseTest : public MainSceneFixture {
protected:
    void SetUp() override { Boot(); }
    void TearDown() override {
        canopy::AudioPlayer::SetMuted(false);  // the switch is the process's: leave it as found
        MainSceneFixture::TearDown();
    }

    static Menus::Pause& Pause() {
        Menus::Pause* pause = Menus::Pause::Current();
        EXPECT_NE(pause, nullptr);
        return *pause;
    }
    static bool Paused() { return Menus::Pause::IsPaused(); }

    // A point where `target` (or one of its children) is what a touch hits, found by looking over
    // the screen as an eye would.
    static std::optional<Vector2> OnScreen(const canopy::SceneObject& target) {
        canopy::UiModule* ui = canopy::UiModule::Find();
        for (int y = 10; ui && y < canopy::Screen::height(); y += 20) {
            for (int x = 10; x < canopy::Screen::width(); x += 20) {
                const Vector2 p{static_cast<float>(x), static_cast<float>(y)};
                const canopy::Graphic* top = ui->Raycast(p);
                for (const canopy::SceneObject* o = top ? &top->sceneObject() : nullptr; o;
                     o = o->parentObject()) {
                    if (o == &target) {
                        return p;
                    }
                }
            }
        }
        return std::nullopt;
    }
    static Vector2 PauseButtonAt() {
        const std::optional<Vector2> at = OnScreen(Pause().pauseButton->sceneObject());
        EXPECT_TRUE(at.has_value()) << "the pause button can be touched";
        return at.value_or(Vector2{});
    }
    // A button of the pause screen by its object's name; the screen must be up.
    static Vector2 ChoiceAt(std::string_view name) {
        canopy::Transform* button =
            Pause().transform().Find(std::string("PauseBody/SafeArea/Panel/") + std::string(name));
        EXPECT_NE(button, nullptr) << name;
        const std::optional<Vector2> at = button ? OnScreen(button->sceneObject()) : std::nullopt;
        EXPECT_TRUE(at.has_value()) << name << " can be touched";
        return at.value_or(Vector2{});
    }
    static float Open() { return PlayerController::Instance()->UmbrellaOpenVal(); }
    static canopy::Vector3 RunnerAt() { return PlayerController::Instance()->transform().position(); }
    void Back() {
        canopy::Input::PressBack();
        Frame();
    }
};

// A tap on the pause button over a hint that a tap dismisses is the pause's alone.
TEST_F(PauseTest, ATapOnThePauseButtonLeavesATutorialHintUp) {
    TapToStart();
    Menus::FTUE* tutorial = Screens().FTUE<Menus::FTUE>();
    tutorial->ShowImmediately({}, false);
    tutorial->SetAnimation(EFtueAnim::None);
    tutorial->SetText("hint");
    int dismissals = 0;
    tutorial->AddListener([&] { ++dismissals; });
    Frame();
    Tap(PauseButtonAt());
    ASSERT_TRUE(Paused());
    Tap(ChoiceAt("ResumeButton"));
    ASSERT_FALSE(Paused());
    EXPECT_EQ(dismissals, 0);
    Tap({540, 1200});  // a tap elsewhere is the hint's
    EXPECT_EQ(dismissals, 1);
}

TEST_F(PauseTest, TheButtonAndTheBackKeyOpenItAndTheBackKeyAndResumeCloseIt) {
    TapToStart();
    Tap(PauseButtonAt());
    ASSERT_TRUE(Paused()) << "the pause button opens it";
    Back();
    EXPECT_FALSE(Paused()) << "the back key closes it";
    Back();
    ASSERT_TRUE(Paused()) << "the back key opens it";
    Tap(ChoiceAt("ResumeButton"));
    EXPECT_FALSE(Paused()) << "Resume closes it";
    EXPECT_EQ(PlayerController::Instance()->State(), ECharacterState::Running);

    // Two presses taken in one frame's input are two toggles, one frame each.
    canopy::Input::PressBack();
    canopy::Input::PressBack();
    Frame();
    EXPECT_TRUE(Paused());
    Frame();
    EXPECT_FALSE(Paused());
    Frame();
    EXPECT_FALSE(Paused()) << "no press is left over";
}

TEST_F(PauseTest, ThePauseButtonStaysInsideTheSafeArea) {
    // A phone with a notch of 140 px at the top, a rounded corner's worth at the right and a
    // gesture bar of 80 px at the bottom.
    const canopy::Rect safe(0.0f, 80.0f, 1040.0f, 1920.0f - 80.0f - 140.0f);
    RestartEngine();
    LoadMainScene();
    canopy::Screen::SetSafeArea(safe);
    Frame();
    ASSERT_TRUE(PassTitle());
    ASSERT_TRUE(WaitForLevel());
    canopy::UiModule* ui = canopy::UiModule::Find();
    int inside = 0;
    for (int y = 5; y < 1920; y += 10) {
        for (int x = 5; x < 1080; x += 10) {
            const Vector2 p{static_cast<float>(x), static_cast<float>(y)};
            const canopy::Graphic* top = ui->Raycast(p);
            if (!top || top->GetComponentInParent<canopy::EventTrigger>() != &*Pause().pauseButton) {
                continue;
            }
            ASSERT_TRUE(p.x >= safe.x && p.x <= safe.x + safe.width && p.y >= safe.y &&
                        p.y <= safe.y + safe.height)
                << "the button reaches out of the safe area at " << p.x << "," << p.y;
            ++inside;
        }
    }
    EXPECT_GT(inside, 50) << "the button can be touched at all";
    Tap(PauseButtonAt());
    EXPECT_TRUE(Paused());
}

TEST_F(PauseTest, WhilePausedGameTimeAndTheRunnerStandStillAndResumeGoesOn) {
    TapToStart();
    RunFor(1.0);
    Back();
    const float gameTime = canopy::Time::time();
    const float realTime = canopy::Time::unscaledTime();
    const canopy::Vector3 at = RunnerAt();
    RunFor(2.0);
    EXPECT_FLOAT_EQ(canopy::Time::time(), gameTime);
    EXPECT_GT(canopy::Time::unscaledTime(), realTime + 1.9f) << "real time goes on";
    EXPECT_EQ(RunnerAt().z, at.z);
    EXPECT_EQ(RunnerAt().y, at.y);
    Back();
    RunFor(0.5);
    EXPECT_GT(canopy::Time::time(), gameTime + 0.4f);
    EXPECT_GT(RunnerAt().z, at.z + 0.5f);
}

TEST_F(PauseTest, ATutorialSlowDownIsHeldWhilePausedAndGivenBackOnResume) {
    TapToStart();
    // A slow-down still being tweened, as a tutorial step does it: its setter runs every frame in
    // the tween step, paused or not.
    float scale = 1.0f;
    canopy::Tweens::To([&] { return scale; },
                       [&](float v) {
                           scale = v;
                           canopy::Time::SetTimeScale(v);
                       },
                       0.5f, 0.4f);
    RunFor(0.2);
    Back();
    const float gameTime = canopy::Time::time();
    const float held = scale;
    ASSERT_GT(held, 0.5f);
    ASSERT_LT(held, 1.0f);
    for (int i = 0; i < 10; ++i) {
        Frame();
        EXPECT_FLOAT_EQ(canopy::Time::time(), gameTime) << "frame " << i << " of the pause";
    }
    Back();
    EXPECT_FLOAT_EQ(canopy::Time::timeScale(), held) << "given back where the slow-down stood";
    RunFor(0.6);
    EXPECT_FLOAT_EQ(canopy::Time::timeScale(), 0.5f) << "and the slow-down goes on to its end";
}

TEST_F(PauseTest, NoTouchOnThePauseUiReachesTheUmbrella) {
    TapToStart();
    ASSERT_EQ(Open(), 0.0f);
    const Vector2 button = PauseButtonAt();

    // A finger that goes down on the pause button and drags up the screen: it never opens the
    // umbrella, before or after the pause screen is up.
    script->Press(0, button);
    script->MoveTo(0, button + Vector2{-300.0f, -600.0f}, 10);
    script->MoveTo(0, button + Vector2{-300.0f, -300.0f}, 10);
    script->Release(0);
    Frames(22);
    EXPECT_EQ(Open(), 0.0f) << "a drag from the pause button";
    EXPECT_FALSE(Paused()) << "lifted off the button: no click";

    Tap(button);
    ASSERT_TRUE(Paused());
    // Drags on the pause screen, on its shade and from its buttons.
    for (const Vector2 start : {Vector2{540.0f, 200.0f}, ChoiceAt("SoundButton"), kCentre}) {
        script->Press(0, start);
        script->MoveTo(0, start + Vector2{0.0f, 400.0f}, 10);
        script->Release(0);
        Frames(12);
        EXPECT_EQ(Open(), 0.0f) << "a drag on the pause screen from " << start.x << "," << start.y;
        EXPECT_TRUE(Paused());
    }
    // The tap on Resume resumes, and its lift is still the pause screen's.
    Tap(ChoiceAt("ResumeButton"));
    ASSERT_FALSE(Paused());
    EXPECT_EQ(Open(), 0.0f);

    // Once resumed, a drag on the level opens the umbrella as always.
    script->Press(0, kCentre);
    script->MoveTo(0, kCentre + Vector2{0.0f, 200.0f}, 10);
    script->Release(0);
    Frames(12);
    EXPECT_EQ(Open(), 1.0f);
}

TEST_F(PauseTest, AFingerHeldWhenThePauseOpensDoesNotSteerUntilResume) {
    TapToStart();
    script->Press(0, kCentre);
    script->MoveTo(0, kCentre + Vector2{0.0f, 60.0f}, 5);
    Frames(6);
    const float before = Open();
    ASSERT_GT(before, 0.1f);
    Back();
    script->MoveTo(0, kCentre + Vector2{0.0f, 200.0f}, 5);
    Frames(6);
    EXPECT_EQ(Open(), before) << "moved while paused";
    Back();
    script->MoveTo(0, kCentre + Vector2{0.0f, 260.0f}, 5);
    Frames(6);
    EXPECT_GT(Open(), before) << "after the resume the same finger steers again, by its own travel";
    EXPECT_LT(Open(), 1.0f) << "the travel made while paused does not count";
}

TEST_F(PauseTest, ItDoesNotOpenOverTheWinOrFailScreens) {
    for (const bool win : {true, false}) {
        TapToStart();
        if (win) {
            MoveToFinish();
        } else {
            DropIntoGap();
        }
        ASSERT_TRUE(FramesUntil([&] { return Shown(win ? Screens().Win() : Screens().Fail()); }));
        Back();
        EXPECT_FALSE(Paused()) << (win ? "win" : "fail");
        Pause().Open();
        EXPECT_FALSE(Paused()) << (win ? "win" : "fail");
        TapButton();
        ASSERT_TRUE(WaitForLevel());
    }
    // Between the runner's fall and the fail screen as well.
    TapToStart();
    DropIntoGap();
    ASSERT_TRUE(FramesUntil([] { return PlayerController::Instance()->State() == ECharacterState::Fall; }));
    Back();
    EXPECT_FALSE(Paused());
}

TEST_F(PauseTest, RestartReloadsTheLevelAtFullSpeed) {
    TapToStart();
    RunFor(1.0);
    Back();
    Tap(ChoiceAt("RestartButton"));
    ASSERT_TRUE(WaitForLevel());
    EXPECT_FALSE(Paused());
    EXPECT_EQ(canopy::Time::timeScale(), 1.0f);
    EXPECT_EQ(Caption(), "Level 1");
    EXPECT_FALSE(Menus::Title::IsUp()) << "the title belongs to the app's start only";
    TapToStart();
}

TEST_F(PauseTest, SoundAndVibrationChoicesSilenceTheGameAndOutliveTheApp) {
    const canopy::Text& sound = *Pause().soundLabel;
    const canopy::Text& vibration = *Pause().vibrationLabel;
    EXPECT_FALSE(canopy::AudioPlayer::isMuted());
    EXPECT_TRUE(canopy::Haptics::isEnabled());
    Back();
    EXPECT_EQ(sound.text(), "Sound: on");
    EXPECT_EQ(vibration.text(), "Vibration: on");
    Tap(ChoiceAt("SoundButton"));
    Tap(ChoiceAt("VibrationButton"));
    EXPECT_EQ(sound.text(), "Sound: off");
    EXPECT_EQ(vibration.text(), "Vibration: off");
    EXPECT_TRUE(canopy::AudioPlayer::isMuted());
    EXPECT_FALSE(canopy::Haptics::isEnabled());
    // Written at once: a phone app may be killed without a chance to save.
    const std::string stored = canopy::FileSystem::ReadFile(dataDir() + "/preferences.json").value_or("");
    EXPECT_NE(stored.find("SoundOn"), std::string::npos) << stored;
    EXPECT_NE(stored.find("VibrationOn"), std::string::npos) << stored;
    // A haptic effect of the game is still published, but the phone does not vibrate.
    canopy::EffectPlayer& feedback =
        canopy::SceneObject::Create("Feedback").AddComponent<canopy::EffectPlayer>();
    feedback.effects = {{canopy::EffectKind::Haptic, "bump", 1.0f, 0.1f, true}};
    const int pulses = canopy::Haptics::pulseCount();
    feedback.PlayFeedbacks();
    EXPECT_EQ(canopy::Haptics::pulseCount(), pulses);

    // A new run of the app on the same data: the choices hold, and the switches show them.
    canopy::AudioPlayer::SetMuted(false);
    RestartEngine();
    Boot();
    EXPECT_TRUE(canopy::AudioPlayer::isMuted());
    EXPECT_FALSE(canopy::Haptics::isEnabled());
    Back();
    EXPECT_EQ(Pause().soundLabel->text(), "Sound: off");
    EXPECT_EQ(Pause().vibrationLabel->text(), "Vibration: off");
    Tap(ChoiceAt("SoundButton"));
    EXPECT_FALSE(canopy::AudioPlayer::isMuted());
    EXPECT_EQ(canopy::Preferences::GetInt(GameSettings::kSoundKey, -1), 1);
    EXPECT_EQ(canopy::Preferences::GetInt(GameSettings::kVibrationKey, -1), 0);
}

TEST_F(PauseTest, StoredChoicesOtherThanZeroCountAsOn) {
    struct Case {
        const char* stored;  // nullptr: no entry; digits: an integer; else a string
        bool on;
    };
    for (const Case& c : {Case{"0", false}, Case{"7", true}, Case{"off", true}, Case{nullptr, true}}) {
        if (!c.stored) {
            canopy::Preferences::DeleteKey(GameSettings::kSoundKey);
        } else if (std::isdigit(static_cast<unsigned char>(c.stored[0]))) {
            canopy::Preferences::SetInt(GameSettings::kSoundKey, std::atoi(c.stored));
        } else {
            canopy::Preferences::SetString(GameSettings::kSoundKey, c.stored);
        }
        GameSettings::Apply();
        EXPECT_EQ(GameSettings::SoundOn(), c.on) << (c.stored ? c.stored : "none");
        EXPECT_EQ(canopy::AudioPlayer::isMuted(), !c.on) << (c.stored ? c.stored : "none");
    }
}

}  // namespace
}  // namespace game::testing
