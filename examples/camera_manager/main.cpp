// The camera manager's example: a brain, one managed camera of each kind and the example screen,
// whose five buttons switch cameras by the default transition, by index with an override, by name
// at a speed, skip a running blend and play a shake. A scripted finger presses them; after each
// press the live camera and the running blend are printed, and every figure is checked against
// what the button promises.
#include <cmath>
#include <cstdio>
#include <string>

#include "camera_manager_example_ui.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_blend.h"
#include "platform/camera/camera_brain.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/math/vector3.h"
#include "platform/ui/text.h"
#include "quorvel_tools/camera_manager/camera_manager.h"
#include "quorvel_tools/camera_manager/managed_camera.h"
#include "quorvel_tools/camera_manager/transition.h"

using QuorvelTools::CameraManager::CameraManager;
using QuorvelTools::CameraManager::CameraManagerExampleUI;
using QuorvelTools::CameraManager::ManagedCamera;

namespace {

constexpr double kFrame = 1.0 / 60.0;
int failures = 0;

void Check(bool holds, const char* what) {
    if (!holds) {
        std::printf("  NOT AS PROMISED: %s\n", what);
        ++failures;
    }
}

void Frames(canopy::Engine& engine, int count) {
    for (int i = 0; i < count; ++i) {
        engine.Frame(kFrame);
    }
}

// Frames until `done` holds, at most `limit`; how many it took, or -1.
template <class F>
int FramesUntil(canopy::Engine& engine, F&& done, int limit) {
    for (int i = 0; i <= limit; ++i) {
        if (done()) {
            return i;
        }
        engine.Frame(kFrame);
    }
    return -1;
}

struct Screen {
    canopy::Engine& engine;
    canopy::ScriptedTouchSource& finger;
    CameraManager& manager;
    canopy::CameraBrain& brain;

    // The buttons' heights above the screen's centre (one canvas unit a pixel on this screen).
    static constexpr float kToManagedCamera = -340.0f;
    static constexpr float kToIndexOne = -470.0f;
    static constexpr float kToNamedBySpeed = -600.0f;
    static constexpr float kSkip = -730.0f;
    static constexpr float kShake = -860.0f;

    // A tap on the button whose label sits at this height: down one frame, up the next, and one
    // more frame for the click to be handled. Prints the label, as a player would read it.
    void Press(const char* button, float y) {
        const canopy::SceneObject* object = canopy::SceneObject::Find(button);
        const canopy::Transform* label = object ? object->transform().Find("Label") : nullptr;
        const canopy::Text* text = label ? label->sceneObject().GetComponent<canopy::Text>() : nullptr;
        std::printf("[%s]", text ? text->text().c_str() : button);
        finger.Press(0, {540.0f, 960.0f + y});
        finger.Release(0);
        Frames(engine, 3);
    }
    [[nodiscard]] const char* Live() const {
        const ManagedCamera* live = manager.CurrentManagedCamera();
        return live ? live->name().c_str() : "none";
    }
    [[nodiscard]] float BlendSeconds() {
        const canopy::CameraBlend* blend = brain.ActiveBlend();
        return blend ? blend->Duration() : -1.0f;
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    canopy::Engine engine({.persistentDataPath = argc > 1 ? argv[1] : "camera-manager-data"});
    canopy::Content::SetRoot(EXAMPLE_CONTENT_DIR);
    canopy::Screen::SetSize(1080, 1920);
    auto& finger = canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>();
    {
        canopy::Engine::ActivationBatch batch(engine);
        if (!canopy::Content::BuildScene("scene.json")) {
            return 1;
        }
    }
    Frames(engine, 2);
    CameraManager* manager = CameraManager::Instance();
    if (!manager || !manager->Brain() || !manager->CurrentManagedCamera()) {
        std::puts("the example scene has no camera manager with a brain and a live camera");
        return 1;
    }
    Screen screen{engine, finger, *manager, *manager->Brain()};
    canopy::CameraBrain& brain = *manager->Brain();
    std::printf("live at start: %s\n", screen.Live());

    // With no blend running there is nothing to skip.
    screen.Press("SkipTransitionButton", Screen::kSkip);
    std::printf(" no blend to skip, %s still live\n", screen.Live());
    Check(!brain.IsBlending() && manager->CurrentManagedCamera()->name() == "Virtual Camera",
          "skipping with no blend running changes nothing");

    // The clear shot has no transition of its own: the manager's default plays.
    screen.Press("TransitionManagerCameraButton", Screen::kToManagedCamera);
    ManagedCamera* clearShot = manager->GetManagedCamera("Clear Shot");
    std::printf(" live: %s, blend %.2f s (the manager's default %.2f s)\n", screen.Live(),
                screen.BlendSeconds(), manager->DefaultTransition()->Duration());
    Check(manager->CurrentManagedCamera() == clearShot && brain.IsBlending() &&
              brain.ActiveBlend()->CamB() == clearShot->VirtualCameraBase(),
          "the clear shot is blended to");
    Check(screen.BlendSeconds() == manager->DefaultTransition()->Duration(), "the default transition plays");
    Check(FramesUntil(
              engine, [&] { return !brain.IsBlending(); }, 120) >= 0,
          "the blend ends");

    // Camera 1 with the screen's override, not that camera's own slower default.
    screen.Press("TransitionByIndexButton", Screen::kToIndexOne);
    ManagedCamera* second = manager->GetManagedCamera(1);
    std::printf(" live: %s, blend %.2f s (the override; its own default is %.2f s)\n", screen.Live(),
                screen.BlendSeconds(), second->DefaultTransition()->Duration());
    Check(manager->CurrentManagedCamera() == second && screen.BlendSeconds() == 1.5f, "the override plays");

    // Skipping keeps the share of the blend already done and ends it in a tenth of a second.
    const float shareBefore = brain.ActiveBlend()->TimeInBlend() / screen.BlendSeconds();
    screen.Press("SkipTransitionButton", Screen::kSkip);
    const float skipped = screen.BlendSeconds();
    const float shareAfter = brain.IsBlending() ? brain.ActiveBlend()->TimeInBlend() / skipped : 1.0f;
    const int framesLeft = FramesUntil(
        engine, [&] { return !brain.IsBlending(); }, 60);
    std::printf(" blend %.2f s, %.0f%% done before and %.0f%% after, over %d frames later\n", skipped,
                shareBefore * 100.0f, shareAfter * 100.0f, framesLeft);
    Check(skipped == CameraManagerExampleUI::kSkipDuration, "the blend is shortened");
    Check(shareAfter >= shareBefore, "the blend keeps what it had done");
    Check(framesLeft > 0 && framesLeft <= 6, "a tenth of a second is six frames");

    // By speed to the camera of the fixed name: the distance from the rendering camera over 5.
    Frames(engine, 240);  // the free look settles
    ManagedCamera* named = manager->GetManagedCamera(CameraManagerExampleUI::kCameraName);
    const float distance = canopy::Vector3::Distance(named->VirtualCameraBase()->transform().position(),
                                                     manager->transform().position());
    screen.Press("TransitionByIdButton", Screen::kToNamedBySpeed);
    std::printf(" live: %s, blend %.2f s (%.2f units at %.0f a second)\n", screen.Live(),
                screen.BlendSeconds(), distance, CameraManagerExampleUI::kTransitionSpeed);
    Check(manager->CurrentManagedCamera() == named && distance > 1.0f &&
              std::abs(screen.BlendSeconds() - distance / CameraManagerExampleUI::kTransitionSpeed) < 1e-3f,
          "the blend takes the distance over the speed");

    screen.Press("ShakeButton", Screen::kShake);
    const std::size_t playing = CameraManager::shakes().size();
    const bool moved = manager->Camera()->hasCustomWorldToCameraMatrix();
    const int shakeFrames = FramesUntil(
        engine, [] { return CameraManager::shakes().empty(); }, 120);
    std::printf(" %zu shake playing, view %s; over %d frames later\n", playing, moved ? "moved" : "still",
                shakeFrames);
    Check(playing == 1 && moved && shakeFrames > 0, "the shake plays and ends");
    Check(!manager->Camera()->hasCustomWorldToCameraMatrix(), "the view is back when the shake ends");

    if (failures > 0) {
        std::printf("%d of the buttons' promises not kept\n", failures);
        return 1;
    }
    std::puts("every button did what it says");
    return 0;
}
