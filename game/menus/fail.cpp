#include "game/menus/fail.h"

namespace Menus {

CANOPY_REGISTER_TYPE(Fail, "Menus.Fail") {
    type.Base<QuorvelTools::Menus::Menu>();
}

}  // namespace Menus
