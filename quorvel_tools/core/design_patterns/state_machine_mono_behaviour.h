#pragma once

#include <algorithm>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "quorvel_tools/core/design_patterns/state.h"

namespace QuorvelTools::Core::DesignPatterns {

/// StateMachineMonoBehaviour<M>: a state machine whose states are components on its own scene
/// object. It collects them when it is created, runs one current state (none at start) and forwards
/// the engine's per-frame, physics-step and late per-frame calls to it.
///
/// @code
///   class Door : public StateMachineMonoBehaviour<Door> {};
///   class Open : public State<Door> { void StartState() override { State::StartState(); ... } };
/// @endcode
///
/// States are held as Refs: a destroyed state is passed over, never called.
template <class M>
class StateMachineMonoBehaviour : public canopy::Behaviour {
public:
    /// Qualified, because the State() property below hides the class template inside this class.
    using StateType = ::QuorvelTools::Core::DesignPatterns::State<M>;

    /// The states collected so far, in order, and the current one (nullptr when none runs).
    ///@{
    [[nodiscard]] const std::vector<canopy::Ref<StateType>>& States() const { return states; }
    [[nodiscard]] StateType* State() const { return state.Get(); }
    ///@}

    /// Adds a state and initializes it with this machine; nullptr is ignored.
    void AddState(StateType* _state) {
        if (!_state) {
            return;
        }
        states.emplace_back(_state);
        _state->InitializeState(static_cast<M*>(this));
    }

    /// Takes the first occurrence out of the list; a current state keeps running.
    void RemoveState(StateType* _state) {
        const auto it = std::find_if(states.begin(), states.end(), [&](const canopy::Ref<StateType>& s) {
            return s.GetUnchecked() == _state;
        });
        if (it != states.end()) {
            states.erase(it);
        }
    }

    /// The first live state whose class is exactly `_type` (a subclass does not match), or nullptr.
    [[nodiscard]] StateType* GetState(std::type_index _type) const {
        for (const canopy::Ref<StateType>& s : states) {
            if (StateType* live = s.Get(); live && std::type_index(typeid(*live)) == _type) {
                return live;
            }
        }
        return nullptr;
    }
    /// The first live state of class S exactly, or nullptr.
    template <class S>
    [[nodiscard]] S* GetState() const {
        return static_cast<S*>(GetState(std::type_index(typeid(S))));
    }

    /// Switches to the state of that class; does nothing when there is none.
    void SwitchToState(std::type_index _type) {
        if (StateType* found = GetState(_type)) {
            SwitchToState(found);
        }
    }
    /// Switches to the state of class S; does nothing when there is none.
    template <class S>
    void SwitchToState() {
        SwitchToState(std::type_index(typeid(S)));
    }

    /// Ends the current state and starts `_state` (which may be nullptr); nothing when it is current.
    void SwitchToState(StateType* _state) {
        StateType* current = state.Get();
        if (_state == current) {
            return;
        }
        if (current) {
            current->EndState();
        }
        state = _state;
        if (_state) {
            _state->StartState();
        }
    }

protected:
    /// Engine hook: collects the states on this object.
    void Awake() override {
        for (StateType* s : this->template GetComponents<StateType>()) {
            AddState(s);
        }
    }
    /// Engine hooks: each forwards its call to the current state, if any.
    ///@{
    void Update() override {
        if (StateType* current = state.Get()) {
            current->UpdateState();
        }
    }
    void FixedUpdate() override {
        if (StateType* current = state.Get()) {
            current->FixedUpdateState();
        }
    }
    void LateUpdate() override {
        if (StateType* current = state.Get()) {
            current->LateUpdateState();
        }
    }
    ///@}

private:
    std::vector<canopy::Ref<StateType>> states;
    canopy::Ref<StateType> state;
};

}  // namespace QuorvelTools::Core::DesignPatterns
