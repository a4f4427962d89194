#pragma once
// PlayerController: the runner. It turns vertical finger drags into the umbrella's open value,
// picks the forward speed of the zone it is in, and once per physics step tests for ground, lifts,
// hovers over upward fans, suffers against fans and in rain, and pushes itself forward.

#include "game/e_character_state.h"
#include "game/obstacle.h"
#include "game/umbrella.h"
#include "platform/animation/animator.h"
#include "platform/animation/rig.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "quorvel_tools/touch_input/finger_touch.h"

class PlayerController : public canopy::Behaviour {
public:
    CANOPY_SERIALIZABLE(PlayerController);

    // Vertical finger travel, in pixels, that takes the umbrella from closed to fully open.
    static constexpr float kInputRange = 150.0f;
    static constexpr float kGroundRayLength = 5.0f;
    static constexpr float kGroundDistance = 0.15f;
    static constexpr float kLiftFactor = 8.0f;
    static constexpr float kHoverRange = 7.0f;
    static constexpr float kDampedTransformThreshold = 0.1f;
    static constexpr float kFacingFansThreshold = 0.2f;
    static constexpr float kRainThreshold = 0.9f;
    static constexpr float kSufferingLimit = 2.0f;
    static constexpr float kCollectableShrinkDuration = 0.3f;
    static constexpr float kRigBlendDuration = 0.2f;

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
    void SetCurrentObstacle(Obstacle* obstacleDefinition);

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
    void OnFlyingFansExit(canopy::Collider& other);
    void OnHazardExit(canopy::Collider& other);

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
};
