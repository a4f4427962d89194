#include "game/menus/win.h"

namespace Menus {

CANOPY_REGISTER_TYPE(Win, "Menus.Win") {
    type.Base<QuorvelTools::Menus::Menu>();
}

}  // namespace Menus
