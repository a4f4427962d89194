/*
 * Moves the loading bar's fill to a given progress with a short tween and registers the screen's
 * type for content.
 */
#include "game/menus/loading.h"

#include "platform/content/type_registry.h"
#include "platform/tween/tween.h"

namespace Menus {

void Loading::SetProgress(float p) {
    canopy::Image* bar = progress.Get();
    if (!bar) {
        return;
    }
    // Calls closer together than kProgressDuration leave several tweens writing this bar.
    canopy::Tweens::To(
        *bar, [bar] { return bar->fillAmount(); }, [bar](float v) { bar->SetFillAmount(v); }, p,
        kProgressDuration);
}

CANOPY_REGISTER_TYPE(Loading, "Menus.Loading") {
    type.Base<QuorvelTools::Menus::Menu>().Field("progress", &Loading::progress);
}

}  // namespace Menus
