// The camera-manager guide's first use: a blend to another managed camera, then a shake.
#include <cstdio>

#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "quorvel_tools/camera_manager/camera_manager.h"
#include "quorvel_tools/camera_manager/managed_camera.h"
#include "quorvel_tools/camera_manager/shake.h"
#include "snippets.h"

int CameraManagerFirstUse() {
    canopy::Engine engine({.persistentDataPath = "snippet-data"});
    canopy::Content::SetRoot(SNIPPET_CONTENT_DIR);
    {
        canopy::Engine::ActivationBatch batch(engine);
        canopy::Content::BuildScene("cameras.json");  // a CameraManager, cameras "Near" and "Far"
    }
    engine.Frame(1.0 / 60.0);
    // [first use]
    using QuorvelTools::CameraManager::CameraManager;
    using QuorvelTools::CameraManager::Shake;
    CameraManager* cameras = CameraManager::Instance();
    bool arrived = false;
    cameras->Transition(cameras->GetManagedCamera("Far"), 0.5f, [&] { arrived = true; });
    Shake* shake = CameraManager::ShakePlay(*canopy::Content::Load<Shake>("shake.json"));  // a run-time copy
    // [first use]
    (void)shake;
    for (int i = 0; i < 60 && !arrived; ++i) {
        engine.Frame(1.0 / 60.0);
    }
    std::printf("live camera: %s\n", cameras->CurrentManagedCamera()->sceneObject().name().c_str());
    return arrived ? 0 : 1;
}
