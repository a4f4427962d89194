/*
 * Remembers the rectangle's size from enabling onward, so that only a later difference reaches the
 * change callback.
 */
#include "platform/ui/ui_behaviour.h"

#include "platform/core/rect_transform.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_module.h"

namespace canopy {

void UIBehaviour::OnEnable() {
    if (const RectTransform* rt = sceneObject().rectTransform()) {
        lastSize_ = rt->rect().size();
    }
    UiModule::Get().Register(*this);
}

void UIBehaviour::OnDisable() {
    // Find, unlike Get, does not create the UI module just to leave it.
    if (UiModule* ui = UiModule::Find()) {
        ui->Unregister(*this);
    }
}

void UIBehaviour::AcceptDimensions() {
    if (const RectTransform* rt = sceneObject().rectTransform()) {
        lastSize_ = rt->rect().size();
    }
}

void UIBehaviour::CheckDimensions() {
    const RectTransform* rt = sceneObject().rectTransform();
    if (!rt) {
        return;
    }
    const Vector2 size = rt->rect().size();
    if (size != lastSize_) {
        // Stored before the callback, so a size the callback takes in through AcceptDimensions is
        // not overwritten afterwards.
        lastSize_ = size;
        OnRectTransformDimensionsChange();
    }
}

}  // namespace canopy
