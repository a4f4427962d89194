#include "platform/ui/graphic_raycaster.h"

namespace canopy {

CANOPY_REGISTER_TYPE(GraphicRaycaster, "GraphicRaycaster") {}

}  // namespace canopy
