#include "game/camera_clearance.h"

#include <algorithm>
#include <cmath>

#include "game/obstacle.h"
#include "game/player_controller.h"
#include "platform/camera/camera.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

using canopy::Quaternion;
using canopy::Vector3;

CANOPY_REGISTER_TYPE(CameraClearance, "CameraClearance") {
    type.Field("margin", &CameraClearance::margin)
        .Field("thinSize", &CameraClearance::thinSize)
        .Field("hideDistance", &CameraClearance::hideDistance)
        .Field("ceilingSlope", &CameraClearance::ceilingSlope)
        .Field("maxRise", &CameraClearance::maxRise)
        .Field("frameMargin", &CameraClearance::frameMargin);
}

namespace {

constexpr int kSearchSteps = 12;
// How far ahead of and behind the eye a cloud can start to push it down.
constexpr float kCeilingReach = 8.0f;
// The least height over the runner's top that a cloud may press the eye down to.
constexpr float kOverRunner = 0.3f;

float Smallest(Vector3 v) {
    return std::min({v.x, v.y, v.z});
}

// Distance in the ground plane from p to the box's footprint; 0 over it.
float FootprintDistance(Vector3 p, const WorldBounds& b) {
    const float dx = std::max({b.min.x - p.x, 0.0f, p.x - b.max.x});
    const float dz = std::max({b.min.z - p.z, 0.0f, p.z - b.max.z});
    return std::sqrt(dx * dx + dz * dz);
}

float Distance(Vector3 p, const WorldBounds& b) {
    const float dy = std::max({b.min.y - p.y, 0.0f, p.y - b.max.y});
    const float h = FootprintDistance(p, b);
    return std::sqrt(h * h + dy * dy);
}

}  // namespace

void CameraClearance::OnDisable() {
    ShowAll();
}

void CameraClearance::ShowAll() {
    for (Blocker& b : visuals_) {
        if (b.hidden && b.renderer) {
            b.renderer->SetEnabled(true);
        }
        b.hidden = false;
    }
}

void CameraClearance::Collect(PlayerController& player) {
    ShowAll();
    player_ = &player;
    solids_.clear();
    visuals_.clear();
    runnerParts_.clear();
    longestVisual_ = 0.0f;
    for (canopy::MeshRenderer* r : player.GetComponentsInChildren<canopy::MeshRenderer>()) {
        if (WorldBounds local; MeshBounds(*r, local)) {
            runnerParts_.push_back({r, local});
        }
    }
    canopy::SceneObject* level = player.sceneObject().parentObject();
    if (!level) {
        return;
    }
    for (canopy::Collider* c : level->GetComponentsInChildren<canopy::Collider>()) {
        Blocker b;
        if (!c->isTrigger() && !c->GetComponentInParent<PlayerController>() && ColliderBounds(*c, b.bounds)) {
            b.solid = true;
            solids_.push_back(b);
        }
    }
    for (Obstacle* o : level->GetComponentsInChildren<Obstacle>()) {
        for (canopy::MeshRenderer* r : o->GetComponentsInChildren<canopy::MeshRenderer>()) {
            Blocker b;
            if (RendererBounds(*r, b.bounds)) {
                if (Smallest(b.bounds.size()) < thinSize) {
                    b.renderer = r;
                }
                longestVisual_ = std::max(longestVisual_, b.bounds.size().z);
                visuals_.push_back(b);
            }
        }
    }
    std::sort(visuals_.begin(), visuals_.end(),
              [](const Blocker& a, const Blocker& b) { return a.bounds.min.z < b.bounds.min.z; });
}

void CameraClearance::Window(float fromZ, float toZ, std::size_t& first, std::size_t& last) const {
    auto byMin = [](const Blocker& b, float z) { return b.bounds.min.z < z; };
    const float reach = longestVisual_ + margin + kCeilingReach;
    first = static_cast<std::size_t>(
        std::lower_bound(visuals_.begin(), visuals_.end(), fromZ - reach, byMin) - visuals_.begin());
    last = static_cast<std::size_t>(
        std::lower_bound(visuals_.begin(), visuals_.end(), toZ + margin + kCeilingReach, byMin) -
        visuals_.begin());
}

WorldBounds CameraClearance::Runner() const {
    WorldBounds all;
    for (const RunnerPart& part : runnerParts_) {
        if (part.renderer && part.renderer->enabled()) {
            all.Encapsulate(part.local.Transformed(part.renderer->transform().localToWorldMatrix()));
        }
    }
    return all;
}

Vector3 CameraClearance::KeepOut(Vector3 eye, float runnerTop) {
    std::size_t first = 0;
    std::size_t last = 0;
    Window(eye.z, eye.z, first, last);
    // Under a cloud the eye drops before it gets there, the nearer the lower, so that it never
    // flies into it and never jumps.
    for (std::size_t i = first; i < last; ++i) {
        Blocker& v = visuals_[i];
        if (v.renderer) {
            continue;
        }
        // Never lower than just over the runner, so that the drop fades out as the runner
        // rises to the cloud rather than letting go all at once. Once under a cloud the eye
        // stays under it until it is clear of it, even if the shot rises above its top.
        const WorldBounds b = v.bounds.Expanded(margin);
        const float allowed =
            std::max(b.min.y + ceilingSlope * FootprintDistance(eye, b), runnerTop + kOverRunner);
        if (eye.y < b.max.y || (v.under && allowed < eye.y)) {
            v.under = allowed < eye.y;
            eye.y = std::min(eye.y, allowed);
        } else {
            v.under = false;
        }
    }
    // Nearing a track or a step higher than the eye, it rises before it gets there, the same way.
    for (const Blocker& s : solids_) {
        const WorldBounds b = s.bounds.Expanded(margin);
        if (eye.y >= b.min.y) {
            eye.y = std::max(eye.y, b.max.y - ceilingSlope * FootprintDistance(eye, b));
        }
    }
    // Whatever it is still inside, it leaves by the shorter way: up, or down while the runner
    // stays below.
    auto leave = [&](const WorldBounds& b, bool mayDrop) {
        if (!b.Contains(eye)) {
            return;
        }
        const float up = b.max.y - eye.y;
        const float down = eye.y - b.min.y;
        if (mayDrop && down < up && b.min.y > runnerTop) {
            eye.y = b.min.y - 1e-3f;
        } else {
            eye.y = b.max.y + 1e-3f;
        }
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = first; i < last; ++i) {
            const Blocker& v = visuals_[i];
            leave(v.bounds.Expanded(v.renderer ? 0.02f : margin), true);
        }
        for (const Blocker& s : solids_) {
            leave(s.bounds.Expanded(margin), false);
        }
    }
    return eye;
}

bool CameraClearance::SightBlocked(Vector3 eye, Vector3 target) const {
    for (const Blocker& s : solids_) {
        if (s.bounds.Expanded(0.05f).SegmentHits(eye, target)) {
            return true;
        }
    }
    return false;
}

bool CameraClearance::Framed(Vector3 eye, Quaternion aim, const WorldBounds& runner) const {
    const canopy::Camera* camera = camera_.Get();
    if (!camera) {
        return true;  // no picture to keep it in
    }
    const float tanY = std::tan(camera->fieldOfView() * 0.5f * canopy::Mathf::Deg2Rad) * (1.0f - frameMargin);
    const float tanX = tanY * camera->aspect();
    const Quaternion toView = Quaternion::Inverse(aim);
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{(i & 1) ? runner.max.x : runner.min.x, (i & 2) ? runner.max.y : runner.min.y,
                             (i & 4) ? runner.max.z : runner.min.z};
        const Vector3 v = toView * (corner - eye);
        if (v.z <= camera->nearClipPlane() || std::fabs(v.x) > v.z * tanX || std::fabs(v.y) > v.z * tanY) {
            return false;
        }
    }
    return true;
}

void CameraClearance::Correct(Vector3& eye, Quaternion& aim) {
    const WorldBounds runner = Runner();
    if (!runner.valid) {
        return;
    }
    const Vector3 target = (runner.min + runner.max) * 0.5f;
    eye = KeepOut(eye, runner.max.y);

    // A track edge between the eye and the runner: rise, and come nearer, until it is seen over.
    if (SightBlocked(eye, target)) {
        Vector3 ahead = target - eye;
        ahead.y = 0.0f;
        const float along = std::max(0.0f, ahead.magnitude() - 0.5f);
        const Vector3 reach = Vector3::up() * maxRise +
                              (ahead.sqrMagnitude() > 1e-8f ? ahead.normalized() * along : Vector3::zero());
        float lo = 0.0f;
        float hi = 1.0f;
        for (int i = 0; i < kSearchSteps; ++i) {
            const float mid = (lo + hi) * 0.5f;
            (SightBlocked(eye + reach * mid, target) ? lo : hi) = mid;
        }
        const Vector3 risen = KeepOut(eye + reach * hi, runner.max.y);
        if (!SightBlocked(risen, target)) {
            eye = risen;
        } else {
            // Nothing to see over (the runner has slid under the next track): come in along the
            // line of sight to just before the nearest thing in the way.
            const Vector3 back = eye - target;
            float lo = 0.0f;
            float hi = 1.0f;
            for (int i = 0; i < kSearchSteps; ++i) {
                const float mid = (lo + hi) * 0.5f;
                (SightBlocked(target + back * mid, target) ? hi : lo) = mid;
            }
            eye = target + back * lo;
        }
    }

    // The least turn that shows the whole runner.
    if (!Framed(eye, aim, runner)) {
        const Vector3 toTarget = target - eye;
        if (toTarget.sqrMagnitude() < 1e-6f) {
            return;
        }
        const Quaternion onTarget = Quaternion::LookRotation(toTarget, Vector3::up());
        float lo = 0.0f;
        float hi = 1.0f;
        for (int i = 0; i < kSearchSteps; ++i) {
            const float mid = (lo + hi) * 0.5f;
            (Framed(eye, Quaternion::Slerp(aim, onTarget, mid), runner) ? hi : lo) = mid;
        }
        aim = Quaternion::Slerp(aim, onTarget, hi);
        // Too near to fit even when looked at straight (half way through a blend that passes
        // close by): step back from it.
        if (!Framed(eye, aim, runner)) {
            const Vector3 back = eye - target;
            float near = 1.0f;
            float far = 3.0f;
            for (int i = 0; i < kSearchSteps; ++i) {
                const float mid = (near + far) * 0.5f;
                (Framed(target + back * mid, aim, runner) ? far : near) = mid;
            }
            eye = KeepOut(target + back * far, runner.max.y);
        }
    }
}

void CameraClearance::LateUpdate() {
    PlayerController* player = PlayerController::Instance();
    if (!player) {
        return;
    }
    if (player_.Get() != player) {
        Collect(*player);
    }
    if (!camera_) {
        camera_ = GetComponent<canopy::Camera>();
        if (!camera_) {
            return;
        }
    }
    Vector3 eye = transform().position();
    Quaternion aim = transform().rotation();
    Correct(eye, aim);
    transform().SetPositionAndRotation(eye, aim);

    // Thin visuals next to the lens would cross the picture as thick bars: hide them there.
    std::size_t first = 0;
    std::size_t last = 0;
    Window(eye.z - hideDistance, eye.z + hideDistance, first, last);
    for (std::size_t i = first; i < last; ++i) {
        Blocker& v = visuals_[i];
        if (!v.renderer) {
            continue;
        }
        const bool near = Distance(eye, v.bounds) < hideDistance;
        if (near != v.hidden) {
            v.hidden = near;
            v.renderer->SetEnabled(!near);
        }
    }
}
