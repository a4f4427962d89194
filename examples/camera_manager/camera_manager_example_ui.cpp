/*
 * Registers the component's fields and handlers under the names content uses, then turns each
 * button press into at most one camera or shake call. Three handlers start a blend, finding the
 * camera by reference, by index or by name; the others shorten a running blend and play a shake.
 * No handler keeps state between presses.
 */
#include "camera_manager_example_ui.h"

#include "platform/content/type_registry.h"
#include "quorvel_tools/camera_manager/camera_manager.h"

namespace QuorvelTools::CameraManager {

// The strings are the keys content is matched by, so renaming a member is harmless while changing
// a string breaks content that uses it.
CANOPY_REGISTER_TYPE(CameraManagerExampleUI, "CameraManagerExampleUI") {
    type.Field("managedCamera", &CameraManagerExampleUI::managedCamera)
        .Field("transitionOverride", &CameraManagerExampleUI::transitionOverride)
        .Field("AnimationCurve", &CameraManagerExampleUI::AnimationCurve)
        .Field("shake", &CameraManagerExampleUI::shake);
}
CANOPY_REGISTER_METHOD(CameraManagerExampleUI, "ButtonTransitionManagerCamera",
                       &CameraManagerExampleUI::ButtonTransitionManagerCamera);
CANOPY_REGISTER_METHOD(CameraManagerExampleUI, "ButtonTransitionByIndex",
                       &CameraManagerExampleUI::ButtonTransitionByIndex);
CANOPY_REGISTER_METHOD(CameraManagerExampleUI, "ButtonTransitionById",
                       &CameraManagerExampleUI::ButtonTransitionById);
CANOPY_REGISTER_METHOD(CameraManagerExampleUI, "ButtonSkipTransition",
                       &CameraManagerExampleUI::ButtonSkipTransition);
CANOPY_REGISTER_METHOD(CameraManagerExampleUI, "ButtonShake", &CameraManagerExampleUI::ButtonShake);

// A button whose camera or asset is missing does nothing: the lookups have logged already, and an
// unset field in the example is the designer's to fill.

void CameraManagerExampleUI::ButtonTransitionManagerCamera() {
    if (ManagedCamera* camera = managedCamera.Get()) {
        camera->Transition();
    }
}

void CameraManagerExampleUI::ButtonTransitionByIndex() {
    CameraManager* manager = CameraManager::Instance();
    // A missing manager also gives null here, so one test covers both failed lookups.
    if (ManagedCamera* camera = manager ? manager->GetManagedCamera(1) : nullptr) {
        camera->Transition(transitionOverride.Get(), {});
    }
}

void CameraManagerExampleUI::ButtonTransitionById() {
    CameraManager* manager = CameraManager::Instance();
    if (ManagedCamera* camera = manager ? manager->GetManagedCamera(kCameraName) : nullptr) {
        // Given a speed, the duration follows from the distance: at 5 units a second, 10 units
        // take about 2 seconds.
        camera->TransitionBySpeed(kTransitionSpeed, {});
    }
}

void CameraManagerExampleUI::ButtonSkipTransition() {
    if (CameraManager* manager = CameraManager::Instance()) {
        // With 0.1 seconds left the blend still plays out, over about six frames at 60 a second,
        // instead of cutting.
        manager->UpdateCurrentTransitionDuration(kSkipDuration, Transition::UpdateDurationTypes::Both);
    }
}

void CameraManagerExampleUI::ButtonShake() {
    if (const Shake* asset = shake.Get()) {
        asset->Play();
    }
}

}  // namespace QuorvelTools::CameraManager
