#pragma once
// InputExample: the library's demonstration of BaseTouchInput. A panel (from a template, under a
// container) follows each finger that is down and shows its id, whether it is over the UI, how far
// it has moved and how long it has been held; a tap flashes a marker for 0.1 s; a swipe is logged.

#include <map>

#include "platform/content/content.h"
#include "platform/content/serializable.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "quorvel_tools/touch_input/base_touch_input.h"

namespace canopy {
class SceneObject;
}  // namespace canopy

namespace QuorvelTools::TouchInput {

class InputExample : public BaseTouchInput {
public:
    canopy::Ref<canopy::SceneTemplate> panelTemplate;
    canopy::Ref<canopy::Transform> container;
    canopy::Ref<canopy::SceneTemplate> tapTemplate;

    // The panel shown for a finger, or nullptr.
    [[nodiscard]] canopy::SceneObject* PanelOf(int fingerId) const;

protected:
    void OnDown(const FingerTouch& finger) override;
    void OnHeld(const FingerTouch& finger) override;
    void OnUp(const FingerTouch& finger) override;
    void OnTap(const FingerTouch& finger) override;
    void OnSwipe(const SwipeInfo& swipe) override;

private:
    CANOPY_SERIALIZABLE(InputExample);
    // Writes the finger into the panel's first four text labels.
    static void Fill(canopy::SceneObject& panel, const FingerTouch& finger);
    static canopy::Routine DestroyLater(canopy::Ref<canopy::SceneObject> marker, float seconds);

    std::map<int, canopy::Ref<canopy::SceneObject>> panels_;
};

}  // namespace QuorvelTools::TouchInput
