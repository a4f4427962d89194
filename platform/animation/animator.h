#pragma once
// Animator: plays an AnimatorController on a scene object. Gameplay sets parameters by name or by
// id (StringToHash) and plays states by name; each frame the animator advances the current state,
// takes the first transition whose conditions hold and fires the state's events, which call a
// named component operation (component_operations.h) on this object.
//
// Unknown parameters and states are content errors: they log a warning and change nothing.

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace canopy {

class Animator : public Behaviour {
public:
    // A stable id for a parameter or state name (32-bit FNV-1a).
    [[nodiscard]] static int StringToHash(std::string_view name);

    [[nodiscard]] AnimatorController* runtimeAnimatorController() const { return controller_.Get(); }
    // Resets the parameters to the controller's defaults and enters its default state.
    void SetRuntimeAnimatorController(Ref<AnimatorController> controller);

    [[nodiscard]] float speed() const { return speed_; }
    void SetSpeed(float value) { speed_ = value; }

    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value);
    [[nodiscard]] bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    [[nodiscard]] bool GetBool(int id) const;
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int id, int value);
    [[nodiscard]] int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    [[nodiscard]] int GetInteger(int id) const;
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int id, float value);
    [[nodiscard]] float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    [[nodiscard]] float GetFloat(int id) const;
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    // Whether a trigger is set and not yet consumed by a transition.
    [[nodiscard]] bool IsTriggerSet(std::string_view name) const;
    [[nodiscard]] bool HasParameter(std::string_view name) const;

    // Enters the state at once, at the given normalised time (events at that time fire).
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    // The current state's name ("" with no controller), its id and its normalised time.
    [[nodiscard]] const std::string& currentStateName() const;
    [[nodiscard]] int currentStateHash() const;
    [[nodiscard]] float currentNormalizedTime() const { return normalizedTime_; }
    [[nodiscard]] bool IsInState(std::string_view name) const { return currentStateName() == name; }

    // Advances by `seconds` of game time; Update does this with the frame time.
    void Advance(float seconds);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // The controller this animator starts with (content sets it before Awake).
    Ref<AnimatorController> controller;

private:
    struct Parameter {
        int id;
        std::string name;
        AnimatorParameterType type;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    // Content may set `controller` after Awake: pick it up before any use.
    void SyncController() const;
    Parameter* Find(int id, AnimatorParameterType type, const char* operation);
    const Parameter* Find(int id, AnimatorParameterType type, const char* operation) const;
    void Enter(int stateIndex, float normalizedTime);
    bool TryTransitions();
    bool Holds(const AnimatorCondition& c) const;
    void FireEvents(float from, float to, bool includeFrom);

    Ref<AnimatorController> controller_;
    std::vector<Parameter> parameters_;
    int state_ = -1;
    float normalizedTime_ = 0.0f;
    float speed_ = 1.0f;
    bool warnedNoController_ = false;
};

}  // namespace canopy
