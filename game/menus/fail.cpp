/*
 * Registers the fail screen for content, with Menu as its base.
 */
#include "game/menus/fail.h"

#include "platform/content/type_registry.h"

namespace Menus {

CANOPY_REGISTER_TYPE(Fail, "Menus.Fail") {
    type.Base<QuorvelTools::Menus::Menu>();
}

}  // namespace Menus
