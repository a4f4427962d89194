#pragma once
// CameraClearance: sits on the rendering camera and corrects the brain's shot each frame, after
// the brain wrote it, so that the picture stays clear of the level: the eye keeps out of solid
// colliders and obstacle visuals (dropping under a cloud before it reaches it, lifted out of a
// box it would enter), it rises over a track edge that would hide the runner, thin visuals next to
// the lens (rain drops, wind streaks) are hidden rather than drawn as bars across the picture,
// and the aim turns just enough to keep the whole runner in frame. A runner falling past the track
// it could have landed on (into a gap, on under the next track) is watched from the side, where no
// track stands between it and the eye, the view swinging there over a moment. And the eye never
// jumps: in one frame it moves no more than a share over what the runner or the brain's shot
// moved, save when the brain cuts (a new level); nor does the aim snap round, turning no more
// than a share over the shot's turn, save as far as keeping the runner in the picture needs. The
// aim is worked out from the eye where it ends up, so that it never turns for an eye still on
// its way. Visual only: it moves the rendering camera and nothing the game reads.

#include <vector>

#include "game/world_bounds.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace canopy {
class Camera;
class Collider;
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
    // The fall view: the eye this far to the side of a falling runner, this far above and behind
    // it, reached over fallBlend seconds of game time.
    float fallSide = 6.0f;
    float fallRise = 1.0f;
    float fallBack = 2.0f;
    float fallBlend = 0.35f;
    float fallEase = 0.2f;  // seconds for the swing's pace to reach its full speed, or to turn back
    // In a frame the eye moves at most moveShare times what the runner or the shot moved, plus
    // extraSpeed metres a second.
    float moveShare = 1.8f;
    float extraSpeed = 1.0f;
    // And the aim turns at most turnShare times what the shot turned, plus extraTurnSpeed degrees
    // a second: the runner's frame margin takes up the lag. It turns further only as far as
    // keeping the runner in the picture at all needs.
    float turnShare = 1.8f;
    float extraTurnSpeed = 80.0f;

    // The correction for a given shot, for tests: eye and aim in, corrected eye and aim out. It
    // holds no frame to frame smoothing; the fall view is as far in as it is.
    void Correct(canopy::Vector3& eye, canopy::Quaternion& aim);
    // How far the fall view has swung in: 0 not at all, 1 wholly.
    [[nodiscard]] float FallWeight() const { return fallWeight_; }

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Blocker {
        WorldBounds bounds;
        // The same box grown by the margins the tests use, once, as the box itself is measured:
        // by `margin`, by a hair for a thin visual, for the sight line, for the way.
        WorldBounds kept;
        WorldBounds thin;
        WorldBounds sight;
        WorldBounds clip;
        canopy::Ref<canopy::MeshRenderer> renderer;  // a thin visual that may be hidden; else none
        bool solid = false;
        bool hidden = false;
        bool under = false;  // the eye was held under this visual last time
    };
    // What Framed needs of the camera, read once for a search of many shots.
    struct Lens {
        bool present = false;
        float tanX = 0.0f;
        float tanY = 0.0f;
        float nearPlane = 0.0f;
        // The same without the frame margin: the whole picture.
        [[nodiscard]] Lens Whole(float frameMargin) const;
    };

    void Collect(PlayerController& player);
    // Grows the kept boxes again when `margin` has changed since they were grown.
    void KeepMargin();
    void GrowKept();
    void ShowAll();
    // The runner's drawn box; notes the middle of each drawn part in partCentres_.
    [[nodiscard]] WorldBounds Runner();
    void Correct(canopy::Vector3& eye, canopy::Quaternion& aim, const WorldBounds& runner);
    // Something solid between the eye and the middle of any of the runner's parts.
    [[nodiscard]] bool SightBlocked(canopy::Vector3 eye) const;
    // The tangents are worked out again only when the field of view, the aspect or frameMargin
    // has changed.
    [[nodiscard]] Lens ReadLens();
    [[nodiscard]] bool Framed(canopy::Vector3 eye, canopy::Quaternion aim, const WorldBounds& runner,
                              const Lens& lens) const;
    // The eye for a shot: the fall view, kept out of what it must not enter, risen over an edge.
    [[nodiscard]] canopy::Vector3 Place(canopy::Vector3 eye, const WorldBounds& runner);
    // The aim from the eye as placed: turned to the runner as far as the fall view is in, then
    // the least turn that frames the whole runner (stepping back if it cannot).
    void Aim(canopy::Vector3& eye, canopy::Quaternion& aim, const WorldBounds& runner);
    // Holds the aim's turn from `from` within `allowed` degrees, save as far as keeping the
    // runner in the whole picture needs.
    [[nodiscard]] canopy::Quaternion EaseTurn(canopy::Quaternion from, canopy::Quaternion to, float allowed,
                                              canopy::Vector3 eye, const WorldBounds& runner);
    // This frame's correction of the brain's shot, with the fall view and the bounds on the move
    // and the turn.
    void Follow(canopy::Vector3& eye, canopy::Quaternion& aim, canopy::Vector3 shot,
                const WorldBounds& runner);
    // The way from `from` to `to`, cut short before anything the eye keeps out of.
    [[nodiscard]] canopy::Vector3 Clip(canopy::Vector3 from, canopy::Vector3 to) const;
    // Turns the aim, the least it can, to frame the whole runner; steps back if it cannot.
    void Frame(canopy::Vector3& eye, canopy::Quaternion& aim, const WorldBounds& runner);
    // The runner drops past what it could land on: over nothing solid, and under the track ahead,
    // lower than its top, or on its way to arrive there lower than its top; not over upward fans.
    [[nodiscard]] bool Falling(const WorldBounds& runner) const;
    // Follows the runner's fall: its vertical speed and how that changes (gravity less the lift).
    void MeasureFall();
    // Also notes which clouds the eye is under, so that it stays under them.
    [[nodiscard]] canopy::Vector3 KeepOut(canopy::Vector3 eye, float runnerTop);
    // The visuals whose z span may reach [fromZ, toZ]: an index range of visuals_, sorted by min z.
    void Window(float fromZ, float toZ, std::size_t& first, std::size_t& last) const;

    canopy::Ref<PlayerController> player_;
    canopy::Ref<canopy::Camera> camera_;
    canopy::Ref<canopy::Collider> body_;  // the runner's own, upright even when it is knocked down
    std::vector<Blocker> solids_;
    std::vector<Blocker> visuals_;
    float longestVisual_ = 0.0f;  // the largest z span among visuals_
    // The runner's parts with their meshes' own boxes, measured once: each frame only moves them.
    struct RunnerPart {
        canopy::Ref<canopy::MeshRenderer> renderer;
        WorldBounds local;
    };
    std::vector<RunnerPart> runnerParts_;
    std::vector<canopy::Vector3> partCentres_;  // this frame's, one for each drawn part
    WorldBounds centresBox_;                    // the box of partCentres_
    float keptMargin_ = 0.0f;                   // the margin the kept boxes were grown by
    // What the lens's tangents were last worked out from, and they.
    float lensFieldOfView_ = 0.0f;
    float lensAspect_ = 0.0f;
    float lensFrameMargin_ = 0.0f;
    float lensTanX_ = 0.0f;
    float lensTanY_ = 0.0f;
    bool lensKnown_ = false;

    float fallWeight_ = 0.0f;
    float fallRate_ = 0.0f;     // how fast the fall view swings in (out, below 0), per second
    canopy::Vector3 velocity_;  // the runner's, this frame
    float lastVerticalSpeed_ = 0.0f;
    double lastSpeedTime_ = -1.0;  // game time the vertical speed last changed; -1 before
    float verticalAcceleration_ = 0.0f;
    float fallSideSign_ = 1.0f;  // the side the fall view swings out to
    // The last frame's eye, the brain's shot and the runner's middle, for the bound on the move.
    bool hasLast_ = false;
    canopy::Vector3 lastEye_;
    canopy::Vector3 lastShot_;
    canopy::Vector3 lastRunner_;
    canopy::Quaternion lastAim_;
    canopy::Quaternion lastShotAim_;
};
