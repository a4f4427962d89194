#pragma once
// CameraClearance: sits on the rendering camera and corrects the brain's shot each frame, after
// the brain wrote it, so that the picture stays clear of the level: the eye keeps out of solid
// colliders and obstacle visuals (dropping under a cloud before it reaches it, lifted out of a
// box it would enter), it rises over a track edge that would hide the runner, thin visuals next to
// the lens (rain drops, wind streaks) are hidden rather than drawn as bars across the picture,
// and the aim turns just enough to keep the whole runner in frame. Visual only: it moves the
// rendering camera and nothing the game reads.

#include <vector>

#include "game/world_bounds.h"
#include "platform/content/type_registry.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/math/quaternion.h"

namespace canopy {
class Camera;
class MeshRenderer;
}  // namespace canopy

class PlayerController;

class CameraClearance : public canopy::Behaviour {
    CANOPY_SERIALIZABLE(CameraClearance);

public:
    // Right after the camera brain, which writes the shot at 30000.
    static constexpr int kExecutionOrder = 30001;
    [[nodiscard]] int ExecutionOrder() const override { return kExecutionOrder; }

    float margin = 0.45f;       // metres kept between the eye and anything it must not enter
    float thinSize = 0.12f;     // visuals thinner than this are hidden near the lens, not avoided
    float hideDistance = 4.0f;  // metres from the lens within which thin visuals are hidden
    float ceilingSlope = 0.8f;  // how steeply the eye drops as it nears a cloud from the side
    float maxRise = 9.0f;       // metres the eye may rise to see over an edge
    float frameMargin = 0.06f;  // share of the half picture kept clear around the runner

    // The correction for a given shot, for tests: eye and aim in, corrected eye and aim out.
    void Correct(canopy::Vector3& eye, canopy::Quaternion& aim);

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Blocker {
        WorldBounds bounds;
        canopy::Ref<canopy::MeshRenderer> renderer;  // a thin visual that may be hidden; else none
        bool solid = false;
        bool hidden = false;
        bool under = false;  // the eye was held under this visual last time
    };

    void Collect(PlayerController& player);
    void ShowAll();
    [[nodiscard]] WorldBounds Runner() const;
    [[nodiscard]] bool SightBlocked(canopy::Vector3 eye, canopy::Vector3 target) const;
    [[nodiscard]] bool Framed(canopy::Vector3 eye, canopy::Quaternion aim, const WorldBounds& runner) const;
    // Also notes which clouds the eye is under, so that it stays under them.
    [[nodiscard]] canopy::Vector3 KeepOut(canopy::Vector3 eye, float runnerTop);
    // The visuals whose z span may reach [fromZ, toZ]: an index range of visuals_, sorted by min z.
    void Window(float fromZ, float toZ, std::size_t& first, std::size_t& last) const;

    canopy::Ref<PlayerController> player_;
    canopy::Ref<canopy::Camera> camera_;
    std::vector<Blocker> solids_;
    std::vector<Blocker> visuals_;
    float longestVisual_ = 0.0f;  // the largest z span among visuals_
    // The runner's parts with their meshes' own boxes, measured once: each frame only moves them.
    struct RunnerPart {
        canopy::Ref<canopy::MeshRenderer> renderer;
        WorldBounds local;
    };
    std::vector<RunnerPart> runnerParts_;
};
