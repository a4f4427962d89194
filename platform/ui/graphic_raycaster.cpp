/*
 * Tells the UI module that something changed whenever this component is enabled or disabled, and
 * does nothing else itself.
 */
#include "platform/ui/graphic_raycaster.h"

#include "platform/content/type_registry.h"
#include "platform/ui/ui_module.h"

namespace canopy {

CANOPY_REGISTER_TYPE(GraphicRaycaster, "GraphicRaycaster") {}

void GraphicRaycaster::OnEnable() {
    UiModule::Get().MarkChanged();
}

void GraphicRaycaster::OnDisable() {
    if (UiModule* ui = UiModule::Find()) {
        ui->MarkChanged();
    }
}

}  // namespace canopy
