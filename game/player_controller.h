#pragma once
// PlayerController: the runner. It turns vertical finger drags into the umbrella's open value,
// picks the forward speed of the zone it is in, and once per physics step tests for ground, lifts,
// hovers over upward fans, suffers against fans and in rain, and pushes itself forward.

#include "game/e_character_state.h"
#include "game/obstacle.h"
#include "game/obstacle_zone_listener.h"
#include "game/umbrella.h"
#include "platform/animation/animator.h"
#include "platform/animation/rig.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "quorvel_tools/touch_input/finger_touch.h"

class PlayerController : public canopy::Behaviour, public ObstacleZoneListener {
public:
    CANOPY_SERIALIZABLE(PlayerController);

    // Tuning a designer sets on the character template (defaults: the values the levels were made
    // with).
    float inputRange = 150.0f;               // vertical finger travel, in pixels, from closed to fully open
    float groundRayLength = 5.0f;            // how far down the ground ray looks
    float groundDistance = 0.15f;            // a hit this near or nearer is ground
    float liftFactor = 8.0f;                 // upward force in the air at open value 1
    float hoverRange = 7.0f;                 // hover height over upward fans at open value 1
    float dampedTransformThreshold = 0.1f;   // on landing, the damped weight is 1 above this open value
    float facingFansThreshold = 0.2f;        // against fans, an open value above this suffers
    float rainThreshold = 0.9f;              // in rain, an open value below this suffers
    float sufferingLimit = 2.0f;             // seconds of suffering before the fall
    float collectableShrinkDuration = 0.3f;  // seconds a picked collectable takes to vanish
    float rigBlendDuration = 0.2f;           // seconds the arm's rig weight takes to blend

    // Animation parameter ids, computed once.
    static inline const int IsIdle = canopy::Animator::StringToHash("IsIdle");
    static inline const int IsRunning = canopy::Animator::StringToHash("IsRunning");
    static inline const int IsFlying = canopy::Animator::StringToHash("IsFlying");
    static inline const int IsFall = canopy::Animator::StringToHash("IsFall");
    static inline const int IsSuffering = canopy::Animator::StringToHash("IsSuffering");
    static inline const int IsWon = canopy::Animator::StringToHash("IsWon");

    // Editor-set tuning and parts.
    canopy::Ref<Umbrella> umbrella;
    float sizeIncreaseAmount = 0.2f;
    float flySizeDecreaseAmount = 0.1f;
    float fallSizeDecreaseAmount = 0.2f;
    canopy::Ref<canopy::Rigidbody> playerRigidbody;
    canopy::Ref<canopy::Transform> raycastOriginTransform;
    float forceScale = 1.0f;
    float acceleration = 12.0f;
    float maxAcceleration = 30.0f;
    float defaultSpeed = 6.0f;
    float floatingSpringStrength = 40.0f;
    float floatingSpringDamper = 8.0f;
    canopy::Ref<canopy::Animator> animator;
    canopy::Ref<canopy::Rig> rig;
    canopy::Ref<canopy::DampedTransform> dampedTransformRig;

    // The registered controller, or nullptr.
    [[nodiscard]] static PlayerController* Instance() { return s_instance.Get(); }

    void StartRun();
    void StandingUp();
    void WinGame();
    void FailGame();
    void SetEndLinePos(canopy::Vector3 endLinePos);
    void SetCurrentObstacle(Obstacle* obstacleDefinition) override;
    void LeaveObstacle(Obstacle& obstacle) override;

    void OnTouchDown(const QuorvelTools::TouchInput::FingerTouch& finger);
    void OnTouchHeld(const QuorvelTools::TouchInput::FingerTouch& finger);
    void OnTouchUp(const QuorvelTools::TouchInput::FingerTouch& finger);

    // What a player can see of the runner: its state, the umbrella and the run's progress.
    [[nodiscard]] ECharacterState State() const { return _state; }
    [[nodiscard]] float UmbrellaOpenVal() const { return _umbrellaOpenVal; }
    [[nodiscard]] float FingerTravel() const { return _input; }
    [[nodiscard]] bool UpdatesState() const { return _updateState; }
    [[nodiscard]] float Speed() const { return _speed; }
    [[nodiscard]] Obstacle* CurrentObstacle() const { return _currentObstacle.Get(); }
    [[nodiscard]] float UmbrellaTiming() const { return _umbrellaTiming; }
    [[nodiscard]] bool Colliding() const { return _colliding; }
    // 0 where the finish line reported itself, 1 level with it; 0 before it has.
    [[nodiscard]] float Progress() const;
    // Called with Progress() in each frame of the run that changes it (the in-game screen's bar).
    [[nodiscard]] canopy::Event<float>& ProgressChanged() { return _progressChanged; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnCollisionEnter(const canopy::Collision& collision) override;
    void OnCollisionStay(const canopy::Collision& collision) override;
    void OnCollisionExit(const canopy::Collision& collision) override;
    void OnTriggerEnter(canopy::Collider& other) override;

private:
    // Tuning out of range (a divisor of zero, a negative time, not a number) falls back to the default.
    void ValidateTuning();
    [[nodiscard]] bool IgnoresTouches() const;
    [[nodiscard]] bool IsRegistered() const { return s_instance.Get() == this; }
    void UpdateAnimation();
    void TweenRigWeight(float to);
    void ShrinkInFlight();
    void SetDampedWeight(float weight);
    [[nodiscard]] float DampedWeight() const;
    void FlyingFansStep();
    void SufferingStep(bool suffers);
    void ApplyRunningForce();

    static inline canopy::Ref<PlayerController> s_instance;

    ECharacterState _state = ECharacterState::Idle;
    canopy::Ref<Obstacle> _currentObstacle;
    float _input = 0.0f;
    float _umbrellaOpenVal = 0.0f;
    bool _updateState = false;
    float _speed = 0.0f;
    canopy::Vector3 _goalSpeed{};
    bool _colliding = false;
    float _flyingFansHeight = 0.0f;
    float _umbrellaTiming = 0.0f;
    canopy::Vector3 _endLinePos{};
    float _distanceToFinish = 0.0f;
    float _reportedProgress = 0.0f;
    canopy::Event<float> _progressChanged;
};
