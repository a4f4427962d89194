/*
 * Registers the win screen as a menu type for content.
 */
#include "game/menus/win.h"

#include "platform/content/type_registry.h"

namespace Menus {

CANOPY_REGISTER_TYPE(Win, "Menus.Win") {
    type.Base<QuorvelTools::Menus::Menu>();
}

}  // namespace Menus
