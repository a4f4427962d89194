/*
 * Runs a state machine over the controller's records: Advance turns frame time into normalised
 * time, fires the events passed on the way and then takes at most one transition. The controller's
 * data is only read here; parameter values, the state index and the time belong to the animator.
 * Play, a transition and a new controller with states all end in Enter, which fires events too, so
 * gameplay code can run in the middle of them and call back into this object. Parameter lookups
 * and Advance begin with SyncController, so a changed `controller` field takes effect at the next
 * use.
 */
#include "platform/animation/animator.h"

#include <cmath>

#include "platform/animation/component_operations.h"
#include "platform/content/type_registry.h"
#include "platform/core/fnv1a.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace canopy {
namespace {

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "Float";
        case AnimatorParameterType::Int:
            return "Int";
        case AnimatorParameterType::Bool:
            return "Bool";
        case AnimatorParameterType::Trigger:
            return "Trigger";
    }
    return "?";
}

constexpr int kMaxCyclesPerAdvance = 64;  // a huge frame on a short loop must not spin

}  // namespace

// The unsigned hash is cast to int, so an id may be negative; ids are only compared for equality.
int Animator::StringToHash(std::string_view name) {
    return static_cast<int>(Fnv1a::Hash32(name));
}

void Animator::Awake() {
    SyncController();
}

// Enabling again with the same controller keeps state, time and parameters, as SyncController acts
// only on a change.
void Animator::OnEnable() {
    SyncController();
}

// Const so that getters can call it. The cast is needed because a changed controller resets
// parameters and state, and may fire entry events, even when a getter noticed the change.
void Animator::SyncController() const {
    if (controller_ != controller) {
        const_cast<Animator*>(this)->SetRuntimeAnimatorController(controller);
    }
}

void Animator::SetRuntimeAnimatorController(Ref<AnimatorController> value) {
    // Both fields are set first, so a SyncController call made from an entry event sees no
    // difference and does not start the reset again.
    controller_ = value;
    controller = value;
    parameters_.clear();
    state_ = -1;
    normalizedTime_ = 0.0f;
    AnimatorController* c = controller_.Get();
    if (!c) {
        return;
    }
    for (const AnimatorParameter& p : c->parameters) {
        // Only a Bool takes defaultBool: a trigger starts unset whatever its record says.
        parameters_.push_back({StringToHash(p.name), p.name, p.type, p.defaultFloat, p.defaultInt,
                               p.type == AnimatorParameterType::Bool && p.defaultBool});
    }
    if (c->states.empty()) {
        return;
    }
    int start = 0;
    if (!c->defaultState.empty()) {
        if (const AnimatorState* s = c->FindState(c->defaultState)) {
            // FindState returns a pointer into c->states, so its distance from the first element
            // is the state's index.
            start = static_cast<int>(s - c->states.data());
        } else {
            // The animator still starts, in state 0, the first one listed.
            Log::Warning("Animator '{}': default state '{}' does not exist", name(), c->defaultState);
        }
    }
    Enter(start, 0.0f);
}

// The result points into parameters_ and holds until a controller change refills that list. Null
// stands for a missing parameter or one of another type; setters then do nothing and getters
// return false or zero.
const Animator::Parameter* Animator::Find(int id, AnimatorParameterType type, const char* operation) const {
    SyncController();
    for (const Parameter& p : parameters_) {
        if (p.id == id) {
            if (p.type != type) {
                Log::Warning("Animator '{}': {} on parameter '{}', which is a {}", name(), operation, p.name,
                             TypeName(p.type));
                return nullptr;
            }
            return &p;
        }
    }
    if (!controller_) {
        // The flag limits this warning to one per animator; the others repeat at every failing
        // call.
        if (!warnedNoController_) {
            Log::Warning("Animator '{}' has no controller: {} ignored", name(), operation);
            const_cast<Animator*>(this)->warnedNoController_ = true;
        }
        return nullptr;
    }
    Log::Warning("Animator '{}': parameter with id {} does not exist ({})", name(), id, operation);
    return nullptr;
}

Animator::Parameter* Animator::Find(int id, AnimatorParameterType type, const char* operation) {
    return const_cast<Parameter*>(static_cast<const Animator*>(this)->Find(id, type, operation));
}

void Animator::SetBool(int id, bool value) {
    if (Parameter* p = Find(id, AnimatorParameterType::Bool, "SetBool")) {
        p->b = value;
    }
}
bool Animator::GetBool(int id) const {
    const Parameter* p = Find(id, AnimatorParameterType::Bool, "GetBool");
    return p && p->b;
}
void Animator::SetInteger(int id, int value) {
    if (Parameter* p = Find(id, AnimatorParameterType::Int, "SetInteger")) {
        p->i = value;
    }
}
int Animator::GetInteger(int id) const {
    const Parameter* p = Find(id, AnimatorParameterType::Int, "GetInteger");
    return p ? p->i : 0;
}
void Animator::SetFloat(int id, float value) {
    if (Parameter* p = Find(id, AnimatorParameterType::Float, "SetFloat")) {
        p->f = value;
    }
}
float Animator::GetFloat(int id) const {
    const Parameter* p = Find(id, AnimatorParameterType::Float, "GetFloat");
    return p ? p->f : 0.0f;
}
// The trigger stays set over any number of frames until a transition with a condition on it is
// taken or ResetTrigger clears it.
void Animator::SetTrigger(int id) {
    if (Parameter* p = Find(id, AnimatorParameterType::Trigger, "SetTrigger")) {
        p->b = true;
    }
}
void Animator::ResetTrigger(int id) {
    if (Parameter* p = Find(id, AnimatorParameterType::Trigger, "ResetTrigger")) {
        p->b = false;
    }
}
bool Animator::IsTriggerSet(std::string_view name) const {
    const Parameter* p = Find(StringToHash(name), AnimatorParameterType::Trigger, "IsTriggerSet");
    return p && p->b;
}
// Unlike Find, this logs nothing for an unknown name, so it suits a test for optional parameters.
bool Animator::HasParameter(std::string_view name) const {
    SyncController();
    const int id = StringToHash(name);
    for (const Parameter& p : parameters_) {
        if (p.id == id) {
            return true;
        }
    }
    return false;
}

// Conditions and exit times are not consulted, and playing the current state restarts it.
void Animator::Play(std::string_view stateName, float normalizedTime) {
    SyncController();
    AnimatorController* c = controller_.Get();
    const AnimatorState* s = c ? c->FindState(stateName) : nullptr;
    if (!s) {
        Log::Warning("Animator '{}': state '{}' could not be found", name(), stateName);
        return;
    }
    Enter(static_cast<int>(s - c->states.data()), normalizedTime);
}

const std::string& Animator::currentStateName() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    SyncController();
    AnimatorController* c = controller_.Get();
    if (!c || state_ < 0 || state_ >= static_cast<int>(c->states.size())) {
        return none;
    }
    return c->states[static_cast<std::size_t>(state_)].name;
}

int Animator::currentStateHash() const {
    return StringToHash(currentStateName());
}

void Animator::Update() {
    Advance(Time::deltaTime());
}

void Animator::Advance(float seconds) {
    SyncController();
    AnimatorController* c = controller_.Get();
    if (!c || state_ < 0 || state_ >= static_cast<int>(c->states.size())) {
        return;
    }
    const AnimatorState& s = c->states[static_cast<std::size_t>(state_)];
    // Normalised time per second: a state of length 0.8 at state speed 2 and animator speed 1
    // gives 2.5, so a frame of 0.1 s adds 0.25.
    const float rate = s.length > 0.0f ? speed_ * s.speed / s.length : 0.0f;
    const float from = normalizedTime_;
    const int state = state_;
    normalizedTime_ += seconds * rate;
    if (s.length <= 0.0f) {
        normalizedTime_ = 1.0f;  // a state without length is over at once
    }
    // Events come before transitions, so those reached in this frame fire before the state is
    // left. If one of them changed the state, transitions wait for the next Advance.
    FireEvents(from, normalizedTime_, false);
    if (state_ == state) {
        TryTransitions();
    }
}

// State and time are stored before events fire, so an event that calls Play has the last word. The
// start time is included here and excluded by the next Advance, so an event exactly on it fires
// once.
void Animator::Enter(int stateIndex, float normalizedTime) {
    state_ = stateIndex;
    normalizedTime_ = normalizedTime;
    FireEvents(normalizedTime, normalizedTime, true);
}

// A Float or Int never has its b set, so If fails and IfNot holds for it. A Bool or trigger
// compares as 1 or 0: Greater with threshold 0.5 holds while it is set.
bool Animator::Holds(const AnimatorCondition& cond) const {
    const int id = StringToHash(cond.parameter);
    for (const Parameter& p : parameters_) {
        if (p.id != id) {
            continue;
        }
        const float value = p.type == AnimatorParameterType::Float ? p.f
                            : p.type == AnimatorParameterType::Int ? static_cast<float>(p.i)
                                                                   : (p.b ? 1.0f : 0.0f);
        switch (cond.mode) {
            case AnimatorCondition::Mode::If:
                return p.b;
            case AnimatorCondition::Mode::IfNot:
                return !p.b;
            case AnimatorCondition::Mode::Greater:
                return value > cond.threshold;
            case AnimatorCondition::Mode::Less:
                return value < cond.threshold;
            case AnimatorCondition::Mode::Equals:
                return value == cond.threshold;
            case AnimatorCondition::Mode::NotEqual:
                return value != cond.threshold;
        }
    }
    return false;  // an unknown parameter never holds
}

// The first match in the controller's order wins within each pass. A transition without conditions
// holds at once, subject to its exit time. One from any state never re-enters the current state;
// one that names the current state as both ends can.
bool Animator::TryTransitions() {
    AnimatorController* c = controller_.Get();
    const std::string& current = currentStateName();
    // Transitions from any state are tried first, as they usually interrupt.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : c->transitions) {
            const bool fromAny = t.from.empty();
            if (fromAny != (pass == 0) || (!fromAny && t.from != current) || (fromAny && t.to == current)) {
                continue;
            }
            // The time is not wrapped for loops: with exit time 0.9, a looping state at 1.2 has
            // passed it and need not wait for 1.9.
            if (t.hasExitTime && normalizedTime_ < t.exitTime) {
                continue;
            }
            bool holds = true;
            for (const AnimatorCondition& cond : t.conditions) {
                holds = holds && Holds(cond);
            }
            if (!holds) {
                continue;
            }
            // Looked up before any trigger is cleared, so a transition with an unknown target
            // consumes nothing and the search goes on.
            const AnimatorState* target = c->FindState(t.to);
            if (!target) {
                Log::Warning("Animator '{}': transition to unknown state '{}'", name(), t.to);
                continue;
            }
            // Only triggers named by the taken transition are consumed. This precedes Enter, whose
            // events may set the same trigger again for a later transition.
            for (const AnimatorCondition& cond : t.conditions) {
                for (Parameter& p : parameters_) {
                    if (p.type == AnimatorParameterType::Trigger && p.name == cond.parameter) {
                        p.b = false;
                    }
                }
            }
            Enter(static_cast<int>(target - c->states.data()), 0.0f);
            return true;
        }
    }
    return false;
}

// Fires events in (from, to], or [from, to] on entry, so adjoining frames neither repeat nor skip
// one. In a loop going from 0.9 to 2.1, an event at 0.5 is tried at 0.5, 1.5 and 2.5, and fires
// for 1.5 alone.
void Animator::FireEvents(float from, float to, bool includeFrom) {
    AnimatorController* c = controller_.Get();
    if (!c || state_ < 0) {
        return;
    }
    const int state = state_;
    const AnimatorState& s = c->states[static_cast<std::size_t>(state)];
    if (s.events.empty()) {
        return;
    }
    Ref<Animator> self(this);
    // Without looping only cycle 0 counts: time may run past 1, but events do not come round
    // again.
    const int firstCycle = s.loop ? static_cast<int>(std::floor(from)) : 0;
    // When the cap applies, events of the cycles beyond it are dropped, though normalizedTime_ has
    // already moved the full distance.
    const int lastCycle =
        s.loop ? std::min(static_cast<int>(std::floor(to)), firstCycle + kMaxCyclesPerAdvance) : 0;
    for (int cycle = firstCycle; cycle <= lastCycle; ++cycle) {
        // Within a cycle events fire in listed order, not sorted by time.
        for (const AnimatorEvent& e : s.events) {
            const float at = static_cast<float>(cycle) + e.time;
            if (!(includeFrom ? at >= from : at > from) || at > to) {
                continue;
            }
            if (ComponentOperations::Invoke(sceneObject(), e.function) == 0) {
                Log::Warning("Animator '{}': event '{}' has no receiver", name(), e.function);
            }
            // The event may have destroyed us or changed the state: the rest no longer applies.
            if (!self || state_ != state) {
                return;
            }
        }
    }
}

// Content fills the public `controller`, not controller_, which is why SyncController has to
// compare the two.
CANOPY_REGISTER_TYPE_WITH(Animator, "Animator", [](TypeBuilder<Animator>& type) {
    type.Field("controller", &Animator::controller);
    type.Property("speed", &Animator::speed, &Animator::SetSpeed);
});

}  // namespace canopy
