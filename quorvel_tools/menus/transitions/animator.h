#pragma once

#include <cstdint>
#include <string>

#include "quorvel_tools/menus/transitions/transition.h"

namespace QuorvelTools::Menus::Transitions {

/// Sets one parameter of the first animation controller in the menu (its object or an
/// active descendant), then waits `duration` seconds of game time, the length of the animation the
/// parameter starts. Without a controller only the wait happens.
class Animator : public canopy::DataAssetOf<Animator, Transition> {
public:
    /// The kind of the animation controller's parameter to set; a trigger takes no value.
    enum class ParameterTypes : std::int32_t { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

    /// The Transition operations for an animation (see Transition).
    ///@{
    void Play(Menu& menu, Callback callback) override;
    void SetToFrom(Menu& menu) override;
    void SetToTo(Menu& menu) override;
    ///@}

    /// Editor-set: the seconds of game time to wait, the parameter's kind and name, and the value for each
    /// kind (only the one of parameterType is used).
    ///@{
    float duration = 0.25f;
    ParameterTypes parameterType = ParameterTypes::Trigger;
    std::string parameterName;
    float parameterValueFloat = 0.0f;
    std::int32_t parameterValueInt = 0;
    bool parameterValueBool = true;
    ///@}

private:
    CANOPY_SERIALIZABLE(Animator);
};

}  // namespace QuorvelTools::Menus::Transitions
