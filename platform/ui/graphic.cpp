/*
 * Turns edits of a drawable element into notices to the UI module. A colour change raises the
 * version and reports a graphic change; the pointer flag, enabling and disabling report a general
 * change and leave the version alone.
 */
#include "platform/ui/graphic.h"

#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/core/rect_transform.h"
#include "platform/core/scene_object.h"
#include "platform/ui/ui_module.h"

namespace canopy {

CANOPY_REGISTER_TYPE(Graphic, "Graphic") {
    type.Property("color", &Graphic::color, &Graphic::SetColor);
    type.Property("raycastTarget", &Graphic::raycastTarget, &Graphic::SetRaycastTarget);
}

void Graphic::SetColor(Color c) {
    color_ = c;
    MarkDirty();
}

void Graphic::SetRaycastTarget(bool value) {
    if (value == raycastTarget_) {
        return;
    }
    raycastTarget_ = value;
    if (UiModule* ui = UiModule::Find()) {
        ui->MarkChanged();
    }
}

void Graphic::MarkDirty() {
    ++version_;
    if (UiModule* ui = UiModule::Find()) {
        ui->MarkGraphicChanged();
    }
}

RectTransform* Graphic::rectTransform() const {
    return sceneObject().rectTransform();
}

void Graphic::OnEnable() {
    UiModule::Get().MarkChanged();
}

void Graphic::OnDisable() {
    // Unlike OnEnable, this asks with Find and tests the result, so disabling with no module
    // present does nothing.
    if (UiModule* ui = UiModule::Find()) {
        ui->MarkChanged();
    }
}

}  // namespace canopy
