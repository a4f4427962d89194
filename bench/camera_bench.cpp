// BM_CameraBrain watches the cost of one frame of the camera system: a brain choosing among 8
// virtual cameras (plain and orbit rigs, all following a moving target) while it blends between
// two of them, and the camera manager multiplying 4 running shakes into the view. A steady frame
// must make no heap allocation (allocs_per_frame must stay 0).
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/free_look.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "quorvel_tools/camera_manager/camera_manager.h"

namespace {

class Runner : public canopy::Behaviour {
protected:
    void Update() override {
        transform().SetPosition(transform().position() +
                                canopy::Vector3{0.0f, 0.0f, 6.0f} * canopy::Time::deltaTime());
    }
};

void BM_CameraBrain(benchmark::State& state) {
    using QuorvelTools::CameraManager::CameraManager;
    using QuorvelTools::CameraManager::Shake;
    canopy::Log::SetConsoleEnabled(false);
    canopy::Engine engine;
    canopy::SceneObject& rig = canopy::SceneObject::Create("Main Camera");
    rig.AddComponent<canopy::Camera>();
    auto& brain = rig.AddComponent<canopy::CameraBrain>();
    rig.AddComponent<CameraManager>();
    // Long enough never to finish while measured.
    brain.SetDefaultBlend({canopy::BlendStyle::EaseInOut, 1.0e9f, {}});

    canopy::SceneObject& target = canopy::SceneObject::Create("target");
    target.AddComponent<Runner>();
    canopy::VirtualCameraBase* cameras[8] = {};
    for (int i = 0; i < 8; ++i) {
        canopy::SceneObject& o = canopy::SceneObject::Create("camera");
        canopy::VirtualCameraBase* v = nullptr;
        if (i % 4 == 3) {
            auto& orbit = o.AddComponent<canopy::FreeLook>();
            orbit.xAxis = 30.0f * static_cast<float>(i);
            v = &orbit;
        } else {
            auto& plain = o.AddComponent<canopy::VirtualCamera>();
            plain.followOffset = {static_cast<float>(i), 3.0f, -8.0f};
            v = &plain;
        }
        v->SetFollow(&target.transform());
        v->SetLookAt(&target.transform());
        v->SetPriority(i);
        cameras[i] = v;
    }
    engine.Frame(1.0 / 60.0);
    cameras[2]->SetPriority(100);  // from the camera at 7 to this one, for ever
    for (int i = 0; i < 4; ++i) {
        CameraManager::ShakePlay(static_cast<Shake::SmoothTypes>(i), static_cast<Shake::NoiseTypes>(i % 2),
                                 {0.1f, 0.2f, 0.0f}, {1.0f, 2.0f, 3.0f}, 5.0f + static_cast<float>(i));
    }
    for (int i = 0; i < 10; ++i) {
        engine.Frame(1.0 / 60.0);
    }
    canopy::bench::RunFramesCountingAllocations(state, [&](std::uint64_t) { engine.Frame(1.0 / 60.0); });
    state.counters["blending"] = brain.IsBlending() ? 1.0 : 0.0;
    state.counters["shakes"] = static_cast<double>(CameraManager::shakes().size());
}
BENCHMARK(BM_CameraBrain)->Unit(benchmark::kMicrosecond);

}  // namespace
