/*
 * Leaves the motion of a menu to the engine's animation controller: Play sets one parameter on it,
 * then gives the menu manager a wait that carries the callback. The wait does not watch the
 * animation, so `duration` has to match its length by hand.
 */
#include "quorvel_tools/menus/transitions/animator.h"

#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/scene_object.h"
#include "quorvel_tools/menus/menu.h"
#include "quorvel_tools/menus/menu_manager.h"
#include "quorvel_tools/menus/transitions/body_parts.h"
#include "quorvel_tools/menus/transitions/wait.h"

namespace QuorvelTools::Menus::Transitions {

CANOPY_REGISTER_ENUM(Animator::ParameterTypes, {"Float", Animator::ParameterTypes::Float},
                     {"Int", Animator::ParameterTypes::Int}, {"Bool", Animator::ParameterTypes::Bool},
                     {"Trigger", Animator::ParameterTypes::Trigger});

CANOPY_REGISTER_TYPE(Animator, "AnimatorTransition") {
    type.Base<Transition>();
    type.Field("duration", &Animator::duration);
    type.Field("parameterType", &Animator::parameterType);
    type.Field("parameterName", &Animator::parameterName);
    type.Field("parameterValueFloat", &Animator::parameterValueFloat);
    type.Field("parameterValueInt", &Animator::parameterValueInt);
    type.Field("parameterValueBool", &Animator::parameterValueBool);
}

void Animator::Play(Menu& menu, Callback callback) {
    if (auto* controller = menu.GetComponentInChildren<canopy::Animator>()) {
        switch (parameterType) {
            case ParameterTypes::Float:
                controller->SetFloat(parameterName, parameterValueFloat);
                break;
            case ParameterTypes::Int:
                controller->SetInteger(parameterName, parameterValueInt);
                break;
            case ParameterTypes::Bool:
                controller->SetBool(parameterName, parameterValueBool);
                break;
            case ParameterTypes::Trigger:
                controller->SetTrigger(parameterName);
                break;
        }
    }
    // The parameter is already set at this point, so without a manager the controller still gets
    // it and only the wait is skipped.
    MenuManager* manager = Detail::ManagerFor(menu, "Animator");
    if (!manager) {
        Detail::EndAtOnce(callback);
        return;
    }
    // The lambda runs before PlayTransition returns, so it can capture the local `callback` by
    // reference and move it into the routine.
    manager->PlayTransition(menu, [&] { return Wait::Waiting(duration, std::move(callback)); });
}

// Neither end state touches the controller: the parameter stays as Play left it, and just the wait
// is stopped.
void Animator::SetToFrom(Menu& menu) {
    Detail::Stop(menu);
}

void Animator::SetToTo(Menu& menu) {
    Detail::Stop(menu);
}

}  // namespace QuorvelTools::Menus::Transitions
