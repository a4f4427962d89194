/*
 * Sets up a rendering camera, its brain and the camera manager on one object, with a half-second
 * linear default transition, and offers helpers to add managed cameras. The constructor builds the
 * rig first, because managed cameras register with the manager as they are created. Tests then
 * start transitions directly, or through DuringNextFrame from inside an engine frame. The fixture
 * owns the default transition, while the camera, brain and manager belong to their scene object
 * and are only pointed to.
 */
#pragma once
// The rendering camera with its brain and camera manager, and managed plain cameras to switch.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "quorvel_tools/camera_manager/camera_manager.h"
#include "quorvel_tools/camera_manager/managed_virtual_camera.h"
#include "quorvel_tools/camera_manager/transition.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::CameraManager::testing {

class OnceInUpdate : public canopy::Behaviour {
public:
    std::function<void()> call;

protected:
    void Update() override {
        // The exchange empties call before running it, so the function runs once however many
        // frames follow. An empty call is skipped.
        if (auto f = std::exchange(call, nullptr)) {
            f();
        }
    }
};

class CameraManagerFixture : public canopy::testing::EngineFixture {
protected:
    CameraManagerFixture() { MakeRig(); }

    void MakeRig() {
        canopy::SceneObject& o = canopy::SceneObject::Create("Main Camera");
        camera = &o.AddComponent<canopy::Camera>();
        brain = &o.AddComponent<canopy::CameraBrain>();
        manager = &o.AddComponent<CameraManager>();
        defaultAsset = Transition::Create(0.5f, canopy::BlendStyle::Linear);
        manager->defaultTransition = defaultAsset.get();
    }

    struct Options {
        bool stayActivate = false;
        bool setCurrentAtAwake = false;
    };
    ManagedVirtualCamera& Managed(const std::string& name, canopy::Vector3 position, Options options) {
        canopy::SceneObject& o = canopy::SceneObject::Create(name);
        o.transform().SetPosition(position);
        auto& v = o.AddComponent<canopy::VirtualCamera>();
        // With damping off, the camera takes its pose without lag, so tests can compare positions
        // once a blend ends.
        v.positionDamping = {};
        v.aimDamping = 0.0f;
        // Fields are set before the creation handler runs, as content does.
        auto managed = std::make_unique<ManagedVirtualCamera>();
        managed->stayActivate = options.stayActivate;
        managed->setCurrentAtAwake = options.setCurrentAtAwake;
        return static_cast<ManagedVirtualCamera&>(o.AddComponent(std::move(managed)));
    }
    ManagedVirtualCamera& Managed(const std::string& name, canopy::Vector3 position = {}) {
        return Managed(name, position, Options{});
    }

    // Runs `f` in the Update of the next frame, where game code asks for transitions.
    void DuringNextFrame(std::function<void()> f) {
        canopy::SceneObject::Create("caller").AddComponent<OnceInUpdate>().call = std::move(f);
        Frame();
    }

    // The tests expect 1 for the current camera and -1 for the others.
    [[nodiscard]] static int PriorityOf(const ManagedCamera& c) { return c.VirtualCameraBase()->priority(); }

    canopy::Camera* camera = nullptr;
    canopy::CameraBrain* brain = nullptr;
    CameraManager* manager = nullptr;
    std::unique_ptr<Transition> defaultAsset;
};

}  // namespace QuorvelTools::CameraManager::testing
