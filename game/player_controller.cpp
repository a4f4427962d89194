/*
 * Drives the runner as a state machine. Touch events set the umbrella's open value, Update turns
 * it into a target speed and an umbrella size, and FixedUpdate uses value and speed to change
 * state and apply forces. Awake claims the single instance and repairs the tuning, Start
 * subscribes to touches and OnDestroy unsubscribes. Obstacle zones report through
 * SetCurrentObstacle and then LeaveObstacle, which adjust gravity and state. In Idle, Fall and Win
 * both Update and FixedUpdate return at once.
 */
#include "game/player_controller.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "game/menus/pause.h"
#include "platform/content/type_registry.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "quorvel_tools/touch_input/touch_input_handler.h"

using canopy::Vector3;
using QuorvelTools::TouchInput::FingerTouch;
using QuorvelTools::TouchInput::TouchInputHandler;
using QuorvelTools::TouchInput::TouchManager;

namespace {

// A tuning value that content set out of its range: said once, and the default used instead.
void KeepInRange(float& value, float fallback, bool mustBePositive, std::string_view field,
                 std::string_view object) {
    // NaN and infinity fail whatever the flag says. Zero passes only for a non-negative value: a
    // sufferingLimit of 0 is kept, while an inputRange of 0 becomes 150.
    if (std::isfinite(value) && (mustBePositive ? value > 0.0f : value >= 0.0f)) {
        return;
    }
    // Logged before the overwrite, so that the message shows the rejected value.
    canopy::Log::Error("PlayerController '{}': {} {} must be a {} number; {} is used", object, field, value,
                       mustBePositive ? "positive" : "non-negative", fallback);
    value = fallback;
}

}  // namespace

void PlayerController::ValidateTuning() {
    // A freshly constructed controller supplies the header's initial values, so the fallbacks need
    // no second list. Constructing it does not claim the instance; only Awake does that.
    const PlayerController defaults;
    const std::string object = name();
    // Must be above zero because OnTouchHeld divides by it.
    KeepInRange(inputRange, defaults.inputRange, true, "inputRange", object);
    KeepInRange(groundRayLength, defaults.groundRayLength, true, "groundRayLength", object);
    KeepInRange(groundDistance, defaults.groundDistance, false, "groundDistance", object);
    KeepInRange(liftFactor, defaults.liftFactor, false, "liftFactor", object);
    KeepInRange(hoverRange, defaults.hoverRange, false, "hoverRange", object);
    KeepInRange(dampedTransformThreshold, defaults.dampedTransformThreshold, false,
                "dampedTransformThreshold", object);
    KeepInRange(facingFansThreshold, defaults.facingFansThreshold, false, "facingFansThreshold", object);
    KeepInRange(rainThreshold, defaults.rainThreshold, false, "rainThreshold", object);
    KeepInRange(sufferingLimit, defaults.sufferingLimit, false, "sufferingLimit", object);
    KeepInRange(collectableShrinkDuration, defaults.collectableShrinkDuration, false,
                "collectableShrinkDuration", object);
    KeepInRange(rigBlendDuration, defaults.rigBlendDuration, false, "rigBlendDuration", object);
}

void PlayerController::Awake() {
    // The first controller wins. A later one returns before it claims the instance, so
    // IsRegistered stays false for it and its Start, Update and FixedUpdate do nothing if they
    // still run.
    if (PlayerController* older = s_instance.Get(); older && older != this) {
        canopy::Log::Warning("A second PlayerController on '{}' removes itself", name());
        Destroy(this);
        return;
    }
    s_instance = this;
    ValidateTuning();
}

void PlayerController::Start() {
    if (!IsRegistered()) {
        return;
    }
    if (TouchManager* touches = TouchInputHandler::TOUCH_MANAGER()) {
        touches->OnTouchDown.Add(this, &PlayerController::OnTouchDown);
        touches->OnTouchHeld.Add(this, &PlayerController::OnTouchHeld);
        touches->OnTouchUp.Add(this, &PlayerController::OnTouchUp);
    }
    // Start puts the runner back to Idle, so StartRun has to come after it or its Running state is
    // lost.
    _state = ECharacterState::Idle;
    _umbrellaOpenVal = 0.0f;
    // A missing part is reported here once and does not stop the object: touches are ignored
    // without an umbrella, and FixedUpdate returns without either part.
    if (!umbrella || !playerRigidbody) {
        canopy::Log::Error("PlayerController '{}' needs its umbrella and playerRigidbody", name());
    }
}

// Removes the subscriptions made in Start, so that touches no longer reach this object. A
// duplicate that removed itself never added any.
void PlayerController::OnDestroy() {
    if (TouchManager* touches = TouchInputHandler::FindTouchManager()) {
        touches->OnTouchDown.Remove(this, &PlayerController::OnTouchDown);
        touches->OnTouchHeld.Remove(this, &PlayerController::OnTouchHeld);
        touches->OnTouchUp.Remove(this, &PlayerController::OnTouchUp);
    }
}

// --- states ---------------------------------------------------------------------------------------

void PlayerController::StartRun() {
    // Leaves Idle, in which touches are ignored and no force is applied.
    _state = ECharacterState::Running;
    UpdateAnimation();
}

void PlayerController::StandingUp() {
    // Inside a zone the runner gets up as Suffering whatever the open value is; in rain or against
    // fans the next SufferingStep turns that into Running if the umbrella is held right.
    _state = _currentObstacle ? ECharacterState::Suffering : ECharacterState::Running;
    UpdateAnimation();
}

void PlayerController::WinGame() {
    if (playerRigidbody) {
        // FixedUpdate does nothing in Win, so without this the body would keep the speed it had at
        // the finish.
        playerRigidbody->SetVelocity(Vector3::zero());
    }
    _state = ECharacterState::Win;
    UpdateAnimation();
    // UpdateAnimation zeroes the rig weight only in Idle and Fall, so a win has to blend it out
    // here.
    TweenRigWeight(0.0f);
    if (umbrella) {
        umbrella->Close();
    }
}

void PlayerController::FailGame() {
    _state = ECharacterState::Fall;
    UpdateAnimation();
    TweenRigWeight(0.0f);
    if (umbrella) {
        umbrella->Close();
    }
}

void PlayerController::SetEndLinePos(Vector3 endLinePos) {
    _endLinePos = endLinePos;
    // The full length of the progress scale is the distance along z from where the runner stands
    // at this call; a later call starts a new scale.
    _distanceToFinish = std::fabs(transform().position().z - endLinePos.z);
}

float PlayerController::Progress() const {
    // A finish line that reported itself from where the character stands gives no distance to
    // divide by; the bar then stays empty rather than showing NaN.
    if (_distanceToFinish <= 0.0f) {
        return 0.0f;
    }
    // With the finish 200 away at the start, a runner 150 from it gets 1 - 150 / 200 = 0.25. The
    // distance has no sign, so 10 beyond the line gives 0.95 again, and moving back behind the
    // start gives a negative value.
    return 1.0f - std::fabs(transform().position().z - _endLinePos.z) / _distanceToFinish;
}

void PlayerController::SetCurrentObstacle(Obstacle* obstacleDefinition) {
    _currentObstacle = obstacleDefinition;
    // Null only clears the reference. Gravity and state are put back by LeaveObstacle, which gets
    // the zone itself because the reference is already gone.
    if (!obstacleDefinition) {
        return;
    }
    // Each entry starts its own count, so suffering time from an earlier zone does not bring the
    // fall nearer.
    _umbrellaTiming = 0.0f;
    const ObstacleDefinition* definition = obstacleDefinition->Definition();
    if (definition && definition->ObstacleType() == EObstacleType::FlyingFans) {
        if (playerRigidbody) {
            // Gravity is off so that the spring in FlyingFansStep can hold the runner at its
            // height without fighting a constant pull.
            playerRigidbody->SetUseGravity(false);
        }
        // The zone's own height is the base of the hover, taken once on entry; the open value adds
        // to it.
        _flyingFansHeight = obstacleDefinition->transform().position().y;
    }
}

// The zone tells its leaving itself, once per exit of an entry: no listener is added per zone, so
// zones entered again neither pile up listeners nor answer one exit twice.
void PlayerController::LeaveObstacle(Obstacle& obstacle) {
    const ObstacleDefinition* definition = obstacle.Definition();
    if (!definition) {
        return;
    }
    switch (definition->ObstacleType()) {
        case EObstacleType::FlyingFans:
            if (playerRigidbody) {
                // Set without a test: FlyingFansStep may have turned gravity on already, and doing
                // it again is harmless.
                playerRigidbody->SetUseGravity(true);
            }
            break;
        case EObstacleType::FacingFans:
        case EObstacleType::Clouds:
            // Ends any suffering the zone caused. A runner still in the air is set to Flying again
            // by the ground test of the next physics step.
            _state = ECharacterState::Running;
            UpdateAnimation();
            break;
    }
}

// Derives the animator flags from _state, so callers change _state first. All six are written each
// time, which clears the flag of the state just left.
void PlayerController::UpdateAnimation() {
    if (canopy::Animator* a = animator.Get()) {
        a->SetBool(IsIdle, _state == ECharacterState::Idle);
        a->SetBool(IsRunning, _state == ECharacterState::Running);
        a->SetBool(IsFlying, _state == ECharacterState::Flying);
        a->SetBool(IsSuffering, _state == ECharacterState::Suffering);
        a->SetBool(IsFall, _state == ECharacterState::Fall);
        a->SetBool(IsWon, _state == ECharacterState::Win);
    }
    // In these two states the arm drops at once, with no blend. Leaving them does not raise the
    // weight again; the next accepted press does.
    if ((_state == ECharacterState::Idle || _state == ECharacterState::Fall) && rig) {
        rig->SetWeight(0.0f);
    }
}

void PlayerController::TweenRigWeight(float to) {
    if (canopy::Rig* r = rig.Get()) {
        // Blends from the weight the rig has now, so a blend begun halfway through another does
        // not jump.
        canopy::Tweens::To(
            *r, [r] { return r->weight(); }, [r](float w) { r->SetWeight(w); }, to, rigBlendDuration)
            .SetLink(*this);
    }
}

void PlayerController::SetDampedWeight(float weight) {
    if (dampedTransformRig) {
        dampedTransformRig->SetWeight(weight);
    }
}

float PlayerController::DampedWeight() const {
    // A missing rig reads as 0, so FixedUpdate finds nothing to reset.
    return dampedTransformRig ? dampedTransformRig->weight() : 0.0f;
}

// --- touches --------------------------------------------------------------------------------------

bool PlayerController::IgnoresTouches() const {
    // The order matters: the null test comes before IsBroken, and the touch handlers use the
    // umbrella without a test of their own once this returns false. A broken umbrella takes no
    // touches until a landing repairs it.
    return _state == ECharacterState::Idle || _state == ECharacterState::Fall || !umbrella ||
           umbrella->IsBroken();
}

void PlayerController::OnTouchDown(const FingerTouch& finger) {
    // Asked first, so that a press on the pause UI is claimed even while the runner waits.
    if (Menus::Pause::ClaimsPress(finger.id, finger.current) || IgnoresTouches()) {
        return;
    }
    // Two stages: the arm blends up to full weight first, and only then does the damped transform
    // get its weight.
    if (canopy::Rig* r = rig.Get()) {
        canopy::Tweens::To(
            *r, [r] { return r->weight(); }, [r](float w) { r->SetWeight(w); }, 1.0f, rigBlendDuration)
            .SetLink(*this)
            .OnComplete([this] { SetDampedWeight(1.0f); });
    }
    // Update hands this flag to the umbrella along with the open value. It is cleared when the
    // finger lifts or the value reaches either end.
    _updateState = true;
}

void PlayerController::OnTouchHeld(const FingerTouch& finger) {
    if (Menus::Pause::Claims(finger.id) || IgnoresTouches()) {
        return;
    }
    // The travel adds up over separate drags, so a new drag goes on from where the last one
    // stopped. Clamping the sum drops any overshoot: at 140 of 150, a move of 30 gives 150, and
    // moving back by 30 gives 120, an open value of 0.8, at once.
    _input = canopy::Mathf::Clamp(_input + finger.delta().y, 0.0f, inputRange);
    _umbrellaOpenVal = _input / inputRange;
    // Near the ends the umbrella snaps shut or open, but the value is not rounded. With a range of
    // 150, a travel of 12 closes the umbrella while speed and forces still use 0.08.
    if (_umbrellaOpenVal <= 0.1f) {
        _updateState = false;
        umbrella->Close();
    } else if (_umbrellaOpenVal >= 0.9f) {
        _updateState = false;
        umbrella->Open();
    } else {
        _updateState = true;
    }
}

void PlayerController::OnTouchUp(const FingerTouch& finger) {
    // The pause UI is asked first in every state, so it hears of the lifted finger even when the
    // runner ignores touches.
    if (Menus::Pause::ClaimsRelease(finger.id) || IgnoresTouches()) {
        return;
    }
    _updateState = false;
    // Only a release at the closed end lowers the arm. Released at 0.5, the umbrella keeps its
    // value and the rigs their weights. The damped weight drops before the arm blends out, the
    // reverse of OnTouchDown.
    if (_umbrellaOpenVal <= 0.1f) {
        umbrella->Close();
        SetDampedWeight(0.0f);
        TweenRigWeight(0.0f);
    }
    if (_umbrellaOpenVal >= 0.9f) {
        umbrella->Open();
    }
}

// --- per frame ------------------------------------------------------------------------------------

void PlayerController::ShrinkInFlight() {
    // Flying wears the umbrella down in proportion to how far it is open: with the default amount,
    // half open asks for 0.1 * 0.5 = 0.05 per second, and a closed one loses nothing.
    if (_state == ECharacterState::Flying && umbrella && !umbrella->IsMinSize()) {
        umbrella->DecreaseSize(flySizeDecreaseAmount * canopy::Time::deltaTime() * _umbrellaOpenVal, true,
                               false);
    }
}

void PlayerController::Update() {
    if (!IsRegistered() || _state == ECharacterState::Idle || _state == ECharacterState::Fall ||
        _state == ECharacterState::Win) {
        return;
    }
    const Obstacle* obstacle = _currentObstacle.Get();
    const ObstacleDefinition* definition = obstacle ? obstacle->Definition() : nullptr;
    // Outside zones the speed is always the default. Inside one, a runner not in flight takes the
    // zone's speed, while one in flight keeps the speed it last had and wears the umbrella down. A
    // zone without a definition also leaves the speed alone.
    if (!obstacle) {
        _speed = defaultSpeed;
        ShrinkInFlight();
    } else if (_state != ECharacterState::Flying) {
        if (definition) {
            _speed = definition->GetSpeed(_umbrellaOpenVal);
        }
    } else {
        ShrinkInFlight();
    }
    if (umbrella && !umbrella->IsBroken()) {
        umbrella->SetOpenVal(_umbrellaOpenVal, _updateState);
    }
    // Listeners hear only of changes. The reported value starts at 0, so a run that still has no
    // finish line sends nothing.
    if (const float progress = Progress(); progress != _reportedProgress) {
        _reportedProgress = progress;
        _progressChanged.Invoke(progress);
    }
}

// --- physics step ---------------------------------------------------------------------------------

void PlayerController::FixedUpdate() {
    // The helper steps below use the body and the umbrella without testing them, so they may be
    // called only after this check.
    if (!IsRegistered() || _state == ECharacterState::Idle || _state == ECharacterState::Fall ||
        _state == ECharacterState::Win || !playerRigidbody || !umbrella) {
        return;
    }
    const Vector3 origin =
        raycastOriginTransform ? raycastOriginTransform->position() : transform().position();
    // Only a hit within groundDistance is ground, and the nearest hit within it is the nearest
    // within the whole ray when there is one: the ray looks no further than that, and the
    // broadphase walks a shorter segment.
    canopy::RaycastHit hit;
    // Triggers are ignored, so trigger volumes do not count as ground. With the defaults the ray
    // is min(5, 0.15) = 0.15 long.
    const bool grounded =
        canopy::Physics::Raycast(origin, Vector3::down(), hit, std::min(groundRayLength, groundDistance),
                                 canopy::LayerMask::kDefaultRaycastLayers,
                                 canopy::QueryTriggerInteraction::Ignore) &&
        hit.distance <= groundDistance;
    if (grounded) {
        // The landing work runs once, in the step that ends a flight; later grounded steps find
        // another state. This is also where a broken umbrella becomes usable again.
        if (_state == ECharacterState::Flying) {
            SetDampedWeight(_umbrellaOpenVal > dampedTransformThreshold ? 1.0f : 0.0f);
            _state = ECharacterState::Running;
            UpdateAnimation();
            if (umbrella->IsBroken()) {
                umbrella->Repair();
            }
        }
    } else {
        if (_state != ECharacterState::Flying) {
            _state = ECharacterState::Flying;
            UpdateAnimation();
        }
        // The damped transform has no weight in the air, even if a press has just set it to 1.
        if (DampedWeight() != 0.0f) {
            SetDampedWeight(0.0f);
        }
        // The lift grows with the open value: 0.5 with the default factor of 8 gives a force of 4.
        // An umbrella at its minimum size gives none.
        if (!umbrella->IsMinSize()) {
            playerRigidbody->AddForce(Vector3::up() * (_umbrellaOpenVal * liftFactor),
                                      canopy::ForceMode::Force);
        }
    }
    // The zone acts after the ground test, so a state it sets is the one that holds at the end of
    // the step.
    if (const Obstacle* obstacle = _currentObstacle.Get()) {
        if (const ObstacleDefinition* definition = obstacle->Definition()) {
            switch (definition->ObstacleType()) {
                case EObstacleType::Clouds:
                    // Rain and facing fans ask for opposite things: with the defaults, rain needs
                    // a value of at least 0.9 and the fans one of at most 0.2.
                    SufferingStep(_umbrellaOpenVal < rainThreshold);
                    break;
                case EObstacleType::FacingFans:
                    SufferingStep(_umbrellaOpenVal > facingFansThreshold);
                    break;
                case EObstacleType::FlyingFans:
                    FlyingFansStep();
                    break;
            }
        }
    }
    // Fall is tested again because SufferingStep may have set it in this very step. While
    // _colliding is set there is no push, so a runner that hit something in flight is not pressed
    // against it.
    if (_colliding || _state == ECharacterState::Fall) {
        return;
    }
    ApplyRunningForce();
}

void PlayerController::FlyingFansStep() {
    // An umbrella that cannot carry the runner gives no hover: gravity returns and the spring is
    // left out.
    if (umbrella->IsBroken() || umbrella->IsMinSize()) {
        playerRigidbody->SetUseGravity(true);
        return;
    }
    const float height = _flyingFansHeight + hoverRange * canopy::Mathf::Clamp01(_umbrellaOpenVal);
    const Vector3 down = Vector3::down();
    // A damped spring measured along down. With the zone at 2 and the umbrella half open, the
    // target is 2 + 7 * 0.5 = 5.5; a body at rest at 4.5 gets 40 * -1 = -40 along down, which is
    // 40 upward. Rising at 2, it gets -40 + 16 = -24, so only 24 upward, and settles instead of
    // bouncing on.
    const float spring = floatingSpringStrength * (playerRigidbody->position().y - height) -
                         floatingSpringDamper * Vector3::Dot(down, playerRigidbody->velocity());
    playerRigidbody->AddForce(down * spring, canopy::ForceMode::Force);
}

void PlayerController::SufferingStep(bool suffers) {
    if (!suffers) {
        if (_state != ECharacterState::Running) {
            _state = ECharacterState::Running;
            UpdateAnimation();
        }
        // Only unbroken suffering counts: a single step with the umbrella held right starts the
        // count over.
        _umbrellaTiming = 0.0f;
        return;
    }
    if (_state != ECharacterState::Suffering) {
        _state = ECharacterState::Suffering;
        UpdateAnimation();
    }
    _umbrellaTiming += canopy::Time::fixedDeltaTime();
    // The limit must be exceeded, not just reached. With 2 seconds and a step of 0.02 that takes
    // about 100 steps in a row.
    if (_umbrellaTiming > sufferingLimit) {
        // Cleared before the fall, so that a runner who stands up in the same zone has the full
        // time again.
        _umbrellaTiming = 0.0f;
        umbrella->DecreaseSize(fallSizeDecreaseAmount, true, true);
        if (rig) {
            rig->SetWeight(0.0f);
        }
        _state = ECharacterState::Fall;
        UpdateAnimation();
    }
}

void PlayerController::ApplyRunningForce() {
    const float step = canopy::Time::fixedDeltaTime();
    const Vector3 forward = Vector3::forward();
    // The goal speed moves toward the target in small steps, which smooths a change of zone. With
    // an acceleration of 12 and a step of 0.02 it gains 0.24 per step, so going from 0 to 6 takes
    // 25 steps, or half a second.
    _goalSpeed = Vector3::MoveTowards(_goalSpeed, forward * _speed, acceleration * step);
    // The acceleration that would bring the body to the goal speed within one step, then capped so
    // that a large gap, as after a crash, is closed over several steps.
    Vector3 needed = (_goalSpeed - playerRigidbody->velocity()) / step;
    needed = Vector3::ClampMagnitude(needed, maxAcceleration);
    // Scaling by forward removes the parts across the running direction, so this push neither
    // lifts the runner nor holds it down.
    playerRigidbody->AddForce(Vector3::Scale(needed, forward * forceScale), canopy::ForceMode::Force);
}

// --- contacts -------------------------------------------------------------------------------------

void PlayerController::OnCollisionEnter(const canopy::Collision& /*collision*/) {
    // Only a hit in flight stops the forward push; contacts made while running, such as with the
    // floor, must not.
    if (_state == ECharacterState::Flying) {
        _colliding = true;
    }
}

void PlayerController::OnCollisionStay(const canopy::Collision& /*collision*/) {
    // After landing the runner still touches something, so no exit may come; the ongoing contact
    // clears the flag instead.
    if (_state != ECharacterState::Flying) {
        _colliding = false;
    }
}

void PlayerController::OnCollisionExit(const canopy::Collision& /*collision*/) {
    if (_state == ECharacterState::Flying) {
        _colliding = false;
    }
}

void PlayerController::OnTriggerEnter(canopy::Collider& other) {
    // Other triggers end here, and so does everything when there is no umbrella to grow.
    if (!other.CompareTag("Collectable") || !umbrella) {
        return;
    }
    umbrella->IncreaseSize(sizeIncreaseAmount);
    // The collectable is shrunk to nothing, not destroyed here.
    canopy::Tweens::Scale(other.transform(), 0.0f, collectableShrinkDuration).SetEase(canopy::Ease::InBounce);
}

CANOPY_REGISTER_TYPE(PlayerController, "PlayerController") {
    // The strings are the names by which content refers to the fields, so renaming one cuts it off
    // from values stored under the old name.
    type.Field("umbrella", &PlayerController::umbrella)
        .Field("sizeIncreaseAmount", &PlayerController::sizeIncreaseAmount)
        .Field("flySizeDecreaseAmount", &PlayerController::flySizeDecreaseAmount)
        .Field("fallSizeDecreaseAmount", &PlayerController::fallSizeDecreaseAmount)
        .Field("playerRigidbody", &PlayerController::playerRigidbody)
        .Field("raycastOriginTransform", &PlayerController::raycastOriginTransform)
        .Field("forceScale", &PlayerController::forceScale)
        .Field("acceleration", &PlayerController::acceleration)
        .Field("maxAcceleration", &PlayerController::maxAcceleration)
        .Field("defaultSpeed", &PlayerController::defaultSpeed)
        .Field("floatingSpringStrength", &PlayerController::floatingSpringStrength)
        .Field("floatingSpringDamper", &PlayerController::floatingSpringDamper)
        .Field("animator", &PlayerController::animator)
        .Field("rig", &PlayerController::rig)
        .Field("dampedTransformRig", &PlayerController::dampedTransformRig)
        .Field("inputRange", &PlayerController::inputRange)
        .Field("groundRayLength", &PlayerController::groundRayLength)
        .Field("groundDistance", &PlayerController::groundDistance)
        .Field("liftFactor", &PlayerController::liftFactor)
        .Field("hoverRange", &PlayerController::hoverRange)
        .Field("dampedTransformThreshold", &PlayerController::dampedTransformThreshold)
        .Field("facingFansThreshold", &PlayerController::facingFansThreshold)
        .Field("rainThreshold", &PlayerController::rainThreshold)
        .Field("sufferingLimit", &PlayerController::sufferingLimit)
        .Field("collectableShrinkDuration", &PlayerController::collectableShrinkDuration)
        .Field("rigBlendDuration", &PlayerController::rigBlendDuration);
}
// Makes StandingUp callable by name; no code in this class calls it.
CANOPY_REGISTER_METHOD(PlayerController, "StandingUp", &PlayerController::StandingUp);
