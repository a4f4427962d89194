#pragma once
// What the transitions need of a menu, with one clear error when the content left it out. A play
// that cannot animate ends at once, so the menu still reaches its end state.

#include "platform/core/rect_transform.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas_group.h"
#include "quorvel_tools/menus/transitions/transition.h"

namespace QuorvelTools::Menus {
class MenuManager;
}  // namespace QuorvelTools::Menus

namespace QuorvelTools::Menus::Transitions::Detail {

[[nodiscard]] canopy::CanvasGroup* GroupOf(Menu& menu, const char* kind);
[[nodiscard]] canopy::RectTransform* RectOf(Menu& menu, const char* kind);
[[nodiscard]] canopy::Transform* BodyTransformOf(Menu& menu, const char* kind);
[[nodiscard]] MenuManager* ManagerFor(Menu& menu, const char* kind);
/// The manager's StopTransition, when there is a manager.
void Stop(Menu& menu);
void EndAtOnce(const Transition::Callback& callback);

}  // namespace QuorvelTools::Menus::Transitions::Detail
