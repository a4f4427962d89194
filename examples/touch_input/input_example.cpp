/*
 * Turns touch callbacks into visible feedback. The finger id ties the callbacks together: OnDown
 * stores a new panel in panels_ under it, OnHeld looks the panel up and refills it, and OnUp
 * destroys it and drops the entry. Taps and swipes leave that map alone: a tap starts a routine
 * that removes its own marker, and a swipe only writes to the log.
 */
#include "input_example.h"

#include <fmt/format.h>

#include "platform/content/type_registry.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"

namespace QuorvelTools::TouchInput {

CANOPY_REGISTER_TYPE(InputExample, "InputExample") {
    type.Field("panelTemplate", &InputExample::panelTemplate);
    type.Field("container", &InputExample::container);
    type.Field("tapTemplate", &InputExample::tapTemplate);
}

namespace {
const char* DirectionName(SwipeInfo::Direction d) {
    switch (d) {
        case SwipeInfo::Direction::UP:
            return "UP";
        case SwipeInfo::Direction::RIGHT:
            return "RIGHT";
        case SwipeInfo::Direction::DOWN:
            return "DOWN";
        case SwipeInfo::Direction::LEFT:
            return "LEFT";
    }
    return "?";
}
}  // namespace

canopy::SceneObject* InputExample::PanelOf(int fingerId) const {
    const auto it = panels_.find(fingerId);
    return it == panels_.end() ? nullptr : it->second.Get();
}

// Values go to children by position: id, over UI, distance, hold time. A child without a Text is
// skipped along with its value, and a panel with fewer than four children shows only the first
// ones. A finger moved by 30 and 40 pixels reads 50.00.
void InputExample::Fill(canopy::SceneObject& panel, const FingerTouch& finger) {
    const std::string values[] = {std::to_string(finger.id), finger.isOverUI ? "True" : "False",
                                  fmt::format("{:.2f}", finger.diff().magnitude()),
                                  fmt::format("{:.2f}", finger.holdDuration)};
    const auto& children = panel.children();
    for (std::size_t i = 0; i < 4 && i < children.size(); ++i) {
        if (auto* text = children[i]->GetComponent<canopy::Text>()) {
            text->SetText(values[i]);
        }
    }
}

void InputExample::OnDown(const FingerTouch& finger) {
    canopy::SceneTemplate* t = panelTemplate.Get();
    if (!t) {
        canopy::Log::Error("InputExample: no panel template is set");
        return;
    }
    // An id that goes down again while its panel is still stored would overwrite the entry and
    // leave the old panel on screen with nothing to remove it.
    if (canopy::SceneObject* old = PanelOf(finger.id)) {
        canopy::Object::Destroy(old);
    }
    canopy::SceneObject& panel = t->Instantiate(container.Get());
    panels_[finger.id] = canopy::Ref<canopy::SceneObject>(&panel);
    Fill(panel, finger);
}

void InputExample::OnHeld(const FingerTouch& finger) {
    if (canopy::SceneObject* panel = PanelOf(finger.id)) {
        Fill(*panel, finger);
    }
}

void InputExample::OnUp(const FingerTouch& finger) {
    if (canopy::SceneObject* panel = PanelOf(finger.id)) {
        canopy::Object::Destroy(panel);
    }
    // Erasing an id with no entry does nothing, which covers a finger whose OnDown found no
    // template.
    panels_.erase(finger.id);
}

// The marker comes in by value because the coroutine outlives the OnTap call that starts it. The
// reference is resolved only after the wait, since the marker may have been destroyed in the
// meantime.
canopy::Routine InputExample::DestroyLater(canopy::Ref<canopy::SceneObject> marker, float seconds) {
    co_await canopy::Seconds{seconds};
    if (canopy::SceneObject* m = marker.Get()) {
        canopy::Object::Destroy(m);
    }
}

void InputExample::OnTap(const FingerTouch&) {
    if (canopy::SceneTemplate* t = tapTemplate.Get()) {
        canopy::SceneObject& marker = t->Instantiate(&transform());
        StartRoutine(DestroyLater(canopy::Ref<canopy::SceneObject>(&marker), 0.1f));
    }
}

void InputExample::OnSwipe(const SwipeInfo& swipe) {
    canopy::Log::Info("Swipe Detected! Direction : {}, Angle : {}, Length : {}",
                      DirectionName(swipe.direction), swipe.angle, swipe.length);
}

}  // namespace QuorvelTools::TouchInput
