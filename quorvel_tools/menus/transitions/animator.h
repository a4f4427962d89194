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
    enum class ParameterTypes : std::int32_t { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

    void Play(Menu& menu, Callback callback) override;
    void SetToFrom(Menu& menu) override;
    void SetToTo(Menu& menu) override;

    float duration = 0.25f;
    ParameterTypes parameterType = ParameterTypes::Trigger;
    std::string parameterName;
    float parameterValueFloat = 0.0f;
    std::int32_t parameterValueInt = 0;
    bool parameterValueBool = true;

private:
    CANOPY_SERIALIZABLE(Animator);
};

}  // namespace QuorvelTools::Menus::Transitions
