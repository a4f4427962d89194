/*
 * Stores a group's alpha and switches and tells the UI module when they change. The switches,
 * enabling and disabling report through Changed, while alpha asks only for a new layout.
 */
#include "platform/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

#include "platform/content/type_registry.h"
#include "platform/ui/ui_module.h"

namespace canopy {

CANOPY_REGISTER_TYPE(CanvasGroup, "CanvasGroup") {
    type.Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha);
    type.Property("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::SetBlocksRaycasts);
    type.Property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups,
                  &CanvasGroup::SetIgnoreParentGroups);
}

void CanvasGroup::Changed() {
    if (UiModule* ui = UiModule::Find()) {
        ui->MarkChanged();
    }
}

void CanvasGroup::SetBlocksRaycasts(bool value) {
    if (value != blocksRaycasts_) {
        blocksRaycasts_ = value;
        Changed();
    }
}

void CanvasGroup::SetIgnoreParentGroups(bool value) {
    if (value != ignoreParentGroups_) {
        ignoreParentGroups_ = value;
        Changed();
    }
}

void CanvasGroup::SetAlpha(float alpha) {
    // NaN is replaced first, because std::clamp passes it through and it never equals alpha_, so
    // no call could return early.
    const float clamped = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
    if (clamped == alpha_) {
        return;
    }
    // Kept while disabled too; OnEnable reports to the UI later.
    alpha_ = clamped;
    // Alpha is layout, not shape: the kept walk takes it in without looking anything up again.
    if (enabled()) {
        if (UiModule* ui = UiModule::Find()) {
            ui->MarkLayoutChanged();
        }
    }
}

}  // namespace canopy
