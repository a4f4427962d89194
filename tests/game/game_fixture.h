#pragma once
// A fresh engine with the real content, a touch-input handler on the scripted touch source, and
// helpers that lay out a track and place the real character template on it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/player_controller.h"
#include "game/umbrella.h"
#include "platform/content/content.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "quorvel_tools/touch_input/touch_input_handler.h"
#include "quorvel_tools/touch_input/touch_manager_settings.h"
#include "tests/support/engine_fixture.h"

namespace game::testing {

class GameFixture : public canopy::testing::EngineFixture {
protected:
    // The centre of the screen, where scripted drags start.
    static constexpr canopy::Vector2 kFingerStart{540.0f, 600.0f};

    GameFixture() : script(canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>()) {
        canopy::Screen::SetSize(1080, 1920);
        canopy::Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
        settings = std::make_unique<QuorvelTools::TouchInput::TouchManagerSettings>();
        settings->useRectZone = false;
        auto& handler = canopy::SceneObject::Create("TouchInput")
                            .AddComponent<QuorvelTools::TouchInput::TouchInputHandler>();
        handler.Settings = settings.get();
        handler.SetActive(true);
    }

    // A static box whose top face is at `top`, spanning z from `fromZ` to `toZ`.
    canopy::SceneObject& Ground(float fromZ, float toZ, float top = 0.0f,
                                const std::string& name = "Ground") {
        auto& o = canopy::SceneObject::Create(name);
        o.transform().SetPosition({0.0f, top - 0.5f, (fromZ + toZ) * 0.5f});
        o.AddComponent<canopy::BoxCollider>().SetSize({4.0f, 1.0f, toZ - fromZ});
        return o;
    }

    canopy::SceneObject& Place(const std::string& templatePath, canopy::Vector3 position) {
        canopy::SceneTemplate* source = canopy::Content::LoadTemplate(templatePath);
        EXPECT_NE(source, nullptr) << templatePath;
        canopy::SceneObject& o = source->Instantiate();
        o.transform().SetPosition(position);
        return o;
    }

    // The real character, standing with its feet at `feet`; its components have started.
    PlayerController& Character(canopy::Vector3 feet = {0.0f, 0.0f, 0.0f}) {
        canopy::SceneObject& o = Place("templates/character.json", feet + canopy::Vector3{0.0f, 0.9f, 0.0f});
        player = o.GetComponent<PlayerController>();
        EXPECT_NE(player, nullptr);
        body = o.GetComponent<canopy::Rigidbody>();
        umbrella = player->umbrella.Get();
        Frame();
        return *player;
    }

    // A press, then `dy` pixels of vertical travel over `frames` frames, then a release.
    void Drag(float dy, int frames = 10) {
        script.Press(0, kFingerStart);
        script.MoveTo(0, kFingerStart + canopy::Vector2{0.0f, dy}, frames);
        script.Release(0);
        Frames(frames + 2);
    }
    // The same without the release: the finger stays down.
    void DragAndHold(float dy, int frames = 10) {
        script.Press(0, kFingerStart);
        script.MoveTo(0, kFingerStart + canopy::Vector2{0.0f, dy}, frames);
        Frames(frames + 1);
    }

    // Frames until the physics clock has advanced `seconds` of game time.
    void RunFor(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

    canopy::ScriptedTouchSource& script;
    std::unique_ptr<QuorvelTools::TouchInput::TouchManagerSettings> settings;
    PlayerController* player = nullptr;
    canopy::Rigidbody* body = nullptr;
    Umbrella* umbrella = nullptr;
};

}  // namespace game::testing
