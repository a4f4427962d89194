#include "game/camera_clearance.h"

#include <algorithm>
#include <cmath>

#include "game/obstacle.h"
#include "game/player_controller.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_damping.h"
#include "platform/content/type_registry.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"

using canopy::Quaternion;
using canopy::Vector3;

CANOPY_REGISTER_TYPE(CameraClearance, "CameraClearance") {
    type.Field("margin", &CameraClearance::margin)
        .Field("thinSize", &CameraClearance::thinSize)
        .Field("hideDistance", &CameraClearance::hideDistance)
        .Field("ceilingSlope", &CameraClearance::ceilingSlope)
        .Field("maxRise", &CameraClearance::maxRise)
        .Field("frameMargin", &CameraClearance::frameMargin)
        .Field("fallSide", &CameraClearance::fallSide)
        .Field("fallRise", &CameraClearance::fallRise)
        .Field("fallBack", &CameraClearance::fallBack)
        .Field("fallBlend", &CameraClearance::fallBlend)
        .Field("fallEase", &CameraClearance::fallEase)
        .Field("moveShare", &CameraClearance::moveShare)
        .Field("extraSpeed", &CameraClearance::extraSpeed)
        .Field("turnShare", &CameraClearance::turnShare)
        .Field("extraTurnSpeed", &CameraClearance::extraTurnSpeed);
}

namespace {

constexpr int kSearchSteps = 12;
// How far ahead of and behind the eye a cloud can start to push it down.
constexpr float kCeilingReach = 8.0f;
// How far under the top of the track ahead the runner's feet may be and still step onto it.
constexpr float kStepUp = 0.3f;
// A runner whose arrival at the next track is foreseen this much lower than its top still falls
// short; nearer, it is given the benefit of the doubt.
constexpr float kShortfall = 0.5f;
// How far short of anything the eye's way from the last frame stops, when it would go in.
constexpr float kClipMargin = 0.02f;
// What the eye keeps from a thin visual it is inside of, which it may hide rather than avoid.
constexpr float kThinMargin = 0.02f;
// A shot that moved this far in one frame is the brain's cut (a new level): the eye goes with it.
constexpr float kCutDistance = 5.0f;

float Smallest(Vector3 v) {
    return std::min({v.x, v.y, v.z});
}

// Distance in the ground plane from p to the box's footprint; 0 over it.
float FootprintDistance(Vector3 p, const WorldBounds& b) {
    const float dx = std::max({b.min.x - p.x, 0.0f, p.x - b.max.x});
    const float dz = std::max({b.min.z - p.z, 0.0f, p.z - b.max.z});
    return std::sqrt(dx * dx + dz * dz);
}

// Whether the box lies farther than a few millimetres from the box [lo, hi] along some axis. A
// segment within [lo, hi] then cannot meet it, whatever the rounding of the slab test: the gap
// is far above the error of coordinates of a level's size.
bool Apart(const WorldBounds& b, Vector3 lo, Vector3 hi) {
    constexpr float kGap = 0.01f;
    return b.min.x > hi.x + kGap || b.max.x < lo.x - kGap || b.min.y > hi.y + kGap || b.max.y < lo.y - kGap ||
           b.min.z > hi.z + kGap || b.max.z < lo.z - kGap;
}

Vector3 Lower(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 Upper(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// q * v, the same operations in the same order as Quaternion's own (so the same bits), here where
// the framing search can have it inlined: it turns eight corners for each of a dozen aims a frame.
Vector3 Rotate(Quaternion q, Vector3 v) {
    const Vector3 uv{q.y * v.z - v.y * q.z, q.z * v.x - v.z * q.x, q.x * v.y - v.x * q.y};
    const Vector3 uuv{q.y * uv.z - uv.y * q.z, q.z * uv.x - uv.z * q.x, q.x * uv.y - uv.x * q.y};
    return {v.x + (uv.x * q.w + uuv.x) * 2.0f, v.y + (uv.y * q.w + uuv.y) * 2.0f,
            v.z + (uv.z * q.w + uuv.z) * 2.0f};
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
    fallWeight_ = 0.0f;
    fallRate_ = 0.0f;
    hasLast_ = false;
    lastSpeedTime_ = -1.0;
    verticalAcceleration_ = 0.0f;
    for (canopy::MeshRenderer* r : player.GetComponentsInChildren<canopy::MeshRenderer>()) {
        if (WorldBounds local; MeshBounds(*r, local)) {
            runnerParts_.push_back({r, local});
        }
    }
    partCentres_.reserve(runnerParts_.size());
    body_.Reset();
    for (canopy::Collider* c : player.GetComponents<canopy::Collider>()) {
        if (!c->isTrigger()) {
            body_ = c;
            break;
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
            b.sight = b.bounds.Expanded(0.05f);
            b.clip = b.bounds.Expanded(kClipMargin);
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
                b.clip = b.bounds.Expanded(kClipMargin);
                b.thin = b.bounds.Expanded(kThinMargin);
                visuals_.push_back(b);
            }
        }
    }
    std::sort(visuals_.begin(), visuals_.end(),
              [](const Blocker& a, const Blocker& b) { return a.bounds.min.z < b.bounds.min.z; });
    GrowKept();
}

void CameraClearance::KeepMargin() {
    if (keptMargin_ != margin) {
        GrowKept();
    }
}

void CameraClearance::GrowKept() {
    keptMargin_ = margin;
    for (Blocker& b : solids_) {
        b.kept = b.bounds.Expanded(margin);
    }
    for (Blocker& b : visuals_) {
        b.kept = b.bounds.Expanded(margin);
    }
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

WorldBounds CameraClearance::Runner() {
    WorldBounds all;
    partCentres_.clear();
    centresBox_ = {};
    for (const RunnerPart& part : runnerParts_) {
        if (const canopy::MeshRenderer* renderer = part.renderer.Get(); renderer && renderer->enabled()) {
            const WorldBounds b = part.local.Transformed(renderer->transform().localToWorldMatrix());
            all.Encapsulate(b);
            partCentres_.push_back((b.min + b.max) * 0.5f);
            centresBox_.Encapsulate(partCentres_.back());
        }
    }
    return all;
}

bool CameraClearance::Falling(const WorldBounds& runner) const {
    const PlayerController* player = player_.Get();
    if (!player || player->State() == ECharacterState::Win) {
        return false;
    }
    if (const Obstacle* zone = player->CurrentObstacle();
        zone && zone->Definition() && zone->Definition()->ObstacleType() == EObstacleType::FlyingFans) {
        return false;  // the fans hold it up, or will
    }
    // Where its feet are: the body's bottom, which stays upright when the drawn figure lies
    // knocked down across the track, dipping into it.
    float feet = runner.min.y;
    if (WorldBounds body; body_ && ColliderBounds(*body_, body)) {
        feet = body.min.y;
    }
    const float middleZ = (runner.min.z + runner.max.z) * 0.5f;
    bool under = false;                 // under a track
    const WorldBounds* next = nullptr;  // the nearest track that starts ahead of it
    for (const Blocker& s : solids_) {
        const WorldBounds& b = s.bounds;
        if (runner.max.x < b.min.x || runner.min.x > b.max.x) {
            continue;
        }
        if (runner.max.z >= b.min.z && runner.min.z <= b.max.z) {
            if (b.max.y <= feet + kStepUp) {
                return false;  // something to land on beneath it
            }
            under = under || b.min.y >= runner.max.y;
        } else if (b.min.z > middleZ && (!next || b.min.z < next->min.z)) {
            next = &b;
        }
    }
    if (under || !next || feet < next->max.y - kStepUp) {
        return true;
    }
    // Where its feet will be as it reaches the next track, at its speed and its fall's pull.
    const float ahead = next->min.z - runner.max.z;
    if (velocity_.z <= 0.1f) {
        return true;  // it will not get there
    }
    const float t = ahead / velocity_.z;
    const float arrival = feet + velocity_.y * t + 0.5f * verticalAcceleration_ * t * t;
    return arrival < next->max.y - kStepUp - kShortfall;
}

void CameraClearance::MeasureFall() {
    const PlayerController* player = player_.Get();
    const canopy::Rigidbody* body = player ? player->playerRigidbody.Get() : nullptr;
    velocity_ = body ? body->velocity() : Vector3::zero();
    // The speed changes at physics steps only: measured from one change to the next.
    const double now = canopy::Time::timeAsDouble();
    if (lastSpeedTime_ < 0.0) {
        lastSpeedTime_ = now;
        lastVerticalSpeed_ = velocity_.y;
    } else if (velocity_.y != lastVerticalSpeed_ && now > lastSpeedTime_) {
        constexpr float kMostPull = 15.0f;  // m/s²: a landing's stop is not a fall's pull
        verticalAcceleration_ =
            std::clamp((velocity_.y - lastVerticalSpeed_) / static_cast<float>(now - lastSpeedTime_),
                       -kMostPull, kMostPull);
        lastSpeedTime_ = now;
        lastVerticalSpeed_ = velocity_.y;
    }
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
        // Once under a cloud the eye stays under it until it is clear of it, even if the shot
        // rises above its top or the runner rises past its bottom (the aim then turns up to it):
        // going over instead would be a leap through the cloud.
        const WorldBounds& b = v.kept;
        if (!(eye.y < b.max.y) && !v.under) {
            continue;  // above it and not held under it: nothing to work out
        }
        const float allowed = b.min.y + ceilingSlope * FootprintDistance(eye, b);
        if (eye.y < b.max.y || (v.under && allowed < eye.y)) {
            v.under = allowed < eye.y;
            eye.y = std::min(eye.y, allowed);
        } else {
            v.under = false;
        }
    }
    // Nearing a track or a step higher than the eye, it rises before it gets there, the same way.
    // One whose top is not above the eye cannot lift it, however near (rounding never takes the
    // top less a share of a distance above the top): its distance is not worked out.
    const bool slopeDown = !(ceilingSlope < 0.0f);
    for (const Blocker& s : solids_) {
        const WorldBounds& b = s.kept;
        if (eye.y >= b.min.y && !(slopeDown && b.max.y <= eye.y)) {
            eye.y = std::max(eye.y, b.max.y - ceilingSlope * FootprintDistance(eye, b));
        }
    }
    // Whatever it is still inside, it leaves by the shorter way: up, or down while the runner
    // stays below or the eye was held under it (a runner rising past a cloud's bottom must not
    // throw the eye over the cloud in one frame).
    auto leave = [&](const WorldBounds& b, bool mayDrop, bool wasUnder) {
        if (!b.Contains(eye)) {
            return;
        }
        const float up = b.max.y - eye.y;
        const float down = eye.y - b.min.y;
        if (mayDrop && down < up && (b.min.y > runnerTop || wasUnder)) {
            eye.y = b.min.y - 1e-3f;
        } else {
            eye.y = b.max.y + 1e-3f;
        }
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = first; i < last; ++i) {
            const Blocker& v = visuals_[i];
            leave(v.renderer ? v.thin : v.kept, true, v.under);
        }
        for (const Blocker& s : solids_) {
            leave(s.kept, false, false);
        }
    }
    return eye;
}

bool CameraClearance::SightBlocked(Vector3 eye) const {
    if (partCentres_.empty()) {
        return false;
    }
    // Every line of sight lies in the box of the eye and the parts' middles: a solid apart from
    // that box hides nothing.
    const Vector3 lo = Lower(eye, centresBox_.min);
    const Vector3 hi = Upper(eye, centresBox_.max);
    for (const Blocker& s : solids_) {
        if (Apart(s.sight, lo, hi)) {
            continue;
        }
        for (const Vector3& part : partCentres_) {
            // A part pressed into this box is seen from nowhere; only other things may hide it.
            if (!s.bounds.Contains(part) && s.sight.SegmentHits(eye, part)) {
                return true;
            }
        }
    }
    return false;
}

Vector3 CameraClearance::Clip(Vector3 from, Vector3 to) const {
    std::size_t first = 0;
    std::size_t last = 0;
    Window(std::min(from.z, to.z), std::max(from.z, to.z), first, last);
    // Up to a few times: stop at what the way enters, then slide along its face with the rest.
    for (int slide = 0; slide < 3; ++slide) {
        float entry = 1.0f;
        WorldBounds hit;
        const Vector3 lo = Lower(from, to);
        const Vector3 hi = Upper(from, to);
        const auto check = [&](const WorldBounds& b) {
            if (Apart(b, lo, hi)) {
                return;  // the way cannot enter it
            }
            // Already in (the level moved, the brain cut): leaving is fine.
            if (const float t = b.SegmentEntry(from, to); t < entry && !b.Contains(from)) {
                entry = t;
                hit = b;
            }
        };
        for (const Blocker& s : solids_) {
            check(s.clip);
        }
        for (std::size_t i = first; i < last; ++i) {
            check(visuals_[i].clip);
        }
        if (entry >= 1.0f) {
            return to;
        }
        const Vector3 way = to - from;
        const float length = way.magnitude();
        const Vector3 stop =
            from + way * std::max(0.0f, entry - (length > 0.0f ? kClipMargin / length : 0.0f));
        // The face it met is the one the stop lies nearest: what is left of the way keeps to it.
        const float gaps[6] = {stop.x - hit.min.x, hit.max.x - stop.x, stop.y - hit.min.y,
                               hit.max.y - stop.y, stop.z - hit.min.z, hit.max.z - stop.z};
        const int face = static_cast<int>(
            std::min_element(gaps, gaps + 6, [](float a, float b) { return std::fabs(a) < std::fabs(b); }) -
            gaps);
        Vector3 rest = to - stop;
        (face < 2 ? rest.x : face < 4 ? rest.y : rest.z) = 0.0f;
        from = stop;
        to = stop + rest;
    }
    return from;
}

CameraClearance::Lens CameraClearance::ReadLens() {
    Lens lens;
    if (const canopy::Camera* camera = camera_.Get()) {
        const float fieldOfView = camera->fieldOfView();
        const float aspect = camera->aspect();
        // Compared as values: one that is not a number is worked out each time.
        if (!lensKnown_ || fieldOfView != lensFieldOfView_ || aspect != lensAspect_ ||
            frameMargin != lensFrameMargin_) {
            lensTanY_ = std::tan(fieldOfView * 0.5f * canopy::Mathf::Deg2Rad) * (1.0f - frameMargin);
            lensTanX_ = lensTanY_ * aspect;
            lensFieldOfView_ = fieldOfView;
            lensAspect_ = aspect;
            lensFrameMargin_ = frameMargin;
            lensKnown_ = true;
        }
        lens.present = true;
        lens.tanY = lensTanY_;
        lens.tanX = lensTanX_;
        lens.nearPlane = camera->nearClipPlane();
    }
    return lens;
}

CameraClearance::Lens CameraClearance::Lens::Whole(float frameMargin) const {
    Lens whole = *this;
    if (frameMargin < 1.0f) {
        whole.tanX /= 1.0f - frameMargin;
        whole.tanY /= 1.0f - frameMargin;
    }
    return whole;
}

bool CameraClearance::Framed(Vector3 eye, Quaternion aim, const WorldBounds& runner, const Lens& lens) const {
    if (!lens.present) {
        return true;  // no picture to keep it in
    }
    const Quaternion toView = Quaternion::Inverse(aim);
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{(i & 1) ? runner.max.x : runner.min.x, (i & 2) ? runner.max.y : runner.min.y,
                             (i & 4) ? runner.max.z : runner.min.z};
        const Vector3 v = Rotate(toView, corner - eye);
        if (v.z <= lens.nearPlane || std::fabs(v.x) > v.z * lens.tanX || std::fabs(v.y) > v.z * lens.tanY) {
            return false;
        }
    }
    return true;
}

void CameraClearance::Correct(Vector3& eye, Quaternion& aim) {
    KeepMargin();
    const WorldBounds runner = Runner();
    Correct(eye, aim, runner);
}

void CameraClearance::Correct(Vector3& eye, Quaternion& aim, const WorldBounds& runner) {
    if (!runner.valid) {
        return;
    }
    eye = Place(eye, runner);
    Aim(eye, aim, runner);
}

Vector3 CameraClearance::Place(Vector3 eye, const WorldBounds& runner) {
    const Vector3 target = (runner.min + runner.max) * 0.5f;
    // Falling, the runner is watched from beside the track, which then cannot hide it. The eye
    // goes out to the side first and down after, so that it never looks across the track's edge.
    if (fallWeight_ > 0.0f) {
        const Vector3 side = target + Vector3{fallSideSign_ * fallSide, fallRise, -fallBack};
        const float out = canopy::Mathf::SmoothStep(0.0f, 1.0f, fallWeight_ * 1.6f);
        const float down = canopy::Mathf::SmoothStep(0.0f, 1.0f, fallWeight_ * 1.6f - 0.6f);
        eye = {canopy::Mathf::Lerp(eye.x, side.x, out), canopy::Mathf::Lerp(eye.y, side.y, down),
               canopy::Mathf::Lerp(eye.z, side.z, out)};
    }
    eye = KeepOut(eye, runner.max.y);

    // A track edge between the eye and the runner: rise, and come nearer, until it is seen over.
    if (SightBlocked(eye)) {
        Vector3 ahead = target - eye;
        ahead.y = 0.0f;
        const float along = std::max(0.0f, ahead.magnitude() - 0.5f);
        const Vector3 reach = Vector3::up() * maxRise +
                              (ahead.sqrMagnitude() > 1e-8f ? ahead.normalized() * along : Vector3::zero());
        float lo = 0.0f;
        float hi = 1.0f;
        for (int i = 0; i < kSearchSteps; ++i) {
            const float mid = (lo + hi) * 0.5f;
            (SightBlocked(eye + reach * mid) ? lo : hi) = mid;
        }
        const Vector3 risen = KeepOut(eye + reach * hi, runner.max.y);
        if (!SightBlocked(risen)) {
            eye = risen;
        } else {
            // Nothing to see over (the runner has slid under the next track): come in along the
            // line of sight to just before the nearest thing in the way.
            const Vector3 back = eye - target;
            float lo = 0.0f;
            float hi = 1.0f;
            for (int i = 0; i < kSearchSteps; ++i) {
                const float mid = (lo + hi) * 0.5f;
                (SightBlocked(target + back * mid) ? hi : lo) = mid;
            }
            eye = target + back * lo;
        }
    }
    return eye;
}

void CameraClearance::Aim(Vector3& eye, Quaternion& aim, const WorldBounds& runner) {
    // The fall view looks at the runner from where the eye is now, not from where it is headed:
    // an aim worked out for an eye still on its way would spin ahead of it.
    if (fallWeight_ > 0.0f) {
        const Vector3 toTarget = (runner.min + runner.max) * 0.5f - eye;
        if (toTarget.sqrMagnitude() > 1e-6f) {
            aim = Quaternion::Slerp(aim, Quaternion::LookRotation(toTarget, Vector3::up()),
                                    canopy::Mathf::SmoothStep(0.0f, 1.0f, fallWeight_));
        }
    }
    Frame(eye, aim, runner);
}

void CameraClearance::Frame(Vector3& eye, Quaternion& aim, const WorldBounds& runner) {
    const Lens lens = ReadLens();
    if (Framed(eye, aim, runner, lens)) {
        return;
    }
    const Vector3 target = (runner.min + runner.max) * 0.5f;
    const Vector3 toTarget = target - eye;
    if (toTarget.sqrMagnitude() < 1e-6f) {
        return;
    }
    const Quaternion onTarget = Quaternion::LookRotation(toTarget, Vector3::up());
    float lo = 0.0f;
    float hi = 1.0f;
    for (int i = 0; i < kSearchSteps; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (Framed(eye, Quaternion::Slerp(aim, onTarget, mid), runner, lens) ? hi : lo) = mid;
    }
    aim = Quaternion::Slerp(aim, onTarget, hi);
    // Too near to fit even when looked at straight (half way through a blend that passes close
    // by): step back from it.
    if (!Framed(eye, aim, runner, lens)) {
        const Vector3 back = eye - target;
        float near = 1.0f;
        float far = 3.0f;
        for (int i = 0; i < kSearchSteps; ++i) {
            const float mid = (near + far) * 0.5f;
            (Framed(target + back * mid, aim, runner, lens) ? far : near) = mid;
        }
        eye = KeepOut(target + back * far, runner.max.y);
    }
}

Quaternion CameraClearance::EaseTurn(Quaternion from, Quaternion to, float allowed, Vector3 eye,
                                     const WorldBounds& runner) {
    const float turned = Quaternion::Angle(from, to);
    if (!(turned > allowed)) {
        return to;
    }
    const float share = allowed / turned;
    const Lens whole = ReadLens().Whole(frameMargin);
    if (Framed(eye, Quaternion::Slerp(from, to, share), runner, whole) || !Framed(eye, to, runner, whole)) {
        return Quaternion::Slerp(from, to, share);
    }
    float lo = share;
    float hi = 1.0f;
    for (int i = 0; i < kSearchSteps; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (Framed(eye, Quaternion::Slerp(from, to, mid), runner, whole) ? hi : lo) = mid;
    }
    return Quaternion::Slerp(from, to, hi);
}

void CameraClearance::Follow(Vector3& eye, Quaternion& aim, Vector3 shot, const WorldBounds& runner) {
    const Vector3 middle = (runner.min + runner.max) * 0.5f;
    const bool cut = !hasLast_ || (shot - lastShot_).magnitude() > kCutDistance;
    if (cut) {
        fallWeight_ = 0.0f;
        fallRate_ = 0.0f;
    }
    // The fall view swings in while the runner falls and back out if it turns out not to. Its
    // pace eases in and out, so that neither the swing's start nor a frame's change of mind about
    // the fall (a landing foreseen, then not) jerks the view.
    MeasureFall();
    const bool falling = Falling(runner);
    if (fallWeight_ == 0.0f && falling) {
        // Out to the side the eye already leans to.
        fallSideSign_ = eye.x < middle.x - 0.5f ? -1.0f : 1.0f;
    }
    const float deltaTime = canopy::Time::deltaTime();
    if (fallBlend > 0.0f) {
        const float pace = (falling ? 1.0f : -1.0f) / fallBlend;
        fallRate_ += (pace - fallRate_) * canopy::CameraDamping::Share(fallEase, deltaTime);
        fallWeight_ += fallRate_ * deltaTime;
        if (fallWeight_ <= 0.0f || fallWeight_ >= 1.0f) {
            fallWeight_ = canopy::Mathf::Clamp01(fallWeight_);
            fallRate_ = 0.0f;
        }
    } else {
        fallWeight_ = falling ? 1.0f : 0.0f;
    }
    const Quaternion shotAim = aim;
    eye = Place(eye, runner);

    // No jump: a correction that would leap (out of a box, over an edge) is taken over frames.
    if (!cut) {
        const float needed = std::max((middle - lastRunner_).magnitude(), (shot - lastShot_).magnitude());
        const float allowed = moveShare * needed + extraSpeed * deltaTime;
        const Vector3 step = eye - lastEye_;
        const float length = step.magnitude();
        if (length > allowed) {
            eye = lastEye_ + step * (allowed / length);
        }
        // Nor does it pass through anything on its way, should the shot have gone round it.
        eye = Clip(lastEye_, eye);
    }
    aim = shotAim;
    Aim(eye, aim, runner);
    // No snap either: a correction that would turn the view round at once (to a runner dropping
    // past the eye, to the side view) is taken over frames too.
    if (!cut) {
        const float allowed =
            turnShare * Quaternion::Angle(lastShotAim_, shotAim) + extraTurnSpeed * deltaTime;
        aim = EaseTurn(lastAim_, aim, allowed, eye, runner);
    }
    hasLast_ = true;
    lastAim_ = aim;
    lastShotAim_ = shotAim;
    lastEye_ = eye;
    lastShot_ = shot;
    lastRunner_ = middle;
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
    KeepMargin();
    const Vector3 shot = transform().position();
    Vector3 eye = shot;
    Quaternion aim = transform().rotation();
    const WorldBounds runner = Runner();
    if (runner.valid) {
        Follow(eye, aim, shot, runner);
    } else {
        hasLast_ = false;
    }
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
